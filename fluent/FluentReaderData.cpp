/*
 * Gathers the zone ids and cell count of a case, then catalogues the sections of a data file by
 * variable, zone and component without reading their values. PreSolution needs the case sections
 * still indexed, so it must run before openSolution, which clears them. The zone sets it fills
 * decide whether a data section belongs to cells or to faces. Each component becomes one named
 * field that collects the sections and ranges of its zones.
 */
#include <cstdio>
#include <string>

#include "FLUENTReader.h"
#include "FluentVariableTable.h"

// Data files: the zone sets of the case, and the catalogue of the data
// sections by variable, zone and component.

int FLUENTReader::PreSolution() {
    static const char* const kBadHeader = "ERROR: PreSolution - Error indexing zone ids";
    for (int i = nextSectionOf(-1, 13); i >= 0; i = nextSectionOf(i, 13)) {
        unsigned zone = 0;
        if (std::sscanf(sections_[static_cast<std::size_t>(i)].header.c_str(), "%x", &zone) != 1)
            return fail(kBadHeader);
        if (zone != 0) faceZoneSet_.insert(static_cast<std::int32_t>(zone));
    }
    for (int i = nextSectionOf(-1, 12); i >= 0; i = nextSectionOf(i, 12)) {
        unsigned v[3];
        if (std::sscanf(sections_[static_cast<std::size_t>(i)].header.c_str(), "%x %x %x", &v[0],
                        &v[1], &v[2]) != 3)
            return fail(kBadHeader);
        // The third number is the last cell id, which equals the count when ids start at 1. A
        // header 0 1 1f4 gives 500.
        if (v[0] == 0)
            cellCount_ = static_cast<std::int32_t>(v[2]);
        else
            cellZoneSet_.insert(static_cast<std::int32_t>(v[0]));
    }
    return 0;
}

// Vector components are told apart by a letter added to the name: component 1 of 3 ends in Y. A
// single component keeps the plain name. The result is -1 when there is no such field.
int FLUENTReader::findDataField(const std::string& name, int component, int componentCount) const {
    const std::string wanted =
        componentCount <= 1 ? name : name + static_cast<char>('X' + component);
    for (std::size_t i = 0; i < dataFields_.size(); ++i)
        if (dataFields_[i].name == wanted) return static_cast<int>(i);
    return -1;
}

// Returns the existing field if the name is known, so that the sections of several zones gather in
// one record; the other arguments then have no effect.
int FLUENTReader::registerDataField(const std::string& name, std::int32_t variableId,
                                    std::int32_t valueCount, int component, int componentCount,
                                    bool doublePrecision) {
    const int found = findDataField(name, component, componentCount);
    if (found >= 0) return found;
    FluentDataFieldRecord r;
    r.variableId = variableId;
    r.valueCount = valueCount;
    r.componentCount = componentCount;
    r.valueCount2 = valueCount;
    r.doublePrecision = doublePrecision ? 1 : 0;
    r.name = componentCount <= 1 ? name : name + static_cast<char>('X' + component);
    dataFields_.push_back(std::move(r));
    return static_cast<int>(dataFields_.size()) - 1;
}

int FLUENTReader::openSolution(const char* path) { return openSolution(path, false); }

// Returns 1 when the file cannot be opened or a data header is bad, and 2 when the grid header is
// missing, unreadable or at odds with the case.
int FLUENTReader::openSolution(const char* path, bool indexOnly) {
    sections_.clear();
    // The catalogue refers to sections of this file only.
    dataFields_.clear();
    dataVariableIds_.clear();
    dataZonesByVariable_.clear();
    dataRangesByVariableZone_.clear();
    dataFileMode_ = 1;
    hostIsBigEndian = 0;
    // The old file must be closed before file_ is overwritten, or its handle would be lost.
    if (file_) {
        releaseCaseData(false);
        closeFile();
    }
    const std::string name = path ? path : "";
    if (verbose_ > 0) std::printf("    FLUENTReader: Reading DATA file %s\n", name.c_str());
    file_ = std::fopen(name.c_str(), "rb");
    if (!file_) {
        std::fprintf(stderr, "Cannot open %s\n", name.c_str());
        return 1;
    }
    precision_ = 0;
    const int indexed = indexFile();
    // An index-only call ends here, with the catalogue empty and the grid header unchecked.
    if (indexOnly) return indexed;

    const int grid = findSection(0, 33);
    if (grid < 0) {
        messages_.add("ERROR: Unable to find .dat header ( section 33 )");
        return 2;
    }
    int cells = 0, faces = 0, nodes = 0;
    if (std::sscanf(sections_[static_cast<std::size_t>(grid)].header.c_str(), "%d %d %d", &cells,
                    &faces, &nodes) != 3) {
        messages_.add("ERROR: unable to read section 33 header");
        return 2;
    }
    // The node counts are compared only when a case has been loaded.
    if (nodeCount_ != 0 && nodes != nodeCount_) {
        messages_.add("ERROR: FLUENT datafile incoherent with case file ( number of nodes )");
        return 2;
    }

    int precision = 0;
    int result = 0;
    // The first pass attaches cell sections and the second face sections, so fields with cell data
    // are registered first. An error in the first pass prevents the second.
    for (int pass = 0; pass < 2 && result == 0; ++pass) {
        std::string lastPrinted;
        for (int i = nextSectionOf(-1, 300); i >= 0; i = nextSectionOf(i, 300)) {
            const FluentSection& s = sections_[static_cast<std::size_t>(i)];
            if (s.id == 2300) precision = 1;
            if (s.id == 3300) precision = 2;
            // These headers are decimal, unlike the hexadecimal ones of the case, and all seven
            // numbers must be present.
            int h[7] = {0, 0, 0, 0, 0, 0, 0};
            const bool parsed = std::sscanf(s.header.c_str(), "%d %d %d %d %d %d %d", &h[0], &h[1],
                                            &h[2], &h[3], &h[4], &h[5], &h[6]) == 7;
            const int variable = h[0], zone = h[1], components = h[2], first = h[5], last = h[6];
            const std::string variableName = getFluentVariableName(variable);
            const std::string fieldName = variableName.empty() ? "UNKNOWN" : variableName;
            const bool faceData = faceZoneSet_.count(zone) != 0;
            const bool cellData = !faceData && cellZoneSet_.count(zone) != 0;
            // Reported in the first pass only, to avoid a repeated message. It does not stop the
            // reading: the section is still listed by variable and zone but gets no field.
            if (pass == 0 && !faceData && !cellData)
                messages_.add("ERROR:  openSolution - Unable to find ZoneId associated to data");
            if (!parsed) {
                messages_.add("ERROR: FLUENTReader - Error reading data header");
                result = 1;
                break;
            }
            // Ranges and sizes are checked before they describe any values.
            const std::int64_t rows = static_cast<std::int64_t>(last) - first + 1;
            // Rows 1 to 100 with three components of 8 bytes need 2400 bytes of body. The product
            // is formed in 64 bits and cannot overflow with the component limit below. Sections
            // with ids under 2000 skip the length test.
            const int wordBytes = s.id >= 3000 ? 8 : 4;
            if (first < 1 || rows < 1 || components < 1 || components > 0xffff ||
                (s.id >= 2000 && sectionBodyLength(i) < rows * components * wordBytes)) {
                messages_.add("ERROR: FLUENTReader - data section " + s.header +
                              " with a range or size that its body does not hold");
                result = 1;
                break;
            }
            auto& zones = dataZonesByVariable_[variable];
            bool listed = false;
            for (std::int32_t z : zones) listed = listed || z == zone;
            // The first section for a variable and zone sets the recorded range; later ones, and
            // the whole second pass, leave it alone.
            if (!listed) {
                bool known = false;
                for (std::int32_t v : dataVariableIds_) known = known || v == variable;
                if (!known) dataVariableIds_.push_back(variable);
                zones.push_back(zone);
                dataRangesByVariableZone_[{variable, zone}] = {first, last};
                if (verbose_ >= 2)
                    std::printf("Header read (%d (%s)\n", s.id, s.header.c_str());
            }
            if ((pass == 0 && !cellData) || (pass == 1 && !faceData)) continue;
            if (verbose_ > 0 && fieldName != lastPrinted) {
                std::printf(pass == 0 ? "    FLUENTReader - Reading data: %s\n"
                                      : "    FLUENTReader - Reading face data: %s\n",
                            fieldName.c_str());
                lastPrinted = fieldName;
            }
            for (int c = 0; c < components; ++c) {
                // Registering a field can move the records, so the reference is fetched anew for
                // each component and must not be kept.
                FluentDataFieldRecord& r = dataFields_[static_cast<std::size_t>(
                    registerDataField(fieldName, variable, cells, c, components, s.id >= 3000))];
                if (pass == 0) {
                    // File ranges start at 1 and are stored from 0 with both ends included, so 1
                    // to 100 becomes 0 to 99.
                    r.cellSections.push_back(i);
                    r.cellRanges.emplace_back(first - 1, last - 1);
                } else {
                    r.faceSections.emplace_back(zone, i);
                    r.faceRanges.emplace_back(first - 1, last - 1);
                }
            }
        }
    }
    precision_ = precision;
    return result;
}

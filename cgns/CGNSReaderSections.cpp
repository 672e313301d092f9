// Element sections of unstructured zones: counted before the buffer is sized,
// then read and turned into element records with global node numbers.
#include <cgnslib.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>

#include "CGNSElementTables.h"
#include "CGNSReader.h"

// The section reads below hand std::vector<int> storage to library calls that write cgsize_t
// values. With a 64-bit cgsize_t they would write past the end of those buffers, so such a build
// must stop here.
static_assert(sizeof(cgsize_t) == sizeof(int), "connectivity is read into int buffers");

namespace {

constexpr int kMixed = CGNS_ENUMV(MIXED);

// Kind 0 stands for a type the reader does not know and is never a volume. Both bounds are tested
// before the lookup, so the element table is not indexed outside 1 to 9.
bool isVolumeKind(int kind) { return kind > 0 && kind < 10 && elementDimension[kind] == 3; }

// What both passes over a zone's sections need from the file before any element.
struct SectionHeader {
    // A CGNS name has at most 32 characters, plus the terminating zero.
    char name[33] = {};
    CGNS_ENUMT(ElementType_t) type = CGNS_ENUMV(ElementTypeNull);
    cgsize_t first = 0, last = 0;
    cgsize_t dataSize = 0;  // connectivity entries, type codes of MIXED included
};

// Returns the first nonzero library status. The data size is only asked for once the section
// itself could be read, so on failure dataSize may still be 0.
int readSectionHeader(int fn, int base, int zone, int s, SectionHeader& h) {
    int boundaryCount = 0, parentFlag = 0;
    const int status = cg_section_read(fn, base, zone, s, h.name, &h.type, &h.first, &h.last,
                                       &boundaryCount, &parentFlag);
    return status != 0 ? status : cg_ElementDataSize(fn, base, zone, s, &h.dataSize);
}

}  // namespace

// Zones and sections are numbered from 1, as in the library. The result is 0, a library status, or
// 2 when the sections contradict themselves; *count stays 0 on each failure because the sum is
// stored only at the end. Besides counting, this fills the per-zone section tables that
// readSections, elementPosition and isVolumeSection depend on.
int CGNSReader::countZoneElements(int base, int zone, std::int64_t* count) {
    *count = 0;
    // A structured zone takes its count from the zone sizes and leaves before any section table is
    // touched.
    if (zoneType_ == CGNS_ENUMV(Structured)) {
        *count = zoneSizes_[static_cast<std::size_t>(zone - 1)].cellCount;
        return 0;
    }
    int sections = 0;
    int status = cg_nsections(fileIndex_, base, zone, &sections);
    if (status != 0) return status;
    // The outer tables are indexed by the zone number itself, so zone 3 needs four slots and slot
    // 0 stays unused. They only grow here, which keeps the entries of other zones.
    if (static_cast<int>(zoneSectionNames_.size()) <= zone) {
        zoneSectionNames_.resize(static_cast<std::size_t>(zone) + 1);
        zoneSectionTypes_.resize(static_cast<std::size_t>(zone) + 1);
    }
    std::vector<std::string>& names = zoneSectionNames_[static_cast<std::size_t>(zone)];
    std::vector<int>& types = zoneSectionTypes_[static_cast<std::size_t>(zone)];
    // Names and types are indexed by section number with an unused slot 0, while ranges starts at
    // 0 and is indexed by s - 1.
    names.assign(static_cast<std::size_t>(sections) + 1, std::string());
    types.assign(static_cast<std::size_t>(sections) + 1, 0);
    std::vector<SectionRange>& ranges = zoneSectionRanges_[zone];
    ranges.assign(static_cast<std::size_t>(sections), SectionRange());

    std::int64_t total = 0;
    for (int s = 1; s <= sections; ++s) {
        SectionHeader h;
        if ((status = readSectionHeader(fileIndex_, base, zone, s, h)) != 0) return status;
        const char* name = h.name;
        const CGNS_ENUMT(ElementType_t) type = h.type;
        const cgsize_t first = h.first, last = h.last, dataSize = h.dataSize;
        names[static_cast<std::size_t>(s)] = name;
        types[static_cast<std::size_t>(s)] = type;
        // Both ends belong to the range: 11 to 20 is 10 elements. The subtraction is done in 64
        // bits so extreme limits from the file cannot overflow it.
        const std::int64_t n = std::int64_t(last) - first + 1;
        int npe = 0;
        bool sizeFits = n >= 1 && first >= 1;
        if (sizeFits && type == kMixed) {
            sizeFits = dataSize >= 2 * n;  // a type code and at least one node each
        } else if (sizeFits && type != kMixed && cg_npe(type, &npe) == 0 && npe > 0) {
            // A section of 10 eight-node hexahedra must hold exactly 80 entries. Types for which
            // the library gives no fixed node count skip this test and are held to the range check
            // alone.
            sizeFits = dataSize == n * npe;
        }
        if (!sizeFits) {
            messages_.add("CGNSReader - Element section " + std::string(name) + " of zone " +
                          std::to_string(zone) + " has a range of " + std::to_string(first) +
                          " to " + std::to_string(last) + " that its " +
                          std::to_string(dataSize) + " connectivity entries do not match");
            return 2;
        }
        SectionRange& range = ranges[static_cast<std::size_t>(s - 1)];
        range.first = first;
        range.last = last;
        // For MIXED this is provisional; readSections sets it again from the type of the first
        // element.
        range.volume = isVolumeKind(kindOfCgnsType(type));
        total += n;
        if (verbose)
            std::cout << "section de " << first << " a " << last << " = " << total << std::endl;
    }
    // Element numbers must name one element each.
    std::vector<SectionRange> sorted = ranges;
    // A copy is sorted because ranges must stay in section order, where position s - 1 belongs to
    // section s.
    std::sort(sorted.begin(), sorted.end(),
              [](const SectionRange& a, const SectionRange& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        // Once sorted by first number, comparing neighbours is enough to find an overlap. Sections
        // 1 to 100 and 101 to 150 pass, 1 to 100 and 100 to 120 do not. elementPosition relies on
        // this when it takes the first range that contains a number.
        if (sorted[i].first <= sorted[i - 1].last) {
            messages_.add("CGNSReader - Element sections of zone " + std::to_string(zone) +
                          " share element numbers");
            return 2;
        }
    }
    sectionNameLists_[zone] = names;
    *count = total;
    return 0;
}

// countZoneElements must have run for the same zone: without its ranges, a zone that has sections
// is refused by the size comparison below. Sections are appended to elements_ in file order, and
// the first failure ends the loop.
int CGNSReader::readSections(int base, int zone) {
    int sections = 0;
    int status = cg_nsections(fileIndex_, base, zone, &sections);
    if (status != 0) return status;
    if (verbose) std::cout << "CGNSReader:    NbElemSections = " << sections << std::endl;
    std::vector<SectionRange>& ranges = zoneSectionRanges_[zone];
    if (static_cast<int>(ranges.size()) != sections) {
        messages_.add("CGNSReader - Element sections of zone " + std::to_string(zone) +
                      " changed while the file was read");
        return 2;
    }
    for (int s = 1; s <= sections && status == 0; ++s) {
        SectionHeader h;
        if ((status = readSectionHeader(fileIndex_, base, zone, s, h)) != 0) return status;
        const char* name = h.name;
        const CGNS_ENUMT(ElementType_t) type = h.type;
        const cgsize_t first = h.first, last = h.last, dataSize = h.dataSize;
        if (verbose)
            std::cout << "CGNSReader:     Element section : " << name << "  start = " << first
                      << " " << "  end = " << last << std::endl;
        if (verbose) std::cout << "CGNSReader:      datasize = " << dataSize << std::endl;
        SectionRange& range = ranges[static_cast<std::size_t>(s - 1)];
        // The buffer was sized and the overlap check made with the earlier ranges, so a header
        // that now differs cannot be used with them.
        if (first != range.first || last != range.last) {
            messages_.add("CGNSReader - Element sections of zone " + std::to_string(zone) +
                          " changed while the file was read");
            return 2;
        }
        if (dataSize <= 0) continue;
        // Parent data is not needed: the faces' cells are found again from their nodes.
        std::vector<int> connectivity(static_cast<std::size_t>(dataSize));
        if (type == kMixed) {
            // The library wants one offset more than there are elements: 10 to 14 is 5 elements
            // and 6 offsets. The offsets are not used afterwards, since addElements finds each
            // element from its type code.
            std::vector<cgsize_t> offsets(static_cast<std::size_t>(last - first) + 2);
            status = cg_poly_elements_read(fileIndex_, base, zone, s, connectivity.data(),
                                           offsets.data(), nullptr);
        } else {
            status = cg_elements_read(fileIndex_, base, zone, s, connectivity.data(), nullptr);
        }
        if (status != 0) return status;
        // Must be taken before addElements moves elementCount_ on; it is the position of the
        // section's first element.
        range.bufferStart = elementCount_;
        status = addElements(dataSize, first, last, connectivity, type, zone, s);
        if (status == 0 && type == kMixed && !connectivity.empty())
            range.volume = isVolumeKind(kindOfCgnsType(connectivity[0]));
        // Set after addElements because that call may advance zoneCounter_. The value then equals
        // the volumeGroup written into the section's volume records.
        if (status == 0 && range.volume) range.volumeGroup = zoneCounter_ + 1;
    }
    return status;
}

// Appends one section's elements to elements_ and counts them by kind. It returns 0, or 1 or 2
// with a message. A failure inside the loop leaves the elements before it stored and counted.
int CGNSReader::addElements(std::int64_t dataSize, std::int64_t first, std::int64_t last,
                            const std::vector<int>& connectivity, int type, int zone, int section) {
    const std::int64_t count = last - first + 1;
    // Also keeps count from being zero in the divisions below.
    if (count <= 0 || dataSize > static_cast<std::int64_t>(connectivity.size())) {
        messages_.add("CGNSReader::addElements - connectivity shorter than its elements");
        return 1;
    }
    const bool mixed = type == kMixed;
    // MIXED data carries one type code per element, which is taken off first: a hexahedron and a
    // tetrahedron give 14 entries, and (14 - 2) / 2 = 6. For MIXED the result is therefore only an
    // average.
    const std::int64_t perElement = mixed ? (dataSize - count) / count : dataSize / count;
    if (perElement > 8) {
        messages_.add("CGNSReader::addElements - quadratic elements not supported");
        return 2;
    }
    if (verbose)
        std::cout << "CGNSReader: adding elements of type " << type << ", connectivity "
                  << perElement << " nodes " << std::endl;
    const int uniformKind = mixed ? 0 : kindOfCgnsType(type);
    if (!mixed && uniformKind == 0) {
        messages_.add("CGNSReader::addElements - unknown element type");
        return 1;
    }
    // Tested for the whole section before the first record is written, so a section that does not
    // fit adds nothing.
    if (elementCount_ + count > elementCapacity_) {
        messages_.add("CGNSReader::addElements - more elements than the zone sections announced");
        return 1;
    }
    // Indexed by element kind, so the order must follow the kind numbers. Kinds 0 and 4 have no
    // counter and must not reach the increment in the loop.
    int* counters[10] = {nullptr,        &hexaCount_,  &tetraCount_, &prismCount_, nullptr,
                         &pyramidCount_, &triangleCount_, &quadCount_, &barCount_,
                         &nodeElementCount_};
    // This has to happen before the loop, whose records take zoneCounter_ + 1. If zoneCounter_ is
    // 0 and the zone has no such section yet, the first one gets group 1, the second 2 and the
    // third 3.
    if (mixed && isVolumeKind(kindOfCgnsType(connectivity[0]))) {
        // Each further MIXED volume section of a zone is a volume group of its own.
        if (++mixedVolumeSections_[zone] >= 2) ++zoneCounter_;
    }
    const ZoneSizeRecord& size = zoneSizes_[static_cast<std::size_t>(zone - 1)];
    std::size_t at = 0;
    for (std::int64_t e = 0; e < count; ++e) {
        int kind = uniformKind;
        if (mixed) {
            // The end of the data is tested before the type code is read; reading it moves at to
            // the element's first node.
            if (at >= static_cast<std::size_t>(dataSize) ||
                (kind = kindOfCgnsType(connectivity[at++])) == 0) {
                messages_.add("CGNSReader::addElements - unknown element type in MIXED cell section");
                return 1;
            }
        }
        const int nodes = cgnsKindInfo(kind).nodes;
        if (at + static_cast<std::size_t>(nodes) > static_cast<std::size_t>(dataSize)) {
            messages_.add("CGNSReader::addElements - connectivity shorter than its elements");
            return 1;
        }
        ElementRecord& record = elements_[elementCount_];
        record = ElementRecord();
        record.kind = static_cast<std::uint8_t>(kind);
        record.numNodes = static_cast<std::uint8_t>(nodes);
        record.tag = 1;
        // Slots beyond the element's own nodes keep -1, so a tetrahedron ends with four of them.
        for (int j = 0; j < 8; ++j) record.nodes[j] = -1;
        for (int j = 0; j < nodes; ++j) {
            const int node = connectivity[at++];
            if (node < 1 || node > size.nodeCount) {
                messages_.add("CGNSReader::addElements - node index out of bounds");
                return 1;
            }
            // File nodes count from 1 within their zone, records from 0 over all zones. With a
            // nodeOffset of 100, node 1 becomes 100 and node 50 becomes 149.
            record.nodes[j] = node + size.nodeOffset - 1;
        }
        const bool face = kind == ELEM_TRIANGLE || kind == ELEM_QUAD;
        // Triangles and quads belong to no element group or volume group; volumeId still records
        // the section they came from.
        record.groupIndex = face ? -1 : section;
        record.volumeGroup = face ? -1 : zoneCounter_ + 1;
        record.patchId = -1;
        record.volumeId = section;
        ++*counters[kind];
        if (isVolumeKind(kind)) ++volumeElementCount_;
        // Advanced last, so an element refused for a bad node is not counted and its slot can be
        // written again.
        ++elementCount_;
    }
    return 0;
}

// Turns an element number of the file into an index into elements_, which works because a
// section's elements lie there without gaps. With a range of 101 to 150 and a bufferStart of 40,
// number 110 is at 49. Numbers in no section that was read give -1.
std::int64_t CGNSReader::elementPosition(int zone, std::int64_t number) const {
    auto it = zoneSectionRanges_.find(zone);
    if (it == zoneSectionRanges_.end()) return -1;
    for (const SectionRange& range : it->second) {
        if (number < range.first || number > range.last || range.bufferStart < 0) continue;
        const std::int64_t position = range.bufferStart + (number - range.first);
        // A section that failed part way has its range but not all its records, so the position
        // must lie below elementCount_.
        return position < elementCount_ ? position : -1;
    }
    return -1;
}

// Surface sections of a template are never volume sections; a MIXED section is
// judged by its first element once it was read.
bool CGNSReader::isVolumeSection(int zone, int section) const {
    if (zone < 0 || static_cast<std::size_t>(zone) >= zoneSectionTypes_.size()) return false;
    const std::vector<int>& types = zoneSectionTypes_[static_cast<std::size_t>(zone)];
    // Section 0 is refused because slot 0 of the table is only padding.
    if (section < 1 || static_cast<std::size_t>(section) >= types.size()) return false;
    const int type = types[static_cast<std::size_t>(section)];
    if (type != kMixed) return isVolumeKind(kindOfCgnsType(type));
    auto it = zoneSectionRanges_.find(zone);
    if (it == zoneSectionRanges_.end() || static_cast<std::size_t>(section) > it->second.size())
        return true;
    const SectionRange& range = it->second[static_cast<std::size_t>(section - 1)];
    // Until it has been read, a MIXED section counts as a volume section.
    return range.bufferStart < 0 || range.volume;
}

// Counts distinct groups, not sections: volume sections in groups 1, 1 and 2 give 2. The result is
// -1 if the zone has no section table or one of its sections is still unread, so 0 means that all
// were read and none is a volume.
int CGNSReader::volumeGroupCount(int zone) const {
    auto it = zoneSectionRanges_.find(zone);
    if (it == zoneSectionRanges_.end()) return -1;
    std::vector<int> groups;
    for (const SectionRange& range : it->second) {
        if (range.bufferStart < 0 && range.last >= range.first) return -1;  // not read
        if (range.volume && std::find(groups.begin(), groups.end(), range.volumeGroup) == groups.end())
            groups.push_back(range.volumeGroup);
    }
    return static_cast<int>(groups.size());
}

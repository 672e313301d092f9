/*
 * Copies indexed sections of a case file into solver settings and zone records. Both methods take
 * their text from sections_, so the section index must be filled before they run, and zoneRecords_
 * must already have its size, because zones are stored by index and it is not grown here. A cursor
 * walks each text, and the parse functions advance it by one entry per call.
 */
#include <cstdio>
#include <string>

#include "FLUENTReader.h"
#include "FluentSettingsText.h"

// Solver settings (section 37) and zone names and properties (sections 39).

int FLUENTReader::readCaseConfig() {
    const int i = findSection(0, 37);
    if (i < 0) return 0;
    const std::string& text = sections_[static_cast<std::size_t>(i)].header;
    const char* p = text.c_str();
    const char* end = p + text.size();
    std::string name;
    double value = 0;
    while (p < end) {
        const char* before = p;
        // A name that occurs again overwrites its earlier value.
        if (parseCaseConfigEntry(p, end, name, value, caseConfig_)) caseConfig_[name] = value;
        // A scanner step that stood still (a "case-config" list) moves on by one.
        if (p == before) ++p;
    }
    return 0;
}

int FLUENTReader::readZones() {
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        const FluentSection& s = sections_[i];
        if (s.id != 39) continue;
        int zone = 0;
        char type[32] = "", name[256] = "";
        // The widths 31 and 255 leave room for the terminating null in the two arrays.
        const bool parsed = std::sscanf(s.header.c_str(), "%d %31s %255s", &zone, type, name) == 3;
        const bool inRange = zone >= 0 && static_cast<std::size_t>(zone) < zoneRecords_.size();
        if (!parsed) {
            std::printf("    FLUENTReader - Error parsing section 39 header.  Skipping = %s\n",
                        s.header.c_str());
        } else if (!(readMode_ == 4 && std::string(type) == "interior")) {
            // Interior zones in read mode 4 never get here: their name and type are not stored,
            // but their body is still read below.
            if (!inRange) {
                std::printf("    FLUENTReader - Error parsing section 39 header. Zone Id out of "
                            "bounds =  %s\n",
                            s.header.c_str());
            } else {
                zoneRecords_[static_cast<std::size_t>(zone)].name = name;
                zoneRecords_[static_cast<std::size_t>(zone)].typeName = type;
                if (verbose_) std::printf("    FLUENTReader - Read zoneID named: %s\n", name);
            }
        }
        if (s.bodyStart == 0 || s.bodyEnd == 0) continue;
        std::unique_ptr<char[]> body = readSectionBody(static_cast<int>(i));
        if (!body) continue;
        const char* p = body.get();
        const char* end = p + sectionBodyLength(static_cast<int>(i));
        std::string property;
        double value = 0;
        while (p < end) {
            const char* before = p;
            // The parse comes before the range test so that the cursor advances by whole entries
            // even when the zone has no record.
            if (parseZoneProperty(p, end, property, value) && inRange)
                zoneRecords_[static_cast<std::size_t>(zone)].properties[property] = value;
            if (p == before) ++p;
        }
    }
    return 0;
}

/*
 * Writes a section 45 record for each entry of zoneTypes_ to caseOut_, which must be set. Type
 * text and name come from the label table or are built from the type or zone number, then the name
 * is made unique within the call. Names of periodic zones refer to their partner, so shadowPairs_
 * has to be filled beforehand.
 */
#include "FLUENTWriter.h"

#include <set>
#include <string>

#include "FluentOutput.h"

// Zone-name sections of "-msh" output.

namespace {

// Zone-name table of "-msh" output by zone type.
struct ZoneLabel {
    std::int32_t type;
    const char* typeText;
    const char* name;
};
const ZoneLabel kZoneLabels[] = {
    {2, "fluid", "fluid"},           {3, "wall", "wall"},       {4, "velocity-inlet", "velocity_inlet"},
    {5, "outflow", "outflow"},       {7, "symmetry", "symmetry"},
};

}  // namespace

int FLUENTWriter::writeZones() {
    FluentOutput& out = *caseOut_;
    out.text("(0 \"Zones:\")\n");
    std::set<std::string> used;
    for (const auto& entry : zoneTypes_) {
        const std::int32_t zone = entry.first;
        const std::int32_t type = entry.second;
        std::string typeText, name;
        const ZoneLabel* label = nullptr;
        for (const ZoneLabel& l : kZoneLabels)
            if (l.type == type) label = &l;
        if (label) {
            typeText = label->typeText;
            name = label->name;
        } else if (type == FLUENT_ZONE_PERIODIC_SHADOW) {
            typeText = name = "periodic." + std::to_string(zone);
        } else if (type == FLUENT_ZONE_PERIODIC) {
            typeText = "shadow";
            name = "shadow";
            // The name takes the partner's zone id so that both sides share a stem: for the pair
            // (5, 7), zone 7 becomes periodic.7 and zone 5 periodic.7_shadow. Without a pair the
            // name stays "shadow".
            for (const auto& pairs : shadowPairs_) {
                if (pairs.first.first == zone) {
                    name = "periodic." + std::to_string(pairs.first.second) + "_shadow";
                    break;
                }
                if (pairs.first.second == zone) {
                    name = "periodic." + std::to_string(pairs.first.first) + "_shadow";
                    break;
                }
            }
        } else if (type == FLUENT_ZONE_POROUS_JUMP) {
            typeText = name = "porous-jump." + std::to_string(zone);
        } else {
            typeText = name = "bc." + std::to_string(type);
        }
        if (used.count(name)) {
            // Three walls become wall, wall.1 and wall.2; the type text keeps its plain form.
            for (int counter = 1;; ++counter) {
                const std::string candidate = name + "." + std::to_string(counter);
                if (!used.count(candidate)) {
                    name = candidate;
                    break;
                }
            }
        }
        used.insert(name);
        out.text("(45 (");
        out.dec(zone);
        out.text(" ");
        out.text(typeText);
        out.text(" ");
        out.text(name);
        out.text(")())\n");
    }
    out.text("(45 (3 interior default-interior)())\n");
    return 0;
}

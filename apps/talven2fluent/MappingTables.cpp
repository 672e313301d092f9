/*
 * Holds the tables that translate element kinds, boundary codes and solution field keys, each
 * searched from the top until a row matches. A miss gives a fallback value instead of an error:
 * cell type 0, the unsupported row, or a mapping with a null name. Boundary ids must pass through
 * boundaryCode first, because the row lookup and the two code tests expect scaled codes.
 */
#include "MappingTables.h"

#include <cstring>

#include "ElementKind.h"

namespace {

struct KindRow {
    int kind;
    int cellType;
};

const KindRow kKinds[] = {
    {ELEM_HEXA, 4},     {ELEM_TETRA, 2},    {ELEM_PRISM, 6},
    {ELEM_PYRAMID, 5},  {ELEM_TRIANGLE, 1}, {ELEM_QUAD, 3},
};

// Ranges are half-open: 3999 takes the third row and 4000 the next. Type 0 in the periodic rows is
// not a usable zone type.
const ZoneTypeRow kZoneRows[] = {
    {1000, 2000, ZoneRule::Fixed, 4},
    {2000, 3000, ZoneRule::Fixed, kZoneWall},
    {3000, 4000, ZoneRule::Fixed, 5},
    {4000, 5000, ZoneRule::PeriodicOrSymmetry, 0},
    {5000, 6000, ZoneRule::PeriodicOrSymmetry, 0},
    {6000, 7000, ZoneRule::Fixed, 14},
};
const ZoneTypeRow kUnsupportedRow = {0, 0, ZoneRule::Unsupported, kZoneInterior};

struct FieldRow {
    const char* key;
    const char* name;
    bool wall;
    const char* nutName;  // used instead of name when the descriptor begins with "nutilde"
};

const FieldRow kFields[] = {
    {"PRES", "PRESSURE", false, nullptr},
    {"DENS", "DENSITY", false, nullptr},
    {"TEMP", "TEMPERATURE", false, nullptr},
    {"XVEL", "X_VELOCITY", false, nullptr},
    {"YVEL", "Y_VELOCITY", false, nullptr},
    {"ZVEL", "Z_VELOCITY", false, nullptr},
    {"XSFO", "WALL_SHEARX", true, nullptr},
    {"YSFO", "WALL_SHEARY", true, nullptr},
    {"ZSFO", "WALL_SHEARZ", true, nullptr},
    {"CLAS", "BOUNDARY_HEAT_FLUX", true, nullptr},
    {"KAY", "TKE", false, "NUT"},
    {"KAYN", "TKE", false, "NUT"},
    {"WLDS", "WALL_DIST", false, nullptr},
    {"EPSI", "TED", false, nullptr},
    {"OMEG", "SDR", false, nullptr},
    {"VISL", "MU_LAM", false, nullptr},
    {"VIST", "MU_TURB", false, nullptr},
    {"YPLS", "YPLUS", false, nullptr},
    {"UPLS", "YPLUS_UTAU", false, nullptr},
};

}  // namespace

int fluentCellType(int elementKind) {
    for (const KindRow& row : kKinds)
        if (row.kind == elementKind) return row.cellType;
    return 0;
}

// Ids 3 and 30 both become 3000, while 300 stays 300 and so falls outside every series.
int boundaryCode(int boundaryId) {
    if (boundaryId < 10) return boundaryId * 1000;
    if (boundaryId < 100) return boundaryId * 100;
    return boundaryId;
}

const ZoneTypeRow& zoneTypeRow(int code) {
    for (const ZoneTypeRow& row : kZoneRows)
        if (code >= row.first && code < row.last) return row;
    return kUnsupportedRow;
}

bool isPorousJumpCode(int code) { return code >= 6000 && code < 7000; }
bool isPeriodic4000Code(int code) { return code >= 4000 && code < 5000; }

FieldMapping mapField(const std::string& key, const std::string& descriptor) {
    for (const FieldRow& row : kFields) {
        if (key != row.key) continue;
        FieldMapping m;
        m.wall = row.wall;
        // A KAY field becomes NUT if its descriptor starts with nutilde, otherwise TKE; a shorter
        // descriptor cannot match.
        m.name = (row.nutName && descriptor.compare(0, 7, "nutilde") == 0) ? row.nutName : row.name;
        return m;
    }
    return FieldMapping{};
}

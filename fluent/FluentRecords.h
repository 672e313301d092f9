#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Fixed-layout records shared by the Fluent reader and writer.

// One cell as the reader builds it: faceIds are filled while faces are
// attached. Node ids are 1-based file ids.
struct FluentCellRecord {
    std::int32_t type = -1;
    std::int32_t spare = 3;
    std::int32_t sectionType = -1;
    std::int32_t faceCount = 0;
    std::int32_t faceIds[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t nodes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::int32_t zone = -1;
};

// One cell as the writer holds it: the type, zone and 1-based node ids that
// the case and data sections need, less than half the reader's record (the
// writer holds millions of them).
struct FluentWriterCell {
    std::int32_t type = -1;
    std::int32_t zone = -1;
    std::int32_t nodes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
};

// One face. The reader stores a face line's second cell in cell1; the writer
// stores the owner (the cell that first produced the face) in cell1 and the
// other cell (0 when none) in cell0.
struct FluentFaceRecord {
    std::int32_t nodeCount = -1;
    std::int32_t zone = -1;
    std::int32_t bcType = -1;
    std::int32_t nodes[4] = {-1, -1, -1, -1};
    std::int32_t cell1 = 0;
    std::int32_t cell0 = 0;
};

static_assert(sizeof(FluentCellRecord) == 21 * 4, "FluentCellRecord layout");
static_assert(sizeof(FluentWriterCell) == 10 * 4, "FluentWriterCell layout");
static_assert(sizeof(FluentFaceRecord) == 9 * 4, "FluentFaceRecord layout");

constexpr int kFluentPolyMaxFaces = 67;

// Polyhedral cell (polygonal mode); owns its two id arrays.
struct FluentPolyCellRecord {
    std::int32_t type = -1;
    std::int32_t spare = 3;
    std::int32_t sectionType = -1;
    std::int32_t faceCount = 0;
    std::vector<std::int32_t> faceIds = std::vector<std::int32_t>(kFluentPolyMaxFaces, -1);
    std::vector<std::int32_t> nodes = std::vector<std::int32_t>(kFluentPolyMaxFaces, -1);
    std::int32_t zone = -1;
};

// Polygonal face; nodes points into the reader's polygonal node array.
struct FluentPolyFaceRecord {
    std::int32_t nodeCount = -1;
    std::int32_t zone = -1;
    std::int32_t bcType = -1;
    const std::int32_t* nodes = nullptr;
    std::int32_t cell1 = 0;
    std::int32_t cell0 = 0;
};

// One top-level section of an indexed Fluent file; offsets are 0 when the
// section has no body.
struct FluentSection {
    std::int32_t id = 0;
    std::string header;
    std::int64_t bodyStart = 0;
    std::int64_t bodyEnd = 0;
};

// Fluent face zone types used by the system.
enum FluentZoneType : std::int32_t {
    FLUENT_ZONE_INTERIOR = 2,
    FLUENT_ZONE_WALL = 3,
    FLUENT_ZONE_PRESSURE_INLET = 4,
    FLUENT_ZONE_PRESSURE_OUTLET = 5,
    FLUENT_ZONE_SYMMETRY = 7,
    FLUENT_ZONE_PERIODIC_SHADOW = 8,
    FLUENT_ZONE_PERIODIC = 12,
    FLUENT_ZONE_POROUS_JUMP = 14,
};

// Fluent cell types.
enum FluentCellType : std::int32_t {
    FLUENT_CELL_MIXED = 0,
    FLUENT_CELL_TRIANGLE = 1,
    FLUENT_CELL_TETRA = 2,
    FLUENT_CELL_QUAD = 3,
    FLUENT_CELL_HEXA = 4,
    FLUENT_CELL_PYRAMID = 5,
    FLUENT_CELL_WEDGE = 6,
    FLUENT_CELL_POLYHEDRON = 7,
};

// Face zone id -> zone type.
using ZoneTypeMap = std::map<std::int32_t, std::int32_t>;

// Setting name -> value (booleans as 1.0 and 0.0).
using FluentCaseConfig = std::map<std::string, double>;

struct FluentZoneRecord {
    std::int32_t id = 0;
    std::int32_t bcType = 0;
    std::string name;
    std::string typeName;
    std::map<std::string, double> properties;
};

// (periodic zone, shadow zone) -> (face index, shadow face index) pairs in the
// order found; indices are 0-based.
using ShadowFacePairMap = std::map<std::pair<std::int32_t, std::int32_t>,
                                   std::vector<std::pair<std::int32_t, std::int32_t>>>;

struct FluentDataFieldRecord {
    std::int32_t kind = 1;
    std::int32_t variableId = 0;
    std::int32_t valueCount = 0;
    std::int32_t componentCount = 0;
    std::int32_t valueCount2 = 0;
    std::uint8_t doublePrecision = 0;
    std::string name;
    std::vector<std::int32_t> cellSections;
    std::vector<std::pair<std::int32_t, std::int32_t>> cellRanges;
    std::vector<std::pair<std::int32_t, std::int32_t>> faceSections;  // (zone, section index)
    std::vector<std::pair<std::int32_t, std::int32_t>> faceRanges;
};

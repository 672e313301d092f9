// Mapping of element kinds, boundary ids, periodic nodes and field keys, run
// against the writer on small grids read back through the TALVEN reader.
#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "FLUENTWriter.h"
#include "FaceKey.h"
#include "GridMapping.h"
#include "MappingTables.h"
#include "Options.h"
#include "ProcessRunner.h"
#include "Run.h"
#include "TALVENReader.h"
#include "TalvenWriter.h"

using namespace talven_test;

namespace {

// An id is padded to four digits: one digit is multiplied by 1000 and two digits by 100, while ids
// of three digits or more stay as they are. So 2, 20 and 2000 share the code 2000, 65 becomes 6500
// and 100 stays 100.
TEST(MappingTables, BoundaryCodesScaleAndFindTheirSeries) {
    const std::map<int, int> codes = {{2, 2000},  {20, 2000}, {2000, 2000}, {0, 0},
                                      {9, 9000},  {99, 9900}, {6, 6000},    {65, 6500},
                                      {100, 100}, {65535, 65535}};
    for (const auto& [id, code] : codes) {
        EXPECT_EQ(boundaryCode(id), code) << id;
        // Codes must stay below kBoundaryCodeCount even for the largest id tried, 65535.
        EXPECT_LT(boundaryCode(id), kBoundaryCodeCount);
    }
    // Each series is probed at its edges: 1999 still belongs to the row of 1000, while 2000 starts
    // the next one.
    EXPECT_EQ(zoneTypeRow(1000).type, 4);
    EXPECT_EQ(zoneTypeRow(1999).type, 4);
    EXPECT_EQ(zoneTypeRow(2000).type, 3);
    EXPECT_EQ(zoneTypeRow(3999).type, 5);
    // From 4000 to 5999 the type is not fixed by the code alone, so the rule is checked here
    // instead of a type number.
    EXPECT_EQ(zoneTypeRow(4500).rule, ZoneRule::PeriodicOrSymmetry);
    EXPECT_EQ(zoneTypeRow(5999).rule, ZoneRule::PeriodicOrSymmetry);
    EXPECT_EQ(zoneTypeRow(6000).type, 14);
    // Codes below 1000 or from 7000 upwards have no series.
    for (int code : {0, 999, 7000, 9999, 65535})
        EXPECT_EQ(zoneTypeRow(code).rule, ZoneRule::Unsupported) << code;
}

// A kind without a counterpart gives 0, which handOverCells treats as a reason to stop. Kinds 6
// and 7 do have a type (1 and 3), yet they are refused later for another reason.
TEST(MappingTables, ElementKindsToCellTypes) {
    const std::map<int, int> types = {{1, 4}, {2, 2}, {3, 6}, {5, 5}, {6, 1}, {7, 3},
                                      {0, 0}, {4, 0}, {8, 0}, {9, 0}, {255, 0}};
    for (const auto& [kind, type] : types) EXPECT_EQ(fluentCellType(kind), type) << kind;
}

struct FieldRow {
    const char* key;
    const char* descriptor;
    const char* name;  // null: ignored
    // True for values that belong to wall faces; compared only when a name is expected.
    bool wall;
};

// The descriptor decides where the key alone is ambiguous: KAY with "nutilde" gives NUT, but KAY
// with "k" or the shortened "nutild" gives TKE. Keys match in full and by case, so "kay" and
// "PRESS" are ignored.
TEST(MappingTables, FieldKeys) {
    const FieldRow rows[] = {
        {"PRES", "", "PRESSURE", false},          {"ZVEL", "w", "Z_VELOCITY", false},
        {"XSFO", "", "WALL_SHEARX", true},        {"ZSFO", "", "WALL_SHEARZ", true},
        {"CLAS", "", "BOUNDARY_HEAT_FLUX", true}, {"KAY", "nutilde", "NUT", false},
        {"KAYN", "nutilde SA", "NUT", false},     {"KAY", "k", "TKE", false},
        {"KAY", "nutild", "TKE", false},          {"kay", "nutilde", nullptr, false},
        {"UPLS", "", "YPLUS_UTAU", false},        {"PRESS", "", nullptr, false},
        {"", "", nullptr, false},
    };
    for (const FieldRow& r : rows) {
        const FieldMapping m = mapField(r.key, r.descriptor);
        if (!r.name) {
            EXPECT_EQ(m.name, nullptr) << r.key;
            continue;
        }
        ASSERT_NE(m.name, nullptr) << r.key;
        EXPECT_STREQ(m.name, r.name) << r.key << " " << r.descriptor;
        EXPECT_EQ(m.wall, r.wall) << r.key;
    }
}

// One lower-case ".cas" at the end is dropped, but only if something else remains and no further
// ".cas" would be left at the end. That is why ".cas" and "a.cas.cas" come back unchanged.
TEST(Options, CasSuffixRule) {
    const std::map<std::string, std::string> cases = {
        {"base", "base"},           {"base.cas", "base"},     {"a.cas.cas", "a.cas.cas"},
        {".cas", ".cas"},           {"x.cas.b", "x.cas.b"},   {"dir/t.cas", "dir/t"},
        {"t.CAS", "t.CAS"},         {"", ""}};
    for (const auto& [value, base] : cases) EXPECT_EQ(stripCasSuffix(value), base) << value;
}

// The node count comes from the list, which must fit into the record's node array because the copy
// loop has no bounds check.
CellRecord cell(int kind, std::initializer_list<int> nodes) {
    CellRecord c;
    c.kind = static_cast<std::uint8_t>(kind);
    c.numNodes = static_cast<std::uint8_t>(nodes.size());
    int j = 0;
    for (int n : nodes) c.nodes[j++] = n;
    return c;
}

// A good tetrahedron precedes each bad cell, so the stop has to come from the second record.
// Status 1 means the kind maps to no type and reports the kind; status 2 means the kind maps to a
// type the writer refuses (1 or 3) and reports that type.
TEST(CellHandOver, KindsWithoutWritableTypeStop) {
    const CellRecord tet = cell(2, {0, 1, 2, 3});
    struct Row {
        CellRecord bad;
        int status, kind, type;
    };
    const Row rows[] = {{cell(4, {0, 1, 2, 3}), 1, 4, 0},
                        {cell(9, {0}), 1, 9, 0},
                        {cell(6, {0, 1, 2}), 2, 0, 1},
                        {cell(7, {0, 1, 2, 3}), 2, 0, 3}};
    for (const Row& r : rows) {
        const CellRecord cells[] = {tet, r.bad};
        FLUENTWriter writer(nullptr);
        writer.setNodeCount(4);
        NodeMaps maps;
        // Both start at 0, the value a row expects for the one that does not apply.
        int badKind = 0, badType = 0;
        const int status = handOverCells(cells, 2, {}, 4, writer, maps, &badKind, &badType);
        EXPECT_EQ(status, r.status);
        EXPECT_EQ(badKind, r.kind);
        EXPECT_EQ(badType, r.type);
        testing::internal::CaptureStdout();
        // The printed line is part of the contract, so stdout is captured only around this call.
        // The two statuses also lead to different exit codes, 1 and 2.
        const int exitCode = reportCellHandOver(status, badKind, writer);
        const std::string out = testing::internal::GetCapturedStdout();
        if (r.status == kCellsBadKind) {
            EXPECT_EQ(exitCode, 1);
            EXPECT_EQ(out, "UNSUPPORTED ELEMENT TYPE " + std::to_string(r.kind) + "\n");
        } else {
            EXPECT_EQ(exitCode, 2);
            EXPECT_EQ(out, "FLUENTReader::setCell - unexpected cell type \n");
        }
    }
}

// Node 0 occurs only in the cell of material 0 and node 4 only in that of material 2, so they
// carry those ids. Nodes 1 to 3 belong to both cells and get -2, and node 5 is in no cell and gets
// -1. Cell zones are the material plus 3, here 3 and 5.
TEST(CellHandOver, NodeVolumesMarkSharedNodes) {
    const CellRecord cells[] = {cell(2, {0, 1, 2, 3}), cell(2, {1, 2, 3, 4})};
    FLUENTWriter writer(nullptr);
    writer.setNodeCount(6);
    NodeMaps maps;
    int badKind = 0, badType = 0;
    ASSERT_EQ(handOverCells(cells, 2, {0, 2}, 6, writer, maps, &badKind, &badType), 0);
    EXPECT_EQ(maps.nodeVolumeId, (std::vector<int>{0, -2, -2, -2, 2, -1}));
    ASSERT_EQ(writer.cells().size(), 2u);
    EXPECT_EQ(writer.cells()[0].zone, 3);
    EXPECT_EQ(writer.cells()[1].zone, 5);
}

// Zones derived from the boundary ids of a grid read back from a file.
struct Zoned {
    // From zone id to zone type, cell zones left out.
    ZoneTypeMap types;
    std::vector<int> faceZone;     // per TALVEN boundary face; -1 not found
    std::vector<int> faceId;       // its boundary id
    std::vector<int> twoCellZones; // zones of keyed faces that have two cells
    std::string out;
};

// Runs the steps in the order they depend on each other: read and check the grid, build the node
// classes, hand over the cells, then the porous jump faces, and only then derive the zones. The
// EXPECT checks do not stop the helper, so a failed read shows up again in the caller's checks.
Zoned zoneGrid(const talven_test::GridSpec& spec, bool noPeriod) {
    Zoned z;
    TempDir dir;
    EXPECT_TRUE(talven_test::writeGrid(dir.file("g"), spec, talven_test::Encoding::BinaryLittle));
    TALVENReader grid;
    EXPECT_EQ(grid.readGridFile(dir.file("g").c_str(), 1), 0) << grid.errorText();
    EXPECT_EQ(checkGridIndices(grid), "");
    FLUENTWriter writer(nullptr);
    writer.setNodeCount(grid.nodeCount());
    NodeMaps maps = buildNodeClasses(grid);
    int badKind = 0, badType = 0;
    EXPECT_EQ(handOverCells(grid.cells(), grid.cellCount(), grid.materials(), grid.nodeCount(),
                            writer, maps, &badKind, &badType),
              0);
    handOverPorousJumpFaces(grid, writer);
    testing::internal::CaptureStdout();
    zonesFromBoundaryIds(grid, writer, maps, noPeriod);
    z.out = testing::internal::GetCapturedStdout();
    z.types = writer.zoneTypes();
    const auto& faces = writer.faces();
    for (int i = 0; i < grid.boundaryFaceCount(); ++i) {
        const BoundaryFaceRecord& f = grid.boundaryFaces()[i];
        // Node indices in the face records start at 0 while the keys are built from numbers
        // starting at 1, hence the + 1. Without it the lookup would ask for a different face.
        const FaceKey key = f.numNodes == 3
                                ? makeFaceKey3(f.nodes[0] + 1, f.nodes[1] + 1, f.nodes[2] + 1)
                                : makeFaceKey4(f.nodes[0] + 1, f.nodes[1] + 1, f.nodes[2] + 1,
                                               f.nodes[3] + 1);
        const int at = writer.findFace(key);
        z.faceZone.push_back(at < 0 ? -1 : faces[at].zone);
        z.faceId.push_back(f.tag);
        // A cell0 of 0 means that there is no second cell, as on the outer boundary.
        if (at >= 0 && faces[at].cell0 != 0) z.twoCellZones.push_back(faces[at].zone);
    }
    return z;
}

// Zone of every face with the given boundary id; all must agree.
int zoneOfId(const Zoned& z, int id) {
    int zone = 0;
    for (std::size_t i = 0; i < z.faceId.size(); ++i) {
        if (z.faceId[i] != id) continue;
        EXPECT_TRUE(zone == 0 || zone == z.faceZone[i]) << "id " << id << " split over zones";
        zone = z.faceZone[i];
    }
    return zone;
}

talven_test::GridSpec box(std::array<int, 6> ids, bool periodic) {
    talven_test::BoxOptions o;
    for (int i = 0; i < 6; ++i) o.ids[i] = ids[i];
    o.periodicZ = periodic;
    return talven_test::makeBoxGrid(o);
}

// The six ids reduce to three codes, 1000, 2000 and 3000. They are numbered by ascending code, not
// by the order of the box sides, from 4 upwards: zone 2 is the interior and zone 3 holds the
// cells.
TEST(BoundaryZones, ShortAndLongIdsShareOneZone) {
    const Zoned z = zoneGrid(box({1, 3, 2, 20, 2000, 3000}, false), false);
    EXPECT_EQ(z.types, (ZoneTypeMap{{2, 2}, {4, 4}, {5, 3}, {6, 5}}));
    EXPECT_EQ(zoneOfId(z, 1), 4);
    for (int id : {2, 20, 2000}) EXPECT_EQ(zoneOfId(z, id), 5) << id;
    EXPECT_EQ(zoneOfId(z, 3), 6);
    EXPECT_EQ(zoneOfId(z, 3000), 6);
}

// Each unsupported code still gets a zone of its own, with type 2. In code order these are 0 in
// zone 4, 1000 in 5, 7000 in 6, 9999 in 7 and 65535 in 8.
TEST(BoundaryZones, UnsupportedCodesBecomeInteriorZones) {
    const Zoned z = zoneGrid(box({0, 7000, 9999, 65535, 1000, 1000}, false), false);
    EXPECT_EQ(z.types, (ZoneTypeMap{{2, 2}, {4, 2}, {5, 4}, {6, 2}, {7, 2}, {8, 2}}));
    EXPECT_NE(z.out.find("Unsupported BC type. Assuming internal (BC 2)."), std::string::npos);
    EXPECT_EQ(zoneOfId(z, 65535), 8);
}

// The six codes take zones 4 to 9 and the shadow zone follows as 10. With noPeriod the zone
// numbers and the move of the faces are the same; only the types change, from 12 and 8 to 7.
TEST(BoundaryZones, Periodic4000CodesGetShadowZones) {
    for (bool noPeriod : {false, true}) {
        const Zoned z = zoneGrid(box({1000, 3000, 2000, 2001, 4000, 4001}, true), noPeriod);
        const int p = noPeriod ? 7 : 12, s = noPeriod ? 7 : 8;
        EXPECT_EQ(z.types, (ZoneTypeMap{{2, 2}, {4, 4}, {5, 3}, {6, 3}, {7, 5}, {8, p}, {9, p},
                                        {10, s}}))
            << noPeriod;
        EXPECT_EQ(zoneOfId(z, 4000), 8);   // partner side stays
        EXPECT_EQ(zoneOfId(z, 4001), 10);  // node side moves to the new shadow zone
        EXPECT_NE(z.out.find("Building shadow faces"), std::string::npos);
    }
}

// Here the faces stay in the zones of their codes, 8 and 9, both of type 12. Two more zones
// follow, 10 of type 12 and 11 of type 8.
TEST(BoundaryZones, Periodic5000CodesHaveNoShadowZoneOfTheirOwn) {
    const Zoned z = zoneGrid(box({1000, 3000, 2000, 2001, 5000, 5001}, true), false);
    EXPECT_EQ(z.types, (ZoneTypeMap{{2, 2}, {4, 4}, {5, 3}, {6, 3}, {7, 5}, {8, 12}, {9, 12},
                                    {10, 12}, {11, 8}}));
    EXPECT_EQ(zoneOfId(z, 5000), 8);
    EXPECT_EQ(zoneOfId(z, 5001), 9);
}

TEST(BoundaryZones, UnlabelledPeriodicFacesAreSplitBySide) {
    talven_test::GridSpec g = box({1000, 3000, 2000, 2001, 4000, 4001}, true);
    std::vector<int> kept;
    // jbound holds triples of boundary id, local face and cell, so whole triples are kept or
    // dropped. Without the 4000 ids, only the codes up to 3000 use zones 4 to 7, and the periodic
    // faces get 8 and 9.
    for (std::size_t i = 0; i + 2 < g.jbound.size(); i += 3)
        if (g.jbound[i] < 4000) kept.insert(kept.end(), g.jbound.begin() + i, g.jbound.begin() + i + 3);
    g.jbound = kept;
    const Zoned z = zoneGrid(g, false);
    EXPECT_EQ(z.types, (ZoneTypeMap{{2, 2}, {4, 4}, {5, 3}, {6, 3}, {7, 5}, {8, 12}, {9, 8}}));
}

// Face zones are numbered after the highest cell zone: materials 0 and 4 give cell zones 3 and 7,
// so the first face zone is 8. As this box is not periodic, codes 4000 and 4001 get type 7.
TEST(BoundaryZones, FaceZonesFollowTheLastCellZone) {
    talven_test::GridSpec g = box({1000, 3000, 2000, 2001, 4000, 4001}, false);
    g.materials.assign(g.cellCount(), 0);
    g.materials.back() = 4;  // cell zones 3 and 7
    g.materialPlace = talven_test::MaterialPlace::AfterCells;
    const Zoned z = zoneGrid(g, false);
    EXPECT_EQ(z.types, (ZoneTypeMap{{2, 2}, {8, 4}, {9, 3}, {10, 3}, {11, 5}, {12, 7}, {13, 7}}));
}

// The ids become the codes 6000, 6500, 6000 and 6999, all in the series of type 14.
TEST(BoundaryZones, PorousJumpFacesWhateverTheIdLength) {
    for (int id : {6, 65, 6000, 6999}) {
        talven_test::BoxOptions o;
        // Two cells in a row have exactly one face in common.
        o.nx = 2;
        o.ny = o.nz = 1;
        talven_test::GridSpec g = talven_test::makeBoxGrid(o);
        // The local face of cell 1 on the plane x = 1 is the face it shares with cell 2.
        const int rows[6][4] = {{0, 3, 2, 1}, {0, 4, 7, 3}, {3, 7, 6, 2},
                                {1, 2, 6, 5}, {0, 1, 5, 4}, {4, 5, 6, 7}};
        int shared = 0;
        for (int q = 0; q < 6; ++q) {
            bool onPlane = true;
            // Node numbers in a block start at 1, so node n has its x at index 3 * (n - 1).
            for (int v : rows[q]) onPlane = onPlane && g.xyz[3 * (g.blocks[0].nodes[v] - 1)] == 1.0;
            // Local faces are counted from 1, so 0 can stand for not found.
            if (onPlane) shared = q + 1;
        }
        ASSERT_NE(shared, 0);
        g.jbound.insert(g.jbound.end(), {id, shared, 1});
        const Zoned z = zoneGrid(g, false);
        // Only the shared face may have two cells; the other faces in jbound lie on the outside.
        ASSERT_EQ(z.twoCellZones.size(), 1u) << id;
        EXPECT_EQ(z.types.at(z.twoCellZones[0]), 14) << id;
    }
}

}  // namespace

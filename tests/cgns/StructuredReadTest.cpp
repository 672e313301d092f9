// Structured multi-block files written with the CGNS library and read back: hexahedra and
// side faces, 1-to-1 interfaces merged into single nodes, tolerance, failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "CgnsTestSupport.h"
#include "StructuredBlockFiles.h"

namespace {

using namespace structured_test;

// The reader with the merge bookkeeping in view.
class BlockReader : public CGNSReader {
public:
    // One entry per node as read from the file. The tests below pin its values: 0 for a node on no
    // interface, -1 for the node that leads a merged set, and otherwise the leader's index plus
    // one, so that node 0 as leader stays distinct from "not connected".
    const NodeMergeMap& mergeMap() const { return nodeMergeMap_; }
    // Stays empty when the interface nodes are kept. After a merge it has one entry per node of
    // the file, so its size is the count before merging, not nodeCount().
    const std::vector<std::int32_t>& oldToNew() const { return oldToNewNode_; }
    const ElementRecord& element(int i) const { return elements_[i]; }
    int hexahedra() const { return hexaCount_; }
    int quadrilaterals() const { return quadCount_; }
};

struct Captured {
    int status = 0;
    std::string out;
};

// A failed write is recorded with EXPECT, which does not stop the test, and the path is returned
// either way because an ASSERT cannot be used in a function that returns a value.
std::string writeOrFail(const BlockFile& f, const std::string& tag, int fileType = CG_FILE_ADF) {
    const std::string path = cgns_test::tempBase(tag) + ".cgns";
    const std::string fault = writeBlockFile(path, f, fileType);
    EXPECT_EQ(fault, "") << tag;
    return path;
}

// Capture ends before the function returns, so messages from the caller's own assertions are not
// swallowed. The caller gets the status back and decides whether a failed read was expected.
Captured readCaptured(BlockReader& reader, const std::string& path) {
    testing::internal::CaptureStdout();
    Captured c;
    c.status = reader.readFile(path, false);
    std::fflush(stdout);
    c.out = testing::internal::GetCapturedStdout();
    return c;
}

// Holds an environment variable at a given value for the lifetime of the object and puts the
// former state back in the destructor, also when an ASSERT leaves the scope early. A null value
// means unset, which is kept apart from an empty string.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            // The text is copied because the pointer from getenv may no longer be valid once
            // setenv or unsetenv has changed the variable.
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // A variable that did not exist before is removed again rather than left as an empty
        // string, since getenv tells the two apart.
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// Coordinates lie interleaved as x, y, z per node, so node 4 starts at index 12. The node index is
// 0-based and is not range checked here.
std::array<double, 3> point(CGNSReader& r, int node) {
    const double* x = r.coordinates() + 3 * node;
    return {{x[0], x[1], x[2]}};
}

// Every hexahedron's edges have unit length and its nodes are distinct; no two nodes of
// the grid share a position: each interface node is there once.
void expectSoundUnitGrid(BlockReader& r) {
    // Positions are compared as integers in steps of 1e-6, which lets copies that differ by
    // rounding collapse into one entry: 2.0 and 2.0000000001 both become 2000000. In a grid of
    // unit spacing, distinct nodes are far too distant to collapse by accident.
    std::set<std::tuple<long, long, long>> positions;
    for (int n = 0; n < r.nodeCount(); ++n) {
        const auto p = point(r, n);
        positions.insert({std::lround(p[0] * 1e6), std::lround(p[1] * 1e6), std::lround(p[2] * 1e6)});
    }
    // The set drops repeated positions, so it ends up smaller than the node count exactly when two
    // nodes share a rounded position.
    EXPECT_EQ(static_cast<int>(positions.size()), r.nodeCount()) << "duplicate nodes left";
    // The four edges of the bottom face, the four of the top face, then the four uprights, in
    // local hexahedron numbering. Nodes listed in a wrong order would turn an edge into a diagonal
    // of length 1.414, and a repeated node would give length 0.
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                              {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (int e = 0; e < r.elementCount(); ++e) {
        int kind = 0, tag = 0, nodes[8];
        r.getElement(e, &kind, nodes, &tag);
        // Side quadrilaterals are elements too, but they fill only four entries of nodes, so the
        // edge table does not apply to them.
        if (kind != ELEM_HEXA) continue;
        for (const auto& edge : edges) {
            const auto a = point(r, nodes[edge[0]]), b = point(r, nodes[edge[1]]);
            const double d = std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
            // A failed ASSERT returns from this helper only; the calling test carries on with its
            // next statement.
            ASSERT_NEAR(d, 1.0, 1e-9) << "element " << e;
        }
    }
}

// Keeps the reader's order, so the position of a name is the element tag of that side minus one.
std::vector<std::string> conditionNames(CGNSReader& r) {
    std::vector<std::string> names;
    for (const BoundaryConditionRecord& c : r.boundaryConditions()) names.push_back(c.name);
    return names;
}

}  // namespace

// With 3 nodes per direction the block has 27 nodes and 2 x 2 x 2 = 8 cells, and each of its six
// sides has 2 x 2 = 4 faces, giving 24 quadrilaterals.
TEST(StructuredRead, OneBlockGivesHexahedraAndSixWallSides) {
    BlockFile f;
    f.blocks.push_back(boxBlock("Block", 3, 0));
    const std::string path = writeOrFail(f, "one_block");
    BlockReader r;
    ASSERT_EQ(r.readFile(path, false), 0) << r.errorText();
    EXPECT_EQ(r.nodeCount(), 27);
    ASSERT_EQ(r.elementCount(), 8 + 24);
    EXPECT_EQ(r.hexahedra(), 8);
    EXPECT_EQ(r.quadrilaterals(), 24);
    int kind = 0, tag = 0, nodes[8];
    r.getElement(0, &kind, nodes, &tag);
    EXPECT_EQ(kind, ELEM_HEXA);
    EXPECT_EQ(tag, 1);
    // Nodes are numbered i + 3j + 9k. The first cell goes round its bottom face as (0,0,0),
    // (1,0,0), (1,1,0), (0,1,0), which is 0, 1, 4, 3, and then repeats that one layer up by adding
    // 9.
    EXPECT_EQ(std::vector<int>(nodes, nodes + 8), (std::vector<int>{0, 1, 4, 3, 9, 10, 13, 12}));
    // Hexahedra come first, so element 8 is the first side face. Each side has four faces, so
    // element 12 below opens the second side and carries tag 2.
    r.getElement(8, &kind, nodes, &tag);
    EXPECT_EQ(kind, ELEM_QUAD);
    EXPECT_EQ(tag, 1);
    r.getElement(8 + 4, &kind, nodes, &tag);
    EXPECT_EQ(tag, 2);
    ASSERT_EQ(conditionNames(r), (std::vector<std::string>{"Side_00", "Side_01", "Side_02",
                                                           "Side_03", "Side_04", "Side_05"}));
    for (const BoundaryConditionRecord& c : r.boundaryConditions()) {
        EXPECT_EQ(c.bcType, CGNS_ENUMV(BCWall));
        EXPECT_EQ(c.gridLocation, CGNS_ENUMV(Vertex));
        EXPECT_EQ(c.pointSetType, CGNS_ENUMV(PointList));
        EXPECT_FALSE(c.empty);
    }
    // Group numbers start at 1 like the tags, while the names count from 00, so tag 1 belongs to
    // Side_00.
    ASSERT_NE(r.groupName(1), nullptr);
    EXPECT_STREQ(r.groupName(1), "Side_00");
    EXPECT_EQ(r.materialIndex(0), -1);
    r.close();
}

TEST(StructuredRead, SmallestBlockHasOneHexahedronAndOneFacePerSide) {
    BlockFile f;
    f.blocks.push_back(boxBlock("Cube", 2, 0));
    const std::string path = writeOrFail(f, "cube");
    BlockReader r;
    ASSERT_EQ(r.readFile(path, false), 0) << r.errorText();
    ASSERT_EQ(r.elementCount(), 7);
    int kind = 0, tag = 0, nodes[8];
    r.getElement(0, &kind, nodes, &tag);
    EXPECT_EQ(std::vector<int>(nodes, nodes + 8), (std::vector<int>{0, 1, 3, 2, 4, 5, 7, 6}));
    // Here nodes are numbered i + 2j + 4k, which shows the order of the sides: j low, j high, k
    // low, k high, i low, i high. The later tests count on it: a block's i = 1 face is its fifth
    // side and its i = ni face its sixth.
    const std::vector<std::vector<int>> sides = {{0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2},
                                                 {4, 5, 7, 6}, {0, 2, 6, 4}, {1, 3, 7, 5}};
    for (int s = 0; s < 6; ++s) {
        r.getElement(1 + s, &kind, nodes, &tag);
        EXPECT_EQ(kind, ELEM_QUAD);
        EXPECT_EQ(tag, s + 1);
        EXPECT_EQ(std::vector<int>(nodes, nodes + 4), sides[static_cast<std::size_t>(s)]) << s;
    }
    r.close();
}

TEST(StructuredRead, TwoBlocksMergeTheirSharedFace) {
    const std::string path = writeOrFail(twoBlocks(3), "two_blocks");
    {
        // Kept nodes: the map as the interface gives it, nothing renumbered.
        BlockReader r;
        // Under this format name both blocks are read. With the default format only the last zone
        // is, and there would be no second face to merge with.
        ASSERT_TRUE(r.setFormatName("TREMALD"));
        r.setKeepInterfaceNodes(true);
        ASSERT_EQ(r.readFile(path, false), 0) << r.errorText();
        EXPECT_EQ(r.nodeCount(), 54);
        EXPECT_TRUE(r.oldToNew().empty());
        const NodeMergeMap& map = r.mergeMap();
        ASSERT_EQ(map.size(), 54u);
        int merged = 0;
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) {
                // Node (2, j, k) of the first block and node (0, j, k) of the second, whose
                // numbers start at 27. For j = 1, k = 2 these are 23 and 48, so map[23] is -1 and
                // map[48] is 24.
                const int left = 2 + 3 * j + 9 * k, right = 27 + 3 * j + 9 * k;
                EXPECT_EQ(map[left], -1);
                EXPECT_EQ(map[right], left + 1);
                merged += 2;
            }
        int nonZero = 0;
        // Adds one for each entry that is not zero. The total must equal the 18 entries checked
        // above, which proves that the other 36 nodes were left unmarked.
        for (int v : map) nonZero += v != 0;
        EXPECT_EQ(nonZero, merged);
        r.close();
    }
    BlockReader r;
    ASSERT_TRUE(r.setFormatName("TREMALD"));
    const Captured c = readCaptured(r, path);
    ASSERT_EQ(c.status, 0) << r.errorText();
    EXPECT_NE(c.out.find("... Removing interface nodes"), std::string::npos);
    // 54 nodes less the 9 second copies on the shared face.
    EXPECT_EQ(r.nodeCount(), 45);
    // Two blocks of 8 cells and twelve sides of 4 faces. The sides on the interface still count
    // here; merging nodes does not by itself remove faces.
    ASSERT_EQ(r.elementCount(), 16 + 48);
    expectSoundUnitGrid(r);
    // The second block's first hexahedron sits on the shared face: its i = 0 nodes are
    // the first block's i = 2 nodes.
    int kind = 0, tag = 0, nodes[8];
    // Element 8 follows the first block's eight cells. Its local nodes 0, 3 and 4 are (0,0,0),
    // (0,1,0) and (0,0,1) of the second block, which become nodes 2, 2 + 3 and 2 + 9 of the first.
    r.getElement(8, &kind, nodes, &tag);
    EXPECT_EQ(nodes[0], 2);
    EXPECT_EQ(nodes[3], 5);
    EXPECT_EQ(nodes[4], 11);
    EXPECT_EQ(conditionNames(r).back(), "Side_11");
    EXPECT_EQ(r.oldToNew().size(), 54u);
    r.close();
}

TEST(StructuredRead, InterfacesOfEveryShapeLeaveEachNodeOnce) {
    // The expected node count holds after merging. unitGrid is false where cells are stretched
    // round an axis, because the edge length check would not hold for them.
    struct Case {
        const char* tag;
        BlockFile file;
        int nodes;
        bool unitGrid;
    };
    // The three sectors give 54 copies, less 6 for each of three face pairs, which is 36. That
    // takes away all three copies of each axis node, so one is added back for both of the 2
    // layers, giving 38. The ring keeps 54 - 6 = 48 nodes.
    const Case cases[] = {
        {"identity", twoBlocks(4), 2 * 64 - 16, true},
        {"turned", twoBlocksTurned(3), 45, true},
        {"ogrid", oGrid(9, 3, 2), 9 * 3 * 2 - 3 * 2, false},
        // 3 n^2 nk copies; each face pair removes n nk, the axis keeps one node of three.
        {"three_sectors", threeBlocksAroundEdge(3, 2), 3 * 18 - 3 * 6 + 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string path = writeOrFail(c.file, c.tag);
        // The fixture itself is a valid file, transforms included.
        EXPECT_EQ(cgns_test::cgnscheckErrors(path), std::vector<std::string>());
        BlockReader r;
        ASSERT_TRUE(r.setFormatName("TREMALD"));
        const Captured read = readCaptured(r, path);
        ASSERT_EQ(read.status, 0) << r.errorText() << read.out;
        // Partners here differ at most by rounding, so the read must not report them as a gap,
        // even where positions come from sines and cosines.
        EXPECT_EQ(read.out.find("precision warning"), std::string::npos) << read.out;
        EXPECT_EQ(r.nodeCount(), c.nodes);
        if (c.unitGrid) expectSoundUnitGrid(r);
        // No node of the result is used by no cell, and none is out of range.
        std::vector<int> uses(static_cast<std::size_t>(r.nodeCount()), 0);
        for (int e = 0; e < r.elementCount(); ++e) {
            int kind = 0, tag = 0, nodes[8];
            r.getElement(e, &kind, nodes, &tag);
            // getElement fills eight entries for a hexahedron and four for a quadrilateral; the
            // rest of the array holds no value to look at.
            for (int s = 0; s < (kind == ELEM_HEXA ? 8 : 4); ++s) {
                ASSERT_GE(nodes[s], 0);
                ASSERT_LT(nodes[s], r.nodeCount());
                ++uses[static_cast<std::size_t>(nodes[s])];
            }
        }
        // A zero would mean that a merged copy kept its place in the node list although the
        // elements had been moved to its leader.
        for (int u : uses) EXPECT_GT(u, 0);
        r.close();
    }
}

// The axis nodes are linked pairwise by three connections, so the map has to settle on one leader.
// Both later copies must name the first one directly, not each other, or renumbering would have to
// follow a chain.
TEST(StructuredRead, TheAxisOfThreeSectorsIsOneNodeLedByTheFirstCopy) {
    const std::string path = writeOrFail(threeBlocksAroundEdge(3, 2), "sectors_map");
    BlockReader r;
    ASSERT_TRUE(r.setFormatName("TREMALD"));
    r.setKeepInterfaceNodes(true);
    ASSERT_EQ(r.readFile(path, false), 0) << r.errorText();
    const NodeMergeMap& map = r.mergeMap();
    for (int k = 0; k < 2; ++k) {
        // A sector has 3 x 3 x 2 = 18 nodes, so the copies in the second and third sector lie 18
        // and 36 further on. For k = 1 they are 27 and 45, and both entries hold 10, the 1-based
        // number of node 9.
        const int first = 9 * k;  // (0, 0, k) of the first sector
        EXPECT_EQ(map[first], -1);
        EXPECT_EQ(map[18 + first], first + 1);
        EXPECT_EQ(map[36 + first], first + 1);
    }
    r.close();
}

TEST(StructuredRead, ToleranceDecidesWhetherAGapIsMerged) {
    const std::string path = writeOrFail(twoBlocks(3, 1e-3), "gap");
    // One gap of 0.001 is read under several tolerances. Either the points are too far apart, stay
    // separate and are printed, or they are merged with a warning; both outcomes are a successful
    // read.
    struct Case {
        const char* tolerance;  // null: unset
        int nodes;
        bool pointsPrinted;
        int precisionWarnings;
    };
    // Unset and "0" both leave the 0.001 gap open, so all 54 nodes remain. "0.01" exceeds the gap
    // and "-1" accepts it as well, leaving 45 nodes and one warning for each of the 9 node pairs.
    const Case cases[] = {
        {nullptr, 54, true, 0}, {"0", 54, true, 0}, {"0.01", 45, false, 9}, {"-1", 45, false, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance ? c.tolerance : "unset");
        // Declared ahead of the reader, so the setting is in force while the reader is built and
        // used, and is put back only after the reader is destroyed at the end of each round.
        ScopedEnv env("CGNS2TALVEN_BLOCK_MATCH_ACCURACY_CHECK", c.tolerance);
        BlockReader r;
        ASSERT_TRUE(r.setFormatName("TREMALD"));
        const Captured read = readCaptured(r, path);
        ASSERT_EQ(read.status, 0) << r.errorText();
        EXPECT_EQ(r.nodeCount(), c.nodes);
        int warnings = 0;
        // Counts lines that begin with the warning; rfind with position 0 tests the prefix only,
        // so whatever follows the distance does not matter.
        for (const std::string& line : talven_test::splitLines(read.out))
            warnings += line.rfind("CGNSReader interface connection precision warning 0.001", 0) == 0;
        EXPECT_EQ(warnings, c.precisionWarnings) << read.out;
        if (c.pointsPrinted) {
            // Eight lines per point, both directions of the connection.
            const std::vector<std::string> lines = talven_test::splitLines(read.out);
            int err = 0;
            // Nine node pairs seen from both directions of the connection make 18 blocks of
            // output, each closed by one such line.
            for (const std::string& line : lines) err += line == "ERR 0.001";
            EXPECT_EQ(err, 18);
            // The block for the first pair: 0-based indices and position of the point and of its
            // partner, a line between them, the opposite corners of both blocks, and the distance.
            // The second block spans x from 2 to 4 and y from 0.001 to 2.001, as twoBlocks placed
            // it.
            EXPECT_NE(read.out.find("XYZTEXT l_p2_0_0 2 0 0\nXYZTEXT t_p0_0_0 2 0.001 0\n"
                                    "_LINE 2 0 0 2 0.001 0\nXYZTEXT block_2_0_0 2 0 0\n"
                                    "XYZTEXT block_2_2_2 2 2 2\nXYZTEXT block2_0_0_0 2 0.001 0\n"
                                    "XYZTEXT block2_2_2_2 4 2.001 2\nERR 0.001\n"),
                      std::string::npos)
                << read.out;
        }
        r.close();
    }
}

// Without a format name only "Right" is read. Its connection names a donor that was not loaded, so
// nothing is merged, the face stays an ordinary side, and the read succeeds with a single warning.
TEST(StructuredRead, OnlyTheLastBlockReadLeavesItsInterfaceAsSides) {
    const std::string path = writeOrFail(twoBlocks(3), "last_only");
    BlockReader r;
    const Captured c = readCaptured(r, path);
    ASSERT_EQ(c.status, 0) << r.errorText();
    EXPECT_EQ(r.nodeCount(), 27);
    EXPECT_EQ(r.elementCount(), 8 + 24);
    EXPECT_EQ(conditionNames(r).size(), 6u);
    int warnings = 0;
    for (const std::string& line : talven_test::splitLines(c.out))
        warnings += line.find("left unmatched") != std::string::npos;
    EXPECT_EQ(warnings, 1) << c.out;
    r.close();
}

TEST(StructuredRead, APointConnectedToItselfIsAFatalStatus) {
    BlockFile f;
    f.blocks.push_back(boxBlock("Block", 3, 0));
    // Range and donor range are the same face of the same block under the identity transform, so
    // each of its nine points is its own partner.
    f.connections.push_back({0, "self", "Block", {{3, 1, 1, 3, 3, 3}}, {{3, 1, 1, 3, 3, 3}}, {{1, 2, 3}}});
    const std::string path = writeOrFail(f, "self_point");
    BlockReader r;
    EXPECT_NE(r.readFile(path, false), 0);
    // The failure comes back to the caller as a code and a message instead of ending the process,
    // and no nodes are left behind. The damaged connections further down fail with code 0, which
    // sets the two kinds of failure apart.
    EXPECT_EQ(r.fatalExitCode(), 1);
    EXPECT_EQ(r.fatalMessage(), "Internal error in CGNSReader (4169)");
    EXPECT_EQ(r.nodeCount(), 0);
    r.close();
}

TEST(StructuredRead, InterfaceFacesAreDiscardedAndGroupsMergedInTheThreeBaseLayout) {
    BlockFile f = twoBlocks(3);
    f.baseNames = {"fluid_solution", "kelvaro", "kelvaro_solid_data"};
    // The index is 0-based, so the blocks go into the second base, and the first and third bases
    // hold no zones.
    f.gridBase = 1;
    const std::string path = writeOrFail(f, "three_bases");
    BlockReader r;
    ASSERT_TRUE(r.setFormatName("TREMALD"));
    ASSERT_EQ(r.readFile(path, false), 0) << r.errorText();
    EXPECT_EQ(r.nodeCount(), 45);
    // The two sides on the interface (4 faces each) are gone.
    EXPECT_EQ(r.elementCount(), 16 + 48 - 8);
    EXPECT_EQ(r.quadrilaterals(), 40);
    std::map<int, int> facesByGroup;
    // Starts after the 16 hexahedra, whose tags are not side numbers.
    for (int e = 16; e < r.elementCount(); ++e) {
        int kind = 0, tag = 0, nodes[8];
        r.getElement(e, &kind, nodes, &tag);
        // The tag is 1-based; less one it is the index into the boundary conditions, as used in
        // the two checks below.
        ++facesByGroup[tag - 1];
    }
    // Sides j, k of the second block join those of the first across the interface.
    EXPECT_EQ(facesByGroup, (std::map<int, int>{{0, 8}, {1, 8}, {2, 8}, {3, 8}, {4, 4}, {11, 4}}));
    std::vector<bool> empty;
    for (const BoundaryConditionRecord& c : r.boundaryConditions()) empty.push_back(c.empty);
    // Merged and discarded sides keep their record and are only marked empty, so later sides keep
    // their numbers. Indices 5 and 10 are the two interface sides, 6 to 9 were joined to 0 to 3,
    // and 11 is the far end of the second block.
    EXPECT_EQ(empty, (std::vector<bool>{false, false, false, false, false, true, true, true, true,
                                        true, true, false}));
    r.close();
}

// Damaged connections: each read fails with a message and never touches memory outside
// the blocks (the sanitizer build runs this too).
TEST(StructuredRead, DamagedConnectionsFailCleanly) {
    struct Case {
        const char* tag;
        const char* child;  // array rewritten in connection 1 of zone 1, null: none
        std::vector<int> values;
        const char* donor;  // donor name written for that connection
        const char* message;
    };
    // Each block has 3 nodes per direction, so index 4 or 7 is past the end, and 2000000000 layers
    // of 9 nodes would overflow a 32-bit count. donor_walk_out has a donor range that lies inside
    // the block, but walking three points in j from 2 reaches 4. repeated_transform sends two
    // directions to the same donor direction.
    const Case cases[] = {
        {"range_past", "PointRange", {4, 1, 1, 4, 3, 3}, "Right", "point range"},
        {"range_huge", "PointRange", {3, 1, 1, 3, 3, 2000000000}, "Right", "point range"},
        {"donor_range_past", "PointRangeDonor", {1, 1, 1, 1, 3, 7}, "Right", "donor range"},
        {"donor_walk_out", "PointRangeDonor", {1, 2, 2, 1, 3, 3}, "Right", "donor indices"},
        {"repeated_transform", "Transform", {1, 1, 3}, "Right", "not a permutation"},
        // The library itself refuses this one when it opens the file.
        {"transform_out", "Transform", {1, 2, 7}, "Right", "Invalid transformation matrix"},
        {"no_donor_zone", nullptr, {}, "Nowhere", "bad donor tag"},
    };
    // The damage is written below the mid-level library, so it is tried on both storage formats.
    for (int storage : {CG_FILE_ADF, CG_FILE_HDF5}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.tag) + (storage == CG_FILE_ADF ? " adf" : " hdf5"));
            BlockFile f = twoBlocks(3);
            // This is "Right" in all cases but the last, the name twoBlocks had already set, so
            // there only the rewritten array is wrong.
            f.connections[0].donor = c.donor;
            const std::string path = writeOrFail(f, c.tag, storage);
            if (c.child) {
                // The helper addresses base 1, which holds the blocks here because the default
                // file has a single base.
                ASSERT_EQ(overwriteConnectionArray(path, 1, 1, c.child, c.values), "");
            }
            BlockReader r;
            ASSERT_TRUE(r.setFormatName("TREMALD"));
            const Captured read = readCaptured(r, path);
            EXPECT_NE(read.status, 0);
            EXPECT_NE(r.errorText().find(c.message), std::string::npos) << r.errorText();
            // Bad input is an ordinary error with a text, unlike the fatal status of a point
            // connected to itself.
            EXPECT_EQ(r.fatalExitCode(), 0);
            r.close();
        }
    }
}

// Unstructured zones of the TREMALD dialect: unit hexahedra whose interfaces and
// periodicity are BCNeumann node lists.
namespace {

// The tests fill this with brace lists, so the order of the members matters. A zone is a single
// unit cube with z from 0 to 1; only its x and y origin can be chosen.
struct CubeZone {
    std::string name;
    double x0 = 0, y0 = 0;
    // (name, 1-based local nodes) of the zone's BCNeumann groups, in order.
    std::vector<std::pair<std::string, std::vector<cgsize_t>>> groups;
    // A Vertex connectivity to another zone: donor name, own nodes, donor nodes.
    std::string donor{};
    // Matched by position: points[i] of this zone is the same place as donorPoints[i] of the
    // donor, so both lists need the same length and order.
    std::vector<cgsize_t> points{}, donorPoints{};
};

// Local node (1-based) of corner (i, j, k) of a cube zone.
cgsize_t corner(int i, int j, int k) { return 1 + i + 2 * j + 4 * k; }

// The four nodes of the cube side where direction d (0 x, 1 y, 2 z) is at value v, in a
// fixed order of the other two directions, so that two sides list partners alike.
std::vector<cgsize_t> cubeSide(int d, int v) {
    std::vector<cgsize_t> nodes;
    for (int b = 0; b < 2; ++b)
        for (int a = 0; a < 2; ++a) {
            int ijk[3];
            ijk[d] = v;
            // The two free directions are taken in ascending order, the lower one running fastest.
            // For d = 0 they are y and z, so side v = 1 gives nodes 2, 4, 6, 8 and side v = 0
            // gives 1, 3, 5, 7, partner for partner.
            ijk[d == 0 ? 1 : 0] = a;
            ijk[d == 2 ? 1 : 2] = b;
            nodes.push_back(corner(ijk[0], ijk[1], ijk[2]));
        }
    return nodes;
}

std::string writeCubeZones(const std::string& tag, const std::vector<CubeZone>& zones) {
    const std::string path = cgns_test::tempBase(tag) + ".cgns";
    cg_set_file_type(CG_FILE_ADF);
    int fn = 0, base = 0;
    if (cg_open(path.c_str(), CG_MODE_WRITE, &fn) || cg_base_write(fn, "Base", 3, 3, &base))
        return "";
    for (const CubeZone& cz : zones) {
        // Unstructured size: 8 nodes, 1 cell, no sorted boundary nodes.
        cgsize_t size[3] = {8, 1, 0};
        int zone = 0, index = 0;
        cg_zone_write(fn, base, cz.name.c_str(), size, CGNS_ENUMV(Unstructured), &zone);
        std::vector<double> xyz[3];
        // i runs fastest, then j, then k, which is the numbering that corner() assumes.
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i) {
                    xyz[0].push_back(cz.x0 + i);
                    xyz[1].push_back(cz.y0 + j);
                    xyz[2].push_back(k);
                }
        const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
        for (int c = 0; c < 3; ++c)
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), names[c], xyz[c].data(), &index);
        // Goes round each face, so (1,1,0) comes before (0,1,0). The list is 1, 2, 4, 3, 5, 6, 8,
        // 7.
        const cgsize_t hexa[8] = {corner(0, 0, 0), corner(1, 0, 0), corner(1, 1, 0), corner(0, 1, 0),
                                  corner(0, 0, 1), corner(1, 0, 1), corner(1, 1, 1), corner(0, 1, 1)};
        cg_section_write(fn, base, zone, "Cells", CGNS_ENUMV(HEXA_8), 1, 1, 0, hexa, &index);
        for (const auto& group : cz.groups)
            cg_boco_write(fn, base, zone, group.first.c_str(), CGNS_ENUMV(BCNeumann),
                          CGNS_ENUMV(PointList), static_cast<cgsize_t>(group.second.size()),
                          group.second.data(), &index);
    }
    // A second pass, so each donor zone is already in the file when a connectivity names it. Zones
    // are numbered from 1 in the order they were written, hence z + 1.
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const CubeZone& cz = zones[z];
        if (cz.donor.empty()) continue;
        int index = 0;
        cg_conn_write(fn, base, static_cast<int>(z + 1), "Interface", CGNS_ENUMV(Vertex),
                      CGNS_ENUMV(Abutting1to1), CGNS_ENUMV(PointList),
                      static_cast<cgsize_t>(cz.points.size()), cz.points.data(), cz.donor.c_str(),
                      CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor), CGNS_ENUMV(Integer),
                      static_cast<cgsize_t>(cz.donorPoints.size()), cz.donorPoints.data(), &index);
    }
    cg_close(fn);
    return path;
}

}  // namespace

TEST(ZoneGroups, InterfaceGroupsMergeEveryZonePairAndPeriodicGroupsGivePairs) {
    // The lists are 1, 2, 3, 4 and 5, 6, 7, 8, so each node is matched with the one directly above
    // it, the translation (0, 0, 1) expected below.
    const auto periodic = std::vector<std::pair<std::string, std::vector<cgsize_t>>>{
        {"Periodic_low", cubeSide(2, 0)}, {"Periodic_high", cubeSide(2, 1)}};
    // Works on its own copy of the zone and puts the periodic groups ahead of the interface
    // groups. Both cases apply it to the first zone only, which is why four pairs are expected.
    auto withPeriodic = [&](CubeZone z) {
        z.groups.insert(z.groups.begin(), periodic.begin(), periodic.end());
        return z;
    };
    struct Case {
        const char* tag;
        std::vector<CubeZone> zones;
        int nodes;
    };
    // The row has 24 copies less 4 for each of two interfaces, so 16. Round the edge, 32 copies
    // less 4 x 4 would be 16 too, but each of the two edge nodes has four copies and loses only
    // three of them, so 18 remain, the 3 x 3 x 2 nodes of a 2 x 2 arrangement.
    const Case cases[] = {
        // A row: the middle zone's second interface is found after its first was handled.
        {"row",
         {withPeriodic({"Z1", 0, 0, {{"I12", cubeSide(0, 1)}}}),
          {"Z2", 1, 0, {{"I12", cubeSide(0, 0)}, {"I23", cubeSide(0, 1)}}},
          {"Z3", 2, 0, {{"I23", cubeSide(0, 0)}}}},
         16},
        // Four zones around an edge: its four copies are paired in a ring of four pairs.
        {"around_edge",
         {withPeriodic({"Z1", 0, 0, {{"A", cubeSide(0, 1)}, {"B", cubeSide(1, 1)}}}),
          {"Z2", 1, 0, {{"A", cubeSide(0, 0)}, {"C", cubeSide(1, 1)}}},
          {"Z3", 0, 1, {{"B", cubeSide(1, 0)}, {"D", cubeSide(0, 1)}}},
          {"Z4", 1, 1, {{"C", cubeSide(1, 0)}, {"D", cubeSide(0, 0)}}}},
         18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string path = writeCubeZones(c.tag, c.zones);
        ASSERT_FALSE(path.empty());
        BlockReader r;
        ASSERT_TRUE(r.setFormatName("TREMALD"));
        const Captured read = readCaptured(r, path);
        ASSERT_EQ(read.status, 0) << r.errorText() << read.out;
        EXPECT_EQ(read.out.find("WARNING: Unsupported ZoneBC"), std::string::npos) << read.out;
        EXPECT_NE(read.out.find("CGNSReader: Detected translation 0 0 1\n"), std::string::npos)
            << read.out;
        EXPECT_EQ(r.nodeCount(), c.nodes);
        expectSoundUnitGrid(r);
        // The periodic pairs follow the renumbering: each partner lies one above its node.
        int count = 0;
        r.periodicPairCount(&count);
        // Stops the test on any other count, as the arrays handed over next have room for four
        // entries.
        ASSERT_EQ(count, 4);
        std::vector<int> nodes(4), partners(4);
        r.periodicPairs(nodes.data(), partners.data());
        for (int i = 0; i < 4; ++i) {
            // Looked up with the final node numbers, so a pair still holding numbers from before
            // the merge would show a wrong offset.
            const auto a = point(r, nodes[i]), b = point(r, partners[i]);
            EXPECT_DOUBLE_EQ(b[2] - a[2], 1.0);
            EXPECT_DOUBLE_EQ(b[0], a[0]);
            EXPECT_DOUBLE_EQ(b[1], a[1]);
        }
        r.close();
    }
}

TEST(ZoneGroups, GroupsThatDoNotPairAreWarnedAndLeftAlone) {
    const auto side = [](int d, int v) { return cubeSide(d, v); };
    struct Case {
        const char* tag;
        std::vector<CubeZone> zones;
        const char* warning;
        int pairs;
        int nodes;
    };
    // Two cubes have 16 nodes: 16 means that nothing was merged, 12 that the shared side was. A
    // bad interface leaves the four periodic pairs intact. In "rotated" the last two partners are
    // swapped, so node 3 is matched with 8 at offset (1, 0, 1); this is reported, yet the pairs
    // and the merge stand.
    const Case cases[] = {
        {"three_periodic",
         {{"Z1", 0, 0, {{"Periodic_a", side(2, 0)}, {"Periodic_b", side(2, 1)}, {"Periodic_c", side(1, 0)}}},
          {"Z2", 1, 0, {{"I1", side(0, 0)}}}},
         "WARNING: Unsupported ZoneBC periodicity topology in zone 1: (size 3)", 0, 16},
        {"periodic_sizes",
         {{"Z1", 0, 0, {{"Periodic_a", side(2, 0)}, {"Periodic_b", {1, 2}}}},
          {"Z2", 1, 0, {{"I1", side(0, 0)}}}},
         "WARNING: Unsupported ZoneBC periodicity topology in zone 1: (node size)", 0, 16},
        {"lonely_interface",
         {{"Z1", 0, 0, {{"Periodic_a", side(2, 0)}, {"Periodic_b", side(2, 1)}, {"I1", side(0, 1)}}},
          {"Z2", 1, 0, {{"I2", side(0, 0)}}}},
         "WARNING: Unsupported ZoneBC interface topology in zone 1: (non-matching names)", 4, 16},
        {"interface_sizes",
         {{"Z1", 0, 0, {{"Periodic_a", side(2, 0)}, {"Periodic_b", side(2, 1)}, {"I1", side(0, 1)}}},
          {"Z2", 1, 0, {{"I1", {1, 3}}}}},
         "WARNING: Unsupported ZoneBC interface topology in zone 1: (mismatch zones size)", 4, 16},
        {"rotated",
         {{"Z1", 0, 0, {{"Periodic_a", side(2, 0)}, {"Periodic_b", {5, 6, 8, 7}}, {"I1", side(0, 1)}}},
          {"Z2", 1, 0, {{"I1", side(0, 0)}}}},
         "DIFFS ", 4, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string path = writeCubeZones(c.tag, c.zones);
        BlockReader r;
        ASSERT_TRUE(r.setFormatName("TREMALD"));
        const Captured read = readCaptured(r, path);
        ASSERT_EQ(read.status, 0) << r.errorText() << read.out;
        EXPECT_NE(read.out.find(c.warning), std::string::npos) << read.out;
        // Starts at a value no count can have, so a call that left it untouched would not pass for
        // zero pairs.
        int count = -1;
        r.periodicPairCount(&count);
        EXPECT_EQ(count, c.pairs);
        EXPECT_EQ(r.nodeCount(), c.nodes);
        r.close();
    }
    // A group naming a node outside its zone fails the read; the pairing that still runs
    // after the failure reads nothing outside the zones either.
    const std::string path = writeCubeZones(
        "point_outside",
        {{"Z1", 0, 0, {{"Periodic_a", side(2, 0)}, {"Periodic_b", {5, 6, 7, 99}}, {"I1", side(0, 1)}}},
         {"Z2", 1, 0, {{"I1", side(0, 0)}}}});
    BlockReader r;
    ASSERT_TRUE(r.setFormatName("TREMALD"));
    // Node 99 does not exist in a zone of 8 nodes. Unlike the mismatched groups above, this is an
    // error and not a warning, and the reader ends up with no nodes.
    const Captured read = readCaptured(r, path);
    EXPECT_NE(read.status, 0);
    EXPECT_EQ(r.nodeCount(), 0);
    r.close();
}

// Connectivities whose donor is another zone: four zones around an edge, each connected
// to the next, leave the edge's four copies as one node.
TEST(ZoneGroups, ConnectivityToOtherZonesMergesEveryCopyOnce) {
    auto zone = [](const char* name, double x0, double y0, const char* donor,
                   std::vector<cgsize_t> points, std::vector<cgsize_t> donorPoints) {
        CubeZone z;
        z.name = name;
        z.x0 = x0;
        z.y0 = y0;
        z.donor = donor;
        z.points = std::move(points);
        z.donorPoints = std::move(donorPoints);
        return z;
    };
    // The connectivities form the ring Z1, Z2, Z4, Z3 and back to Z1, each stated in one direction
    // only. At the edge they link Z1 node 4, Z2 node 3, Z4 node 1, Z3 node 2 and again Z1 node 4;
    // the last link joins nodes that are already one, and must not remove another.
    const std::vector<CubeZone> zones = {
        zone("Z1", 0, 0, "Z2", cubeSide(0, 1), cubeSide(0, 0)),
        zone("Z2", 1, 0, "Z4", cubeSide(1, 1), cubeSide(1, 0)),
        zone("Z3", 0, 1, "Z1", cubeSide(1, 0), cubeSide(1, 1)),
        zone("Z4", 1, 1, "Z3", cubeSide(0, 0), cubeSide(0, 1)),
    };
    const std::string path = writeCubeZones("conn_ring", zones);
    ASSERT_FALSE(path.empty());
    BlockReader r;
    ASSERT_TRUE(r.setFormatName("TREMALD"));
    const Captured read = readCaptured(r, path);
    ASSERT_EQ(read.status, 0) << r.errorText() << read.out;
    // The same 18 nodes as for the four zones joined by named groups.
    EXPECT_EQ(r.nodeCount(), 18);
    expectSoundUnitGrid(r);
    int pairs = -1;
    r.periodicPairCount(&pairs);
    // These connectivities mark shared nodes only, so no periodic pair may come out of them.
    EXPECT_EQ(pairs, 0);
    r.close();
}

// A base holding a structured block and an unstructured zone, in either order: read as
// one kind, one of them would be read with the other kind's sizes.
TEST(StructuredRead, ABaseMixingZoneKindsIsRefused) {
    // Both orders are tried, because a check that went by the first zone alone could pass one of
    // them.
    for (bool structuredFirst : {true, false}) {
        SCOPED_TRACE(structuredFirst ? "structured first" : "unstructured first");
        const std::string path =
            cgns_test::tempBase(structuredFirst ? "mixed_su" : "mixed_us") + ".cgns";
        cg_set_file_type(CG_FILE_ADF);
        int fn = 0, base = 0, zone = 0, c = 0;
        ASSERT_EQ(cg_open(path.c_str(), CG_MODE_WRITE, &fn), 0);
        ASSERT_EQ(cg_base_write(fn, "Base", 3, 3, &base), 0);
        // Eight nodes with i fastest. The arrays serve both zones, since a 2 x 2 x 2 block and a
        // one-cell cube have the same nodes in the same order.
        const Block block = boxBlock("Block", 2, 0);
        auto writeBlock = [&] {
            // Structured size holds nine values: nodes per direction, cells per direction, then
            // three zeros. The unstructured zone below has just three, which is why the kinds
            // cannot be read alike.
            cgsize_t size[9] = {2, 2, 2, 1, 1, 1, 0, 0, 0};
            ASSERT_EQ(cg_zone_write(fn, base, "Block", size, CGNS_ENUMV(Structured), &zone), 0);
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateX", block.x.data(), &c);
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateY", block.y.data(), &c);
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateZ", block.z.data(), &c);
        };
        auto writeCube = [&] {
            cgsize_t size[3] = {8, 1, 0};
            ASSERT_EQ(cg_zone_write(fn, base, "Cube", size, CGNS_ENUMV(Unstructured), &zone), 0);
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateX", block.x.data(), &c);
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateY", block.y.data(), &c);
            cg_coord_write(fn, base, zone, CGNS_ENUMV(RealDouble), "CoordinateZ", block.z.data(), &c);
            const cgsize_t hexa[8] = {1, 2, 4, 3, 5, 6, 8, 7};
            cg_section_write(fn, base, zone, "Cells", CGNS_ENUMV(HEXA_8), 1, 1, 0, hexa, &c);
        };
        if (structuredFirst) {
            writeBlock();
            writeCube();
        } else {
            writeCube();
            writeBlock();
        }
        ASSERT_EQ(cg_close(fn), 0);

        BlockReader all;
        // With this format the whole base is read, so the reader meets both kinds of zone.
        ASSERT_TRUE(all.setFormatName("TREMALD"));
        const Captured read = readCaptured(all, path);
        EXPECT_NE(read.status, 0);
        EXPECT_NE(all.errorText().find("Structured and unstructured zones in one base are not supported"),
                  std::string::npos)
            << all.errorText();
        EXPECT_EQ(all.nodeCount(), 0);
        all.close();
        // Outside the dialect only the last zone is read, which is of one kind.
        BlockReader last;
        const Captured lastRead = readCaptured(last, path);
        EXPECT_EQ(lastRead.status, 0) << last.errorText();
        // Either kind of zone has eight nodes, so the count is the same whichever was written
        // last.
        EXPECT_EQ(last.nodeCount(), 8);
        last.close();
    }
}

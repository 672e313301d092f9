// Index arithmetic of 1-to-1 block connections, coincident-node classes and the
// renumbering, face discard and group merge that follow them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlockInterfaceMatching.h"

namespace {

// Both ranges list the begin i, j, k first and the end i, j, k after them, so they need six
// entries and the transform three.
BlockConnection connection(std::vector<int> range, std::vector<int> donorRange,
                           std::vector<int> transform) {
    BlockConnection c;
    for (int d = 0; d < 3; ++d) {
        c.begin[d] = range[d];
        c.end[d] = range[d + 3];
        c.donorBegin[d] = donorRange[d];
        c.donorEnd[d] = donorRange[d + 3];
        c.transform[d] = transform[d];
    }
    return c;
}

// Goes through the same two steps as a caller of the matching code: the signed transform becomes a
// matrix, then the matrix carries the 1-based point p of this block to the donor's indices.
std::vector<int> donorOf(const BlockConnection& c, std::vector<int> p) {
    int matrix[3][3];
    transformMatrix(c.transform, matrix);
    int q[3];
    donorIndices(c, matrix, p.data(), q);
    return {q[0], q[1], q[2]};
}

// Nodes are 0-based. The tests pass group -1 for faces that belong to no group, and tag 0 for an
// untagged face.
ElementRecord quad(int a, int b, int c, int d, int group, int tag = 1) {
    ElementRecord r;
    r.kind = ELEM_QUAD;
    r.numNodes = 4;
    r.tag = static_cast<std::uint16_t>(tag);
    r.nodes[0] = a;
    r.nodes[1] = b;
    r.nodes[2] = c;
    r.nodes[3] = d;
    r.groupIndex = group;
    return r;
}

// Uses eight consecutive nodes and leaves tag and group at the record's defaults.
ElementRecord hexa(int first) {
    ElementRecord r;
    r.kind = ELEM_HEXA;
    r.numNodes = 8;
    for (int n = 0; n < 8; ++n) r.nodes[n] = first + n;
    return r;
}

}  // namespace

TEST(BlockIndexArithmetic, NodeNumbersRunIFastest) {
    EXPECT_EQ(structuredNodeIndex(0, 0, 0, 3, 4), 0);
    EXPECT_EQ(structuredNodeIndex(2, 0, 0, 3, 4), 2);
    EXPECT_EQ(structuredNodeIndex(0, 1, 0, 3, 4), 3);
    // The index is i + (j + k * nj) * ni, here 1 + (2 + 1 * 4) * 3 = 19 with ni = 3 and nj = 4.
    EXPECT_EQ(structuredNodeIndex(1, 2, 1, 3, 4), 1 + (2 + 4) * 3);
    // Large blocks do not overflow 32 bits in the arithmetic.
    EXPECT_EQ(structuredNodeIndex(0, 0, 2000, 1000, 1000), 2000000000LL);
}

TEST(BlockIndexArithmetic, TransformMatrixHasTheSignedUnitOfEachColumn) {
    const int t[3] = {-2, 3, 1};
    int m[3][3];
    transformMatrix(t, m);
    // Column c belongs to direction c of this block, and the row is the donor direction it runs
    // along. The first entry, -2, therefore puts -1 in column 0, row 1.
    const int expected[3][3] = {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_EQ(m[r][c], expected[r][c]) << r << "," << c;
}

TEST(BlockIndexArithmetic, DonorIndicesFollowTheTransform) {
    // Identity: face i = 3 onto face i = 1 of the donor.
    const BlockConnection same = connection({3, 1, 1, 3, 3, 3}, {1, 1, 1, 1, 3, 3}, {1, 2, 3});
    // The donor point is donorBegin plus the matrix times the offset from begin: (3,2,3) - (3,1,1)
    // = (0,1,2), and (1,1,1) + (0,1,2) = (1,2,3).
    EXPECT_EQ(donorOf(same, {3, 2, 3}), (std::vector<int>{1, 2, 3}));
    // Reversed in i and k: donor indices run backwards.
    const BlockConnection turned = connection({3, 1, 1, 3, 3, 3}, {3, 1, 3, 3, 3, 1}, {-1, 2, -3});
    EXPECT_EQ(donorOf(turned, {3, 1, 1}), (std::vector<int>{3, 1, 3}));
    // The same offset (0,1,2) with k reversed becomes (0,1,-2), so (3,1,3) leads to (3,2,1).
    EXPECT_EQ(donorOf(turned, {3, 2, 3}), (std::vector<int>{3, 2, 1}));
    // Directions exchanged: this block's i runs along the donor's j.
    const BlockConnection swapped = connection({1, 1, 1, 3, 1, 2}, {1, 1, 1, 1, 3, 2}, {2, -1, 3});
    // The offset is (2,0,1); its i part of 2 goes to the donor's j, giving (1,1,1) + (0,2,1) =
    // (1,3,2).
    EXPECT_EQ(donorOf(swapped, {3, 1, 2}), (std::vector<int>{1, 3, 2}));
}

TEST(BlockIndexArithmetic, ConnectionsAreCheckedAgainstBothBlocks) {
    BlockExtent block;
    block.ni = block.nj = block.nk = 3;
    BlockExtent donor = block;
    struct Case {
        const char* what;
        BlockConnection c;
        const char* fault;  // part of the reason, "" when usable
    };
    // With 3 nodes each way, the last two cases pass the range checks and fail only when the range
    // is walked. In the first of them donor j starts at 2 and moves by 2 to reach 4; in the other
    // donor k starts at 1 and runs down to -1.
    const Case cases[] = {
        {"identity", connection({3, 1, 1, 3, 3, 3}, {1, 1, 1, 1, 3, 3}, {1, 2, 3}), ""},
        {"reversed", connection({3, 1, 1, 3, 3, 3}, {3, 1, 3, 3, 3, 1}, {-1, 2, -3}), ""},
        {"range past the block", connection({4, 1, 1, 4, 3, 3}, {1, 1, 1, 1, 3, 3}, {1, 2, 3}),
         "point range"},
        {"range below 1", connection({0, 1, 1, 0, 3, 3}, {1, 1, 1, 1, 3, 3}, {1, 2, 3}),
         "point range"},
        {"donor range past", connection({3, 1, 1, 3, 3, 3}, {1, 1, 1, 1, 3, 9}, {1, 2, 3}),
         "donor range"},
        {"repeated direction", connection({3, 1, 1, 3, 3, 3}, {1, 1, 1, 1, 3, 3}, {1, 1, 3}),
         "not a permutation"},
        {"zero direction", connection({3, 1, 1, 3, 3, 3}, {1, 1, 1, 1, 3, 3}, {0, 2, 3}),
         "not a permutation"},
        {"direction 4", connection({3, 1, 1, 3, 3, 3}, {1, 1, 1, 1, 3, 3}, {4, 2, 3}),
         "not a permutation"},
        // Ranges inside both blocks, but the walk leaves the donor.
        {"walk leaves the donor", connection({3, 1, 1, 3, 3, 3}, {1, 2, 1, 1, 3, 3}, {1, 2, 3}),
         "donor indices"},
        {"reversal from the low end", connection({3, 1, 1, 3, 3, 3}, {1, 1, 1, 1, 3, 3}, {1, 2, -3}),
         "donor indices"},
    };
    for (const Case& c : cases) {
        const std::string fault = checkBlockConnection(c.c, block, donor);
        // Usable cases need an exact comparison, since searching for an empty string succeeds in
        // every message and would hide a reported fault.
        if (std::string(c.fault).empty())
            EXPECT_EQ(fault, "") << c.what;
        else
            EXPECT_NE(fault.find(c.fault), std::string::npos) << c.what << ": " << fault;
    }
    // The identity connection fits a donor of 3 nodes in k, but its donor range reaches k = 3 and
    // must be refused once nk is 2. This shows that the donor's own extent is used, not that of
    // the first block.
    BlockExtent flat = block;
    flat.nk = 2;
    EXPECT_NE(checkBlockConnection(cases[0].c, block, flat), "");
}

TEST(CoincidentNodeClasses, PairsWithNoSharedNodeGiveTheSimpleMap) {
    NodeMergeMap map;
    EXPECT_EQ(joinNodePairs(map, 8, {5, 2}, {1, 6}), 0);
    // In the map 0 marks a node in no class, -1 the representative of a class, and a positive
    // value m a node merged into node m - 1. The pairs are (5,1) and (2,6), so node 5 holds 2 and
    // node 6 holds 3.
    EXPECT_EQ(map, (NodeMergeMap{0, -1, -1, 0, 0, 2, 3, 0}));
}

TEST(CoincidentNodeClasses, ChainsAndCyclesEndInOneClassLedByTheSmallestNode) {
    // Copies of one edge node in three blocks, paired block by block in a cycle; a
    // pairwise map would leave two representatives here.
    NodeMergeMap map;
    // The pairs are (3,9), (3,6) and (6,9). Node 3 leads the class, so 6 and 9 both hold 3 + 1 =
    // 4, whatever order the pairs come in.
    joinNodePairs(map, 10, {3, 3, 6}, {9, 6, 9});
    EXPECT_EQ(map[3], -1);
    EXPECT_EQ(map[6], 4);
    EXPECT_EQ(map[9], 4);
    // A chain joined from its far end still leads with the smallest node.
    NodeMergeMap chain;
    joinNodePairs(chain, 6, {5, 4, 3}, {4, 3, 1});
    EXPECT_EQ(chain, (NodeMergeMap{0, -1, 0, 2, 2, 2}));
    int count = 0;
    // Merged nodes take the number of their representative, and numbers are handed out without
    // gaps: nodes 0, 1 and 2 keep theirs while 3, 4 and 5 share number 1 with node 1.
    const std::vector<std::int32_t> numbers = mergedNodeNumbers(chain, &count);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(numbers, (std::vector<std::int32_t>{0, 1, 2, 1, 1, 1}));
}

TEST(CoincidentNodeClasses, LaterPairsJoinTheClassesAlreadyInTheMap) {
    NodeMergeMap map{0, -1, 0, 2, 0};  // node 3 merged into node 1
    // Node 4 is paired with node 3, which is itself merged, so it has to end at node 1 and not at
    // 3. The pairs (7,0) and (-1,2) are counted as ignored and leave nodes 0 and 2 untouched.
    const int ignored = joinNodePairs(map, 5, {4, 7, -1}, {3, 0, 2});
    EXPECT_EQ(ignored, 2);  // pairs naming nodes outside the grid are left out
    EXPECT_EQ(map, (NodeMergeMap{0, -1, 0, 2, 2}));
}

TEST(CoincidentNodeClasses, MembersFartherThanTheLimitAreReported) {
    const double xyz[] = {0, 0, 0, 1, 0, 0, 0, 0, 5e-7, 1, 0, 2e-6};
    // Node 2 lies 5e-7 from node 0 and node 3 lies 2e-6 from node 1. Just the second distance is
    // expected, so the limit falls between the two.
    const NodeMergeMap map{-1, -1, 1, 2};
    const std::vector<double> distances = imprecisePairDistances(map, xyz);
    ASSERT_EQ(distances.size(), 1u);
    EXPECT_NEAR(distances[0], 2e-6, 1e-12);
}

TEST(NodeToCellRows, FilterSelectsTheElementsOfEachRow) {
    // Rows name elements by their position here: 0 the cell, 1 a face with tag 1, 2 an untagged
    // face on the same nodes, 3 an interface face on nodes 4 to 7.
    std::vector<ElementRecord> records{hexa(0), quad(0, 1, 2, 3, 0, 1), quad(0, 1, 2, 3, 0, 0),
                                       quad(4, 5, 6, 7, -1, kInterfaceFaceTag)};
    struct Case {
        int filter;
        std::vector<int> rowOfNode0;
        std::vector<int> rowOfNode4;
    };
    const Case cases[] = {
        {0, {0, 1}, {0, 3}},  // everything but the untagged face
        {2, {1}, {3}},        // tagged faces only
        {3, {0}, {0}},        // cells only
        {-1, {0, 1}, {0}},    // cells and the faces of tag 1
        {-kInterfaceFaceTag, {0}, {0, 3}},
    };
    for (const Case& c : cases) {
        NodeToCellRows rows;
        ASSERT_TRUE(NodeToCell(records.data(), static_cast<int>(records.size()), 8, c.filter, rows));
        const std::int32_t* first = nullptr;
        const int n0 = rows.row(0, &first);
        EXPECT_EQ(std::vector<int>(first, first + n0), c.rowOfNode0) << c.filter;
        const int n4 = rows.row(4, &first);
        EXPECT_EQ(std::vector<int>(first, first + n4), c.rowOfNode4) << c.filter;
        // The last row start closes the final row, so it must equal the number of entries; the
        // length of a row is the difference of two starts.
        EXPECT_EQ(rows.rowStart.back(), static_cast<std::int64_t>(rows.entries.size()));
    }
}

TEST(InterfaceFaces, FacesWhollyOnTheInterfaceAreDiscardedInOrder) {
    std::vector<char> onInterface(12, 0);
    for (int n : {2, 3, 8, 9}) onInterface[static_cast<std::size_t>(n)] = 1;
    // Nodes 2, 3, 8 and 9 are flagged. Records 0 and 4 have just two flagged corners each and
    // stay; record 1 has all four and goes.
    std::vector<ElementRecord> records{quad(0, 1, 2, 3, 0), quad(2, 3, 8, 9, 1), hexa(0),
                                       quad(2, 3, 8, 9, -1, kInterfaceFaceTag),
                                       quad(8, 9, 10, 11, 2)};
    const int kept = discardInterfaceFaces(records.data(), static_cast<int>(records.size()),
                                           onInterface);
    // The kept records are moved to the front in their old order, and the checks below look at
    // these four positions alone.
    ASSERT_EQ(kept, 4);
    EXPECT_EQ(records[0].groupIndex, 0);
    EXPECT_EQ(records[1].kind, ELEM_HEXA);
    EXPECT_EQ(records[2].tag, kInterfaceFaceTag);  // interface-tagged faces stay
    EXPECT_EQ(records[3].groupIndex, 2);
}

TEST(InterfaceFaces, GroupsMeetingAcrossTheInterfaceMerge) {
    // Interface nodes 2 and 3: face 0 (group 0) and face 1 (group 1) meet along them, so
    // every face of group 1 joins group 0; group 5 only touches node 3 and stays.
    std::vector<char> onInterface(20, 0);
    onInterface[2] = onInterface[3] = 1;
    std::vector<ElementRecord> records{quad(0, 1, 2, 3, 0), quad(3, 2, 4, 5, 1),
                                       quad(10, 11, 12, 13, 1), quad(3, 14, 15, 16, 5),
                                       quad(2, 3, 17, 18, -1, kInterfaceFaceTag)};
    // The 20 is the node count and has to cover the highest node used, 18. The last record holds
    // both interface nodes, yet with group -1 it must neither join a group nor pass one on.
    ASSERT_TRUE(mergeInterfaceGroups(records.data(), static_cast<int>(records.size()), 20,
                                     onInterface));
    EXPECT_EQ(records[0].groupIndex, 0);
    EXPECT_EQ(records[1].groupIndex, 0);
    EXPECT_EQ(records[2].groupIndex, 0);
    EXPECT_EQ(records[3].groupIndex, 5);
    EXPECT_EQ(records[4].groupIndex, -1);
}

TEST(InterfaceFaces, RenamedGroupsKeepMergingTransitively) {
    // 0 meets 1 along (2,3); then 1's faces, now 0, meet 7 along (6,7): 7 joins 0 too.
    std::vector<char> onInterface(20, 0);
    for (int n : {2, 3, 6, 7}) onInterface[static_cast<std::size_t>(n)] = 1;
    // Record 2 shares no node with record 0. It reaches group 0 just because it belongs to group
    // 1, and record 3 must then meet it under the new number.
    std::vector<ElementRecord> records{quad(0, 1, 2, 3, 0), quad(2, 3, 4, 5, 1),
                                       quad(6, 7, 8, 9, 1), quad(7, 6, 10, 11, 7)};
    ASSERT_TRUE(mergeInterfaceGroups(records.data(), static_cast<int>(records.size()), 20,
                                     onInterface));
    for (const ElementRecord& r : records) EXPECT_EQ(r.groupIndex, 0);
}

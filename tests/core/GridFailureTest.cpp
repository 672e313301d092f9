// Grid files that must not be read: each failure ends with status 1 and its
// texts, and no record of kind 0 or index out of range leaves the reader.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "ReaderFixtures.h"

using namespace talven_test;
using core_test::readGrid;

namespace {

// One way to break a good grid. The damage function edits the specification before it is written
// out, and the name becomes part of the test label, so it may hold letters, digits and underscores
// but no blanks.
struct FailureCase {
    const char* name;
    std::function<void(GridSpec&)> damage;
    const char* message;  // the first queued text
};

// A small box with mixed cell types, so the damages below find several blocks to work on. It must
// read without error when undamaged, or the cases would fail for the wrong reason.
GridSpec baseGrid() {
    BoxOptions o;
    o.nx = 3;
    o.ny = 1;
    o.nz = 1;
    o.mixed = true;
    return makeBoxGrid(o);
}

// Each damage is combined with each encoding, because text and binary take different paths to the
// same checks.
class GridFailure : public ::testing::TestWithParam<std::tuple<FailureCase, Encoding>> {};

// Whatever a failed read keeps must still be safe to hand to a driver.
void expectOnlyValidRecords(TALVENReader& g) {
    // The counts limit the loops, so a reader that dropped its arrays passes with counts of zero.
    // If cells are kept, each must have a kind and node indices from 0 to nodeCount() - 1.
    for (int c = 0; c < g.cellCount(); ++c) {
        const CellRecord& cell = g.cells()[c];
        ASSERT_NE(cell.kind, 0);
        for (int j = 0; j < cell.numNodes; ++j) {
            ASSERT_GE(cell.nodes[j], 0);
            ASSERT_LT(cell.nodes[j], g.nodeCount());
        }
    }
    for (int f = 0; f < g.boundaryFaceCount(); ++f) ASSERT_NE(g.boundaryFaces()[f].kind, 0);
    // List 1 holds the partners, which a caller uses directly as indices into the coordinates.
    for (int p : g.periodicNodes(1)) {
        ASSERT_GE(p, 0);
        ASSERT_LT(p, g.nodeCount());
    }
}

TEST_P(GridFailure, FailsWithItsMessage) {
    const FailureCase& c = std::get<0>(GetParam());
    // Each test builds its own grid, so one damage cannot carry over into the next case.
    GridSpec spec = baseGrid();
    c.damage(spec);
    auto r = readGrid(spec, std::get<1>(GetParam()));
    EXPECT_EQ(r.status, 1);
    const std::string text = r.reader->errorText();
    // Only the beginning is compared, since further texts with details may follow; the full text
    // is printed when the comparison fails.
    EXPECT_EQ(text.substr(0, std::string(c.message).size()), c.message) << text;
    expectOnlyValidRecords(*r.reader);
}

constexpr int kHuge = std::numeric_limits<int>::max();

// File numbers start at 1, so 0 and count + 1 are the nearest bad values on either side. jbound
// holds triples of id, local face and cell: jbound[2] is the cell of the first face and jbound[4]
// the local face of the second. The id 65536 + 1000 would turn into a plausible 1000 if it were
// cut to 16 bits. The count of 50000000 nodes fits an int, but its coordinates would need 1.2 GB,
// so it must be refused by comparing it with the file.
const FailureCase kFailures[] = {
    {"cosys", [](GridSpec& g) { g.cosys = 5; }, "TALVENReader - Unsupported coordinate system"},
    {"unknown_type", [](GridSpec& g) { g.blocks[0].type = 4; }, "TALVENReader - Error - Unknown element type"},
    {"node_zero", [](GridSpec& g) { g.blocks[1].nodes[2] = 0; }, "TALVENReader - Error reading element connectivity"},
    {"node_beyond",
     [](GridSpec& g) { g.blocks.back().nodes.back() = g.nodeCount() + 1; },
     "TALVENReader - Error reading element connectivity"},
    {"node_negative", [](GridSpec& g) { g.blocks[0].nodes[0] = -4; }, "TALVENReader - Error reading element connectivity"},
    {"node_min_int",
     [](GridSpec& g) { g.blocks.back().nodes[1] = std::numeric_limits<int>::min(); },
     "TALVENReader - Error reading element connectivity"},
    {"face_cell_zero", [](GridSpec& g) { g.jbound[2] = 0; }, "TALVENReader - Error reading boundary face info"},
    {"face_cell_beyond",
     [](GridSpec& g) { g.jbound.back() = g.cellCount() + 1; },
     "TALVENReader - Error reading boundary face info"},
    {"local_face_beyond",
     [](GridSpec& g) {
         // Local face 7 of a hexahedron, 6 of any other cell.
         g.jbound[1] = 7;
     },
     "TALVENReader - Error reading boundary face info"},
    {"local_face_zero", [](GridSpec& g) { g.jbound[4] = 0; }, "TALVENReader - Error reading boundary face info"},
    {"tetra_face_five",
     [](GridSpec& g) {
         // The first tetrahedron follows the hexahedra and prisms in block order.
         int first = 0;
         // Adds up the cells of the blocks before the first tetrahedra, which gives that cell's
         // index counted from 0; each block's cell count is its node numbers divided by the nodes
         // per cell.
         for (const CellBlock& b : g.blocks) {
             if (b.type == 2) break;
             first += int(b.nodes.size()) / nodesPerCell(b.type);
         }
         // A tetrahedron has four faces, so local face 5 is out of range here although other cell
         // types have a fifth. The limit must depend on the cell, and first + 1 is its number in
         // the file.
         g.jbound.insert(g.jbound.end(), {2000, 5, first + 1});
     },
     "TALVENReader - Error reading boundary face info"},
    {"id_negative", [](GridSpec& g) { g.jbound[0] = -1; }, "TALVENReader - Error reading boundary face info"},
    {"id_above_16_bits", [](GridSpec& g) { g.jbound[3] = 65536 + 1000; }, "TALVENReader - Error reading boundary face info"},
    {"partner_beyond",
     [](GridSpec& g) {
         g.ibound.assign(std::size_t(g.nodeCount()), 0);
         // A negative entry names a periodic partner by its number from 1, so this one points just
         // past the last node.
         g.ibound[3] = -(g.nodeCount() + 1);
     },
     "TALVENReader - Error reading node boundary ids"},
    {"partner_min_int",
     [](GridSpec& g) {
         g.ibound.assign(std::size_t(g.nodeCount()), 0);
         // The smallest int has no positive counterpart, and negating it overflows. The range must
         // be checked before the sign is turned.
         g.ibound[0] = std::numeric_limits<int>::min();
     },
     "TALVENReader - Error reading node boundary ids"},
    // Coordinates in binary, coordinates and ids in text.
    {"nnode_huge", [](GridSpec& g) { g.nnodeOverride = kHuge; }, "TALVENReader - Error reading node "},
    {"nnode_large", [](GridSpec& g) { g.nnodeOverride = 50000000; }, "TALVENReader - Error reading node "},
    {"nelemb_huge", [](GridSpec& g) { g.nelembOverride = kHuge; }, "TALVENReader - Error reading file header"},
    {"nelem_huge", [](GridSpec& g) { g.blocks[1].nelemOverride = kHuge - 1000; },
     "TALVENReader - Error reading element type definition"},
};

std::string failureLabel(const ::testing::TestParamInfo<std::tuple<FailureCase, Encoding>>& info) {
    // Joins both parts into names such as cosys_ plus the encoding, which keeps each combination
    // unique, as the test library requires.
    return std::string(std::get<0>(info.param).name) + "_" + encodingName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Cases, GridFailure,
                         ::testing::Combine(::testing::ValuesIn(kFailures), ::testing::ValuesIn(allEncodings())),
                         failureLabel);

}  // namespace

namespace {

// Negative counts in a text header, which the fixture writer cannot produce.
TEST(GridNegativeCounts, TextHeaders) {
    // Everything after the counts: two reals, the descriptor d, four nodes with their boundary
    // ids, one tetrahedron and one face with id 2000.
    const char* body = "1.0 1.0\nd\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n1 2 3 4\n2000 1 1\n";
    // The first line gives nodes, boundary faces and coordinate system, then come the number of
    // blocks and a type and cell count for each. With two blocks of 1 and 2147483647 cells, each
    // count is valid but the sum overflows an int. The last header, with an empty message, is the
    // control: the same body reads well behind good counts.
    const std::pair<std::string, std::string> cases[] = {
        {"-4 1 1\n1\n2 1\n", "TALVENReader - Error reading file header"},
        {"4 -1 1\n1\n2 1\n", "TALVENReader - Error reading file header"},
        {"4 1 1\n-1\n", "TALVENReader - Error reading file header"},
        {"4 1 1\n1\n2 -1\n", "TALVENReader - Error reading element type definition"},
        {"4 1 1\n2\n2 1 2 2147483647\n", "TALVENReader - Error reading element type definition"},
        {"4 1 1\n1\n2 1\n", ""},
    };
    for (const auto& [header, message] : cases) {
        core_test::ScratchFile file("negative.txt");
        file.write(header + body);
        TALVENReader reader;
        const int status = reader.readGridFile(file.c_str(), 1);
        if (message.empty()) {
            EXPECT_EQ(status, 0) << reader.errorText();
            continue;
        }
        EXPECT_EQ(status, 1) << header;
        EXPECT_EQ(reader.errorText().substr(0, message.size()), message) << header;
        // A refused header must leave no coordinates behind.
        EXPECT_EQ(reader.coordinates(), nullptr);
    }
}

}  // namespace

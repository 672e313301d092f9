// The case files that the talven2fluent program writes, read back with our
// reader: ASCII, binary big-endian (its own header) and binary little-endian
// (from a template that says so), and a periodic grid's shadow faces.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "ProcessRunner.h"
#include "ReaderTestSupport.h"
#include "TalvenWriter.h"

namespace {

using talven_test::runProcess;
using talven_test::TempDir;

// One way of running the program, together with the byte order the reader must then report: 1 for
// big-endian, 0 for little-endian. The ASCII case expects 1 as well.
struct ProgramOutput {
    const char* name;
    std::vector<std::string> options;
    bool littleTemplate;  // written through -read of a template declaring little-endian
    int byteOrder;
};

class ProgramOutputTest : public testing::TestWithParam<ProgramOutput> {};

// Takes a grid from our writer through the talven2fluent program to FLUENTReader and compares the
// result with the grid still in memory. The node and cell counts are checked with ASSERT because
// the loops after them index the reader's arrays by the grid's own counts.
TEST_P(ProgramOutputTest, ReadsBackToTheGridWeWrote) {
    const ProgramOutput& p = GetParam();
    TempDir dir;
    talven_test::BoxOptions box;
    box.nx = 3;
    box.ny = 2;
    box.nz = 2;
    box.mixed = true;
    const talven_test::GridSpec grid = talven_test::makeBoxGrid(box);
    // The input encoding is the same in every case, so the cases differ only in the program's
    // options and the template.
    ASSERT_TRUE(talven_test::writeGrid(dir.file("grid"), grid, talven_test::Encoding::BinaryLittle));
    std::vector<std::string> args = {TALVEN2FLUENT_PATH, "grid", "-nosoln", "-out=out"};
    if (p.littleTemplate) {
        // An ASCII case of the same grid whose machine configuration says little-endian.
        ASSERT_EQ(runProcess({TALVEN2FLUENT_PATH, "grid", "-nosoln", "-ascii", "-out=t"}, dir.path(), 60).exitCode, 0);
        std::string text = talven_test::readFile(dir.file("t.cas"));
        const std::size_t at = text.find("(4 (");
        ASSERT_NE(at, std::string::npos);
        // Replaces the text up to the first closing parenthesis, which stays along with what
        // follows it, so the section remains balanced. The 0 after the 60 states little-endian;
        // recodeBinary writes 1 in that place for big-endian.
        text.replace(at, text.find(')', at) - at, "(4 (60 0 0 1 2 4 4 4 8 4 4");
        // The stream is a temporary, flushed and closed at the end of this statement, so t.cas is
        // complete before the program reads it.
        std::ofstream(dir.file("t.cas"), std::ios::binary) << text;
        args.push_back("-read=t.cas");
    }
    args.insert(args.end(), p.options.begin(), p.options.end());
    const talven_test::ProcessResult run = runProcess(args, dir.path(), 60);
    ASSERT_EQ(run.exitCode, 0) << run.out;

    FLUENTReader r;
    ASSERT_EQ(readQuietly(r, dir.file("out.cas"), 1), 0) << r.errorText();
    EXPECT_EQ(r.byteOrder(), p.byteOrder);
    ASSERT_EQ(r.nodeCount(), grid.nodeCount());
    // Compared index by index, so the nodes must come back in the grid's order and not just at the
    // same positions.
    for (int i = 0; i < 3 * grid.nodeCount(); ++i)
        EXPECT_NEAR(r.coordinates()[i], grid.xyz[static_cast<std::size_t>(i)], 1e-9) << i;
    ASSERT_EQ(r.cellRecordCount(), grid.cellCount());
    // Cells in grid order: the same nodes, each built with a positive volume, filling the box.
    const std::map<int, int> fluentType = {{1, 4}, {2, 2}, {3, 6}, {5, 5}};
    // Not reset between blocks, because the reader keeps all cells in one list: after a first
    // block of 4 cells, the second starts at record 4.
    int cell = 0;
    double total = 0;
    for (const talven_test::CellBlock& b : grid.blocks) {
        const int n = talven_test::nodesPerCell(b.type);
        for (std::size_t first = 0; first + static_cast<std::size_t>(n) <= b.nodes.size(); first += static_cast<std::size_t>(n), ++cell) {
            const FluentCellRecord& c = r.cellRecords()[cell];
            ASSERT_EQ(c.type, fluentType.at(b.type)) << cell;
            // Sets are compared because the reader may list a cell's nodes in another order; the
            // volume below then tells whether that order makes a properly oriented cell.
            EXPECT_EQ(std::set<int>(b.nodes.begin() + static_cast<long>(first), b.nodes.begin() + static_cast<long>(first) + n),
                      std::set<int>(c.nodes, c.nodes + n))
                << cell;
            const double v = builtCellVolume(r, cell);
            EXPECT_GT(v, 0) << cell;
            total += v;
        }
    }
    // For the 3 x 2 x 2 box the sum must be 12, so a cell with a wrong shape shows up even if its
    // own volume is positive.
    EXPECT_NEAR(total, box.nx * box.ny * box.nz, 1e-9);
}

// The "big" and "little" rows pass the same empty options; only the template changes the expected
// order from 1 to 0. The names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Encodings, ProgramOutputTest,
                         testing::Values(ProgramOutput{"ascii", {"-ascii"}, false, 1},
                                         ProgramOutput{"big", {}, false, 1},
                                         ProgramOutput{"little", {}, true, 0}),
                         [](const testing::TestParamInfo<ProgramOutput>& info) { return std::string(info.param.name); });

TEST(ProgramOutput, PeriodicGridGivesItsTranslation) {
    TempDir dir;
    talven_test::BoxOptions box;
    box.nx = 2;
    box.ny = 2;
    box.nz = 3;
    box.periodicZ = true;
    box.ids[4] = 5000;
    box.ids[5] = 5001;
    const talven_test::GridSpec grid = talven_test::makeBoxGrid(box);
    ASSERT_TRUE(talven_test::writeGrid(dir.file("grid"), grid, talven_test::Encoding::BinaryLittle));
    const talven_test::ProcessResult run = runProcess({TALVEN2FLUENT_PATH, "grid", "-nosoln", "-out=out"}, dir.path(), 60);
    ASSERT_EQ(run.exitCode, 0) << run.out;
    FLUENTReader r;
    ASSERT_EQ(readQuietly(r, dir.file("out.cas"), 1), 0) << r.errorText();
    ASSERT_TRUE(r.hasShadowFaces());
    EXPECT_EQ(r.periodicity(), 1);
    // The sign depends on which side is taken as the shadow, so only the length is checked: nz = 3
    // gives 3.
    EXPECT_NEAR(std::fabs(r.periodicTranslation()[2]), 3.0, 1e-12);
    EXPECT_EQ(r.periodicTranslation()[0], 0.0);
    // One pair per node of a periodic side, each with the same (x, y).
    ASSERT_EQ(r.periodicNodes().size(), 9u);
    for (std::size_t i = 0; i < r.periodicNodes().size(); ++i) {
        // The entries of both lists serve as 0-based node indices here, with three coordinates to
        // a node: entry 4 starts at coordinate 12.
        const double* a = r.coordinates() + 3 * r.periodicNodes()[i];
        const double* b = r.coordinates() + 3 * r.periodicPartners()[i];
        EXPECT_EQ(a[0], b[0]);
        EXPECT_EQ(a[1], b[1]);
        EXPECT_NEAR(std::fabs(a[2] - b[2]), 3.0, 1e-12);
    }
}

}  // namespace

// The files talven2fluent writes do not depend on the number of threads: each
// case runs with one thread and with several, and the files must be equal byte
// for byte. The grids are large enough for every parallel loop to split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParallelWork.h"
#include "ProcessRunner.h"
#include "TalvenWriter.h"

using namespace talven_test;

namespace {

enum class Grid { MixedPeriodicMaterials, Tetrahedra };

struct ThreadCase {
    const char* name;
    Grid grid;
    std::vector<std::string> options;
    // Converted first with one thread and used as the -read template.
    bool throughTemplate = false;
};

const std::vector<std::string> kKeys = {"PRES", "DENS", "XSFO", "YSFO", "ZSFO", "TEMP", "XVEL", "YVEL", "ZVEL"};

GridSpec makeGrid(Grid kind) {
    BoxOptions o;
    if (kind == Grid::Tetrahedra) {
        o.nx = 18;
        o.ny = 18;
        o.nz = 16;
        o.tetra = true;
        return makeBoxGrid(o);
    }
    // Hexahedra, prisms, pyramids and tetrahedra, periodic along z, three volumes.
    o.nx = 16;
    o.ny = 16;
    o.nz = 14;
    o.mixed = true;
    o.periodicZ = true;
    GridSpec g = makeBoxGrid(o);
    g.materials.assign(static_cast<std::size_t>(g.cellCount()), 0);
    for (std::size_t k = 0; k < g.materials.size(); ++k) g.materials[k] = static_cast<int>((k / 700) % 3);
    g.materialPlace = MaterialPlace::AfterCells;
    return g;
}

class ThreadCountTest : public ::testing::TestWithParam<ThreadCase> {};

TEST_P(ThreadCountTest, FilesAreTheSameWithOneThreadAndWithSeveral) {
    const ThreadCase& c = GetParam();
    const GridSpec grid = makeGrid(c.grid);
    ASSERT_GT(static_cast<std::size_t>(grid.nodeCount()), fluent_writer::kParallelItems);
    ASSERT_GT(static_cast<std::size_t>(grid.cellCount()), 2 * fluent_writer::kParallelItems);
    TempDir dir;
    ASSERT_TRUE(writeGrid(dir.file("g"), grid, Encoding::BinaryLittle));
    ASSERT_TRUE(writeSolution(dir.file("s"), makeSolution(grid, kKeys), Encoding::BinaryLittle));
    const auto convert = [&](const std::string& out, const std::string& threads,
                             const std::vector<std::string>& extra) {
        std::vector<std::string> argv = {TALVEN2FLUENT_PATH, "g", "s", "-out=" + out};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.insert(argv.end(), extra.begin(), extra.end());
        return runProcess(argv, dir.path(), 120, {{"OMP_NUM_THREADS", threads}});
    };
    std::vector<std::string> extra;
    if (c.throughTemplate) {
        const ProcessResult t = convert("t", "1", {});
        ASSERT_EQ(t.exitCode, 0) << t.out << t.err;
        extra.push_back("-read=t");
    }
    // Every run writes o.cas and o.dat, so that the printed file names agree too.
    const ProcessResult one = convert("o", "1", extra);
    ASSERT_EQ(one.exitCode, 0) << one.out << one.err;
    const std::string cas = readFile(dir.file("o.cas"));
    const std::string dat = readFile(dir.file("o.dat"));
    ASSERT_FALSE(cas.empty());
    ASSERT_FALSE(dat.empty());
    for (const char* threads : {"3", "8"}) {
        SCOPED_TRACE(std::string(threads) + " threads");
        const ProcessResult many = convert("o", threads, extra);
        ASSERT_EQ(many.exitCode, 0) << many.out << many.err;
        EXPECT_EQ(many.out, one.out);
        // Whole-file comparison without printing the bodies.
        EXPECT_TRUE(readFile(dir.file("o.cas")) == cas);
        EXPECT_TRUE(readFile(dir.file("o.dat")) == dat);
    }
}

std::string caseName(const ::testing::TestParamInfo<ThreadCase>& info) { return info.param.name; }

void PrintTo(const ThreadCase& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(
    Files, ThreadCountTest,
    ::testing::Values(ThreadCase{"mixed_binary", Grid::MixedPeriodicMaterials, {}},
                      ThreadCase{"mixed_ascii", Grid::MixedPeriodicMaterials, {"-ascii"}},
                      ThreadCase{"mixed_msh", Grid::MixedPeriodicMaterials, {"-msh"}},
                      ThreadCase{"mixed_noperiod_ascii", Grid::MixedPeriodicMaterials, {"-noperiod", "-ascii"}},
                      ThreadCase{"mixed_template", Grid::MixedPeriodicMaterials, {}, true},
                      ThreadCase{"tetra_binary", Grid::Tetrahedra, {}},
                      ThreadCase{"tetra_ascii", Grid::Tetrahedra, {"-ascii"}}),
    caseName);

}  // namespace

// talven2cgns writes the same file whatever OMP_NUM_THREADS says: grids large enough
// to span two record blocks of the partition, every cell kind, periodic pairs, a node
// that no cell uses and an extruded two-dimensional grid, in both storages and both
// variants, with and without a template. ADF files are compared byte for byte but for
// the two dates in their header; HDF5 files by cgnsdiff and, converted to ADF, byte
// for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>

#include "../cgns/TemplateBox.h"
#include "Fixtures.h"
#include "ProgramRunner.h"

namespace talven2cgns_test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::pair<std::string, std::string>> kFields = {
    {"PRES", "Pressure (Pa)"}, {"DENS", "Density"}, {"XVEL", "Velocity^X"}};
const char* const kThreads = "5";

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of an ADF file with the creation and modification dates of its header
// blanked: the only bytes that differ between two writes of the same content.
std::string adfBytesWithoutDates(const std::string& path) {
    std::string bytes = fileBytes(path);
    if (bytes.size() > 96 && bytes.compare(32, 4, "AdF0") == 0 && bytes.compare(64, 4, "AdF1") == 0) {
        bytes.replace(36, 28, 28, ' ');
        bytes.replace(68, 28, 28, ' ');
    }
    return bytes;
}

bool isHdf5(const std::string& path) { return fileBytes(path).compare(1, 3, "HDF") == 0; }

class ThreadCount
    : public ::testing::TestWithParam<std::tuple<std::string, std::string, bool>> {
protected:
    static void SetUpTestSuite() {
        dir_ = freshDirectory("thread_count");
        // Inlet, outlet, two walls, a periodic pair in z; hexahedra, prisms, pyramids
        // and tetrahedra.
        const talven_test::GridSpec mixed = boxGrid({1, 3, 2, 2001, 5, 55}, true, true, 24, 20, 20);
        writeFiles(dir_ + "/mixed.grd", mixed, dir_ + "/mixed.sol", solutionFor(mixed, kFields),
                   talven_test::Encoding::BinaryLittle);
        // Tetrahedra, and one node that no cell uses: zone-local numbers shift after it.
        talven_test::BoxOptions options;
        options.nx = 20;
        options.ny = 18;
        options.nz = 16;
        options.tetra = true;
        const int ids[6] = {1001, 3001, 2001, 2002, 4001, 4002};
        for (int i = 0; i < 6; ++i) options.ids[i] = ids[i];
        talven_test::GridSpec tetra = talven_test::makeBoxGrid(options);
        const int spare = 500;  // 0-based position of the unused node
        tetra.xyz.insert(tetra.xyz.begin() + 3 * spare, {0.5, 0.5, 0.5});
        for (talven_test::CellBlock& block : tetra.blocks)
            for (int& node : block.nodes)
                if (node > spare) ++node;
        writeFiles(dir_ + "/tetra.grd", tetra, dir_ + "/tetra.sol", solutionFor(tetra, kFields),
                   talven_test::Encoding::BinaryLittle);
        // A flat layer that -2d extrudes: cell nodes shifted onto the second copy.
        const talven_test::GridSpec flat = flatGrid(200, 180);
        writeFiles(dir_ + "/flat.grd", flat, dir_ + "/flat.sol", solutionFor(flat, kFields),
                   talven_test::Encoding::BinaryLittle);
        template_box::FileSpec range;
        range.zones[0].bcs = {template_box::BcForm::Points, template_box::BcForm::Surfacic,
                              template_box::BcForm::List, template_box::BcForm::Range};
        template_box::writeFile(dir_ + "/range.cgns", range);
        template_box::writeFile(dir_ + "/library.cgns", template_box::FileSpec());
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Converts the grid with the thread count; the output path.
    std::string convert(const std::string& threads, const std::vector<std::string>& flags,
                               const std::string& out, std::string* output) {
        const auto& [grid, storage, cfx] = GetParam();
        std::vector<std::string> args = {grid + ".grd", grid + ".sol", "-" + storage, "-out=" + out};
        if (cfx) args.push_back("-type=cfx");
        if (grid == "flat") args.push_back("-2d");
        args.insert(args.end(), flags.begin(), flags.end());
        const ProgramResult r = runProgram(programPath(), args, dir_, {{"OMP_NUM_THREADS", threads}},
                                           {"TALVEN2CGNS_STDFIELDS"});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        *output = r.output;
        return dir_ + "/" + out + ".cgns";
    }

    // One conversion at one thread and at several: same messages, same file.
    std::string expectSameFiles(const std::vector<std::string>& flags, const std::string& tag) {
        const auto& [grid, storage, cfx] = GetParam();
        const std::string stem = grid + "_" + storage + (cfx ? "_cfx" : "") + tag;
        std::string oneOutput, manyOutput;
        const std::string one = convert("1", flags, stem + "_t1", &oneOutput);
        const std::string many = convert(kThreads, flags, stem + "_tn", &manyOutput);
        // The messages name the output file; the rest is the same.
        for (std::size_t at = manyOutput.find(stem + "_tn"); at != std::string::npos;
             at = manyOutput.find(stem + "_tn", at))
            manyOutput.replace(at + stem.size(), 3, "_t1");
        EXPECT_EQ(manyOutput, oneOutput) << tag;
        EXPECT_EQ(commandOutput("cgnsdiff -d '" + one + "' '" + many + "'"), "") << tag;
        if (isHdf5(one)) {
            const std::string a = one + ".adf", b = many + ".adf";
            commandOutput("hdf2adf '" + one + "' '" + a + "'");
            commandOutput("hdf2adf '" + many + "' '" + b + "'");
            EXPECT_FALSE(fileBytes(a).empty()) << "hdf2adf " << one;
            EXPECT_TRUE(adfBytesWithoutDates(a) == adfBytesWithoutDates(b)) << tag << ": " << a << " " << b;
        } else {
            EXPECT_FALSE(fileBytes(one).empty()) << one;
            EXPECT_TRUE(adfBytesWithoutDates(one) == adfBytesWithoutDates(many))
                << tag << ": " << one << " " << many;
        }
        return one;
    }

    static std::string dir_;
};
std::string ThreadCount::dir_;

TEST_P(ThreadCount, SameFileAtOneThreadAndAtSeveral) {
    const std::string own = expectSameFiles({}, "");
    // The first output as the template; on the mixed grid templates of range and listed
    // conditions too.
    expectSameFiles({"-read=" + fs::path(own).filename().string()}, "_own");
    if (std::get<0>(GetParam()) != "mixed") return;
    expectSameFiles({"-read=range.cgns"}, "_range");
    expectSameFiles({"-read=library.cgns"}, "_library");
}

INSTANTIATE_TEST_SUITE_P(
    Grids, ThreadCount,
    ::testing::Combine(::testing::Values(std::string("mixed"), std::string("tetra"), std::string("flat")),
                       ::testing::Values(std::string("adf"), std::string("hdf")), ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<std::string, std::string, bool>>& info) {
        return std::get<0>(info.param) + "_" + std::get<1>(info.param) +
               (std::get<2>(info.param) ? "_cfx" : "");
    });

}  // namespace
}  // namespace talven2cgns_test

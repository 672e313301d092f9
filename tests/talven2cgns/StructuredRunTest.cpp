// talven2cgns runs with structured multi-block templates: the block sides become the
// written conditions; interface faults end the run with their message and exit code.
#include <cgnslib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../cgns/StructuredBlockFiles.h"
#include "Fixtures.h"
#include "ProgramRunner.h"

namespace talven2cgns_test {
namespace {

namespace fs = std::filesystem;
using namespace structured_test;

// Points and cells of every leaf that VTK's CGNS reader gives, "points cells".
const char* kVtkCount =
    "import sys\n"
    "from vtkmodules.vtkIOCGNSReader import vtkCGNSReader\n"
    "r = vtkCGNSReader()\n"
    "r.SetFileName(sys.argv[1])\n"
    "r.Update()\n"
    "it = r.GetOutput().NewIterator()\n"
    "it.InitTraversal()\n"
    "p = c = 0\n"
    "while not it.IsDoneWithTraversal():\n"
    "    d = it.GetCurrentDataObject()\n"
    "    p += d.GetNumberOfPoints()\n"
    "    c += d.GetNumberOfCells()\n"
    "    it.GoToNextItem()\n"
    "print(p, c)\n";

// Walks the zones of the first base in file order and gives "name:wall" or "name:other" for each
// condition. A file that can't be opened gives an empty list, which fails against an expected list
// with entries.
std::vector<std::string> writtenConditions(const std::string& path) {
    std::vector<std::string> names;
    int fn = 0;
    if (cg_open(path.c_str(), CG_MODE_READ, &fn)) return names;
    int zones = 0;
    cg_nzones(fn, 1, &zones);
    for (int z = 1; z <= zones; ++z) {
        int n = 0;
        cg_nbocos(fn, 1, z, &n);
        for (int b = 1; b <= n; ++b) {
            // CGNS names have at most 32 characters, so 33 leaves room for the terminating null.
            char name[33] = {0};
            CGNS_ENUMT(BCType_t) type;
            CGNS_ENUMT(PointSetType_t) set;
            cgsize_t points = 0, normals = 0;
            int normalIndex[3], dataSets = 0;
            CGNS_ENUMT(DataType_t) normalType;
            cg_boco_info(fn, 1, z, b, name, &type, &set, &points, normalIndex, &normals,
                         &normalType, &dataSets);
            names.push_back(name + std::string(type == CGNS_ENUMV(BCWall) ? ":wall" : ":other"));
        }
    }
    cg_close(fn);
    return names;
}

// One block whose side is joined to itself, point for point.
BlockFile selfConnectedBlock() {
    BlockFile f;
    f.blocks.push_back(boxBlock("Block", 3, 0));
    // The side i = 3 with j and k from 1 to 3 is given as its own donor range, and the index order
    // 1, 2, 3 keeps the directions. Point (3, 2, 1) is therefore paired with (3, 2, 1), and
    // likewise the other eight points.
    f.connections.push_back({0, "self", "Block", {{3, 1, 1, 3, 3, 3}}, {{3, 1, 1, 3, 3, 3}}, {{1, 2, 3}}});
    return f;
}

// Whether the run printed the reader's message for a point connected to itself.
bool printsSelfConnection(const std::string& output) {
    // The comparison is with whole lines, so the message has to stand on a line of its own, with
    // nothing before or after it.
    const std::vector<std::string> lines = splitLines(output);
    return std::find(lines.begin(), lines.end(), "Internal error in CGNSReader (4169)") != lines.end();
}

class StructuredRun : public ::testing::Test {
protected:
    // Writes the grid and its solution once. The tests of the suite only read these two files, so
    // each test must choose template and output names that no other test uses.
    static void SetUpTestSuite() {
        dir_ = freshDirectory("structured_run");
        // Ids 2000.. collect the faces of the template's walls, one side each.
        const talven_test::GridSpec grid = boxGrid({2000, 2001, 2002, 2003, 2004, 2005}, false, false);
        writeFiles(dir_ + "/box.grd", grid, dir_ + "/box.sol",
                   solutionFor(grid, {{"PRES", "Pressure (Pa)"}}), talven_test::Encoding::Ascii);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // A failed write is recorded as a test failure but doesn't stop the caller, which still gets
    // the path.
    static std::string templateFile(const BlockFile& f, const std::string& name) {
        const std::string path = dir_ + "/" + name + ".cgns";
        EXPECT_EQ(writeBlockFile(path, f), "") << name;
        return path;
    }
    // File names are relative because the program is started in dir_. The block match variable is
    // removed from the environment, so that a value set in the caller's shell doesn't reach the
    // run.
    static ProgramResult run(const std::string& templateName, const std::string& out,
                             const std::vector<std::pair<std::string, std::string>>& env = {}) {
        return runProgram(programPath(),
                          {"box.grd", "box.sol", "-read=" + templateName + ".cgns", "-out=" + out},
                          dir_, env, {"CGNS2TALVEN_BLOCK_MATCH_ACCURACY_CHECK"});
    }
    // Points and cells of the file as VTK's CGNS reader counts them.
    static void expectVtkCounts(const std::string& path, const std::string& expected) {
        // The script prints both totals on one line, so the expected text has the form "27 8\n"
        // with its line end. Error output is kept apart and shown only when a check fails.
        const talven_test::ProcessResult vtk =
            talven_test::runProcess({"/usr/bin/python3", "-c", kVtkCount, path}, dir_, 60);
        ASSERT_EQ(vtk.exitCode, 0) << vtk.err;
        EXPECT_EQ(vtk.out, expected) << vtk.err;
    }
    // Static because the suite set-up fills it before the first fixture object exists.
    static std::string dir_;
};
std::string StructuredRun::dir_;

TEST_F(StructuredRun, BlockTemplatesGiveTheirSidesAsWalls) {
    struct Case {
        const char* name;
        BlockFile file;
        const char* printed;  // a line the run prints, "" for none in particular
    };
    const Case cases[] = {
        {"one_block", [] {
             BlockFile f;
             f.blocks.push_back(boxBlock("Block", 3, 0));
             return f;
         }(), ""},
        // Only the last block is read: its interface stays a side, with one warning.
        {"two_blocks", twoBlocks(3), "left unmatched"},
        {"turned", twoBlocksTurned(3), "left unmatched"},
        {"ogrid", oGrid(9, 3, 2), "... Removing interface nodes"},
        {"sectors", threeBlocksAroundEdge(3, 2), "left unmatched"},
        {"ogrid_gap", [] {
             BlockFile f = oGrid(9, 3, 2);
             // Moving one coordinate by 0.001 is meant to show up as the "ERR 0.001" that this
             // case looks for in the output, while the run still has to end with exit code 0.
             f.blocks[0].y[0] += 1e-3;  // one point of the cut misses its partner
             return f;
         }(), "ERR 0.001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        templateFile(c.file, c.name);
        const std::string out = std::string("out_") + c.name;
        const ProgramResult r = run(c.name, out);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // An empty text would be found in any output, so the search is left out for it.
        if (*c.printed) {
            EXPECT_NE(r.output.find(c.printed), std::string::npos) << r.output;
        }
        const std::string path = dir_ + "/" + out + ".cgns";
        EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
        // The order of the names counts as well as their kind. Interface sides must appear as
        // walls too, so the list is the same six entries for each template.
        EXPECT_EQ(writtenConditions(path),
                  (std::vector<std::string>{"Side_00:wall", "Side_01:wall", "Side_02:wall",
                                            "Side_03:wall", "Side_04:wall", "Side_05:wall"}));
        // The mesh comes from box.grd and the template gives only the conditions, so the count
        // stays at 27 points and 8 cells even for templates of another size, such as the O-grid.
        expectVtkCounts(path, "27 8\n");
    }
}

TEST_F(StructuredRun, APointConnectedToItselfEndsTheRunWithItsMessage) {
    const BlockFile f = selfConnectedBlock();
    templateFile(f, "self_point");
    const ProgramResult r = run("self_point", "out_self");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(printsSelfConnection(r.output)) << r.output;
    // The fault has to end the run before an output file is left behind.
    EXPECT_FALSE(fs::exists(dir_ + "/out_self.cgns"));
}

// A flow solution over the target's nodes in the file's zone order; field f at node n
// holds 1000 f + n.
talven_test::SolutionSpec flowSolution(int nodes, const std::vector<std::string>& keys) {
    // Field 1 at node 5 holds 1005. With fewer than 1000 nodes no value occurs twice, so a value
    // that lands at a wrong node or in a wrong field is noticed.
    talven_test::SolutionSpec s;
    s.header = {nodes, static_cast<int>(keys.size()), 3, 1, 1};
    s.times = {0.0};
    for (std::size_t f = 0; f < keys.size(); ++f) {
        s.fieldRecords.push_back(talven_test::fieldRecord(keys[f], "Field"));
        std::vector<double> values;
        for (int n = 0; n < nodes; ++n) values.push_back(1000.0 * static_cast<double>(f) + n);
        s.data.push_back(values);
    }
    return s;
}

// The Vertex field of a structured zone's solution, read over the whole block.
std::vector<double> blockField(int fn, int zone, const std::string& solution,
                               const std::string& field) {
    // Gives an empty vector when the zone, the solution or the field can't be read. Callers
    // compare with a filled vector, so such a failure shows as a difference.
    char zoneName[33] = {0};
    // A structured zone in three dimensions fills nine entries: three node counts, three cell
    // counts and three boundary counts. The first three are used below.
    cgsize_t size[9] = {0};
    if (cg_zone_read(fn, 1, zone, zoneName, size)) return {};
    int count = 0;
    cg_nsols(fn, 1, zone, &count);
    for (int s = 1; s <= count; ++s) {
        char name[33] = {0};
        CGNS_ENUMT(GridLocation_t) location;
        cg_sol_info(fn, 1, zone, s, name, &location);
        // The solution is looked up by name, so its position among the zone's solutions doesn't
        // matter.
        if (solution != name) continue;
        std::vector<double> values(static_cast<std::size_t>(size[0] * size[1] * size[2]));
        // CGNS ranges start at 1 and include both ends. The values arrive with i running fastest,
        // which is the node order that the expected lists assume.
        cgsize_t low[3] = {1, 1, 1}, high[3] = {size[0], size[1], size[2]};
        if (cg_field_read(fn, 1, zone, s, field.c_str(), CGNS_ENUMV(RealDouble), low, high,
                          values.data()))
            return {};
        return values;
    }
    return {};
}

// The solution file covers 54 nodes, 27 for each of the two blocks, so interface points are
// counted once in each block. The first 27 values must reach zone 1 and the next 27 zone 2.
TEST_F(StructuredRun, ModifyModeGivesEachBlockItsOwnNodes) {
    for (int storage : {CG_FILE_ADF, CG_FILE_HDF5}) {
        const std::string tag = storage == CG_FILE_ADF ? "adf" : "hdf";
        SCOPED_TRACE(tag);
        const std::string target = "blocks_" + tag + ".cgns";
        // Modify mode writes into the target itself, so each storage kind starts from a newly
        // written file.
        ASSERT_EQ(writeBlockFile(dir_ + "/" + target, twoBlocks(3), storage), "");
        const std::vector<std::string> keys = {"PRES", "TEMP"};
        ASSERT_TRUE(talven_test::writeSolution(dir_ + "/blocks.sol", flowSolution(54, keys),
                                               talven_test::Encoding::BinaryLittle));
        // Started directly, since run() passes a grid, a template and an output name, which modify
        // mode doesn't take here.
        const ProgramResult r =
            runProgram(programPath(), {"blocks.sol", "-m=" + target}, dir_);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const std::string path = dir_ + "/" + target;
        EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
        int fn = 0;
        ASSERT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), 0);
        for (int zone = 1; zone <= 2; ++zone)
            for (std::size_t f = 0; f < keys.size(); ++f) {
                std::vector<double> expected;
                // For zone 2 and field TEMP the list starts with 1000 + 27 + 0 = 1027 and ends
                // with 1053.
                for (int n = 0; n < 27; ++n)
                    expected.push_back(1000.0 * static_cast<double>(f) + 27 * (zone - 1) + n);
                EXPECT_EQ(blockField(fn, zone, "Talven:Gas", keys[f]), expected)
                    << "zone " << zone << " " << keys[f];
            }
        cg_close(fn);
        expectVtkCounts(path, "54 16\n");
    }
}

// The same fault in a modify target: its message and exit code, the target untouched.
TEST_F(StructuredRun, APointConnectedToItselfEndsModifyModeWithTheTargetUnchanged) {
    const BlockFile f = selfConnectedBlock();
    const std::string target = templateFile(f, "self_target");
    // Read after the template is written and before the run, so that the later comparison covers
    // the content of the target and not only its size.
    const std::string before = talven_test::readFile(target);
    ASSERT_TRUE(talven_test::writeSolution(dir_ + "/self.sol", flowSolution(27, {"PRES"}),
                                           talven_test::Encoding::BinaryLittle));
    const ProgramResult r = runProgram(programPath(), {"self.sol", "-m=self_target.cgns"}, dir_);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(printsSelfConnection(r.output)) << r.output;
    EXPECT_EQ(talven_test::readFile(target), before);
}

}  // namespace
}  // namespace talven2cgns_test

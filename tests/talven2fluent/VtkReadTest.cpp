// Our case and data files as VTK's Fluent reader sees them: nodes, cells with
// their types and volumes, and the mapped fields as cell arrays.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "TalvenWriter.h"
#include "VtkRead.h"

using namespace talven_test;
using talven_test::Encoding;

namespace {

// One cell of the grid we write, kept as the expected value for the cells VTK reports; type is the
// Talven kind that vtkTypeOf() translates.
struct GridCell {
    int type;
    std::vector<int> nodes;  // 0-based
};

// Cuts each block's flat node list into runs of n and lowers every number by one, so nodes 1, 2,
// 3, 6 become 0, 1, 2, 5. A cell's position in the result serves as its cell index in the test,
// materials included.
std::vector<GridCell> gridCells(const talven_test::GridSpec& g) {
    std::vector<GridCell> cells;
    for (const talven_test::CellBlock& b : g.blocks) {
        const int n = talven_test::nodesPerCell(b.type);
        // A zero n would also keep the loop below from ever advancing.
        if (n == 0) continue;  // left out: the cell count check fails
        for (std::size_t at = 0; at + n <= b.nodes.size(); at += n) {
            GridCell c{b.type, {}};
            for (int j = 0; j < n; ++j) c.nodes.push_back(b.nodes[at + j] - 1);
            cells.push_back(c);
        }
    }
    return cells;
}

int vtkTypeOf(int talvenKind) {
    switch (talvenKind) {
        case 1: return 12;  // VTK_HEXAHEDRON
        case 2: return 10;  // VTK_TETRA
        case 3: return 13;  // VTK_WEDGE
        default: return 14; // VTK_PYRAMID
    }
}

struct FieldCase {
    const char* key;
    const char* descriptor;
    const char* fluentName;  // null: no cell array (ignored or wall field)
};

// The row order matters: the test builds its keys from it, and a row's index is also the field
// number given to solutionValue().
const FieldCase kFields[] = {
    {"PRES", "Pressure", "PRESSURE"},   {"DENS", "Density", "DENSITY"},
    {"TEMP", "Temperature", "TEMPERATURE"}, {"XVEL", "U", "X_VELOCITY"},
    {"YVEL", "V", "Y_VELOCITY"},        {"ZVEL", "W", "Z_VELOCITY"},
    {"XSFO", "tau x", nullptr},         {"YSFO", "tau y", nullptr},
    {"ZSFO", "tau z", nullptr},         {"KAY", "nutilde", "NUT"},
    {"ABCD", "other", nullptr},
};

struct VtkCase {
    Encoding input;
    bool binaryOutput;
    bool materials;
};

// The materials suffix keeps a two-volume case apart from the plain one with the same encoding and
// output, as gtest needs unique names within a suite.
std::string nameOf(const VtkCase& c) {
    return std::string(talven_test::encodingName(c.input)) + (c.binaryOutput ? "_binary" : "_ascii") +
           (c.materials ? "_materials" : "");
}

std::string caseName(const ::testing::TestParamInfo<VtkCase>& info) { return nameOf(info.param); }

// gtest finds this by argument lookup and uses it to show the parameter instead of raw bytes.
void PrintTo(const VtkCase& c, std::ostream* os) { *os << nameOf(c); }

class ConvertedVtkRead : public ::testing::TestWithParam<VtkCase> {};

TEST_P(ConvertedVtkRead, ReaderSeesGridAndFields) {
    const VtkCase& p = GetParam();
    TempDir dir;
    talven_test::BoxOptions o;
    o.mixed = true;
    talven_test::GridSpec grid = talven_test::makeBoxGrid(o);
    const std::vector<GridCell> cells = gridCells(grid);
    ASSERT_EQ(static_cast<int>(cells.size()), grid.cellCount());
    if (p.materials) {
        // Two volumes; face zones must not take the second cell zone's id.
        grid.materials.assign(cells.size(), 0);
        // Even cells get 1 and odd cells keep 0, so the volumes interleave: five cells give 1, 0,
        // 1, 0, 1.
        for (std::size_t k = 0; k < cells.size(); k += 2) grid.materials[k] = 1;
        grid.materialPlace = talven_test::MaterialPlace::AfterCells;
    }
    std::vector<std::string> keys;
    for (const FieldCase& f : kFields) keys.push_back(f.key);
    talven_test::SolutionSpec sol = talven_test::makeSolution(grid, keys);
    for (std::size_t i = 0; i < keys.size(); ++i)
        sol.fieldRecords[i] = talven_test::fieldRecord(kFields[i].key, kFields[i].descriptor);
    ASSERT_TRUE(talven_test::writeGrid(dir.file("g"), grid, p.input));
    ASSERT_TRUE(talven_test::writeSolution(dir.file("s"), sol, p.input));

    std::vector<std::string> argv = {TALVEN2FLUENT_PATH, "g", "s", "-out=out"};
    if (!p.binaryOutput) argv.push_back("-ascii");
    const ProcessResult conv = runProcess(argv, dir.path(), 60);
    ASSERT_EQ(conv.exitCode, 0) << conv.out << conv.err;

    VtkDump d;
    std::string problem;
    ASSERT_TRUE(readWithVtk(dir.file("out.cas"), d, problem)) << problem;

    EXPECT_EQ(d.blocks, p.materials ? 2 : 1);
    for (int n : d.blockPoints) EXPECT_EQ(n, grid.nodeCount());
    ASSERT_EQ(d.points.size(), grid.xyz.size());
    // Comparing index by index also checks that point order survives, which matching cells by node
    // number below depends on.
    for (std::size_t i = 0; i < grid.xyz.size(); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>(d.points[i]), static_cast<float>(grid.xyz[i])) << i;

    // Cells are looked up by their sorted nodes, so neither cell order nor the node order inside a
    // cell has to survive the conversion.
    std::map<std::vector<int>, int> cellOfNodes;
    for (std::size_t k = 0; k < cells.size(); ++k) {
        std::vector<int> key = cells[k].nodes;
        std::sort(key.begin(), key.end());
        cellOfNodes[key] = static_cast<int>(k);
    }
    ASSERT_EQ(d.cells.size(), cells.size());
    std::vector<int> seen(cells.size(), 0);
    std::vector<int> matched;  // grid cell of each VTK cell, in dump order
    double totalVolume = 0.0;
    for (const VtkCell& c : d.cells) {
        std::vector<int> key = c.ids;
        std::sort(key.begin(), key.end());
        const auto it = cellOfNodes.find(key);
        ASSERT_NE(it, cellOfNodes.end()) << "VTK cell with unknown nodes";
        const GridCell& g = cells[it->second];
        ++seen[it->second];
        matched.push_back(it->second);
        EXPECT_EQ(c.type, vtkTypeOf(g.type));
        // Wedges are expected with a negative volume from the reader, so their sign is flipped
        // before the check; the other kinds must be positive as they come.
        const double volume = g.type == 3 ? -c.volume : c.volume;
        EXPECT_GT(volume, 1e-9) << "cell " << it->second << " kind " << g.type;
        totalVolume += std::fabs(c.volume);
        if (p.materials) {
            EXPECT_EQ(c.block, grid.materials[it->second]);
        }
    }
    // A grid cell reported twice would leave another at 0, since the totals are already equal.
    for (int s : seen) EXPECT_EQ(s, 1);
    EXPECT_NEAR(totalVolume, o.nx * o.ny * o.nz, 1e-9);

    for (std::size_t f = 0; f < keys.size(); ++f) {
        const FieldCase& fc = kFields[f];
        // Runs on across the blocks of one field, because matched is in dump order: if block 0
        // holds 4 cells, block 1 starts at matched[4].
        std::size_t at = 0;
        for (int b = 0; b < d.blocks; ++b) {
            if (!fc.fluentName) continue;
            const auto arr = d.arrays.find({b, fc.fluentName});
            ASSERT_NE(arr, d.arrays.end()) << fc.fluentName << " in block " << b;
            ASSERT_EQ(arr->second.size(), static_cast<std::size_t>(d.blockCells[b]));
            for (double value : arr->second) {
                const GridCell& g = cells[matched[at++]];
                double mean = 0.0;
                // The expected cell value is the plain average of its node values: 1, 2, 3 and 6
                // on a tetrahedron give 3.
                for (int n : g.nodes) mean += talven_test::solutionValue(grid, static_cast<int>(f), n);
                mean /= static_cast<double>(g.nodes.size());
                // The tolerance is relative above 1 and absolute below: a mean of 500 allows 5e-5,
                // a mean of 0.01 allows 1e-7.
                EXPECT_NEAR(value, mean, 1e-7 * std::max(1.0, std::fabs(mean)))
                    << fc.fluentName << " block " << b;
            }
        }
    }
}

std::vector<VtkCase> allCases() {
    std::vector<VtkCase> v;
    for (Encoding e : talven_test::allEncodings())
        for (bool binary : {true, false}) v.push_back({e, binary, false});
    // Two volumes are tried once per output format, not with each encoding.
    v.push_back({Encoding::BinaryLittle, true, true});
    v.push_back({Encoding::Ascii, false, true});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Fluent, ConvertedVtkRead, ::testing::ValuesIn(allCases()), caseName);

}  // namespace

// Structure of our own case and data files: face sections, cell closure,
// zone numbering and periodic shadow pairs.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "FluentCheck.h"
#include "FluentVariableTable.h"
#include "ProcessRunner.h"
#include "TalvenWriter.h"

using namespace talven_test;

namespace {

// The order must match the table in nameOf, which is indexed by the enum value.
enum class Variant { Mixed, Periodic, PeriodicNoPeriod, Materials };

struct StructureCase {
    Variant variant;
    bool binary;
};

// Also used as the gtest parameter name, which must be unique and may hold only letters, digits
// and underscores.
std::string nameOf(const StructureCase& c) {
    static const char* const names[] = {"mixed", "periodic", "periodic_noperiod", "materials"};
    return std::string(names[static_cast<int>(c.variant)]) + (c.binary ? "_binary" : "_ascii");
}

std::string caseName(const ::testing::TestParamInfo<StructureCase>& info) {
    return nameOf(info.param);
}

void PrintTo(const StructureCase& c, std::ostream* os) { *os << nameOf(c); }

std::string joined(const std::vector<std::string>& v) {
    std::string s;
    for (const std::string& x : v) s += x + "\n";
    return s;
}

class StructureTest : public ::testing::TestWithParam<StructureCase> {};

// Writes a grid and a solution, runs the converter on them as a separate process, then parses both
// output files and compares them with the grid they came from.
TEST_P(StructureTest, CaseAndDataFilesHangTogether) {
    const StructureCase& p = GetParam();
    const bool periodic = p.variant == Variant::Periodic || p.variant == Variant::PeriodicNoPeriod;
    talven_test::BoxOptions o;
    o.mixed = true;
    o.periodicZ = periodic;
    talven_test::GridSpec grid = talven_test::makeBoxGrid(o);
    if (p.variant == Variant::Materials) {
        grid.materials.assign(grid.cellCount(), 0);
        // Every third cell, starting with the first, gets material 2 and the rest keep 0. With
        // zones at material plus 3, that gives cell zones 3 and 5.
        for (std::size_t k = 0; k < grid.materials.size(); k += 3) grid.materials[k] = 2;
        grid.materialPlace = talven_test::MaterialPlace::AfterCells;
    }
    TempDir dir;
    ASSERT_TRUE(talven_test::writeGrid(dir.file("g"), grid, talven_test::Encoding::BinaryBig));
    ASSERT_TRUE(talven_test::writeSolution(
        dir.file("s"), talven_test::makeSolution(grid, {"PRES", "XSFO", "YSFO", "ZSFO", "TEMP"}),
        talven_test::Encoding::BinaryBig));
    // File names are relative because the converter runs inside the temporary directory.
    std::vector<std::string> argv = {TALVEN2FLUENT_PATH, "g", "s", "-out=o"};
    if (!p.binary) argv.push_back("-ascii");
    if (p.variant == Variant::PeriodicNoPeriod) argv.push_back("-noperiod");
    const ProcessResult r = runProcess(argv, dir.path(), 60);
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    // The exit code alone is not enough here: a run that ends with 0 may still have printed an
    // error.
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;

    fluent_check::CaseContent c;
    std::string error;
    ASSERT_TRUE(fluent_check::parseCase(dir.file("o.cas"), c, error)) << error;
    EXPECT_EQ(c.declaredNodes, grid.nodeCount());
    EXPECT_EQ(c.declaredCells, grid.cellCount());

    // Periodic pairs of the grid, 0-based: node i with ibound -k pairs with node k - 1.
    std::vector<int> nodes, partners;
    for (std::size_t i = 0; i < grid.ibound.size(); ++i)
        if (grid.ibound[i] < 0) {
            // For example, ibound -5 at index 12 pairs node 12 with node 4.
            nodes.push_back(static_cast<int>(i));
            partners.push_back(-grid.ibound[i] - 1);
        }
    EXPECT_EQ(nodes.empty(), !periodic);
    // Both lists are empty for a grid without periodic nodes.
    const std::vector<std::string> problems = fluent_check::checkCaseStructure(c, nodes, partners);
    EXPECT_TRUE(problems.empty()) << joined(problems);

    std::set<int> cellZones, faceZones;
    for (const fluent_check::ZoneRange& z : c.cellZones) cellZones.insert(z.zone);
    for (const fluent_check::ZoneRange& z : c.faceZones) {
        // Cell and face zones share one range of numbers, so an id may not serve both.
        EXPECT_EQ(cellZones.count(z.zone), 0u) << "face zone " << z.zone << " is a cell zone id";
        faceZones.insert(z.zone);
    }
    EXPECT_EQ(cellZones, (p.variant == Variant::Materials ? std::set<int>{3, 5} : std::set<int>{3}));

    // z = 0 faces stay in their own zone, z = nz faces form the shadow side.
    int zminFaces = 0;
    // The id is the first of each three entries; the comparison adds 1 for each face with id 4000.
    for (std::size_t i = 0; i < grid.jbound.size(); i += 3) zminFaces += grid.jbound[i] == 4000;
    std::map<int, int> facesOfType;
    // Ranges include both ends: faces 9 to 12 are four faces. Several sections of one type add up.
    for (const fluent_check::ZoneRange& z : c.faceZones) facesOfType[z.type] += z.last - z.first + 1;
    if (p.variant == Variant::Periodic) {
        // shadowPairs maps a pair of zones, periodic side first and shadow side second, to their
        // face pairs. One entry means that all pairs lie between the same two zones.
        ASSERT_EQ(c.shadowPairs.size(), 1u);
        const auto& [zones, pairs] = *c.shadowPairs.begin();
        EXPECT_EQ(c.zoneTypes.at(zones.first), 12);
        EXPECT_EQ(c.zoneTypes.at(zones.second), 8);
        EXPECT_EQ(static_cast<int>(pairs.size()), zminFaces);
        EXPECT_EQ(facesOfType[12], zminFaces);
        EXPECT_EQ(facesOfType[8], zminFaces);
    } else {
        // Without periodicity, or with -noperiod, both z sides get type 7, so that type counts
        // twice the faces of one side.
        EXPECT_TRUE(c.shadowPairs.empty());
        EXPECT_EQ(facesOfType.count(12), 0u);
        EXPECT_EQ(facesOfType.count(8), 0u);
        EXPECT_EQ(facesOfType[7], 2 * zminFaces);
    }

    // One pressure section per cell zone over that zone's cells, and wall
    // shear values only on wall faces.
    fluent_check::DataContent d;
    ASSERT_TRUE(fluent_check::parseData(dir.file("o.dat"), d, error)) << error;
    EXPECT_EQ(d.cells, grid.cellCount());
    EXPECT_EQ(d.nodes, grid.nodeCount());
    EXPECT_EQ(d.faces, static_cast<int>(c.faces.size()));
    // The name tables must be filled before ids are looked up by name.
    fillFluentNameTables();
    const int pressure = getFluentVariableId("PRESSURE");
    const int shear = getFluentVariableId("WALL_SHEAR");
    std::map<int, int> pressureRows;
    for (const fluent_check::DataSection& s : d.data) {
        const int rows = s.last - s.first + 1;
        // A section stores its components row by row, so 10 faces with 3 shear components need 30
        // values.
        EXPECT_EQ(static_cast<int>(s.values.size()), rows * s.components);
        // Pressure sections of face zones are skipped; those of a cell zone are added up.
        if (s.variable == pressure && cellZones.count(s.zone)) pressureRows[s.zone] += rows;
        if (s.variable == shear) {
            EXPECT_EQ(s.components, 3);
            EXPECT_EQ(cellZones.count(s.zone), 0u);
        }
    }
    // A cell zone without pressure reads as 0 rows here and so fails the comparison.
    for (const fluent_check::ZoneRange& z : c.cellZones)
        EXPECT_EQ(pressureRows[z.zone], z.last - z.first + 1) << "cell zone " << z.zone;
}

// The -noperiod variant runs in binary only; the other variants run in both formats.
INSTANTIATE_TEST_SUITE_P(
    Files, StructureTest,
    ::testing::Values(StructureCase{Variant::Mixed, true}, StructureCase{Variant::Mixed, false},
                      StructureCase{Variant::Periodic, true}, StructureCase{Variant::Periodic, false},
                      StructureCase{Variant::PeriodicNoPeriod, true},
                      StructureCase{Variant::Materials, true},
                      StructureCase{Variant::Materials, false}),
    caseName);

}  // namespace

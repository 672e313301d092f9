/*
 * These tests write complete case and data files, read them back and compare them with values
 * computed directly from the mesh. The usual path is feedWriter, zone assignment, writeCase, the
 * data fields and endDat, after which fluent_check parses both files and examines the structure of
 * the case. Other tests compare the raw text or bytes, provoke write failures, or let VTK read the
 * result as an independent judge. Nodal fields are mostly linear in x, y and z, so the expected
 * cell and face values are easy to derive. The name tables have to be filled before fields are
 * added by name.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "FLUENTWriter.h"
#include "FluentCellTypes.h"
#include "FluentCheck.h"
#include "FluentVariableTable.h"
#include "MixedMesh.h"
#include "VtkRead.h"

namespace {

// Gives a + b*x + c*y + d*z at each node, in node order.
std::vector<double> nodeField(const TestMesh& m, double a, double b, double c, double d) {
    std::vector<double> v(static_cast<std::size_t>(m.nodeCount()));
    for (int i = 0; i < m.nodeCount(); ++i) v[i] = a + b * m.xyz[3 * i] + c * m.xyz[3 * i + 1] + d * m.xyz[3 * i + 2];
    return v;
}

// Only the first nodeCount entries of a cell are real nodes; averaging the padding as well would
// pull in node 0.
std::vector<double> cellMeans(const TestMesh& m, const std::vector<double>& nodes) {
    std::vector<double> out;
    for (const TestCell& c : m.cells) {
        const int n = fluentCellShape(c.type)->nodeCount;
        double s = 0;
        for (int k = 0; k < n; ++k) s += nodes[c.nodes[k]];
        out.push_back(s / n);
    }
    return out;
}

struct Written {
    std::string cas, dat;
};

// Case and data file of a mesh with zones and three fields.
Written writeMesh(const TestMesh& m, bool binary, const std::vector<int>& offsets = {}, bool msh = false) {
    // addDataField looks fields up by name, so the tables are filled first.
    fillFluentNameTables();
    // The two encodings get different names, so a test can hold both at once.
    Written out{scratchPath(binary ? "bin.cas" : "asc.cas"), ""};
    FLUENTWriter w(nullptr);
    feedWriter(w, m, offsets);
    // Sorting renumbers the cells, and faces refer to cells by number, so it is done before the
    // boundary zones are set on the faces.
    if (!offsets.empty()) w.sortCellsByZone();
    assignBoundaryZones(w, m);
    EXPECT_EQ(w.writeCase(out.cas, binary, msh), 0) << w.errorText();
    // The writer derives this path from the case path, so it is read after writeCase.
    out.dat = w.dataPath();
    EXPECT_EQ(w.beginDat(), 0);
    const std::vector<double> p = nodeField(m, 100, 1, 2, 3);
    const std::vector<double> u = nodeField(m, 0, 1, 0, 0);
    EXPECT_EQ(w.addDataField("PRESSURE", false, p.data()), 0);
    EXPECT_EQ(w.addDataField("X_VELOCITY", false, u.data()), 0);
    // The components of a vector must arrive as X, Y, Z. X and Y share one field while Z gets
    // another, so a Z value landing in the wrong place shows up.
    EXPECT_EQ(w.addDataField("WALL_SHEARX", true, u.data()), 0);
    EXPECT_EQ(w.addDataField("WALL_SHEARY", true, u.data()), 0);
    EXPECT_EQ(w.addDataField("WALL_SHEARZ", true, p.data()), 0);
    EXPECT_EQ(w.endDat(), 0) << w.errorText();
    return out;
}

// Returns the first section for this variable and zone, or null if there is none. The pointer
// refers into d and is valid only as long as d is unchanged.
const fluent_check::DataSection* findData(const fluent_check::DataContent& d, int variable, int zone) {
    for (const auto& s : d.data)
        if (s.variable == variable && s.zone == zone) return &s;
    return nullptr;
}

struct FileCase {
    int mesh;  // 0 mixed, 1 tetrahedra box, 2 hexahedra box
    bool binary;
};

TestMesh meshOf(int which) {
    return which == 0 ? makeMixedMesh() : which == 1 ? makeBoxMesh(3, 2, 2, true) : makeBoxMesh(2, 2, 3, false);
}

class WrittenFilesTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(WrittenFilesTest, CaseIsStructurallySoundAndDataHoldsCellMeans) {
    const TestMesh m = meshOf(GetParam().mesh);
    const Written files = writeMesh(m, GetParam().binary);
    fluent_check::CaseContent c;
    std::string error;
    ASSERT_TRUE(fluent_check::parseCase(files.cas, c, error)) << error;
    // Comparing with an empty list, instead of testing empty(), makes a failure print the problems
    // found.
    EXPECT_EQ(fluent_check::checkCaseStructure(c), std::vector<std::string>());
    EXPECT_EQ(c.declaredNodes, m.nodeCount());
    EXPECT_EQ(c.declaredCells, static_cast<int>(m.cells.size()));
    // The big-endian mark is expected for the text files as well as the binary ones.
    EXPECT_EQ(c.bigEndian, 1);
    EXPECT_EQ(c.dimension, 3);
    for (std::size_t i = 0; i < m.cells.size(); ++i) {
        EXPECT_EQ(c.cellType[i], m.cells[i].type);
        // Without zone offsets all cells are in zone 3.
        EXPECT_EQ(c.cellZone[i], 3);
    }
    // Exact equality holds for text too, because coordinates are printed with 17 significant
    // digits, enough to restore a double.
    for (std::size_t i = 0; i < m.xyz.size(); ++i) EXPECT_EQ(c.xyz[i], m.xyz[i]);
    EXPECT_EQ(c.zoneTypes.at(2), 2);
    EXPECT_EQ(c.zoneTypes.at(4), 4);
    EXPECT_EQ(c.zoneTypes.at(5), 3);

    fluent_check::DataContent d;
    ASSERT_TRUE(fluent_check::parseData(files.dat, d, error)) << error;
    EXPECT_EQ(d.cells, c.declaredCells);
    EXPECT_EQ(d.faces, c.declaredFaces);
    EXPECT_EQ(d.nodes, c.declaredNodes);
    const std::vector<double> means = cellMeans(m, nodeField(m, 100, 1, 2, 3));
    // Pressure is variable 1, and zone 3 holds the cells.
    const fluent_check::DataSection* pressure = findData(d, 1, 3);
    ASSERT_NE(pressure, nullptr);
    // Binary sections of double values have the id 3300, text sections 300.
    EXPECT_EQ(pressure->sectionId, GetParam().binary ? 3300 : 300);
    ASSERT_EQ(pressure->values.size(), means.size());
    // The text form has only nine significant digits, hence a relative tolerance. The means are at
    // least 100, so it cannot shrink to zero.
    for (std::size_t i = 0; i < means.size(); ++i) EXPECT_NEAR(pressure->values[i], means[i], 1e-7 * means[i]);
    // Face values: one cell's value, or the mean of two, in single precision.
    for (const auto& zone : c.faceZones) {
        const fluent_check::DataSection* s = findData(d, 1, zone.zone);
        ASSERT_NE(s, nullptr) << zone.zone;
        // A data section must cover exactly the faces that the case file gives to this zone.
        EXPECT_EQ(s->first, zone.first);
        EXPECT_EQ(s->last, zone.last);
        for (int i = zone.first; i <= zone.last; ++i) {
            const auto& f = c.faces[static_cast<std::size_t>(i - 1)];
            const float a = static_cast<float>(means[static_cast<std::size_t>(f.cellA - 1)]);
            // Cells are numbered from 1 and cellB is 0 on the boundary. The values are narrowed to
            // float before they are averaged; cell means of 102 and 104 give 103 on their common
            // face.
            const float want = f.cellB == 0 ? a : (a + static_cast<float>(means[static_cast<std::size_t>(f.cellB - 1)])) / 2.0f;
            EXPECT_NEAR(s->values[static_cast<std::size_t>(i - zone.first)], want, 1e-6 * std::fabs(want));
        }
    }
    // Wall shear: three components on faces only, under the vector's id.
    EXPECT_EQ(findData(d, 19, 3), nullptr);
    const fluent_check::DataSection* shear = findData(d, 19, 5);
    ASSERT_NE(shear, nullptr);
    EXPECT_EQ(shear->components, 3);
    // Its cells take the mean over their wall nodes (faces of type 3 zones);
    // a face value, in single precision, is then scaled by minus the face area.
    std::vector<char> wallNode(static_cast<std::size_t>(m.nodeCount()) + 1, 0);
    // The flags are indexed by one-based node id, which is why the vector has one entry more than
    // there are nodes.
    for (const auto& f : c.faces)
        if (c.zoneTypes.at(f.zone) == 3)
            for (int k = 0; k < f.nodeCount; ++k) wallNode[static_cast<std::size_t>(f.nodes[k])] = 1;
    // Same fields, in the same order, as the three shear components in writeMesh.
    const std::vector<double> fields[3] = {nodeField(m, 0, 1, 0, 0), nodeField(m, 0, 1, 0, 0),
                                           nodeField(m, 100, 1, 2, 3)};
    // Repeats the wall average for one cell, numbered from 1. A hexahedron with four wall nodes is
    // averaged over those four and not over eight; a cell that touches no wall gives 0.
    const auto wallMean = [&](int cell, const std::vector<double>& v) {
        const TestCell& tc = m.cells[static_cast<std::size_t>(cell - 1)];
        double sum = 0;
        int used = 0;
        // The mesh counts nodes from 0 and the flags from 1, hence the plus 1.
        for (int k = 0; k < fluentCellShape(tc.type)->nodeCount; ++k)
            if (wallNode[static_cast<std::size_t>(tc.nodes[k]) + 1]) {
                sum += v[static_cast<std::size_t>(tc.nodes[k])];
                ++used;
            }
        return used ? sum / used : 0.0;
    };
    const auto point = [&](int id, int k) { return c.xyz[static_cast<std::size_t>(id - 1) * 3 + k]; };
    // Half the length of the cross product of the two edges that start at the third node.
    const auto triangleArea = [&](int a, int b, int cc) {
        double u[3], w[3];
        for (int k = 0; k < 3; ++k) {
            u[k] = point(a, k) - point(cc, k);
            w[k] = point(b, k) - point(cc, k);
        }
        const double x = u[1] * w[2] - u[2] * w[1], y = u[2] * w[0] - u[0] * w[2], z = u[0] * w[1] - u[1] * w[0];
        return 0.5 * std::sqrt(x * x + y * y + z * z);
    };
    for (const auto& zone : c.faceZones) {
        const fluent_check::DataSection* s = findData(d, 19, zone.zone);
        ASSERT_NE(s, nullptr) << zone.zone;
        // Three values for each face, stored together.
        ASSERT_EQ(s->values.size(), static_cast<std::size_t>(3 * (zone.last - zone.first + 1)));
        for (int i = zone.first; i <= zone.last; ++i) {
            const auto& f = c.faces[static_cast<std::size_t>(i - 1)];
            double area = triangleArea(f.nodes[0], f.nodes[1], f.nodes[2]);
            // A quadrilateral is split along the diagonal from node 0 to node 2, and the two
            // triangle areas are added.
            if (f.nodeCount == 4) area += triangleArea(f.nodes[0], f.nodes[3], f.nodes[2]);
            for (int k = 0; k < 3; ++k) {
                // The order of rounding follows the file: each cell value is narrowed to float,
                // the two are averaged, and the product with the area is narrowed again. A mean of
                // 2 on a face of area 0.5 becomes -1.
                float value = static_cast<float>(wallMean(f.cellA, fields[k]));
                if (f.cellB != 0) value = (value + static_cast<float>(wallMean(f.cellB, fields[k]))) / 2.0f;
                const double want = static_cast<float>(value * -area);
                // The absolute part keeps the tolerance above zero for faces whose expected value
                // is 0, such as the x component on the plane x = 0.
                EXPECT_NEAR(s->values[static_cast<std::size_t>(3 * (i - zone.first) + k)], want,
                            1e-6 * std::fabs(want) + 1e-12)
                    << "face " << i << " component " << k;
            }
        }
    }
    ASSERT_NE(findData(d, 111, 3), nullptr);
    for (const auto& s : d.sections)
        if (s.binary) {
            // Three blanks stand between the word Section and the id.
            EXPECT_EQ(s.trailer, "End of Binary Section   " + std::to_string(s.id) + ")");
        }
}

// Each pair names a mesh and whether the files are binary.
INSTANTIATE_TEST_SUITE_P(Meshes, WrittenFilesTest,
                         ::testing::Values(FileCase{0, false}, FileCase{0, true}, FileCase{1, false},
                                           FileCase{1, true}, FileCase{2, true}));

TEST(WrittenFiles, BinaryAndAsciiHoldTheSameContent) {
    const TestMesh m = makeMixedMesh();
    const Written a = writeMesh(m, false), b = writeMesh(m, true);
    fluent_check::CaseContent ca, cb;
    std::string error;
    ASSERT_TRUE(fluent_check::parseCase(a.cas, ca, error)) << error;
    ASSERT_TRUE(fluent_check::parseCase(b.cas, cb, error)) << error;
    // No tolerance is needed here, since the printed coordinates restore the same doubles.
    EXPECT_EQ(ca.xyz, cb.xyz);
    EXPECT_EQ(ca.cellType, cb.cellType);
    ASSERT_EQ(ca.faces.size(), cb.faces.size());
    for (std::size_t i = 0; i < ca.faces.size(); ++i) {
        EXPECT_EQ(ca.faces[i].nodeCount, cb.faces[i].nodeCount);
        // All four slots are compared, so the filler of a triangle has to agree in both encodings
        // too.
        for (int k = 0; k < 4; ++k) EXPECT_EQ(ca.faces[i].nodes[k], cb.faces[i].nodes[k]);
        EXPECT_EQ(ca.faces[i].cellA, cb.faces[i].cellA);
        EXPECT_EQ(ca.faces[i].cellB, cb.faces[i].cellB);
        EXPECT_EQ(ca.faces[i].zone, cb.faces[i].zone);
    }
    EXPECT_EQ(ca.zoneTypes, cb.zoneTypes);
    fluent_check::DataContent da, db;
    ASSERT_TRUE(fluent_check::parseData(a.dat, da, error)) << error;
    ASSERT_TRUE(fluent_check::parseData(b.dat, db, error)) << error;
    ASSERT_EQ(da.data.size(), db.data.size());
    for (std::size_t i = 0; i < da.data.size(); ++i) {
        EXPECT_EQ(da.data[i].variable, db.data[i].variable);
        EXPECT_EQ(da.data[i].zone, db.data[i].zone);
        ASSERT_EQ(da.data[i].values.size(), db.data[i].values.size());
        // Text values carry nine significant digits, so they may differ by about 5e-9 of their
        // size. The tiny constant keeps the tolerance positive where the value is 0.
        for (std::size_t k = 0; k < da.data[i].values.size(); ++k)
            EXPECT_NEAR(da.data[i].values[k], db.data[i].values[k], 1e-8 * std::fabs(db.data[i].values[k]) + 1e-300);
    }
}

TEST(WrittenFiles, AsciiLayoutOfOwnHeaderAndSections) {
    const TestMesh m = makeBoxMesh(2, 1, 1, true);  // 12 tetrahedra
    const Written files = writeMesh(m, false);
    const std::string text = readFile(files.cas);
    // An rfind limited to position 0 tests whether the text starts with this string. Counts in the
    // case file are hexadecimal: the 3 * 2 * 2 = 12 nodes appear as c.
    EXPECT_EQ(text.rfind("(0 \"Generated with QVR FLUENTWriter - v2.0\")\n\n"
                         "(0 \"Machine config - this case file is a binary big-endian\")\n"
                         "(4 (32 1 0 1 2 4 4 4 8 4 4))\n\n(0 \"Dimension\")\n(2 3)\n\n(0 \"Grid:\")\n\n(12 (0 1 c 0))\n",
                         0),
              0u);
    // All cells have type 2, so the type stands in the header and no list of types follows.
    EXPECT_NE(text.find("(12 (3 1 c 1 2))\n\n"), std::string::npos);
    EXPECT_NE(text.find("(10 (1 1 c 1 3)\n(\n 0.0000000000000000e+00 0.0000000000000000e+00 0.0000000000000000e+00\n"),
              std::string::npos);
    EXPECT_NE(text.find("(13 (2 1 "), std::string::npos);
    // The last node row is closed on the same line, without a line break before the brackets.
    EXPECT_NE(text.find(" 2.0000000000000000e+00 1.0000000000000000e+00 1.0000000000000000e+00))\n\n"),
              std::string::npos);
    const std::string data = readFile(files.dat);
    EXPECT_EQ(data.rfind("(0 \"Generated with QVR FLUENTWriter - v2011R1.2\")\n\n", 0), 0u);
    // Unlike the case file, the data file writes its counts in decimal: 12 here, not c.
    EXPECT_NE(data.find("(0 \"Grid size:\")\n(33 (12 "), std::string::npos);
    EXPECT_NE(data.find("(300 (1 3 1 0 0 1 12)\n("), std::string::npos);
}

TEST(WrittenFiles, MixedCellSectionListsEachType) {
    const TestMesh m = makeMixedMesh();
    const std::string ascii = readFile(writeMesh(m, false).cas);
    // A type of 0 in the header announces a list with one type per cell. The eleven cells (b in
    // hexadecimal) are one hexahedron, six pyramids, two wedges and two tetrahedra.
    EXPECT_NE(ascii.find("(12 (3 1 b 1 0)(\n4 5 5 5 5 5 5 6 6 2 2 ))\n\n"), std::string::npos);
    const std::string binary = readFile(writeMesh(m, true).cas);
    const std::size_t at = binary.find("(3012 (3 1 b 1 0)\n(");
    ASSERT_NE(at, std::string::npos);
    // The header searched for is 19 characters long, and after it come eleven words of 4 bytes, 44
    // in all.
    const std::string body = binary.substr(at + 19, 11 * 4);
    // The explicit length 8 is needed because the expected string contains zero bytes. It holds
    // the first two types, 4 and 5.
    EXPECT_EQ(body.substr(0, 8), std::string("\0\0\0\4\0\0\0\5", 8));  // big-endian words
    // The trailer starts right after the 44 bytes and is 31 characters long, counting the closing
    // bracket and the line break before it.
    EXPECT_EQ(binary.substr(at + 19 + 44, 31), ")\nEnd of Binary Section   3012)");
}

TEST(WrittenFiles, MaterialZonesGetOneCellSectionEach) {
    const TestMesh m = makeBoxMesh(4, 1, 1, false);
    // The offsets put the cells into zones 4, 3, 4, 3; writeMesh then sorts them, so each zone
    // becomes one unbroken range.
    const Written files = writeMesh(m, true, {1, 0, 1, 0});
    fluent_check::CaseContent c;
    std::string error;
    ASSERT_TRUE(fluent_check::parseCase(files.cas, c, error)) << error;
    EXPECT_EQ(fluent_check::checkCaseStructure(c), std::vector<std::string>());
    ASSERT_EQ(c.cellZones.size(), 2u);
    EXPECT_EQ(c.cellZones[0].zone, 3);
    EXPECT_EQ(c.cellZones[0].first, 1);
    EXPECT_EQ(c.cellZones[0].last, 2);
    EXPECT_EQ(c.cellZones[1].zone, 4);
    EXPECT_EQ(c.cellZones[1].first, 3);
    EXPECT_EQ(c.cellZones[1].last, 4);
    fluent_check::DataContent d;
    ASSERT_TRUE(fluent_check::parseData(files.dat, d, error)) << error;
    const auto* z3 = findData(d, 1, 3);
    const auto* z4 = findData(d, 1, 4);
    ASSERT_NE(z3, nullptr);
    ASSERT_NE(z4, nullptr);
    EXPECT_EQ(z3->first, 1);
    EXPECT_EQ(z3->last, 2);
    EXPECT_EQ(z4->first, 3);
    EXPECT_EQ(z4->last, 4);
    // Cells 1 and 2 are the grid's cells 2 and 4 (x from 1 to 2 and 3 to 4).
    EXPECT_NEAR(z3->values[0], 100 + 1.5 + 1 + 1.5, 1e-12);
    // The grid's fourth cell has its centre at x = 3.5, y = 0.5, z = 0.5, so 100 + x + 2y + 3z
    // gives 100 + 3.5 + 1 + 1.5 = 106.
    EXPECT_NEAR(z3->values[1], 100 + 3.5 + 1 + 1.5, 1e-12);
}

TEST(WrittenFiles, MshZoneNames) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    fillFluentNameTables();
    const std::string path = scratchPath("msh.cas");
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    assignBoundaryZones(w, m);
    // These zones receive a type but no faces, and they still have to appear in the list of names.
    w.setZoneType(6, 8);
    w.setZoneType(8, 3);
    w.setZoneType(9, 14);
    w.setZoneType(10, 99);
    ASSERT_EQ(w.writeCase(path, false, true), 0);
    ASSERT_EQ(w.endDat(), 0);
    const std::string text = readFile(path);
    const std::size_t at = text.find("(0 \"Zones:\")\n");
    ASSERT_NE(at, std::string::npos);
    // The second wall is numbered wall.1, whereas periodic and porous-jump names end in the zone
    // id. Type 99 has no name, so zone 10 becomes bc.99 after its type and not its id. The
    // interior line comes last.
    EXPECT_EQ(text.substr(at),
              "(0 \"Zones:\")\n(45 (2 fluid fluid)())\n(45 (4 velocity-inlet velocity_inlet)())\n"
              "(45 (5 wall wall)())\n(45 (6 periodic.6 periodic.6)())\n(45 (8 wall wall.1)())\n"
              "(45 (9 porous-jump.9 porous-jump.9)())\n(45 (10 bc.99 bc.99)())\n"
              "(45 (3 interior default-interior)())\n");
    fluent_check::CaseContent c;
    std::string error;
    ASSERT_TRUE(fluent_check::parseCase(path, c, error)) << error;
    EXPECT_EQ(fluent_check::checkCaseStructure(c), std::vector<std::string>());
    EXPECT_EQ(c.zoneNames.at(8), std::make_pair(std::string("wall"), std::string("wall.1")));
}

TEST(WrittenFiles, DataPathFollowsTheCasePath) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    const std::string dir = scratchPath("paths");
    // The names below include a bare ".cas", so they get a directory of their own.
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    // Only a final ".cas" is replaced by ".dat"; any other name has ".dat" appended. So x.cas.cas
    // loses just its last ending, a.cas.b keeps the one in the middle, and cas without a dot
    // counts as a plain name.
    const std::pair<std::string, std::string> cases[] = {
        {"out.cas", "out.dat"},           {"a.cas.b", "a.cas.b.dat"},     {"abc", "abc.dat"},
        {"my.case.v2.cas", "my.case.v2.dat"}, {"x.cas.cas", "x.cas.dat"}, {"cas", "cas.dat"},
        {".cas", ".dat"}};
    for (const auto& c : cases) {
        FLUENTWriter w(nullptr);
        feedWriter(w, m);
        ASSERT_EQ(w.writeCase(dir + "/" + c.first, true, false), 0);
        EXPECT_EQ(w.dataPath(), dir + "/" + c.second);
    }
}

TEST(WrittenFiles, VectorFieldsNeedTheirComponentsInOrder) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    fillFluentNameTables();
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    assignBoundaryZones(w, m);
    ASSERT_EQ(w.writeCase(scratchPath("order.cas"), true, false), 0);
    const std::vector<double> v(static_cast<std::size_t>(m.nodeCount()), 1.0);
    testing::internal::CaptureStdout();
    // Y arrives without a preceding X and is refused; the result 1 and the printed line are the
    // only signs of it.
    EXPECT_EQ(w.addDataField("WALL_SHEARY", true, v.data()), 1);
    EXPECT_EQ(w.addDataField("NO_SUCH_FIELD", false, v.data()), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "FLUENTWriter - Wrong order for multi-dimensioned fluent datasets: WALL_SHEARY\n"
              "FLUENTWriter - Unable to find FLUENT Datatype for: NO_SUCH_FIELD\n");
    // The refusals above must leave nothing behind: a vector started from X is accepted in full.
    EXPECT_EQ(w.addDataField("WALL_SHEARX", true, v.data()), 0);
    EXPECT_EQ(w.addDataField("WALL_SHEARY", true, v.data()), 0);
    EXPECT_EQ(w.addDataField("WALL_SHEARZ", true, v.data()), 0);
    // A second Z after a full vector has no pending components.
    testing::internal::CaptureStdout();
    EXPECT_EQ(w.addDataField("WALL_SHEARZ", true, v.data()), 1);
    // Ends the capture; the text itself is not compared here.
    testing::internal::GetCapturedStdout();
    // Refused fields do not make the data file fail.
    EXPECT_EQ(w.endDat(), 0);
}

TEST(WrittenFiles, TetrahedronCellValueIsNodeMean) {
    const TestMesh m = makeTetMesh();
    fillFluentNameTables();
    const std::string path = scratchPath("tet.cas");
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    assignBoundaryZones(w, m);
    ASSERT_EQ(w.writeCase(path, false, false), 0);
    const std::vector<double> v = {1, 2, 3, 6};
    // The four node values average to (1 + 2 + 3 + 6) / 4 = 3. There is no beginDat call before
    // this one, and the field still has to reach the file.
    ASSERT_EQ(w.addDataField("TEMPERATURE", false, v.data()), 0);
    ASSERT_EQ(w.endDat(), 0);
    // The header names variable 3 in zone 3 with one component, for cells 1 to 1.
    EXPECT_NE(readFile(w.dataPath()).find("(300 (3 3 1 0 0 1 1)\n(3.00000000e+00 \n))\n\n"), std::string::npos);
}

TEST(WriteFailures, UncreatableCaseFileFails) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    // The parent directories do not exist, so the file cannot be opened, and the message must name
    // the path.
    const std::string path = scratchPath("no/such/dir/x.cas");
    EXPECT_EQ(w.writeCase(path, true, false), FLUENTWriter::kStatusFailed);
    EXPECT_NE(w.errorText().find(path), std::string::npos);
}

TEST(WriteFailures, FullDeviceFails) {
    // This Linux device can be opened, but writes to it fail as on a full disk. Systems without it
    // skip the test.
    if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // The larger box, 4 * 4 * 4 * 6 = 384 tetrahedra, produces plenty of output before the file is
    // closed.
    const TestMesh m = makeBoxMesh(4, 4, 4, true);
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    EXPECT_EQ(w.writeCase("/dev/full", false, false), FLUENTWriter::kStatusFailed);
    EXPECT_NE(w.errorText().find("Error writing case file"), std::string::npos);
}

TEST(WriteFailures, UncreatableDataFileFails) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    fillFluentNameTables();
    const std::string base = scratchPath("dat_blocked");
    // The case file can still be created, so the failure is confined to the data file.
    ASSERT_EQ(mkdir((base + ".dat").c_str(), 0700), 0);  // a directory where the data file goes
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    assignBoundaryZones(w, m);
    ASSERT_EQ(w.writeCase(base + ".cas", true, false), 0);
    // Opening fails here already. Later calls must keep reporting it: addDataField with its own
    // status, and endDat again with the general one.
    EXPECT_EQ(w.beginDat(), FLUENTWriter::kStatusFailed);
    const std::vector<double> v(static_cast<std::size_t>(m.nodeCount()), 1.0);
    EXPECT_EQ(w.addDataField("PRESSURE", false, v.data()), FLUENTWriter::kStatusWriteFailed);
    EXPECT_NE(w.errorText().find(base + ".dat"), std::string::npos);
    EXPECT_EQ(w.endDat(), FLUENTWriter::kStatusFailed);
}

TEST(WriteFailures, EmptyMeshIsRefusedWithoutAFile) {
    FLUENTWriter w(nullptr);
    w.setNodeCount(0);
    w.setCellCount(0);
    const std::string path = scratchPath("empty.cas");
    EXPECT_EQ(w.writeCase(path, true, false), FLUENTWriter::kStatusFailed);
    EXPECT_FALSE(w.errorText().empty());
    // A refused mesh must not leave an empty file behind.
    EXPECT_NE(access(path.c_str(), F_OK), 0);
}

TEST(PeriodicFiles, ShadowSectionsPairMappedFaces) {
    const TestMesh m = makeBoxMesh(2, 2, 2, true);
    for (bool binary : {false, true}) {
        // The pairing changes zone types and stores pairs in the writer, so each encoding starts
        // with a new one.
        FLUENTWriter w(nullptr);
        feedWriter(w, m);
        w.setZoneType(2, 2);
        w.setZoneType(5, 3);
        w.setZoneType(6, 12);
        w.setZoneType(7, 12);
        std::vector<int> bottom, top;
        for (int i = 0; i < m.nodeCount(); ++i)
            if (m.xyz[3 * i + 2] == 0) {
                bottom.push_back(i);
                // A layer has 3 * 3 = 9 nodes, and two layers lie between z = 0 and z = 2. Node 4,
                // for example, is paired with node 22.
                top.push_back(i + 2 * 9);  // the same (x, y) two layers up
            }
        const auto faces = w.faces();  // a copy: zones are set while it is read
        for (const auto& f : faces) {
            if (f.cell0 != 0) continue;
            int low = 0, high = 0;
            for (int k = 0; k < f.nodeCount; ++k) {
                // Counts the nodes on each of the two planes. A face belongs to a plane only if
                // all its nodes lie there, since side faces touch the planes as well.
                low += m.xyz[3 * (f.nodes[k] - 1) + 2] == 0;
                high += m.xyz[3 * (f.nodes[k] - 1) + 2] == 2;
            }
            FaceKey key = f.nodeCount == 3 ? makeFaceKey3(f.nodes[0], f.nodes[1], f.nodes[2])
                                           : makeFaceKey4(f.nodes[0], f.nodes[1], f.nodes[2], f.nodes[3]);
            // The ids come from face records and are one-based already, so the shift is 0.
            w.setFaceZoneId(key, low == f.nodeCount ? 6 : high == f.nodeCount ? 7 : 5, 0);
        }
        // The pairs must exist before the case is written, as the file stores them.
        ASSERT_EQ(w.computePeriodicityShadowFaces(bottom, top), 0);
        const std::string path = scratchPath("periodic.cas");
        ASSERT_EQ(w.writeCase(path, binary, false), 0);
        ASSERT_EQ(w.endDat(), 0);
        fluent_check::CaseContent c;
        std::string error;
        ASSERT_TRUE(fluent_check::parseCase(path, c, error)) << error;
        // The node lists let the check confirm that paired faces really are images of each other,
        // in addition to the general structure.
        EXPECT_EQ(fluent_check::checkCaseStructure(c, bottom, top), std::vector<std::string>());
        ASSERT_EQ(c.shadowPairs.size(), 1u);
        // The bottom has 2 * 2 squares, each split into two triangles.
        EXPECT_EQ(c.shadowPairs.begin()->second.size(), 8u);
        EXPECT_EQ(c.zoneTypes.at(7), 8);
        // A wrong node pairing is caught by the check.
        std::vector<int> wrong = top;
        // This exchanges the images of a corner node and of the middle node of the layer, so the
        // faces stored in the file no longer fit the lists.
        std::swap(wrong[0], wrong[4]);
        EXPECT_FALSE(fluent_check::checkCaseStructure(c, bottom, wrong).empty());
    }
}

// Damages content that passed the check, one defect at a time, to show that an empty list of
// problems means something.
TEST(CheckSelfTest, DetectsBrokenFiles) {
    const TestMesh m = makeMixedMesh();
    const Written files = writeMesh(m, false);
    std::string text = readFile(files.cas);
    // Drop the last face row's second cell from an interior face: turn "a b" into "a 0".
    fluent_check::CaseContent c;
    std::string error;
    ASSERT_TRUE(fluent_check::parseCase(files.cas, c, error)) << error;
    // Without a clean start, the reports expected below would prove nothing.
    ASSERT_TRUE(fluent_check::checkCaseStructure(c).empty());
    fluent_check::CaseContent broken = c;
    for (auto& f : broken.faces)
        if (f.cellB != 0) {
            f.cellB = 0;
            break;
        }
    EXPECT_FALSE(fluent_check::checkCaseStructure(broken).empty());
    // Each defect starts again from the intact copy, so no report can come from the one before.
    broken = c;
    // The face keeps its nodes, but exchanging two neighbours turns its orientation around.
    std::swap(broken.faces[0].nodes[0], broken.faces[0].nodes[1]);
    EXPECT_FALSE(fluent_check::checkCaseStructure(broken).empty());
    broken = c;
    // The faces of the last zone remain in the list while the section that covers them is gone.
    broken.faceZones.pop_back();
    EXPECT_FALSE(fluent_check::checkCaseStructure(broken).empty());
    // A one-blank trailer is reported.
    const Written bin = writeMesh(m, true);
    std::string b = readFile(bin.cas);
    const std::size_t at = b.find("End of Binary Section   3013)");
    ASSERT_NE(at, std::string::npos);
    // The text replaced has 29 characters: 21 for the words, 3 blanks, 4 digits and the bracket.
    b.replace(at, 29, "End of Binary Section 3013)");
    const std::string path = scratchPath("onespace.cas");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is parsed.
    std::ofstream(path, std::ios::binary) << b;
    // Parsing still succeeds; the trailer is judged only by the structure check.
    ASSERT_TRUE(fluent_check::parseCase(path, c, error)) << error;
    EXPECT_FALSE(fluent_check::checkCaseStructure(c).empty());
    (void)text;
}

}  // namespace

namespace {

// The parameter chooses binary files (true) or text files (false).
class VtkReadTest : public ::testing::TestWithParam<bool> {};

TEST_P(VtkReadTest, SeesNodesCellsVolumesAndCellMeans) {
    // VTK is optional on the machine running the tests, so its absence skips the test instead of
    // failing it.
    if (!vtkAvailable()) GTEST_SKIP() << "python3-vtk9 not available";
    const TestMesh m = makeMixedMesh();
    const Written files = writeMesh(m, GetParam());
    VtkDump d;
    std::string problem;
    ASSERT_TRUE(readWithVtk(files.cas, d, problem)) << problem;
    // All cells are in one zone, so VTK must build a single block.
    ASSERT_EQ(d.blocks, 1);
    ASSERT_EQ(d.points.size(), m.xyz.size());
    for (std::size_t i = 0; i < m.xyz.size(); ++i) EXPECT_NEAR(d.points[i], m.xyz[i], 1e-6);
    // Maps Fluent cell types to VTK's: tetrahedron 2 to 10, hexahedron 4 to 12, pyramid 5 to 14,
    // wedge 6 to 13.
    const std::map<int, int> vtkType = {{2, 10}, {4, 12}, {5, 14}, {6, 13}};
    ASSERT_EQ(d.cells.size(), m.cells.size());
    fluent_check::CaseContent c;
    std::string error;
    ASSERT_TRUE(fluent_check::parseCase(files.cas, c, error)) << error;
    for (std::size_t i = 0; i < m.cells.size(); ++i) {
        EXPECT_EQ(d.cells[i].type, vtkType.at(m.cells[i].type)) << i;
        const double volume = fluent_check::cellVolume(c, static_cast<int>(i));
        EXPECT_GT(volume, 0.0);
        // The sign is dropped because a wedge may come out negative in VTK; the test below checks
        // it for the other types.
        EXPECT_NEAR(std::fabs(d.cells[i].volume), volume, 1e-6) << i;
        // VTK builds wedges with the opposite orientation.
        if (m.cells[i].type != 6) {
            EXPECT_GT(d.cells[i].volume, 0.0) << i;
        }
    }
    const std::vector<double> means = cellMeans(m, nodeField(m, 100, 1, 2, 3));
    // The array has to exist before at() is used, which would otherwise throw.
    ASSERT_EQ(d.arrays.count({0, "PRESSURE"}), 1u);
    const std::vector<double>& p = d.arrays.at({0, "PRESSURE"});
    ASSERT_EQ(p.size(), means.size());
    for (std::size_t i = 0; i < means.size(); ++i) EXPECT_NEAR(p[i], means[i], 1e-5 * means[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Encodings, VtkReadTest, ::testing::Values(false, true));

}  // namespace

namespace {

// Faces between two cells normally cannot be found by key, so the porous face has to be announced
// to the writer before it can be moved to its zone.
TEST(PorousJumpFiles, InteriorFacesOfAPorousZoneKeepBothCells) {
    const TestMesh m = makeBoxMesh(2, 1, 1, false);
    for (bool binary : {false, true}) {
        FLUENTWriter w(nullptr);
        feedWriter(w, m);
        // The face between the two hexahedra (0-based ids 1 4 7 10), as 1-based keys.
        w.setPorousJumpFaces({makeFaceKey4(2, 5, 8, 11)});
        assignBoundaryZones(w, m);
        w.setZoneType(6, 14);
        FaceKey key = makeFaceKey4(1, 4, 7, 10);
        // This key is zero-based; the shift of 1 turns it into 2 5 8 11, the key announced above.
        ASSERT_EQ(w.setFaceZoneId(key, 6, 1), 0);
        const std::string path = scratchPath("porous.cas");
        ASSERT_EQ(w.writeCase(path, binary, false), 0);
        ASSERT_EQ(w.endDat(), 0);
        fluent_check::CaseContent c;
        std::string error;
        ASSERT_TRUE(fluent_check::parseCase(path, c, error)) << error;
        EXPECT_EQ(fluent_check::checkCaseStructure(c), std::vector<std::string>());
        ASSERT_EQ(c.zoneTypes.at(6), 14);
        int porous = 0;
        for (const auto& f : c.faces)
            if (f.zone == 6) {
                ++porous;
                // Being in a zone of its own must not turn the face into a boundary face: both
                // hexahedra stay attached, the first as owner.
                EXPECT_EQ(f.cellA, 1);
                EXPECT_EQ(f.cellB, 2);
            }
        EXPECT_EQ(porous, 1);
    }
}

}  // namespace

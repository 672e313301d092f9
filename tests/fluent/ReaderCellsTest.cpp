// Cells built from their faces: node order and orientation of every cell
// type, and the cells that cannot be built.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "MixedMesh.h"
#include "ReaderTestSupport.h"
#include "elembasis.h"

namespace {

// One cell to write as a case file. Faces hold 1-based node ids, so id 1 is nodes[0]; volume is
// what the built cell must have, and name ends up in the test's name.
struct CellCase {
    const char* name;
    int type;
    std::vector<std::vector<double>> nodes;
    std::vector<std::vector<int>> faces;
    double volume;
};

const std::vector<std::vector<double>> kCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                                {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// The base z = 0 comes first, then the top z = 1, then the four sides in order round the base.
// Tests below that replace or repeat faces[0] and faces[2] rely on this order.
const std::vector<std::vector<int>> kCubeFaces = {{1, 2, 3, 4}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                                  {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};

// Other tests pick entries by index (0 hexa, 1 hexa with its top first, 2 tetra, 3 wedge, 4
// pyramid), so add new shapes at the end.
const CellCase kCells[] = {
    {"hexa", 4, kCube, kCubeFaces, 1.0},
    {"hexa_top_first", 4, kCube, {{5, 6, 7, 8}, {1, 2, 3, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}}, 1.0},
    {"tetra", 2, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 2, 3}, {1, 2, 4}, {2, 3, 4}, {1, 3, 4}}, 1.0 / 6},
    {"wedge", 6, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
     {{1, 2, 3}, {1, 2, 5, 4}, {2, 3, 6, 5}, {3, 1, 4, 6}, {4, 5, 6}}, 0.5},
    {"pyramid", 5, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}},
     {{1, 2, 3, 4}, {1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}}, 1.0 / 3},
};

// One cell whose faces all have the cell in the given column.
CaseParts oneCell(const CellCase& c, bool firstColumn) {
    // A 0 in the other column means no cell on that side. The node order of the faces is the same
    // for both values of firstColumn, so the two variants describe opposite face orientations and
    // the reader has to build the same cell from either.
    CaseParts p;
    p.nodes = c.nodes;
    p.cellCount = 1;
    p.cellType = c.type;
    CaseFaceZone zone{3, 3, {}};
    for (const auto& f : c.faces) zone.faces.push_back({f, firstColumn ? 1 : 0, firstColumn ? 0 : 1});
    p.faceZones.push_back(zone);
    return p;
}

struct Outcome {
    int status;
    std::string out;
};

// Reads the text in mode 0 and returns the status with the captured output. The reader belongs to
// the caller, so its records and error text can still be examined afterwards.
Outcome readCase(FLUENTReader& r, const std::string& text) {
    elemlib_init();
    const std::string path = scratchPath("cells.cas");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it.
    std::ofstream(path, std::ios::binary) << text;
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    const int status = r.read(path.c_str(), 0);
    // Fetching the output also ends the capture; Google Test allows one stdout capture at a time,
    // so the next readCase() depends on this.
    return {status, testing::internal::GetCapturedStdout()};
}

class CellBuildTest : public testing::TestWithParam<std::tuple<CellCase, bool>> {};

TEST_P(CellBuildTest, PositiveVolumeFromEitherFaceColumn) {
    const CellCase& c = std::get<0>(GetParam());
    FLUENTReader r;
    const Outcome o = readCase(r, caseText(oneCell(c, std::get<1>(GetParam()))));
    ASSERT_EQ(o.status, 0) << r.errorText() << o.out;
    // The volume is signed, so a cell with the right nodes but turned inside out fails here.
    EXPECT_NEAR(builtCellVolume(r, 0), c.volume, 1e-12);
    const FluentCellRecord& cell = r.cellRecords()[0];
    // As many distinct ids as the cell has nodes, the smallest 1 and the largest that count, can
    // only be a permutation of all nodes: a wedge must give exactly 1 to 6. A node taken twice
    // makes the set too small.
    std::set<int> nodes(cell.nodes, cell.nodes + c.nodes.size());
    EXPECT_EQ(nodes.size(), c.nodes.size());
    EXPECT_EQ(*nodes.begin(), 1);
    EXPECT_EQ(*nodes.rbegin(), static_cast<int>(c.nodes.size()));
}

// Five shapes with two columns each give ten tests, named for example wedge_first_column.
INSTANTIATE_TEST_SUITE_P(Shapes, CellBuildTest, testing::Combine(testing::ValuesIn(kCells), testing::Bool()),
                         [](const testing::TestParamInfo<CellBuildTest::ParamType>& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_first_column" : "_second_column");
                         });

TEST(CellBuild, HexaTopFirstHasItsHalvesExchanged) {
    FLUENTReader r;
    ASSERT_EQ(readCase(r, caseText(oneCell(kCells[1], false))).status, 0);
    // The top face came first; the build puts the base (z = 0) nodes first.
    for (int k = 0; k < 4; ++k) EXPECT_LE(r.cellRecords()[0].nodes[k], 4) << k;
}

TEST(CellBuild, HangingNodeWarningOncePerRead) {
    CellCase seven = kCells[0];
    // Repeating the side {1, 2, 6, 5} gives the hexahedron seven faces. The read must still
    // succeed with the full volume of 1 and a single warning.
    seven.faces.push_back(seven.faces[2]);
    CaseParts p = oneCell(seven, true);
    FLUENTReader r;
    ASSERT_EQ(readCase(r, caseText(p)).status, 0) << r.errorText();
    EXPECT_EQ(r.warnings(), (std::vector<std::string>{"The mesh has hanging nodes, those are not supported by TALVEN"}));
    EXPECT_NEAR(builtCellVolume(r, 0), 1.0, 1e-12);
}

// One case the reader must refuse. The status decides how text is used: with kStatusFatal it must
// equal fatalText() exactly, otherwise it need only occur in errorText().
struct RefusedCase {
    const char* name;
    CaseParts parts;
    int status;
    std::string text;  // fatal text, or a part of errorText
};

// The face index is 0-based: withoutFace(kCells[2], 3) drops the tetrahedron's last face {1, 3, 4}
// and leaves three.
CaseParts withoutFace(const CellCase& c, std::size_t face) {
    CaseParts p = oneCell(c, true);
    p.faceZones[0].faces.erase(p.faceZones[0].faces.begin() + static_cast<long>(face));
    return p;
}

std::vector<RefusedCase> refusedCases() {
    std::vector<RefusedCase> cases;
    cases.push_back({"tetra_three_faces", withoutFace(kCells[2], 3), FLUENTReader::kStatusFatal,
                     "Bad facet count for tetra cell\n\n"});
    cases.push_back({"wedge_four_faces", withoutFace(kCells[3], 4), FLUENTReader::kStatusFatal,
                     "Bad facet count for prism cell (hanging nodes?)\n\n"});
    cases.push_back({"pyramid_four_faces", withoutFace(kCells[4], 4), FLUENTReader::kStatusFatal,
                     "Bad facet count for pyramid cell\n\n"});
    // Nodes 4 to 6 drop to z = 0, so all six lie in one plane and the volume is 0, which is
    // refused with the negative volume message. Moving node 4 to x = 0.25 tells it apart from node
    // 1 in the expected text.
    CellCase flat = kCells[3];
    for (int k = 3; k < 6; ++k) flat.nodes[static_cast<std::size_t>(k)][2] = 0;
    flat.nodes[3][0] = 0.25;
    cases.push_back({"flat_wedge", oneCell(flat, true), FLUENTReader::kStatusFatal,
                     "ERROR: Prism with negative volume at:\n_PRISM 0 0 0  1 0 0  0 1 0  0.25 0 0  1 0 0  0 1 0  \n"});
    CellCase tetraBase = kCells[2];
    // The count stays at four, so the facet count check passes, but no other face contains the
    // base edge 1-2.
    tetraBase.faces = {{1, 2, 3}, {1, 3, 4}, {1, 3, 4}, {2, 3, 4}};
    cases.push_back({"tetra_base_edge_alone", oneCell(tetraBase, false), FLUENTReader::kStatusFatal,
                     "Tetra base connectivity error\n"});
    // An apex that no triangle joins to the base edge: the cell is not built and the read fails.
    CellCase pyramid = kCells[4];
    pyramid.faces = {{1, 2, 3, 4}, {2, 3, 5}, {2, 3, 5}, {3, 4, 5}, {3, 4, 5}};
    cases.push_back({"pyramid_incoherent", oneCell(pyramid, true), 1, "1 cells could not be built"});
    CellCase wedge = kCells[3];
    // Still two triangles and three quadrilaterals, but the base edges 1-2 and 3-1 have no side
    // face. Unlike the fatal cases, this ends with status 1 and a count of unbuilt cells.
    wedge.faces = {{1, 2, 3}, {2, 3, 6, 5}, {2, 3, 6, 5}, {2, 3, 6, 5}, {4, 5, 6}};
    cases.push_back({"wedge_incoherent", oneCell(wedge, true), 1, "1 cells could not be built"});
    CellCase hexa = kCells[0];
    // A second copy of the base replaces the side {1, 2, 6, 5}. There are still six faces, but
    // none of the sides contains the base edge 1-2.
    hexa.faces[2] = hexa.faces[0];
    cases.push_back({"hexa_base_edge_alone", oneCell(hexa, false), FLUENTReader::kStatusFatal, "bad match\n"});
    CaseParts triangle = oneCell(kCells[2], true);
    triangle.cellType = 1;
    cases.push_back({"triangle_cell", triangle, 1, "Unsupported cell type 1"});
    return cases;
}

class RefusedCellTest : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedCellTest, EndsWithAStatusAndNoCellWithoutNodes) {
    const RefusedCase& c = GetParam();
    FLUENTReader r;
    const Outcome o = readCase(r, caseText(c.parts));
    EXPECT_EQ(o.status, c.status) << o.out;
    if (c.status == FLUENTReader::kStatusFatal) {
        EXPECT_EQ(r.fatalText(), c.text);
        EXPECT_EQ(FLUENTReader::fatalExitCode(), 1);
    } else {
        EXPECT_NE(r.errorText().find(c.text), std::string::npos) << r.errorText();
    }
    // A cell that was not built is not handed out.
    int kind = -7, tag = -7, nodes[8] = {-7, -7, -7, -7, -7, -7, -7, -7};
    // The value -7 shows whether getElement() wrote anything. If it set a kind, the first four
    // nodes must be real ids; four is the node count of the smallest solid cell, the tetrahedron.
    r.getElement(0, &kind, nodes, &tag);
    if (kind != -7) {
        for (int k = 0; k < 4; ++k) EXPECT_GE(nodes[k], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, RefusedCellTest, testing::ValuesIn(refusedCases()),
                         [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST(CellSections, MixedBodiesAndTheirCounts) {
    const CellCase& tet = kCells[2];
    CaseParts p = oneCell(tet, true);
    // The cell declaration and the cell section come from head and body below, after the faces in
    // the file.
    p.cellCount = 0;
    const std::string faces = caseText(p);
    const std::string head = "(12 (0 1 1 0))\n";
    struct Mixed {
        const char* body;
        int status;
        const char* message;
    };
    // The final 0 in the section header marks a mixed section, whose body lists one type per cell.
    // The range 1 to 1 asks for a single type: a lone 2 among blank lines and carriage returns is
    // accepted, an empty body is one short, "2 2" is one too many, and a section with no body at
    // all gives status 2.
    const Mixed cases[] = {
        {"(12 (1 1 1 1 0)(\n\r\n 2\r\n\n))\n", 0, ""},
        {"(12 (1 1 1 1 0)(\n))\n", 1, "ERROR: readMixedCellsData - Error wrong number of mixed cells definition"},
        {"(12 (1 1 1 1 0)(\n2 2\n))\n", 1, "ERROR: readMixedCellsData - Error too much mixed cells definition"},
        {"(12 (1 1 1 1 0))\n", 2, "ERROR: Empty mixed cell section"},
    };
    for (const Mixed& m : cases) {
        FLUENTReader r;
        const Outcome o = readCase(r, faces + head + m.body);
        EXPECT_EQ(o.status, m.status) << m.body;
        if (m.status) {
            EXPECT_NE(r.errorText().find(m.message), std::string::npos) << r.errorText();
        } else {
            // A volume of 1/6 shows that the type 2 from the body was used to build a tetrahedron.
            EXPECT_NEAR(builtCellVolume(r, 0), 1.0 / 6, 1e-12);
        }
    }
}

TEST(CellSections, ZoneBorderEdgesInModeThree) {
    // The box fixture: its inlet, outlet and wall zones meet along the edges of x = 0 and x = 3.
    FLUENTReader r;
    elemlib_init();
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(r.read(fixturePath("box.cas").c_str(), 3), 0);
    testing::internal::GetCapturedStdout();
    const double* x = r.coordinates();
    // Each end face has a boundary of 2 x 2 cells: 8 edges each.
    ASSERT_EQ(r.zoneBorderEdges().size(), 16u);
    // Edges hold 1-based node ids, hence the 3 * (id - 1) into the coordinates. Equal x at both
    // ends means the edge lies in an end plane, not along the box.
    for (const auto& e : r.zoneBorderEdges()) {
        const double xa = x[3 * (e.first - 1)], xb = x[3 * (e.second - 1)];
        EXPECT_EQ(xa, xb);
        EXPECT_TRUE(xa == 0 || xa == 3) << xa;
    }
}

}  // namespace

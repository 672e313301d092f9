// Grid side of the TALVEN reader: the same grid in every encoding, geometry,
// periodic pairs, materials in every place the format allows, accessors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "ReaderFixtures.h"

using namespace talven_test;
using core_test::encodingLabel;
using core_test::readGrid;

namespace {

class GridEncoding : public ::testing::TestWithParam<Encoding> {};

// The box spans 3 by 2 by 2 and pairs its z faces, so each z plane has (3 + 1) * (2 + 1) = 12
// nodes. The tests below rely on these numbers.
BoxOptions mixedPeriodicBox() {
    BoxOptions o;
    o.nx = 3;
    o.ny = 2;
    o.nz = 2;
    o.mixed = true;
    o.periodicZ = true;
    return o;
}

TEST_P(GridEncoding, MixedBoxReadsAsWritten) {
    const GridSpec spec = makeBoxGrid(mixedPeriodicBox());
    auto r = readGrid(spec, GetParam());
    ASSERT_EQ(r.status, 0) << r.reader->errorText();
    TALVENReader& g = *r.reader;
    EXPECT_EQ(g.errorText(), "");
    EXPECT_EQ(g.coordinateSystem(), 1);
    EXPECT_EQ(g.descriptor(), "box grid");
    // The format codes match the modes of the record file: -2 for text, -1 for little-endian and 1
    // for big-endian.
    EXPECT_EQ(g.gridFormat(), GetParam() == Encoding::Ascii ? -2 : (GetParam() == Encoding::BinaryLittle ? -1 : 1));
    ASSERT_EQ(g.nodeCount(), spec.nodeCount());
    // The comparison is exact, so the text form too has to return the same doubles.
    for (std::size_t i = 0; i < spec.xyz.size(); ++i) ASSERT_EQ(g.coordinates()[i], spec.xyz[i]) << i;

    // Cells in file order with 0-based nodes and zeroed unused slots.
    ASSERT_EQ(g.cellCount(), spec.cellCount());
    // Runs on across the blocks without a reset, because the reader stores the cells of all blocks
    // in one array.
    int cell = 0;
    std::set<int> kinds;
    for (const CellBlock& b : spec.blocks) {
        const int n = nodesPerCell(b.type);
        for (std::size_t c = 0; c < b.nodes.size() / std::size_t(n); ++c, ++cell) {
            const CellRecord& rec = g.cells()[cell];
            // The kind is the type number from the file. Nodes are shifted from numbers starting
            // at 1 to indices starting at 0, and slots beyond the cell's own nodes must be 0,
            // since callers may copy all eight.
            ASSERT_EQ(rec.kind, b.type);
            ASSERT_EQ(rec.numNodes, n);
            ASSERT_EQ(rec.tag, 0);
            for (int j = 0; j < 8; ++j)
                ASSERT_EQ(rec.nodes[j], j < n ? b.nodes[c * std::size_t(n) + std::size_t(j)] - 1 : 0);
            kinds.insert(rec.kind);
        }
    }
    // Makes sure the mixed box really contains each cell type; type 4 is missing because the
    // format has no such cell and the reader refuses it.
    EXPECT_EQ(kinds, (std::set<int>{1, 2, 3, 5}));

    // Boundary faces lie on the side their id names and point out of the box.
    const int ids[6] = {1000, 3000, 2000, 2001, 4000, 4001};
    const double extent[3] = {3, 2, 2};
    ASSERT_EQ(g.boundaryFaceCount(), int(spec.jbound.size() / 3));
    for (int f = 0; f < g.boundaryFaceCount(); ++f) {
        const BoundaryFaceRecord& face = g.boundaryFaces()[f];
        ASSERT_TRUE(face.kind == ELEM_TRIANGLE || face.kind == ELEM_QUAD);
        ASSERT_EQ(face.numNodes, face.kind == ELEM_TRIANGLE ? 3 : 4);
        if (face.kind == ELEM_TRIANGLE) {
            // The fourth slot of a triangle is unused and must be zeroed, not left with an old
            // value.
            EXPECT_EQ(face.nodes[3], 0);
        }
        EXPECT_EQ(face.tag, spec.jbound[3 * std::size_t(f)]);
        // An unknown tag makes the search return the end, so side is 6 and the assertion below
        // stops the test before side / 2 is used as an axis.
        const int side = int(std::find(ids, ids + 6, face.tag) - ids);
        ASSERT_LT(side, 6);
        const int axis = side / 2;
        const double plane = side % 2 ? extent[axis] : 0.0;
        const double* p[4];
        for (int j = 0; j < face.numNodes; ++j) {
            p[j] = g.coordinates() + 3 * face.nodes[j];
            EXPECT_EQ(p[j][axis], plane);
        }
        // Two edges from the first node give the normal by their cross product, so the sign
        // depends on the order in which the reader lists the face nodes. On the plane x = 0 the x
        // component must be negative, on x = 3 positive. A reversed face order would pass the
        // position check above and fail here.
        const double u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const double v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const double normal[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        EXPECT_GT(normal[axis] * (side % 2 ? 1.0 : -1.0), 0.0) << "face " << f << " points inwards";
    }
    // Each id appears once and in ascending order, unlike the order of the sides in the table
    // above.
    EXPECT_EQ(g.boundaryIds(), (std::vector<int>{1000, 2000, 2001, 3000, 4000, 4001}));

    // Each z = 2 node is paired with its z = 0 twin.
    const std::vector<int>& nodes = g.periodicNodes(0);
    const std::vector<int>& partners = g.periodicNodes(1);
    ASSERT_EQ(nodes.size(), 12u);
    ASSERT_EQ(partners.size(), nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const double* a = g.coordinates() + 3 * nodes[i];
        const double* b = g.coordinates() + 3 * partners[i];
        EXPECT_EQ(a[2], 2.0);
        EXPECT_EQ(b[2], 0.0);
        EXPECT_EQ(a[0], b[0]);
        EXPECT_EQ(a[1], b[1]);
    }
    int count = -1;
    EXPECT_EQ(g.periodicPairCount(&count), 0);
    EXPECT_EQ(count, 12);
    // The caller first asks for the count and then provides two arrays of that size, which
    // periodicPairs fills.
    std::vector<int> n2(12), p2(12);
    EXPECT_EQ(g.periodicPairs(n2.data(), p2.data()), 0);
    EXPECT_EQ(n2, nodes);
    EXPECT_EQ(p2, partners);

    EXPECT_TRUE(g.materials().empty());
    // Without materials the index falls back to 0, so a caller can use it without checking first.
    EXPECT_EQ(g.materialIndex(0), 0);
}

TEST_P(GridEncoding, ElementAccessorsThroughTheInterface) {
    const GridSpec spec = makeBoxGrid(mixedPeriodicBox());
    auto r = readGrid(spec, GetParam());
    ASSERT_EQ(r.status, 0);
    // The same object is seen twice: through the general interface being tested, and as the
    // concrete reader that supplies the expected values.
    AbstractReader& g = *r.reader;
    const TALVENReader& t = *r.reader;
    // The interface numbers cells first and boundary faces after them, so element cellCount() is
    // the first face.
    ASSERT_EQ(g.elementCount(), t.cellCount() + t.boundaryFaceCount());
    // The counters start at -1, so one that was not written would fail its check.
    int nodes = -1, bars = -1, tri = -1, quad = -1, tet = -1, pyr = -1, pri = -1, hex = -1;
    g.elementCountsByKind(&nodes, &bars, &tri, &quad, &tet, &pyr, &pri, &hex);
    EXPECT_EQ(nodes, 0);
    EXPECT_EQ(bars, 0);
    EXPECT_EQ(tri + quad, t.boundaryFaceCount());
    EXPECT_EQ(tet + pyr + pri + hex, t.cellCount());
    EXPECT_GT(tri, 0);
    EXPECT_GT(quad, 0);
    EXPECT_GT(tet, 0);
    EXPECT_GT(pyr, 0);
    EXPECT_GT(pri, 0);
    EXPECT_GT(hex, 0);

    // An index outside the range must leave all outputs alone. The -5 set here is no valid kind,
    // tag or node, so a write would be noticed.
    int kind = -5, tag = -5, elementNodes[8];
    std::fill(elementNodes, elementNodes + 8, -5);
    for (int bad : {-1, g.elementCount()}) {
        g.getElement(bad, &kind, elementNodes, &tag);
        EXPECT_EQ(kind, -5);
        EXPECT_EQ(tag, -5);
        EXPECT_EQ(elementNodes[0], -5);
    }
    // A cell comes out with all eight node slots, the unused ones as 0, and with tag 0.
    g.getElement(0, &kind, elementNodes, &tag);
    EXPECT_EQ(kind, t.cells()[0].kind);
    EXPECT_EQ(tag, 0);
    for (int j = 0; j < 8; ++j) EXPECT_EQ(elementNodes[j], t.cells()[0].nodes[j]);
    const int last = g.elementCount() - 1;
    g.getElement(last, &kind, elementNodes, &tag);
    const BoundaryFaceRecord& face = t.boundaryFaces()[t.boundaryFaceCount() - 1];
    EXPECT_EQ(kind, face.kind);
    EXPECT_EQ(tag, face.tag);
    // A face record has four node slots, so only these are compared.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(elementNodes[j], face.nodes[j]);
    // The id 1000 is present in this grid, and still the group name is null.
    EXPECT_EQ(g.groupName(1000), nullptr);
}

TEST_P(GridEncoding, AllEncodingsAgree) {
    const GridSpec spec = makeBoxGrid(mixedPeriodicBox());
    auto mine = readGrid(spec, GetParam());
    auto ref = readGrid(spec, Encoding::BinaryLittle);
    ASSERT_EQ(mine.status, 0);
    ASSERT_EQ(ref.status, 0);
    const TALVENReader& a = *mine.reader;
    const TALVENReader& b = *ref.reader;
    ASSERT_EQ(a.cellCount(), b.cellCount());
    ASSERT_EQ(a.boundaryFaceCount(), b.boundaryFaceCount());
    // The comparison covers each byte of the records, unused node slots included. It holds only if
    // the reader fills those the same way in each encoding.
    EXPECT_EQ(0, std::memcmp(a.cells(), b.cells(), sizeof(CellRecord) * std::size_t(a.cellCount())));
    EXPECT_EQ(0, std::memcmp(a.boundaryFaces(), b.boundaryFaces(),
                             sizeof(BoundaryFaceRecord) * std::size_t(a.boundaryFaceCount())));
    EXPECT_EQ(a.periodicNodes(0), b.periodicNodes(0));
    EXPECT_EQ(a.periodicNodes(1), b.periodicNodes(1));
    EXPECT_EQ(a.boundaryIds(), b.boundaryIds());
    EXPECT_EQ(a.charLength(), b.charLength());
    EXPECT_EQ(a.areaReference(), b.areaReference());
}

// A block that announces no cells is an empty record in a binary file and no
// line in a text file; either way the grid reads whole.
TEST_P(GridEncoding, EmptyBlocksAnywhereReadTheSame) {
    const GridSpec plain = makeBoxGrid(mixedPeriodicBox());
    // Puts the empty block at the front, between others and after the last one. A text reader that
    // expected a line for it would take the next block's first line, or the boundary faces, as its
    // cells.
    for (std::size_t at : {std::size_t(0), std::size_t(2), plain.blocks.size()}) {
        GridSpec spec = plain;
        CellBlock empty;
        empty.type = 5;
        spec.blocks.insert(spec.blocks.begin() + std::ptrdiff_t(at), empty);
        auto r = readGrid(spec, GetParam());
        ASSERT_EQ(r.status, 0) << at << ": " << r.reader->errorText();
        ASSERT_EQ(r.reader->cellCount(), plain.cellCount());
        ASSERT_EQ(r.reader->boundaryFaceCount(), int(plain.jbound.size() / 3));
        // Boundary faces name their cell by its number across all blocks. The empty block must not
        // shift that numbering, or faces would be built from the wrong cells.
        for (int f = 0; f < r.reader->boundaryFaceCount(); ++f) ASSERT_NE(r.reader->boundaryFaces()[f].kind, 0);
    }
}

TEST_P(GridEncoding, CylindricalNodesBecomeCartesian) {
    GridSpec spec;
    // Coordinate system 9 marks nodes given as radius, angle in radians and z. The first node (2,
    // 0.5, 7) becomes (2 cos 0.5, 2 sin 0.5, 7), with z passed through.
    spec.cosys = 9;
    spec.xyz = {2, 0.5, 7, 1, 0, 0, 1, 1.5707963267948966, 0, 0, 0, 1};
    spec.blocks = {CellBlock{2, {1, 2, 3, 4}}};
    spec.jbound = {2000, 1, 1};
    auto r = readGrid(spec, GetParam());
    ASSERT_EQ(r.status, 0) << r.reader->errorText();
    const double* p = r.reader->coordinates();
    // The reported system stays 9 although the coordinates are already Cartesian, so a caller must
    // not convert them a second time.
    EXPECT_EQ(r.reader->coordinateSystem(), 9);
    EXPECT_DOUBLE_EQ(p[0], 2 * std::cos(0.5));
    EXPECT_DOUBLE_EQ(p[1], 2 * std::sin(0.5));
    EXPECT_EQ(p[2], 7.0);
    // The third node has radius 1 and an angle of a quarter turn. The angle is rounded to a
    // double, so its cosine is a tiny number instead of zero and needs a tolerance.
    EXPECT_NEAR(p[6], 0.0, 1e-15);
    EXPECT_DOUBLE_EQ(p[7], 1.0);
}

// A tetrahedron and a pyramid sharing nodes 1-3, for small hand-made cases.
GridSpec twoCellGrid() {
    GridSpec spec;
    // Nodes 1 to 4 are the unit square at z = 0, node 5 lies above it and tops the pyramid, and
    // node 6 lies below it and completes the tetrahedron.
    spec.xyz = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.5, 0.5, 1, 0.5, 0.5, -1};
    spec.blocks = {CellBlock{2, {1, 2, 3, 6}}, CellBlock{5, {1, 2, 3, 4, 5}}};
    // Four faces as triples of id, local face and cell. The ids come as 3, 1, 3, 2, out of order
    // and with a duplicate, which the id test needs.
    spec.jbound = {3, 2, 1, 1, 2, 2, 3, 3, 2, 2, 4, 2};
    return spec;
}

TEST_P(GridEncoding, PeriodicPartnersComeFromNegativeIbound) {
    GridSpec spec = makeBoxGrid(BoxOptions());
    spec.ibound.assign(std::size_t(spec.nodeCount()), 0);
    // The array index counts from 0 but the value from 1: entry 4 with -9 pairs node 5 with node
    // 9, which the reader returns as 4 and 8.
    spec.ibound[4] = -9;
    spec.ibound[6] = 17;  // nodal boundary data: ignored
    auto r = readGrid(spec, GetParam());
    ASSERT_EQ(r.status, 0) << r.reader->errorText();
    EXPECT_EQ(r.reader->periodicNodes(0), std::vector<int>{4});
    EXPECT_EQ(r.reader->periodicNodes(1), std::vector<int>{8});
}

TEST_P(GridEncoding, BoundaryIdsAreDistinctAndAscending) {
    auto r = readGrid(twoCellGrid(), GetParam());
    ASSERT_EQ(r.status, 0) << r.reader->errorText();
    // Both faces with id 3 share one entry, and the result is sorted whatever the order in the
    // file.
    EXPECT_EQ(r.reader->boundaryIds(), (std::vector<int>{1, 2, 3}));
    // Face 1: tetra local face 2 = positions 0 3 2.
    const BoundaryFaceRecord& f = r.reader->boundaryFaces()[0];
    EXPECT_EQ(f.kind, ELEM_TRIANGLE);
    // The tetrahedron is 1 2 3 6 in the file. Positions 0 3 2 pick 1, 6 and 3, which are 0, 5 and
    // 2 as indices.
    EXPECT_EQ(f.nodes[0], 0);
    EXPECT_EQ(f.nodes[1], 5);
    EXPECT_EQ(f.nodes[2], 2);
    // Face 4: pyramid local face 4 = positions 2 3 4.
    const BoundaryFaceRecord& g = r.reader->boundaryFaces()[3];
    // The pyramid is 1 2 3 4 5 in the file, and positions 2 3 4 pick 3, 4 and 5.
    EXPECT_EQ(g.nodes[0], 2);
    EXPECT_EQ(g.nodes[1], 3);
    EXPECT_EQ(g.nodes[2], 4);
}

TEST_P(GridEncoding, NoBoundaryFacesStillReadsTrailingMaterials) {
    GridSpec spec = twoCellGrid();
    // With no faces the reader has to pass over the empty face section and still find the
    // materials behind it; the face array is then null.
    spec.jbound.clear();
    spec.materials = {4, 7};
    spec.materialPlace = MaterialPlace::AfterFaces;
    auto r = readGrid(spec, GetParam());
    ASSERT_EQ(r.status, 0) << r.reader->errorText();
    EXPECT_EQ(r.reader->boundaryFaceCount(), 0);
    EXPECT_EQ(r.reader->boundaryFaces(), nullptr);
    EXPECT_EQ(r.reader->materials(), (std::vector<int>{4, 7}));
    // The index is the distance from the smallest material number, 7 - 4 = 3, and not the rank
    // among the numbers present, which would be 1.
    EXPECT_EQ(r.reader->materialIndex(1), 3);
}

INSTANTIATE_TEST_SUITE_P(Encodings, GridEncoding, ::testing::ValuesIn(allEncodings()), encodingLabel);

// Materials wherever the format lets them stand, with and without "-solid".
struct MaterialCase {
    Encoding encoding;
    MaterialPlace place;
    bool solid;
    // False means that the read must fail, and then expectMaterials is not looked at.
    bool readable;
    bool expectMaterials;
};
class MaterialPlacement : public ::testing::TestWithParam<MaterialCase> {};

TEST_P(MaterialPlacement, MaterialsAreFoundOrTheReadFails) {
    const MaterialCase& c = GetParam();
    GridSpec spec = makeBoxGrid(BoxOptions());
    spec.materialPlace = c.place;
    // The numbers cycle through 10, 11, 12, so the index expected for cell i is i % 3. They are
    // filled in even when the place is none, in which case the reader must report no materials.
    for (int i = 0; i < spec.cellCount(); ++i) spec.materials.push_back(10 + i % 3);
    auto r = readGrid(spec, c.encoding, c.solid);
    if (!c.readable) {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.reader->errorText(), "TALVENReader - Error reading element connectivity");
        return;
    }
    ASSERT_EQ(r.status, 0) << r.reader->errorText();
    EXPECT_EQ(r.reader->boundaryFaceCount(), int(spec.jbound.size() / 3));
    if (c.expectMaterials) {
        EXPECT_EQ(r.reader->materials(), spec.materials);
        for (int i = 0; i < spec.cellCount(); ++i) EXPECT_EQ(r.reader->materialIndex(i), i % 3);
    } else {
        EXPECT_TRUE(r.reader->materials().empty());
        EXPECT_EQ(r.reader->materialIndex(0), 0);
    }
    // Cell numbers on either side of the range give 0 and do not touch the material array.
    EXPECT_EQ(r.reader->materialIndex(-1), 0);
    EXPECT_EQ(r.reader->materialIndex(spec.cellCount()), 0);
}

std::string materialLabel(const ::testing::TestParamInfo<MaterialCase>& info) {
    // The names are picked by the integer value of the place, so their order has to follow the
    // enumeration.
    const char* place[] = {"none", "aftercells", "afterfaces"};
    return std::string(encodingName(info.param.encoding)) + "_" + place[int(info.param.place)] +
           (info.param.solid ? "_solid" : "");
}

// Without the option, materials are found in either place. With it, a text grid must have the
// column beside the cells, so materials after the faces make the cell section unreadable. A binary
// grid with the option still finds them in both places and also reads when there are none.
INSTANTIATE_TEST_SUITE_P(
    Places, MaterialPlacement,
    ::testing::Values(MaterialCase{Encoding::Ascii, MaterialPlace::AfterCells, false, true, true},
                      MaterialCase{Encoding::Ascii, MaterialPlace::AfterCells, true, true, true},
                      MaterialCase{Encoding::Ascii, MaterialPlace::AfterFaces, false, true, true},
                      // "-solid" on a text grid expects the material column.
                      MaterialCase{Encoding::Ascii, MaterialPlace::AfterFaces, true, false, false},
                      MaterialCase{Encoding::Ascii, MaterialPlace::None, false, true, false},
                      MaterialCase{Encoding::BinaryLittle, MaterialPlace::AfterCells, false, true, true},
                      MaterialCase{Encoding::BinaryBig, MaterialPlace::AfterCells, true, true, true},
                      MaterialCase{Encoding::BinaryLittle, MaterialPlace::AfterFaces, false, true, true},
                      MaterialCase{Encoding::BinaryBig, MaterialPlace::AfterFaces, true, true, true},
                      MaterialCase{Encoding::BinaryLittle, MaterialPlace::None, false, true, false},
                      MaterialCase{Encoding::BinaryBig, MaterialPlace::None, true, true, false}),
    materialLabel);

TEST(AsciiSolidGrid, EveryBlockNeedsTheMaterialColumn) {
    core_test::ScratchFile file("solid.txt");
    // Five nodes, no faces, one tetrahedron and one pyramid. The tetrahedron's line has a fifth
    // number, its material 7, while the pyramid's line holds its five nodes and nothing more, so
    // the column is missing in the second block. The blank lines before the descriptor are passed
    // over.
    file.write(
        "5 0 1\n2\n2 1 5 1\n1.0 1.0\n  \n\ndescriptor text\n"
        "0 0 0 0\n1 0 0 0\n1 1 0 0\n0 1 0 0\n0.5 0.5 1 0\n"
        "1 2 3 5 7\n"
        "1 2 3 4 5\n");
    TALVENReader reader;
    EXPECT_EQ(reader.readGridFile(file.c_str(), 1), 1);
    EXPECT_EQ(reader.errorText(), "TALVENReader - Error reading element connectivity");
    // The descriptor was read before the failure and stays available, but no cells are handed out.
    EXPECT_EQ(reader.descriptor(), "descriptor text");
    EXPECT_EQ(reader.cells(), nullptr);
}

TEST(AsciiGridText, LongDescriptorLineAndRepeats) {
    core_test::ScratchFile file("long.txt");
    // The counts stand on one line with commas and the two reals are a repeat, so the header is
    // read as a list without regard to line ends. The descriptor line of 100 characters is longer
    // than the reader keeps; the rest of it must be skipped, or the first node would be read from
    // the letters. The cell line ends in blanks.
    file.write("4,1,1 1 2 1\n2*1.0\n" + std::string(100, 'd') +
               "\n0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1 0\n1 2 3 4   \n2000 1 1\n");
    TALVENReader reader;
    ASSERT_EQ(reader.readGridFile(file.c_str(), 1), 0) << reader.errorText();
    EXPECT_EQ(reader.descriptor(), std::string(79, 'd'));
    EXPECT_EQ(reader.cellCount(), 1);
    EXPECT_EQ(reader.boundaryIds(), std::vector<int>{2000});
}

TEST(BoundaryName, RangesOfTheIds) {
    // In these samples the leading digit decides for ids of one, two and four digits: 1, 19 and
    // 1500 are inlets, 2, 29 and 2500 walls. Ids outside the named ranges, such as 0, 9, 50, 5000
    // and negative ones, get the neutral prefix BC.
    const std::map<int, std::string> expected = {
        {2500, "Wall_2500"}, {1500, "Inlet_1500"}, {35, "Exit_35"},  {4, "Symm_4"},  {5000, "BC_5000"},
        {0, "BC_0"},         {2, "Wall_2"},        {29, "Wall_29"},  {1, "Inlet_1"}, {19, "Inlet_19"},
        {3999, "Exit_3999"}, {40, "Symm_40"},      {50, "BC_50"},    {-3, "BC_-3"},  {9, "BC_9"}};
    // No grid is read first: the name follows from the id alone.
    TALVENReader reader;
    for (const auto& [id, name] : expected) EXPECT_EQ(reader.boundaryName(id), name) << id;
}

TEST(ReaderLifecycle, EmptyReaderAndClose) {
    TALVENReader reader;
    EXPECT_EQ(reader.nodeCount(), 0);
    EXPECT_EQ(reader.coordinates(), nullptr);
    EXPECT_EQ(reader.cells(), nullptr);
    EXPECT_EQ(reader.elementCount(), 0);
    EXPECT_EQ(reader.solutionFormat(), "");
    EXPECT_EQ(reader.errorText(), "");
    EXPECT_TRUE(reader.boundaryIds().empty());
    auto r = readGrid(makeBoxGrid(BoxOptions()), Encoding::BinaryLittle);
    ASSERT_EQ(r.status, 0);
    // Takes a copy before closing, so the comparison below is with the earlier ids and not with
    // the reader's own list.
    const std::vector<int> ids = r.reader->boundaryIds();
    EXPECT_EQ(r.reader->close(), 0);
    EXPECT_EQ(r.reader->coordinates(), nullptr);
    EXPECT_EQ(r.reader->cells(), nullptr);
    EXPECT_TRUE(r.reader->periodicNodes(0).empty());
    // The boundary ids outlive close(), while the coordinates, cells and periodic pairs are gone.
    EXPECT_EQ(r.reader->boundaryIds(), ids);
    int kind = -5, nodes[8], tag = -5;
    r.reader->getElement(0, &kind, nodes, &tag);  // nothing left to hand out
    EXPECT_EQ(kind, -5);
}

TEST(ReaderLifecycle, MissingFile) {
    TALVENReader reader;
    EXPECT_EQ(reader.openGrid("/nonexistent/grid.dat"), 1);
    // The path follows the message on a line of its own.
    EXPECT_EQ(reader.errorText(), "TALVENReader - Cannot open mesh file\n/nonexistent/grid.dat");
}

}  // namespace

namespace {

// Text variants a solver's text output may take: N*V repeats, CR LF line ends.
TEST(AsciiGridVariants, RepeatsAndCarriageReturnsReadTheSame) {
    BoxOptions o = mixedPeriodicBox();
    GridSpec spec = makeBoxGrid(o);
    spec.materialPlace = MaterialPlace::AfterFaces;
    // Equal material numbers for all cells give the writer a long run to shorten into one repeat.
    spec.materials.assign(std::size_t(spec.cellCount()), 3);
    auto ref = readGrid(spec, Encoding::BinaryLittle);
    ASSERT_EQ(ref.status, 0);
    spec.asciiRepeats = true;
    auto rep = readGrid(spec, Encoding::Ascii);
    ASSERT_EQ(rep.status, 0) << rep.reader->errorText();
    // Checks that the writer really produced a repeat; otherwise the comparison would pass without
    // testing any.
    ASSERT_NE(rep.file->read().find('*'), std::string::npos);

    std::string crlf;
    for (char c : rep.file->read()) {
        // The carriage return goes in front of each line feed, so each line ends in CR LF, the
        // empty ones too.
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    core_test::ScratchFile file("crlf.txt");
    file.write(crlf);
    TALVENReader dos;
    ASSERT_EQ(dos.readGridFile(file.c_str(), 1), 0) << dos.errorText();
    EXPECT_EQ(dos.descriptor(), "box grid\r");  // only the line feed goes

    // Both text readers are compared with the binary one, so an error shared by the two text forms
    // would still be noticed.
    for (TALVENReader* g : {rep.reader.get(), &dos}) {
        const TALVENReader& a = *g;
        const TALVENReader& b = *ref.reader;
        ASSERT_EQ(a.cellCount(), b.cellCount());
        ASSERT_EQ(a.boundaryFaceCount(), b.boundaryFaceCount());
        // A byte comparison of whole records also covers the unused node slots.
        EXPECT_EQ(0, std::memcmp(a.cells(), b.cells(), sizeof(CellRecord) * std::size_t(a.cellCount())));
        EXPECT_EQ(0, std::memcmp(a.boundaryFaces(), b.boundaryFaces(),
                                 sizeof(BoundaryFaceRecord) * std::size_t(a.boundaryFaceCount())));
        EXPECT_EQ(a.periodicNodes(1), b.periodicNodes(1));
        EXPECT_EQ(a.materials(), b.materials());
    }
}

// Blocks of thousands of cells are unpacked in place on all threads, in rounds
// from the back: every record must come out as written, for each cell size
// against the record size (tetrahedra, hexahedra, hexahedra with a material
// column, whose numbers are exactly as long as a record).
struct LargeBlockCase {
    // Serves as the test label, so it may hold letters, digits and underscores only.
    const char* name;
    Encoding encoding;
    bool tetra;
    bool materialColumn;
};
class LargeBlock : public ::testing::TestWithParam<LargeBlockCase> {};

GridSpec largeBox(const LargeBlockCase& c) {
    BoxOptions o;
    o.nx = o.ny = o.nz = c.tetra ? 10 : 20;  // 6000 tetrahedra or 8000 hexahedra
    o.tetra = c.tetra;
    GridSpec spec = makeBoxGrid(o);
    if (c.materialColumn) {
        spec.materialPlace = MaterialPlace::AfterCells;
        // Seven repeating numbers, so a material column shifted against its cells would not match.
        for (int i = 0; i < spec.cellCount(); ++i) spec.materials.push_back(i % 7);
    }
    return spec;
}

TEST_P(LargeBlock, EveryRecordAsWritten) {
    const LargeBlockCase& c = GetParam();
    const GridSpec spec = largeBox(c);
    // The node lookup below indexes this one block by cell * n + j, which is valid only if all
    // cells are in it.
    ASSERT_EQ(spec.blocks.size(), 1u);
    auto r = readGrid(spec, c.encoding);
    ASSERT_EQ(r.status, 0) << r.reader->errorText();
    const CellBlock& b = spec.blocks[0];
    const int n = nodesPerCell(b.type);
    ASSERT_EQ(r.reader->cellCount(), spec.cellCount());
    for (int cell = 0; cell < spec.cellCount(); ++cell) {
        const CellRecord& rec = r.reader->cells()[cell];
        ASSERT_EQ(rec.kind, b.type) << cell;
        ASSERT_EQ(rec.numNodes, n) << cell;
        for (int j = 0; j < 8; ++j) {
            // A round that overwrote numbers not yet unpacked would show here as wrong nodes in
            // some cell, and the cell number in the message tells where.
            ASSERT_EQ(rec.nodes[j], j < n ? b.nodes[std::size_t(cell * n + j)] - 1 : 0) << cell;
        }
    }
    if (c.materialColumn) {
        EXPECT_EQ(r.reader->materials(), spec.materials);
    }
}

// With bad node numbers in several rounds, the message names the last of them,
// as a cell-by-cell unpacking from the back would.
TEST_P(LargeBlock, BadNodeNumberNamesTheLastBadCell) {
    const LargeBlockCase& c = GetParam();
    GridSpec spec = largeBox(c);
    const int n = nodesPerCell(spec.blocks[0].type);
    const int last = spec.cellCount() - 1;
    // Sets the second node of three cells to 0: one near the front, one in the middle and one near
    // the end.
    for (int cell : {17, spec.cellCount() / 2, last - 3}) spec.blocks[0].nodes[std::size_t(cell * n + 1)] = 0;
    auto r = readGrid(spec, c.encoding);
    EXPECT_EQ(r.status, 1);
    // The message counts cells from 1. With 6000 tetrahedra last is 5999, so the bad cell has
    // index 5996 and the text must say 5997; with 8000 hexahedra it says 7997.
    EXPECT_NE(r.reader->errorText().find("node number out of range in cell " + std::to_string(last - 3 + 1)),
              std::string::npos)
        << r.reader->errorText();
    // A single bad cell drops them all: the count goes back to 0, so no partly unpacked records
    // can be reached.
    EXPECT_EQ(r.reader->cellCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Blocks, LargeBlock,
                         ::testing::Values(LargeBlockCase{"tetra_le", Encoding::BinaryLittle, true, false},
                                           LargeBlockCase{"tetra_ascii", Encoding::Ascii, true, false},
                                           LargeBlockCase{"hexa_be", Encoding::BinaryBig, false, false},
                                           LargeBlockCase{"hexa_material_ascii", Encoding::Ascii, false, true}),
                         [](const ::testing::TestParamInfo<LargeBlockCase>& info) { return info.param.name; });

}  // namespace

// Reading whole cases: meshes written by OpenFOAM (judged against VTK's
// Fluent reader), their binary variants, and our writer's own files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "FLUENTWriter.h"
#include "MixedMesh.h"
#include "ReaderTestSupport.h"
#include "VtkRead.h"
#include "elembasis.h"

namespace {

// Discards standard output for the lifetime of the object, also when an ASSERT leaves the scope
// early. Googletest allows one capture of stdout at a time, so no other may start while a Quiet
// exists.
struct Quiet {
    Quiet() { testing::internal::CaptureStdout(); }
    ~Quiet() { testing::internal::GetCapturedStdout(); }
};

// Maps the cell type of a case file to the VTK cell type: tetrahedron 2 to 10, hexahedron 4 to 12,
// pyramid 5 to 14, wedge 6 to 13. Lookups use at, which throws for a type outside the table and so
// fails the test.
const std::map<int, int> kVtkType = {{2, 10}, {4, 12}, {5, 14}, {6, 13}};

class FixtureTest : public testing::TestWithParam<const char*> {};

// VTK serves as an independent reference: both readers load the same file, and points and cells
// are compared index by index, so their order has to agree too.
TEST_P(FixtureTest, NodesCellsZonesAndVolumesAgreeWithVtk) {
    if (!vtkAvailable()) GTEST_SKIP() << "python3-vtk9 not available";
    const std::string cas = fixturePath(std::string(GetParam()) + ".cas");
    FLUENTReader r;
    ASSERT_EQ(readQuietly(r, cas, 0), 0) << r.errorText();
    VtkDump d;
    std::string problem;
    ASSERT_TRUE(readWithVtk(cas, d, problem)) << problem;
    // VTK is expected to give one block per cell zone. The counts are asserted before the loops
    // because these index both sides with the same i.
    ASSERT_EQ(static_cast<std::size_t>(d.blocks), r.cellZoneIds().size());
    ASSERT_EQ(static_cast<int>(d.points.size()), 3 * r.nodeCount());
    for (int i = 0; i < 3 * r.nodeCount(); ++i)
        EXPECT_NEAR(r.coordinates()[i], d.points[static_cast<std::size_t>(i)], 1e-6) << i;
    ASSERT_EQ(static_cast<int>(d.cells.size()), r.cellRecordCount());
    for (int i = 0; i < r.cellRecordCount(); ++i) {
        const VtkCell& c = d.cells[static_cast<std::size_t>(i)];
        EXPECT_EQ(kVtkType.at(r.cellRecords()[i].type), c.type) << i;
        const double ours = builtCellVolume(r, i);
        // A volume above zero shows that the nodes of the built cell are in the expected
        // orientation; the comparison with VTK alone would miss a reversed cell because it takes
        // the absolute value.
        EXPECT_GT(ours, 0) << i;
        // VTK orients its wedges the other way round.
        EXPECT_NEAR(ours, std::fabs(c.volume), 1e-6) << i;
    }
    // Every element handed out is a built cell or a boundary face of a named zone.
    int kind = 0, tag = 0, nodes[8];
    for (int i = 0; i < r.elementCount(); ++i) {
        // Reset for each element because getElement can leave kind untouched when it has no
        // element to give, and a value from the previous round would then pass.
        kind = -1;
        r.getElement(i, &kind, nodes, &tag);
        ASSERT_GT(kind, 0) << i;
        // Cells come first and boundary faces after them. Four nodes exist in the smallest cell
        // and three in the smallest face, so just these are checked; the node numbers here start
        // at 0.
        for (int k = 0; k < (i < r.cellRecordCount() ? 4 : 3); ++k) {
            EXPECT_GE(nodes[k], 0);
            EXPECT_LT(nodes[k], r.nodeCount());
        }
        if (i >= r.cellRecordCount()) {
            EXPECT_NE(r.groupName(tag), nullptr) << tag;
        }
    }
}

// The case is read before its data file is opened, because the value counts and cell ranges of the
// fields are judged against the number of cells.
TEST_P(FixtureTest, DataFileCatalogueHoldsWhatVtkSees) {
    if (!vtkAvailable()) GTEST_SKIP() << "python3-vtk9 not available";
    const std::string name = GetParam();
    FLUENTReader r;
    ASSERT_EQ(readQuietly(r, fixturePath(name + ".cas"), 1), 0) << r.errorText();
    const std::string dat = fixturePath(name + ".dat");
    ASSERT_EQ(r.openSolution(dat.c_str(), false), 0) << r.errorText();
    // 0 stands for an ASCII file; binary ones give 1 for single and 2 for double precision.
    EXPECT_EQ(r.precision(), 0);
    VtkDump d;
    std::string problem;
    ASSERT_TRUE(readWithVtk(fixturePath(name + ".cas"), d, problem)) << problem;
    std::set<std::string> ours;
    for (const FluentDataFieldRecord& f : r.dataFields()) {
        ours.insert(f.name);
        EXPECT_EQ(f.valueCount, r.cellRecordCount());
        // The cell zone's section covers every cell.
        ASSERT_EQ(f.cellRanges.size(), 1u) << f.name;
        // Ranges are 0-based and include both ends, so a field on the 12 cells of the box has the
        // range 0 to 11.
        EXPECT_EQ(f.cellRanges[0], std::make_pair(0, r.cellRecordCount() - 1));
        EXPECT_FALSE(f.faceSections.empty()) << f.name;
    }
    for (const auto& array : d.arrays) {
        const std::string& vtkName = array.first.second;
        // A vector is one array in VTK but one field per component in the catalogue, so MOMENTUM
        // is found as MOMENTUMX. The check goes one way: the catalogue may hold names that VTK
        // does not list.
        EXPECT_TRUE(ours.count(vtkName) || ours.count(vtkName + "X")) << vtkName;
    }
    EXPECT_TRUE(ours.count("MOMENTUMX") && ours.count("MOMENTUMY") && ours.count("MOMENTUMZ"));
}

INSTANTIATE_TEST_SUITE_P(OpenFoam, FixtureTest, testing::Values("box", "wedge"));

TEST(FixtureZones, NamesTypesAndListsOfTheBox) {
    FLUENTReader r;
    ASSERT_EQ(readQuietly(r, fixturePath("box.cas"), 0), 0) << r.errorText();
    EXPECT_EQ(r.nodeCount(), 36);
    EXPECT_EQ(r.cellRecordCount(), 12);
    EXPECT_EQ(r.faceRecordCount(), 52);
    // The file declares no byte order, which is reported as -1 and not as one of the two orders 0
    // and 1.
    EXPECT_EQ(r.byteOrder(), -1);
    EXPECT_EQ(r.faceZoneIds(), (std::vector<std::int32_t>{2, 10, 11, 12}));
    EXPECT_EQ(r.interiorZoneIds(), (std::vector<std::int32_t>{2}));
    EXPECT_EQ(r.cellZoneIds(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(r.nodeZoneIds(), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(r.zoneTypes(), (ZoneTypeMap{{2, 2}, {10, 4}, {11, 4}, {12, 3}}));
    // Zone records are indexed by zone id, so the vector must reach past 12 before entries 10 and
    // 12 are looked at.
    ASSERT_GT(r.zoneRecords().size(), 12u);
    EXPECT_EQ(r.zoneRecords()[10].name, "inlet");
    EXPECT_EQ(r.zoneRecords()[10].typeName, "pressure-outlet");
    EXPECT_EQ(r.zoneRecords()[12].name, "walls");
    EXPECT_EQ(r.zoneRecords()[12].bcType, 3);
    int n, bars, tri, quad, tet, pyr, pri, hex;
    r.elementCountsByKind(&n, &bars, &tri, &quad, &tet, &pyr, &pri, &hex);
    EXPECT_EQ(hex, 12);
    // Of the 52 faces 20 are interior and are not handed out as elements, which leaves 32. This
    // fits the 12 hexahedra: 12 * 6 = 72 sides are 2 * 20 interior plus 32 boundary sides.
    EXPECT_EQ(quad, 52 - 20);
    EXPECT_EQ(r.elementCount(), 12 + 32);
    // Every cell is closed by its own faces: each face is attached once per side.
    for (int i = 0; i < r.cellRecordCount(); ++i) EXPECT_EQ(r.cellRecords()[i].faceCount, 6);
}

// ---- binary variants ----

struct Variant {
    // 1 is single and 2 is double precision, the same values that the reader's precision()
    // returns.
    int precision;
    bool bigEndian;
};

class BinaryVariantTest : public testing::TestWithParam<std::tuple<const char*, Variant>> {};

// The ASCII fixture is the reference, and its recoded copy must give the same records in the same
// order, not merely an equivalent mesh.
TEST_P(BinaryVariantTest, ReadsToTheSameMesh) {
    const std::string name = std::get<0>(GetParam());
    const Variant v = std::get<1>(GetParam());
    FLUENTReader ascii;
    ASSERT_EQ(readQuietly(ascii, fixturePath(name + ".cas"), 0), 0);
    const std::string binary = writeText(
        "variant.cas", recodeBinary(readFile(fixturePath(name + ".cas")), v.precision, v.bigEndian));
    FLUENTReader r;
    ASSERT_EQ(readQuietly(r, binary, 0), 0) << r.errorText();
    EXPECT_TRUE(r.isBinary());
    EXPECT_EQ(r.precision(), v.precision);
    EXPECT_EQ(r.byteOrder(), v.bigEndian ? 1 : 0);
    ASSERT_EQ(r.nodeCount(), ascii.nodeCount());
    // Single precision rounds the coordinates, while doubles must come back exactly, hence the
    // tolerance of zero.
    const double tolerance = v.precision == 1 ? 1e-6 : 0.0;
    for (int i = 0; i < 3 * r.nodeCount(); ++i)
        EXPECT_NEAR(r.coordinates()[i], ascii.coordinates()[i], tolerance) << i;
    ASSERT_EQ(r.cellRecordCount(), ascii.cellRecordCount());
    for (int i = 0; i < r.cellRecordCount(); ++i) {
        const FluentCellRecord& a = ascii.cellRecords()[i];
        const FluentCellRecord& b = r.cellRecords()[i];
        EXPECT_EQ(a.type, b.type);
        EXPECT_EQ(a.zone, b.zone);
        // All eight slots are compared, also for a wedge with six nodes, so the unused ones must
        // be filled alike in both readers.
        EXPECT_TRUE(std::equal(a.nodes, a.nodes + 8, b.nodes)) << i;
        EXPECT_TRUE(std::equal(a.faceIds, a.faceIds + 8, b.faceIds)) << i;
    }
    ASSERT_EQ(r.faceRecordCount(), ascii.faceRecordCount());
    for (int i = 0; i < r.faceRecordCount(); ++i) {
        const FluentFaceRecord& a = ascii.faceRecords()[i];
        const FluentFaceRecord& b = r.faceRecords()[i];
        EXPECT_TRUE(a.nodeCount == b.nodeCount && a.zone == b.zone && a.bcType == b.bcType &&
                    std::equal(a.nodes, a.nodes + 4, b.nodes) && a.cell0 == b.cell0 && a.cell1 == b.cell1)
            << i;
    }
    EXPECT_EQ(r.zoneTypes(), ascii.zoneTypes());
    EXPECT_EQ(r.faceZoneIds(), ascii.faceZoneIds());
    EXPECT_EQ(r.cellZoneIds(), ascii.cellZoneIds());
    ASSERT_EQ(r.zoneRecords().size(), ascii.zoneRecords().size());
    // The sizes were asserted equal above, because this loop indexes both vectors.
    for (std::size_t z = 0; z < r.zoneRecords().size(); ++z) EXPECT_EQ(r.zoneRecords()[z].name, ascii.zoneRecords()[z].name);
}

INSTANTIATE_TEST_SUITE_P(
    Encodings, BinaryVariantTest,
    testing::Combine(testing::Values("box", "wedge"),
                     testing::Values(Variant{1, true}, Variant{1, false}, Variant{2, true}, Variant{2, false})),
    [](const testing::TestParamInfo<BinaryVariantTest::ParamType>& info) {
        const Variant v = std::get<1>(info.param);
        return std::string(std::get<0>(info.param)) + (v.precision == 1 ? "_single" : "_double") +
               (v.bigEndian ? "_big" : "_little");
    });

TEST(BinaryVariant, AsciiAndBinarySectionsMixedInOneFileAreReadInFileOrder) {
    // Zone 10's faces binary between ASCII face sections: every zone is read.
    const std::string text = readFile(fixturePath("box.cas"));
    // Zone ids are hexadecimal in the headers: a is zone 10 and b is zone 11. The text between the
    // two matches is the one section that gets recoded.
    const std::size_t at = text.find("(13 (a ");
    const std::size_t end = text.find("(13 (b ");
    ASSERT_NE(at, std::string::npos);
    std::string recoded = recodeBinary(text.substr(at, end - at), 2, true);
    recoded = recoded.substr(recoded.find('\n') + 1);  // its own section 4 goes
    // The section put in front declares the big-endian order that the recoded faces use. The rest
    // of the file stays ASCII, so the reader has to choose the format section by section.
    const std::string mixed = writeText("mixed.cas", "(4 (60 1))\n" + text.substr(0, at) + recoded + text.substr(end));
    FLUENTReader ascii, r;
    ASSERT_EQ(readQuietly(ascii, fixturePath("box.cas"), 0), 0);
    ASSERT_EQ(readQuietly(r, mixed, 0), 0) << r.errorText();
    EXPECT_EQ(r.faceZoneIds(), ascii.faceZoneIds());
    // Cells are built from their faces, so faces of zone 10 that were lost or misread would show
    // up in these node lists.
    for (int i = 0; i < r.cellRecordCount(); ++i)
        EXPECT_TRUE(std::equal(r.cellRecords()[i].nodes, r.cellRecords()[i].nodes + 8, ascii.cellRecords()[i].nodes));
}

// ---- our writer's files read back ----

struct OwnEncoding {
    // Goes into both the file name and the test name.
    const char* name;
    bool binary;
    // An int because it is compared directly with byteOrder(), which gives 1 for big-endian and 0
    // for little-endian.
    int bigEndian;
};

class OwnFilesTest : public testing::TestWithParam<OwnEncoding> {};

TEST_P(OwnFilesTest, ReadBackToTheGridWeWrote) {
    const OwnEncoding e = GetParam();
    // The three meshes are written one after another to the same path, so each round uses its own
    // writer and reader and is read back before the next write.
    for (const TestMesh& m : {makeMixedMesh(), makeBoxMesh(2, 2, 1, true), makeBoxMesh(2, 1, 2, false)}) {
        const std::string path = scratchPath(std::string("own-") + e.name + ".cas");
        // Little-endian output comes from a template whose machine configuration says so.
        FLUENTReader littleTemplate;
        if (!e.bigEndian) {
            const std::string t = writeText("little-template.cas", "(0 \"t\")\n(2 3)\n(4 (60 0 0 1 2 4 4 4 8 4 4))\n");
            readQuietly(littleTemplate, t, 1);
        }
        {
            FLUENTWriter w(e.bigEndian ? nullptr : &littleTemplate);
            feedWriter(w, m);
            assignBoundaryZones(w, m);
            // The capture ends with this block, before the file is read back below.
            Quiet quiet;
            ASSERT_EQ(w.writeCase(path, e.binary, false), 0);
            ASSERT_EQ(w.endDat(), 0);
        }
        FLUENTReader r;
        ASSERT_EQ(readQuietly(r, path, 0), 0) << r.errorText();
        // The ASCII variant expects 1 as well: the order comes from the declaration in the file,
        // whatever the format of the bodies.
        EXPECT_EQ(r.byteOrder(), e.bigEndian);
        ASSERT_EQ(r.nodeCount(), m.nodeCount());
        // Binary coordinates must be identical, while those written as decimal text may differ by
        // 1e-9.
        for (int i = 0; i < 3 * m.nodeCount(); ++i) EXPECT_NEAR(r.coordinates()[i], m.xyz[static_cast<std::size_t>(i)], e.binary ? 0 : 1e-9);
        ASSERT_EQ(r.cellRecordCount(), static_cast<int>(m.cells.size()));
        for (int i = 0; i < r.cellRecordCount(); ++i) {
            const TestCell& want = m.cells[static_cast<std::size_t>(i)];
            const FluentCellRecord& got = r.cellRecords()[i];
            ASSERT_EQ(got.type, want.type);
            // Number of nodes by cell type: 4 for a tetrahedron, 8 for a hexahedron, 6 for a
            // wedge, otherwise 5 for a pyramid.
            const int n = want.type == 2 ? 4 : want.type == 4 ? 8 : want.type == 6 ? 6 : 5;
            std::set<int> a(want.nodes.begin(), want.nodes.begin() + n), b;
            // Cell records number their nodes from 1 and the test mesh from 0. Sets are compared
            // because a cell rebuilt from its faces may start at another node than the one
            // written.
            for (int k = 0; k < n; ++k) b.insert(got.nodes[k] - 1);
            EXPECT_EQ(a, b) << i;
            const double* points[8] = {};
            for (int k = 0; k < n; ++k) points[k] = &m.xyz[3 * static_cast<std::size_t>(want.nodes[static_cast<std::size_t>(k)])];
            // Equal node sets do not reveal a twisted or reversed cell; the volume computed from
            // the node order does.
            EXPECT_NEAR(builtCellVolume(r, i), shapeVolume(want.type, points), 1e-12) << i;
        }
        if (e.bigEndian) {  // the template run takes its zone types from the template
            EXPECT_EQ(r.zoneTypes().at(4), 4);
            EXPECT_EQ(r.zoneTypes().at(5), 3);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, OwnFilesTest,
                         testing::Values(OwnEncoding{"ascii", false, 1}, OwnEncoding{"big", true, 1},
                                         OwnEncoding{"little", true, 0}),
                         [](const testing::TestParamInfo<OwnEncoding>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST(AsciiBodies, CarriageReturnsAndBlankLinesReadLikePlainLines) {
    std::string text = readFile(fixturePath("box.cas"));
    std::string spaced;
    for (char c : text) {
        // Each line break becomes a CRLF, a line of two spaces and another CRLF, also inside
        // headers and bodies that run over several lines.
        if (c == '\n') spaced += "\r\n  \r\n";
        else spaced += c;
    }
    FLUENTReader plain, r;
    ASSERT_EQ(readQuietly(plain, fixturePath("box.cas"), 0), 0);
    ASSERT_EQ(readQuietly(r, writeText("spaced.cas", spaced), 0), 0) << r.errorText();
    ASSERT_EQ(r.cellRecordCount(), plain.cellRecordCount());
    // The digits are the same in both files, so the coordinates must be equal without a tolerance.
    for (int i = 0; i < 3 * r.nodeCount(); ++i) EXPECT_EQ(r.coordinates()[i], plain.coordinates()[i]);
    for (int i = 0; i < r.cellRecordCount(); ++i)
        EXPECT_TRUE(std::equal(r.cellRecords()[i].nodes, r.cellRecords()[i].nodes + 8, plain.cellRecords()[i].nodes));
    // A carriage return taken along into the name would make this comparison fail.
    EXPECT_EQ(r.zoneRecords()[10].name, "inlet");
}

TEST(Polyhedra, PolygonalCaseReadsItsFacesInTwoPasses) {
    // One cube given as a polyhedron whose top is a pentagon (a node on an edge).
    CaseParts p;
    // The ninth node, (0.5, 0, 1), lies halfway between nodes 5 and 6. Both faces that share this
    // edge, the top and the side y = 0, therefore list five nodes, more than the four of a
    // quadrilateral.
    p.nodes = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0.5, 0, 1}};
    p.cellCount = 1;
    p.cellType = 7;
    p.faceZones.push_back({3, 3, {{{1, 2, 3, 4}, 1, 0}, {{5, 9, 6, 7, 8}, 0, 1}, {{1, 2, 6, 9, 5}, 0, 1},
                                  {{2, 3, 7, 6}, 0, 1}, {{3, 4, 8, 7}, 0, 1}, {{4, 1, 5, 8}, 0, 1}}});
    FLUENTReader r;
    const std::string path = writeText("poly.cas", caseText(p));
    // The output is captured here by hand because its text is checked below.
    testing::internal::CaptureStdout();
    elemlib_init();
    r.setVerbose(0);
    const int status = r.read(path.c_str(), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0) << r.errorText();
    EXPECT_TRUE(r.isPolygonal());
    EXPECT_NE(out.find("Indexing polygonal face connectivities\nAllocating polygonal face connectivities\n"
                       "Reading polygonal face connectivities\n"),
              std::string::npos)
        << out;
    // The polyhedron is not a volume element of the readers.
    int kind = -7, tag = 0, nodes[8];
    // The preset -7 is a value that no element has; finding it unchanged shows that nothing was
    // handed out for the polyhedron.
    r.getElement(0, &kind, nodes, &tag);
    EXPECT_EQ(kind, -7);

    // A tetrahedron section in a polygonal case finds no faces: refused, not fatal.
    p.cellCount = 2;
    // In hexadecimal this is zone 2 with cells 2 to 2 and element type 2, a tetrahedron. No face
    // in the case names cell 2, so the cell cannot be built.
    p.extra = "(12 (2 2 2 1 2))\n";
    FLUENTReader mixed;
    const std::string mixedPath = writeText("poly-mixed.cas", caseText(p));
    testing::internal::CaptureStdout();
    mixed.setVerbose(0);
    const int mixedStatus = mixed.read(mixedPath.c_str(), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(mixedStatus, 1);
    // Just one cell counts as unbuilt although the case has two: the polyhedron is not included.
    EXPECT_EQ(mixed.unbuiltCellCount(), 1);
}

}  // namespace

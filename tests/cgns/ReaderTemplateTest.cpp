// CGNS files built with the CGNS library read back through the reader: base choice,
// base data, zone table, element sections, the four boundary-condition forms,
// periodic connectivity and BaseIterativeData.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <set>

#include "CGNSReader.h"
#include "CGNSUtils.h"
#include "CgnsTestSupport.h"
#include "TemplateBox.h"

using namespace cgns_test;
using template_box::BcForm;
using template_box::FileSpec;
using template_box::ZoneSpec;

namespace {

// Writes the file and hands back its path, so that a test can go straight on to the reader.
std::string writeTemplate(const std::string& tag, const FileSpec& spec) {
    const std::string path = tempBase(tag) + ".cgns";
    template_box::writeFile(path, spec);
    return path;
}

// Sorted node sets of the faces whose group is the condition index.
std::set<std::vector<int>> facesOf(CGNSReader& reader, int condition) {
    // Two results compare equal whatever the order of the elements or the direction in which a
    // face lists its nodes. Being a set, it also merges two faces with the same nodes, so the
    // element counts are checked separately.
    std::set<std::vector<int>> faces;
    for (int e = 0; e < reader.elementCount(); ++e) {
        int kind = 0, nodes[8], tag = 0;
        reader.getElement(e, &kind, nodes, &tag);
        // getElement reports the group index plus one, so condition 0 is looked up as tag 1. Cells
        // drop out by kind, and only the first four entries of `nodes` are used because a
        // quadrilateral fills no more.
        if (kind != ELEM_QUAD || tag != condition + 1) continue;
        std::vector<int> sorted(nodes, nodes + 4);
        std::sort(sorted.begin(), sorted.end());
        faces.insert(sorted);
    }
    return faces;
}

using Faces = std::set<std::vector<int>>;
// Nodes are numbered from 0 here, as the reader returns them, while the file counts from 1. The
// box has 3 x 2 x 2 nodes with x running fastest, so node = x + 3y + 6z. The inlet side x = 0
// gives 0, 3, 6 and 9, and the outlet side x = 2 gives the same numbers plus 2.
const Faces kInletFaces = {{0, 3, 6, 9}};
const Faces kOutletFaces = {{2, 5, 8, 11}};
const Faces kWallYFaces = {{0, 1, 6, 7}, {1, 2, 7, 8}};
const Faces kWallZFaces = {{0, 1, 3, 4}, {1, 2, 4, 5}};

// Reads the default template once and compares nearly all that the reader stores from it. Later
// tests change one property of this template and check only what that property affects.
TEST(ReaderTemplate, BoxGivesItsSectionsConditionsAndBaseData) {
    const std::string path = writeTemplate("box", FileSpec());
    CGNSReader reader;
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    // A well-formed single-base, single-zone file must not raise the warnings about several bases
    // or zones.
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;

    EXPECT_NE(reader.fileIndex(), 0);
    EXPECT_EQ(reader.firstZone(), 1);
    EXPECT_EQ(reader.lastZone(), 1);
    EXPECT_EQ(reader.zoneNames, std::vector<std::string>{"Box"});
    ASSERT_EQ(reader.zoneSizes().size(), 1u);
    EXPECT_EQ(reader.zoneSizes()[0].nodeCount, 12);
    EXPECT_EQ(reader.zoneSizes()[0].cellCount, 2);
    EXPECT_EQ(reader.nodeCount(), 12);
    // Two hexahedra and ten boundary quadrilaterals.
    EXPECT_EQ(reader.elementCount(), 12);
    int nodes, bars, tris, quads, tetras, pyramids, prisms, hexas;
    reader.elementCountsByKind(&nodes, &bars, &tris, &quads, &tetras, &pyramids, &prisms, &hexas);
    EXPECT_EQ(hexas, 2);
    EXPECT_EQ(quads, 10);
    EXPECT_EQ(tris + tetras + pyramids + prisms + nodes + bars, 0);
    // Coordinates are stored as x, y, z for one node after the other, so node n starts at 3 * n.
    // Node (2, 1, 0) has index 2 + 3 * 1 = 5.
    EXPECT_EQ(reader.coordinates()[3 * 5], 2.0);  // node (2, 1, 0)
    EXPECT_EQ(reader.coordinates()[3 * 5 + 1], 1.0);
    EXPECT_EQ(reader.sectionNames(1),
              (std::vector<std::string>{"", "Fluid", "InletFaces", "OutletFaces", "WallFaces"}));
    // Slot 0 is a filler with type 0, so a section number, which starts at 1, can be used directly
    // as an index.
    EXPECT_EQ(reader.sectionTypes(1),
              (std::vector<int>{0, CGNS_ENUMV(HEXA_8), CGNS_ENUMV(QUAD_4), CGNS_ENUMV(QUAD_4),
                                CGNS_ENUMV(QUAD_4)}));
    EXPECT_TRUE(reader.isVolumeSection(1, 1));
    EXPECT_FALSE(reader.isVolumeSection(1, 2));
    EXPECT_EQ(reader.volumeGroupCount(1), 1);

    // The last condition decides the stored form.
    EXPECT_EQ(reader.boundaryFormat, 1);
    const std::vector<BoundaryConditionRecord>& bcs = reader.boundaryConditions();
    ASSERT_EQ(bcs.size(), 4u);
    // The order is that of the conditions in the file, and the loop below compares by position.
    const struct {
        const char* name;
        int type, location, pointSet;
    } expected[4] = {
        {"Inlet", CGNS_ENUMV(BCInflow), CGNS_ENUMV(FaceCenter), CGNS_ENUMV(PointRange)},
        {"Outlet", CGNS_ENUMV(BCOutflow), CGNS_ENUMV(FaceCenter), CGNS_ENUMV(PointList)},
        {"WallY", CGNS_ENUMV(BCWall), CGNS_ENUMV(Vertex), CGNS_ENUMV(PointList)},
        {"WallZ", CGNS_ENUMV(BCWallViscous), CGNS_ENUMV(Vertex), CGNS_ENUMV(PointList)},
    };
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(bcs[b].name, expected[b].name);
        EXPECT_EQ(bcs[b].bcType, expected[b].type) << b;
        EXPECT_EQ(bcs[b].gridLocation, expected[b].location) << b;
        EXPECT_EQ(bcs[b].pointSetType, expected[b].pointSet) << b;
        // Condition b holds patch b, which is the zero-based index; groupName two lines on counts
        // the same conditions from 1.
        EXPECT_TRUE(bcs[b].holdsPatch(b)) << b;
        EXPECT_FALSE(bcs[b].empty) << b;
        EXPECT_STREQ(reader.groupName(b + 1), expected[b].name);
    }
    EXPECT_EQ(facesOf(reader, 0), kInletFaces);
    EXPECT_EQ(facesOf(reader, 1), kOutletFaces);
    EXPECT_EQ(facesOf(reader, 2), kWallYFaces);
    EXPECT_EQ(facesOf(reader, 3), kWallZFaces);
    ASSERT_EQ(bcs[3].dataSets.size(), 1u);
    const BoundaryDataSetEntry& set = bcs[3].dataSets[0];
    EXPECT_EQ(set.name, "WallData");
    EXPECT_EQ(set.bcType, CGNS_ENUMV(BCWall));
    // The comparison is exact, so a missing flag fails and so does an extra one, such as 4.
    EXPECT_EQ(set.flags, 1 | 2 | 8 | 16);
    // Single-precision values are compared with a tolerance of a few units in the last place,
    // since a decimal such as -9.81 has no exact float.
    EXPECT_FLOAT_EQ(set.dirichletValue, 300.0f);
    EXPECT_FLOAT_EQ(set.neumannValue, 2.5f);

    const CGNSBaseData& data = reader.baseData;
    ASSERT_EQ(data.descriptors.size(), 2u);
    EXPECT_EQ(data.descriptors[0], (std::pair<std::string, std::string>{"Author", "template test"}));
    EXPECT_EQ(data.descriptors[1].first, "Note");
    EXPECT_EQ(data.dataClass, CGNS_ENUMV(Dimensional));
    EXPECT_EQ(data.massUnits, CGNS_ENUMV(Kilogram));
    EXPECT_EQ(data.angleUnits, CGNS_ENUMV(Radian));
    EXPECT_EQ(data.equationDimension, 3);
    EXPECT_EQ(data.governingEquations, CGNS_ENUMV(NSTurbulent));
    // The position in `models` matters as much as the value: the first five slots hold the gas,
    // viscosity, conductivity, turbulence and closure models of the template, and the sixth is
    // expected to be 0.
    EXPECT_EQ(data.models[0], CGNS_ENUMV(Ideal));
    EXPECT_EQ(data.models[1], CGNS_ENUMV(SutherlandLaw));
    EXPECT_EQ(data.models[2], CGNS_ENUMV(ConstantPrandtl));
    EXPECT_EQ(data.models[3], CGNS_ENUMV(OneEquation_SpalartAllmaras));
    EXPECT_EQ(data.models[4], CGNS_ENUMV(EddyViscosity));
    EXPECT_EQ(data.models[5], 0);
    EXPECT_EQ(data.simulationType, CGNS_ENUMV(NonTimeAccurate));
    EXPECT_TRUE(data.gravityRead);
    EXPECT_FLOAT_EQ(data.gravity[2], -9.81f);
    EXPECT_TRUE(data.referenceStateRead);
    EXPECT_EQ(data.referenceDescription, "Free stream");
    ASSERT_EQ(data.referenceValues.size(), 2u);
    EXPECT_EQ(data.referenceValues[0].first, "Mach");
    EXPECT_DOUBLE_EQ(data.referenceValues[1].second, 101325.0);

    EXPECT_EQ(reader.solutionNames, std::vector<std::string>{"FlowSolution"});
    EXPECT_EQ(reader.fieldCount(), 2);
    EXPECT_EQ(reader.close(), 0);
}

// Each stored form alone, in each section layout: the form it records and the faces it tags.
struct FormCase {
    // `format` is the number the reader records for the form. `faces` points at one of the
    // constants above, which live as long as the program, so copying a case is cheap and the
    // pointer stays valid.
    const char* name;
    BcForm form;
    int format;
    const Faces* faces;
};
// A way to arrange the same twelve elements in sections. The layout changes element and section
// numbers but not node numbers, so the expected faces are the same for all layouts.
struct LayoutCase {
    const char* name;
    int firstElement;
    bool boundaryFirst;
    bool mixed;
};
const FormCase kForms[] = {{"Range", BcForm::Range, 3, &kInletFaces},
                           {"List", BcForm::List, 4, &kOutletFaces},
                           {"Points", BcForm::Points, 2, &kWallYFaces},
                           {"Surfacic", BcForm::Surfacic, 1, &kWallZFaces}};
// Numbering from 101 or 7 separates an element's number in the file from its position in the
// reader's list: the list has twelve entries, so code that used 101 as a position would run past
// its end.
const LayoutCase kLayouts[] = {{"Plain", 1, false, false},
                               {"NumbersFrom101", 101, false, false},
                               {"FacesBeforeCells", 1, true, false},
                               {"MixedCells", 7, false, true}};

class ReaderForms : public ::testing::TestWithParam<std::tuple<FormCase, LayoutCase>> {};

// Runs for the 16 combinations of form and layout. The expected faces come from the form alone,
// and the section checks from the layout alone.
TEST_P(ReaderForms, RecordsTheFormAndTagsItsFaces) {
    const FormCase& form = std::get<0>(GetParam());
    const LayoutCase& layout = std::get<1>(GetParam());
    FileSpec spec;
    spec.baseData = false;
    // Replaces the four default conditions by one, so its index is 0 and its form is the one that
    // boundaryFormat reports.
    spec.zones[0].bcs = {form.form};
    spec.zones[0].firstElement = layout.firstElement;
    spec.zones[0].boundarySectionsFirst = layout.boundaryFirst;
    spec.zones[0].mixedCells = layout.mixed;
    const std::string path = writeTemplate(std::string("form_") + form.name + layout.name, spec);
    CGNSReader reader;
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    // The reader can return 0 after it has only warned about bad data, so the status alone would
    // not show that the element numbers were understood.
    EXPECT_EQ(out.find("Invalid"), std::string::npos) << out;
    EXPECT_EQ(reader.boundaryFormat, form.format);
    ASSERT_EQ(reader.boundaryConditions().size(), 1u);
    EXPECT_EQ(facesOf(reader, 0), *form.faces);
    EXPECT_EQ(reader.mixedVolumeSectionCount(1), layout.mixed ? 1 : 0);
    // The three boundary sections take numbers 1 to 3 when they are written first, which moves the
    // cells to section 4.
    const int fluid = layout.boundaryFirst ? 4 : 1;
    EXPECT_TRUE(reader.isVolumeSection(1, fluid));
    EXPECT_EQ(reader.elementCount(), 12);
    // Cells keep their volume group and their section as volume id.
    int cells = 0;
    for (int e = 0; e < reader.elementCount(); ++e) {
        int kind = 0, nodes[8], tag = 0;
        reader.getElement(e, &kind, nodes, &tag);
        if (kind != ELEM_HEXA) continue;
        ++cells;
        EXPECT_EQ(reader.materialIndex(e), 0);
    }
    // Without this count the loop would also pass if it met no cell at all.
    EXPECT_EQ(cells, 2);
}

INSTANTIATE_TEST_SUITE_P(
    All, ReaderForms, ::testing::Combine(::testing::ValuesIn(kForms), ::testing::ValuesIn(kLayouts)),
    [](const ::testing::TestParamInfo<std::tuple<FormCase, LayoutCase>>& info) {
        // Joins the two names, for example "RangePlain" or "SurfacicMixedCells", so a failure
        // shows its combination.
        return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
    });

// The zone is its own periodic partner: the side x = 0 is matched with the side x = 2, which is
// where the translation 2 0 0 comes from.
TEST(ReaderTemplate, SelfPeriodicZoneGivesItsPairsAndTranslation) {
    FileSpec spec;
    spec.zones[0].periodic = true;
    const std::string path = writeTemplate("periodic", spec);
    CGNSReader reader;
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    EXPECT_NE(out.find("CGNSReader: Detected translation 2 0 0\n"), std::string::npos) << out;
    int count = 0;
    reader.periodicPairCount(&count);
    // Has to stop the test on a mismatch, because periodicPairs gets bare pointers to arrays of
    // four and cannot tell how much room they have.
    ASSERT_EQ(count, 4);
    std::vector<int> nodes(4), partners(4);
    reader.periodicPairs(nodes.data(), partners.data());
    EXPECT_EQ(nodes, (std::vector<int>{0, 3, 6, 9}));
    // Entry i here belongs to entry i of `nodes`, so order counts. Each partner lies two nodes
    // further along x: 0 goes with 2, and 3 with 5.
    EXPECT_EQ(partners, (std::vector<int>{2, 5, 8, 11}));
}

// The middle base holds the grid and the third base's name begins with the name of the grid base.
// The reader must record both names and still print the general warning about several bases.
TEST(ReaderTemplate, ThreeBaseLayoutReadsTheGridBase) {
    FileSpec spec;
    spec.baseNames = {"fluid_solution", "kelvaro", "kelvaro_solid_data"};
    spec.gridBase = 2;
    const std::string path = writeTemplate("threebase", spec);
    CGNSReader reader;
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    EXPECT_NE(out.find(" CGNSReader : Warning, multiples bases in CGNS file.  Using the last one\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(reader.gridBaseName, "kelvaro");
    EXPECT_EQ(reader.solidBaseName, "kelvaro_solid_data");
    // This is the value a fresh reader has as well, so the base that was chosen is recognised by
    // gridBaseName and not by this index.
    EXPECT_EQ(reader.baseIndex(), 1);
    EXPECT_EQ(reader.nodeCount(), 12);
    EXPECT_EQ(reader.boundaryConditions().size(), 4u);
    EXPECT_EQ(reader.baseData.referenceDescription, "Free stream");
}

TEST(ReaderTemplate, TwoBasesWithoutLayoutReadTheLast) {
    FileSpec spec;
    spec.baseNames = {"First", "Second"};
    const std::string path = writeTemplate("twobase", spec);
    CGNSReader reader;
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    EXPECT_NE(out.find("multiples bases"), std::string::npos) << out;
    // No grid base name is recorded for two unrelated bases, which separates this case from the
    // three-base layout above.
    EXPECT_TRUE(reader.gridBaseName.empty());
    EXPECT_EQ(reader.nodeCount(), 12);
}

// Three copies of the box, shifted by 0, 10 and 20 along x. The first x coordinate therefore tells
// which zone a reader has loaded.
FileSpec threeZones() {
    FileSpec spec;
    spec.baseData = false;
    const char* names[3] = {"A", "B", "C"};
    // A new FileSpec already contains one zone, which would otherwise come before A.
    spec.zones.clear();
    for (int z = 0; z < 3; ++z) {
        ZoneSpec zone;
        zone.name = names[z];
        zone.shiftX = 10.0 * z;
        spec.zones.push_back(zone);
    }
    return spec;
}

// Without the dialect only one zone is read. Its nodes start at offset 0, as if the zones before
// it did not exist.
TEST(ReaderTemplate, SeveralZonesReadTheLastOutsideTheDialect) {
    const std::string path = writeTemplate("threezones", threeZones());
    CGNSReader reader;
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    EXPECT_NE(out.find(" CGNSReader : Warning, multiples zones in CGNS file.  Using the last one\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(reader.firstZone(), 3);
    EXPECT_EQ(reader.lastZone(), 3);
    ASSERT_EQ(reader.zoneSizes().size(), 3u);
    // The table has an entry for each zone of the file even if the zone is skipped; a skipped zone
    // counts no nodes.
    EXPECT_EQ(reader.zoneSizes()[0].nodeCount, 0);
    EXPECT_EQ(reader.zoneSizes()[2].nodeCount, 12);
    EXPECT_EQ(reader.zoneSizes()[2].nodeOffset, 0);
    // Only names of zones that were read are kept, so a position in this list is not a zone
    // number. sectionNames below does take the zone number of the file, 3.
    EXPECT_EQ(reader.zoneNames, std::vector<std::string>{"C"});
    EXPECT_EQ(reader.nodeCount(), 12);
    // The shift of zone C, so the coordinates are really those of the last zone.
    EXPECT_EQ(reader.coordinates()[0], 20.0);
    EXPECT_EQ(reader.sectionNames(3).size(), 5u);
}

// With the dialect on, the three zones are joined into one mesh of 36 nodes and 36 elements, and
// each zone's node numbers are raised by the nodes that come before it.
TEST(ReaderTemplate, DialectReadsEveryZoneWithOffsets) {
    const std::string path = writeTemplate("threezones_dialect", threeZones());
    CGNSReader reader;
    ASSERT_TRUE(reader.setFormatName("TREMALD"));
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, true);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
    EXPECT_EQ(reader.firstZone(), 1);
    EXPECT_EQ(reader.lastZone(), 3);
    EXPECT_EQ(reader.zoneNames, (std::vector<std::string>{"A", "B", "C"}));
    ASSERT_EQ(reader.zoneSizes().size(), 3u);
    for (int z = 0; z < 3; ++z) {
        EXPECT_EQ(reader.zoneSizes()[z].nodeCount, 12);
        // The offsets are 0, 12 and 24.
        EXPECT_EQ(reader.zoneSizes()[z].nodeOffset, 12 * z);
        EXPECT_EQ(reader.sectionNames(z + 1)[1], "Fluid");
    }
    EXPECT_EQ(reader.nodeCount(), 36);
    EXPECT_EQ(reader.elementCount(), 36);
    // Node 12 is the first node of zone B, whose shift is 10.
    EXPECT_EQ(reader.coordinates()[3 * 12], 10.0);
    // Conditions of later zones run on; their faces use the zone's own nodes.
    ASSERT_EQ(reader.boundaryConditions().size(), 12u);
    // Groups count from 1 across zones. The first zone has four conditions, so group 5 is the
    // inlet of zone B.
    EXPECT_STREQ(reader.groupName(5), "Inlet");
    // The inlet nodes 0, 3, 6 and 9 raised by the offset 12. Condition 11 below is the WallZ of
    // zone C, raised by 24.
    EXPECT_EQ(facesOf(reader, 4), (Faces{{12, 15, 18, 21}}));
    EXPECT_EQ(facesOf(reader, 11), (Faces{{24, 25, 27, 28}, {25, 26, 28, 29}}));
    EXPECT_NE(reader.fileIndex(), 0);
}

// The last pointer names B, so zone 2 is read although C is the last zone of the file. Since the
// choice is then explicit, the warning about several zones must not appear.
TEST(ReaderTemplate, IterativeDataChoosesTheZone) {
    FileSpec spec = threeZones();
    spec.iterativePointers = {"A", "B"};
    const std::string path = writeTemplate("iterative", spec);
    CGNSReader reader;
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    EXPECT_EQ(out.find("multiples zones"), std::string::npos) << out;
    EXPECT_EQ(reader.firstZone(), 2);
    EXPECT_EQ(reader.lastZone(), 2);
    EXPECT_EQ(reader.zoneNames, std::vector<std::string>{"B"});
    EXPECT_EQ(reader.coordinates()[0], 10.0);
}

TEST(ReaderTemplate, CylindricalCoordinatesBecomeCartesian) {
    FileSpec spec;
    // The file holds radius and angle, and the reader has to convert. For the node checked below x
    // is 3 cos 0.25, about 2.907, and y is 3 sin 0.25, about 0.742; the small tolerance allows for
    // rounding in the conversion.
    spec.zones[0].cylindrical = true;
    const std::string path = writeTemplate("cylindrical", spec);
    CGNSReader reader;
    ASSERT_EQ(reader.readFile(path, false), 0) << reader.errorText();
    // Node (2, 1, 0): R = 3, Theta = 0.25.
    EXPECT_NEAR(reader.coordinates()[3 * 5], 3.0 * std::cos(0.25), 1e-12);
    EXPECT_NEAR(reader.coordinates()[3 * 5 + 1], 3.0 * std::sin(0.25), 1e-12);
}

// The file can be opened but its content is refused, so the status is 2 and the file index stays
// set until the reader is closed. A missing file, tested next, leaves the index at 0.
TEST(ReaderTemplate, PhysicalDimensionTwoFailsWithTheFileOpen) {
    FileSpec spec;
    spec.physicalDimension = 2;
    spec.baseData = false;
    // No zones are written, so the base's dimension is what the reader has to object to.
    spec.zones.clear();
    const std::string path = writeTemplate("dim2", spec);
    CGNSReader reader;
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.readFile(path, false), 2);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(reader.fileIndex(), 0);
    EXPECT_EQ(reader.nodeCount(), 0);
    EXPECT_EQ(reader.coordinates(), nullptr);
    EXPECT_NE(reader.errorText().find("Only physical dimension of 3 is supported"), std::string::npos);
}

TEST(ReaderTemplate, MissingFileFailsWithoutAnOpenFile) {
    CGNSReader reader;
    testing::internal::CaptureStdout();
    EXPECT_NE(reader.readFile(tempBase("nosuch") + ".cgns", false), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(reader.fileIndex(), 0);
    EXPECT_FALSE(reader.errorText().empty());
}

TEST(ReaderTemplate, ReaderClosesItsFileAndIsSafeAfterClose) {
    const std::string path = writeTemplate("lifetime", FileSpec());
    int index = 0;
    {
        CGNSReader reader;
        ASSERT_EQ(reader.readFile(path, false), 0) << reader.errorText();
        // Kept outside the block, because the reader that knows the index is destroyed at the end
        // of it.
        index = reader.fileIndex();
        ASSERT_NE(index, 0);
    }
    // The CGNS library reports an error for an index that is not open, so a non-zero result shows
    // that the destructor closed the file.
    EXPECT_NE(cg_close(index), 0);  // already closed by the reader

    CGNSReader reader;
    ASSERT_EQ(reader.readFile(path, false), 0) << reader.errorText();
    EXPECT_EQ(reader.close(), 0);
    EXPECT_EQ(reader.fileIndex(), 0);
    // Closing drops the coordinates and the elements, so the pointer must be fetched again after a
    // later read and not kept.
    EXPECT_EQ(reader.coordinates(), nullptr);
    // The -7 marks outputs that getElement must not touch once the elements are gone, even for
    // index 0, which was valid before.
    int kind = -7, nodes[8] = {}, tag = -7;
    reader.getElement(0, &kind, nodes, &tag);
    EXPECT_EQ(kind, -7);
    EXPECT_EQ(reader.materialIndex(0), 0);
    EXPECT_EQ(reader.boundaryConditions().size(), 4u);  // lists stay
    // A second close has nothing left to do and still reports success.
    EXPECT_EQ(reader.close(), 0);
}

// Node and element totals come from the zone sizes and sections alone. Code that uses openSolution
// must not expect coordinates or conditions, even though the counts are not zero.
TEST(ReaderTemplate, OpenSolutionReadsOnlyTheZoneTable) {
    const std::string path = writeTemplate("opensolution", threeZones());
    CGNSReader reader;
    ASSERT_TRUE(reader.setFormatName("TREMALD"));
    ASSERT_EQ(reader.openSolution(path.c_str()), 0) << reader.errorText();
    EXPECT_EQ(reader.nodeCount(), 36);
    EXPECT_EQ(reader.elementCount(), 36);
    EXPECT_EQ(reader.coordinates(), nullptr);
    EXPECT_TRUE(reader.boundaryConditions().empty());
    EXPECT_EQ(reader.lastZone(), 3);
}

// BaseIterativeData written directly, to reach each case of the zone search.
struct IterativeCase {
    const char* name;
    std::vector<int> numberOfZones;  // empty: no such array
    std::vector<std::string> pointers;
    bool blankPadded;
    int zone;
    int status;
    bool warning;
};

class IterativeZone : public ::testing::TestWithParam<IterativeCase> {};

TEST_P(IterativeZone, FindsTheZoneOfTheLastStep) {
    const IterativeCase& c = GetParam();
    // The template is written without iterative pointers, so the node written below is the only
    // one the search can find.
    FileSpec spec = threeZones();
    const std::string path = writeTemplate(std::string("iter_") + c.name, spec);
    int fn = 0;
    ASSERT_EQ(cg_open(path.c_str(), CG_MODE_MODIFY, &fn), 0);
    const int steps = static_cast<int>(c.pointers.size());
    // A row without pointers writes nothing, which gives the file without BaseIterativeData.
    if (steps > 0) {
        ASSERT_EQ(cg_biter_write(fn, 1, "TimeIterValues", steps), 0);
        // cg_array_write puts its array under the current position, so the node must first be
        // created and then made current.
        ASSERT_EQ(cg_goto(fn, 1, "BaseIterativeData_t", 1, "end"), 0);
        // Names lie in fixed slots of 32 characters. What follows a name in its slot is either
        // null bytes or blanks, and this is what the padded case is about.
        std::vector<char> text(32 * steps, c.blankPadded ? ' ' : '\0');
        for (int s = 0; s < steps; ++s) std::memcpy(&text[32 * s], c.pointers[s].data(), c.pointers[s].size());
        // The CGNS library lists the fastest-running dimension first, so the name length precedes
        // the number of steps and name s starts at 32 * s.
        const cgsize_t dims[2] = {32, steps};
        ASSERT_EQ(cg_array_write("ZonePointers", CGNS_ENUMV(Character), 2, dims, text.data()), 0);
        if (!c.numberOfZones.empty()) {
            const cgsize_t n = static_cast<cgsize_t>(c.numberOfZones.size());
            ASSERT_EQ(cg_array_write("NumberOfZones", CGNS_ENUMV(Integer), 1, &n, c.numberOfZones.data()), 0);
        }
    }
    // A value that no row expects, so a search that forgets to set the result is noticed.
    int zone = -5;
    testing::internal::CaptureStdout();
    EXPECT_EQ(findIterativeZone(fn, 1, &zone), c.status);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(zone, c.zone);
    // Compares the complete output with the warning, so additional text would fail a row that
    // expects it.
    EXPECT_EQ(out == "cgns file - Warning - BaseIterativeData with no NumberOfZones Array\n", c.warning)
        << out;
    cg_close(fn);
}

// The last pointer decides: with A and B the result is zone 2. A step with two zones takes the
// same path as a missing NumberOfZones array, including its warning, and still yields zone 3 for
// C. A name padded with blanks does not match "B" and counts as unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, IterativeZone,
    ::testing::Values(IterativeCase{"NoIterativeData", {}, {}, false, 0, 0, false},
                      IterativeCase{"NoNumberOfZones", {}, {"B"}, false, 2, 0, true},
                      IterativeCase{"OneZonePerStep", {1, 1}, {"A", "B"}, false, 2, 0, false},
                      IterativeCase{"TwoZonesInAStep", {1, 2}, {"A", "C"}, false, 3, 0, true},
                      IterativeCase{"NamesNoZone", {1}, {"D"}, false, 0, -1, false},
                      IterativeCase{"BlankPadded", {1}, {"B"}, true, 0, -1, false}),
    [](const ::testing::TestParamInfo<IterativeCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A box whose file gets one more connectivity or condition written by the library.
std::string boxWith(const std::string& tag, bool periodic,
                    const std::function<void(int fn)>& addition, bool zoneBefore = false) {
    FileSpec spec;
    spec.baseData = false;
    // Must be set before a zone is inserted in front. The box is still zones[0] here and keeps the
    // setting when it moves to zones[1].
    spec.zones[0].periodic = periodic;
    if (zoneBefore) {
        spec.zones.insert(spec.zones.begin(), ZoneSpec());
        spec.zones[0].name = "Alpha";  // zones are read in name order
    }
    const std::string path = writeTemplate(tag, spec);
    int fn = 0;
    // EXPECT is used because the function returns a value, and ASSERT works only in functions that
    // return void.
    EXPECT_EQ(cg_open(path.c_str(), CG_MODE_MODIFY, &fn), 0);
    // Runs between open and close, so the callback gets a valid file index and must neither close
    // it nor keep it.
    addition(fn);
    EXPECT_EQ(cg_close(fn), 0);
    return path;
}

// One more connectivity in the last zone of the base.
void addConnectivity(int fn, const char* name, const char* donor) {
    // Two nodes of the side x = 0 and their counterparts at x = 2, numbered from 1.
    const cgsize_t points[2] = {1, 4}, donors[2] = {3, 6};
    // The number of zones is also the index of the last one. That is the box even when "Alpha"
    // stands before it.
    int I = 0, zones = 0;
    ASSERT_EQ(cg_nzones(fn, 1, &zones), 0);
    ASSERT_EQ(cg_conn_write(fn, 1, zones, name, CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1),
                            CGNS_ENUMV(PointList), 2, points, donor, CGNS_ENUMV(Unstructured),
                            CGNS_ENUMV(PointListDonor), CGNS_ENUMV(Integer), 2, donors, &I),
              0);
}

// An arrangement that the reader recognises but does not treat as periodic.
struct ConnectivityCase {
    const char* name;
    bool periodic;       // the box's own self-periodic connectivity
    const char* extra;   // donor of one more connectivity, null for none
    bool zoneBefore;     // a zone "Alpha" before the box
    const char* message;
};

class ReaderConnectivity : public ::testing::TestWithParam<ConnectivityCase> {};

// An unknown arrangement is not fatal: the read returns 0, reports no pairs and goes on to the
// conditions.
TEST_P(ReaderConnectivity, OtherArrangementsGiveUpPeriodicityAndReadOn) {
    const ConnectivityCase& c = GetParam();
    const std::string path = boxWith(
        std::string("conn_") + c.name, c.periodic,
        [&](int fn) {
            if (c.extra) addConnectivity(fn, "Extra", c.extra);
        },
        c.zoneBefore);
    CGNSReader reader;
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    // Set to -1, so the 0 checked below must come from the call.
    int count = -1;
    reader.periodicPairCount(&count);
    EXPECT_EQ(count, 0);
    EXPECT_NE(out.find(std::string(c.message) + "\n"), std::string::npos) << out;
    // The text is stored as well as printed. A non-empty errorText therefore does not mean that
    // the read failed; callers have to look at the status.
    EXPECT_NE(reader.errorText().find(c.message), std::string::npos);
    EXPECT_EQ(reader.boundaryConditions().size(), 4u);  // the conditions are still read
}

// The first row adds a second connectivity to the box's own, and even a donor in the same zone
// does not help then. The second has a single connectivity, but its donor is another zone.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderConnectivity,
    ::testing::Values(
        ConnectivityCase{"TwoConnectivities", true, "Box", false,
                         "CGNSReader - Unknown connectivity topology ( != 1 GridConnectivity )"},
        ConnectivityCase{"OtherZoneOutsideDialect", false, "Alpha", true,
                         "CGNSReader - Unknown connectivity topology ( zone name != own zone name )"}),
    [](const ::testing::TestParamInfo<ConnectivityCase>& info) { return std::string(info.param.name); });

// Adds a condition on the same nodes as the outlet face, so two conditions compete for one face.
// It writes to zone 1, which must be the box.
void addNeumann(int fn, const char* name) {
    const cgsize_t nodes[4] = {3, 6, 9, 12};  // the x = 2 side
    int BC = 0;
    ASSERT_EQ(cg_boco_write(fn, 1, 1, name, CGNS_ENUMV(BCNeumann), CGNS_ENUMV(PointList), 4, nodes, &BC), 0);
    // The grid location is written under the current position, so the new condition must be made
    // current through the index BC that the write returned.
    ASSERT_EQ(cg_goto(fn, 1, "Zone_t", 1, "ZoneBC_t", 1, "BC_t", BC, "end"), 0);
    ASSERT_EQ(cg_gridlocation_write(CGNS_ENUMV(Vertex)), 0);
}

// The joint is given as a node list that covers the outlet face. With the dialect and the
// interface setting on, this face is taken out of the boundary, although both conditions stay in
// the list.
TEST(ReaderTemplate, DialectInterfaceConditionsSetTheirFacesAside) {
    const std::string path = boxWith("interface", false, [](int fn) { addNeumann(fn, "Joint"); });
    CGNSReader reader;
    // The dialect and the interface setting act during the read, so both come before readFile.
    reader.setFormatName("TREMALD");
    reader.setKeepInterfaceNodes(true);
    ASSERT_EQ(reader.readFile(path, true), 0) << reader.errorText();
    ASSERT_EQ(reader.boundaryConditions().size(), 5u);
    // The outlet face is the joint's: it leaves the face counts and no condition holds it.
    int nodes, bars, tris, quads, tetras, pyramids, prisms, hexas;
    reader.elementCountsByKind(&nodes, &bars, &tris, &quads, &tetras, &pyramids, &prisms, &hexas);
    // Ten boundary faces less the one that belongs to the joint.
    EXPECT_EQ(quads, 9);
    EXPECT_TRUE(reader.boundaryConditions()[4].empty);
    EXPECT_TRUE(reader.boundaryConditions()[1].empty);  // the outlet's face went to the joint
    EXPECT_FALSE(reader.boundaryConditions()[0].empty);
    EXPECT_EQ(facesOf(reader, 1), Faces());
}

// Uses the same nodes and condition type as the joint above, but under another name and without
// the interface setting. The face stays in the mesh and ends up with the later condition, index 4,
// instead of the outlet.
TEST(ReaderTemplate, DialectPeriodicConditionsKeepTheirFaces) {
    const std::string path = boxWith("periodicgroup", false, [](int fn) { addNeumann(fn, "PeriodicHigh"); });
    CGNSReader reader;
    reader.setFormatName("TREMALD");
    ASSERT_EQ(reader.readFile(path, false), 0) << reader.errorText();
    ASSERT_EQ(reader.boundaryConditions().size(), 5u);
    EXPECT_EQ(facesOf(reader, 4), kOutletFaces);
    EXPECT_FALSE(reader.boundaryConditions()[4].empty);
}

}  // namespace

namespace {

// One zone of 27 nodes written directly: single-precision coordinates and one cell.
std::string writeCube(const std::string& tag, CGNS_ENUMT(ElementType_t) type) {
    const std::string path = tempBase(tag) + ".cgns";
    // The file is written here and not by template_box::writeFile, so its path is added to the
    // shared list of written files by hand.
    template_box::writtenFiles().paths.push_back(path);
    int fn = 0, B = 0, Z = 0, C = 0, S = 0;
    // The file type applies to files created afterwards, so it must be set before cg_open.
    cg_set_file_type(CG_FILE_ADF);
    EXPECT_EQ(cg_open(path.c_str(), CG_MODE_WRITE, &fn), 0);
    EXPECT_EQ(cg_base_write(fn, "Base", 3, 3, &B), 0);
    // 27 nodes, one cell and no boundary nodes.
    cgsize_t size[3] = {27, 1, 0};
    EXPECT_EQ(cg_zone_write(fn, B, "Cube", size, CGNS_ENUMV(Unstructured), &Z), 0);
    std::vector<float> x(27), y(27), z(27);
    // Node n sits at x + 3y + 9z = n. Node 26 gives 2, 2, 2, the far corner.
    for (int n = 0; n < 27; ++n) {
        x[n] = static_cast<float>(n % 3);
        y[n] = static_cast<float>(n / 3 % 3);
        z[n] = static_cast<float>(n / 9);
    }
    EXPECT_EQ(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealSingle), "CoordinateX", x.data(), &C), 0);
    EXPECT_EQ(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealSingle), "CoordinateY", y.data(), &C), 0);
    EXPECT_EQ(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealSingle), "CoordinateZ", z.data(), &C), 0);
    int npe = 0;
    cg_npe(type, &npe);
    std::vector<cgsize_t> cell(static_cast<std::size_t>(npe));
    // The corners of the whole cube, numbered from 1: four around the bottom at z = 0, then the
    // four above them at z = 2. They form a valid hexahedron of side 2.
    const int corners[8] = {1, 3, 9, 7, 19, 21, 27, 25};
    // A linear cell uses only the corners. For the 27-node type the other places are filled with 9
    // to 27, which are valid node numbers but not in the order that type asks for; the test using
    // it needs only the section's type.
    for (int i = 0; i < npe; ++i) cell[i] = i < 8 ? corners[i] : i + 1;
    EXPECT_EQ(cg_section_write(fn, B, Z, "Cell", type, 1, 1, 0, cell.data(), &S), 0);
    EXPECT_EQ(cg_close(fn), 0);
    return path;
}

TEST(ReaderTemplate, SinglePrecisionCoordinatesWarnAndReadAsDoubles) {
    const std::string path = writeCube("single", CGNS_ENUMV(HEXA_8));
    CGNSReader reader;
    testing::internal::CaptureStdout();
    const int status = reader.readFile(path, false);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText() << out;
    EXPECT_NE(out.find("WARNING: CGNS contains single-precision node coordinates\n"), std::string::npos)
        << out;
    // The x of the last node. Small whole numbers pass from float to double without rounding, so
    // an exact comparison is right.
    EXPECT_EQ(reader.coordinates()[3 * 26], 2.0);
    EXPECT_EQ(reader.elementCount(), 1);
    EXPECT_TRUE(reader.boundaryConditions().empty());
}

// The section is refused because of its type, with status 2 and no elements kept, so the
// higher-order cell is not reduced to its corners.
TEST(ReaderTemplate, QuadraticSectionIsRefused) {
    const std::string path = writeCube("quadratic", CGNS_ENUMV(HEXA_27));
    CGNSReader reader;
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.readFile(path, false), 2);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(reader.errorText().find("CGNSReader::addElements - quadratic elements not supported"),
              std::string::npos)
        << reader.errorText();
    EXPECT_EQ(reader.elementCount(), 0);
}

}  // namespace

// Failures of the CGNS writer: status, queued texts, and no file where the
// input cannot be stored.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "CGNSWriter.h"
#include "CgnsTestSupport.h"

using namespace cgns_test;

namespace {

// Inputs of one write; a case changes some of them.
struct Inputs {
    // Nodes and records stay public so that a case can break a single detail of an otherwise
    // complete input.
    BoxMesh mesh = makeBoxMesh();
    std::vector<BoundaryConditionRecord> conditions = boxConditions();
    ReferenceState reference;
    std::vector<int> periodicNodes, periodicPartners;
    std::vector<std::string> fieldNames = {"Pressure"};
    std::vector<double> values;
    // Passes a null pointer to addField instead of the values.
    bool nullValues = false;
    int coordinateSystem = 1;
    std::string type = "tremald";
    std::string path;  // empty: a temporary path
    Inputs() {
        setReferenceStateDefaults(reference);
        // One value per node, sized once here. A case that appends nodes has to append values as
        // well.
        values.assign(static_cast<std::size_t>(mesh.nodeCount()), 1.0);
    }
};

// One row of the table. label is the test name, the printed text and the temporary file name at
// once, so it must be unique and use only letters, digits and underscores.
struct FailureCase {
    const char* label;
    std::function<void(Inputs&)> change;
    int status;  // -1: any non-zero status
    std::vector<std::string> messages;  // each must appear among the queued texts
};

// Lets GoogleTest print the label instead of raw bytes when a case fails. It must stay in the
// namespace of FailureCase to be found.
std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.label; }

// Drops volume cells and bars but leaves the nodes, so the mesh is not empty and merely lacks 3D
// elements.
void keepFacesOnly(Inputs& in) {
    std::vector<ElementRecord> faces;
    for (const ElementRecord& r : in.mesh.records)
        if (elementDimension[r.kind] == 2) faces.push_back(r);
    in.mesh.records = faces;
}

// One character more than the 32 a CGNS node name can hold. It must be defined before
// failureCases, which copies it into expected messages during initialization.
const std::string longName(33, 'n');

// Expected status is 1 for bad names, indices, periodic pairs or field values, and 2 for an empty
// mesh, one without volume cells, or an unsupported coordinate system. Texts are matched as
// substrings, so a row can give just the telling part.
const FailureCase failureCases[] = {
    {"file_cannot_be_created", [](Inputs& in) { in.path = "/nonexistent-directory/out"; }, -1,
     {"CGNSWriter - Cannot create /nonexistent-directory/out.cgns"}},
    {"condition_name_with_slash", [](Inputs& in) { in.conditions[0].name = "In/let"; }, 1,
     {"In/let"}},
    {"condition_name_too_long", [](Inputs& in) { in.conditions[1].name = longName; }, 1, {longName}},
    {"condition_names_equal", [](Inputs& in) { in.conditions[1].name = "Inlet_1"; }, 1,
     {"\"Inlet_1\" is used twice"}},
    {"condition_names_equal_after_trimming", [](Inputs& in) { in.conditions[1].name = "Inlet_1  "; },
     1, {"is used twice"}},
    {"reference_key_with_slash", [](Inputs& in) { in.reference["Mach/Number"] = "0.8"; }, 1,
     {"Mach/Number"}},
    {"reference_key_too_long", [](Inputs& in) { in.reference[longName] = "1"; }, 1, {longName}},
    {"reference_keys_equal_after_trimming", [](Inputs& in) { in.reference["PressureReference "] = "1"; },
     1, {"clashes with another entry"}},
    {"reference_key_of_the_description", [](Inputs& in) { in.reference["ReferenceStateDescription"] = "1"; },
     1, {"ReferenceStateDescription"}},
    {"field_name_too_long", [](Inputs& in) { in.fieldNames = {longName}; }, 1, {longName}},
    {"field_name_blank", [](Inputs& in) { in.fieldNames = {"()"}; }, 1, {"Field name"}},
    {"field_without_values", [](Inputs& in) { in.nullValues = true; }, 1, {"has no values"}},
    {"node_index_out_of_range",
     [](Inputs& in) { in.mesh.records.back().nodes[0] = in.mesh.nodeCount(); }, 1,
     {"Invalid element record"}},
    {"negative_node_index", [](Inputs& in) { in.mesh.records.front().nodes[1] = -1; }, 1,
     {"Invalid element record 0"}},
    {"kind_that_is_no_kind", [](Inputs& in) { in.mesh.records.back().kind = 4; }, 1,
     {"Invalid element record"}},
    {"node_count_not_of_kind", [](Inputs& in) { in.mesh.records.back().numNodes = 3; }, 1,
     {"Invalid element record"}},
    {"face_on_no_cell",
     [](Inputs& in) {
         // Adds a node that no cell uses and points a face at it. Its index, nodeCount() - 1, is
         // in range, so the range check does not fire first.
         in.mesh.xyz.insert(in.mesh.xyz.end(), {5.0, 5.0, 5.0});
         in.values.push_back(0.0);
         in.mesh.records.front().nodes[0] = in.mesh.nodeCount() - 1;
     },
     1, {"surface elements use nodes of no volume cell"}},
    {"bar_on_no_cell_with_unset_trailing_nodes",
     [](Inputs& in) {
         // Same situation with a bar, a kind with only two nodes.
         in.mesh.xyz.insert(in.mesh.xyz.end(), {5.0, 5.0, 5.0});
         in.values.push_back(0.0);
         ElementRecord bar;
         bar.kind = ELEM_BAR;
         bar.numNodes = 2;
         bar.nodes[1] = in.mesh.nodeCount() - 1;
         // entries past numNodes carry no meaning, so any value may sit there
         for (int n = 2; n < 8; ++n) bar.nodes[n] = 0x7ffffff0;
         in.mesh.records.insert(in.mesh.records.begin(), bar);
     },
     1, {"surface elements use nodes of no volume cell"}},
    {"fewer_partners_than_periodic_nodes",
     [](Inputs& in) {
         // Two nodes but one partner, so the second node has no counterpart.
         in.periodicNodes = {0, 1};
         in.periodicPartners = {2};
     },
     1, {"Fewer periodic partners"}},
    {"periodic_node_out_of_range",
     [](Inputs& in) {
         in.periodicNodes = {0};
         // Indices start at 0, so nodeCount() is the first one past the end.
         in.periodicPartners = {in.mesh.nodeCount()};
     },
     1, {"out of range"}},
    {"condition_named_like_the_volume_section",
     [](Inputs& in) {
         // With type "cfx" conditions also become sections, so their names share one space with
         // the volume section.
         in.type = "cfx";
         in.conditions[2].name = "INTERNAL";
     },
     1, {"\"INTERNAL\" is used twice"}},
    {"condition_named_like_a_zone_child",
     [](Inputs& in) {
         // Sections sit directly below the zone, next to nodes such as GridCoordinates, so that
         // name is taken too.
         in.type = "cfx";
         in.conditions[0].name = "GridCoordinates";
     },
     1, {"\"GridCoordinates\" is used twice"}},
    {"empty_mesh",
     [](Inputs& in) {
         in.mesh.xyz.clear();
         in.mesh.records.clear();
         // No field is added, as there are no nodes to carry values. Both messages are expected
         // from the same write.
         in.fieldNames.clear();
     },
     2, {"No nodes.  Cannot write an empty mesh", "No cells.  Cannot write an empty mesh"}},
    {"no_volume_cells", keepFacesOnly, 2,
     {"CGNSWriter - Unsupported mesh dimension (no 3D elements as input?)"}},
    {"unsupported_coordinate_system", [](Inputs& in) { in.coordinateSystem = 5; }, 2,
     {"CGNSWriter - Unsupported coordinate system", "CGNSWriter - Write error (coordinates)"}},
};

class WriterFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(WriterFailure, ReportsAndQueuesTexts) {
    const FailureCase& c = GetParam();
    Inputs in;
    // Must run before the path is chosen, since a case may set one.
    c.change(in);
    const std::string base = in.path.empty() ? tempBase(c.label) : in.path;
    const std::string path = base + ".cgns";
    // A file left by an earlier run would make the check at the end fail although this write left
    // nothing.
    std::remove(path.c_str());

    CGNSWriter writer;
    writer.setType(in.type);
    writer.setReferenceValues(in.reference);
    writer.setCoordinateSystem(in.coordinateSystem);
    writer.setNodes(in.mesh.nodeCount(), in.mesh.xyz);
    writer.setPeriodicNodes(in.periodicNodes, in.periodicPartners);
    writer.setBoundaryConditions(in.conditions);
    writer.setCells(in.mesh.records);
    // The pointer goes into a vector owned by in, which lives until after write().
    for (const std::string& name : in.fieldNames)
        writer.addField(name.c_str(), in.nullValues ? nullptr : in.values.data());
    const int status = writer.write(base);

    // Where the row gives no exact status, any failure counts.
    if (c.status < 0) {
        EXPECT_NE(status, 0);
    } else {
        EXPECT_EQ(status, c.status);
    }
    ASSERT_FALSE(writer.errors().empty());
    const std::string texts = writer.errors().joined();
    for (const std::string& message : c.messages)
        EXPECT_NE(texts.find(message), std::string::npos) << "missing: " << message << "\nin: " << texts;
    EXPECT_FALSE(fileExists(path)) << "a failed write leaves no file behind";
    // Reached even if the expectation above failed, so an unexpected file does not stay behind.
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterFailure, ::testing::ValuesIn(failureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             return std::string(info.param.label);
                         });

// Face patch ids that no flag vector covers are simply outside every condition.
TEST(WriterPatchFlags, IdsBeyondTheFlagsAreNoFault) {
    BoxMesh mesh = makeBoxMesh();
    for (ElementRecord& r : mesh.records) {
        // The faces of Outlet_3 and Symm_45 now carry ids that are far too large or negative.
        // Using either as an index without a range check would read outside the flags.
        if (r.patchId == 3) r.patchId = 0x7fffffff;  // beyond every flag vector
        if (r.patchId == 45) r.patchId = -7;
    }
    std::vector<BoundaryConditionRecord> conditions = boxConditions();
    // Two entries cover ids 0 and 1. All higher ids in the mesh lie beyond this vector, while
    // Inlet_1 must still find its faces.
    conditions[0].patchFlags.resize(2);  // short flags, still covering id 1
    // The only flag set matches volume cells, and a condition must not collect those as its faces.
    std::vector<std::int32_t> cellFlags(1, 1);  // flag at patch id 0, which cells carry
    conditions.emplace_back("Cells_0", 20, 2, 2, cellFlags);
    CGNSWriter writer;
    writer.setNodes(mesh.nodeCount(), mesh.xyz);
    writer.setBoundaryConditions(conditions);
    writer.setCells(mesh.records);
    const std::string base = tempBase("flags");
    testing::internal::CaptureStdout();
    // Conditions without faces are no failure: status stays 0 and the notices go to standard
    // output.
    ASSERT_EQ(writer.write(base), 0) << writer.errors().joined();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("  bc Outlet_3 could not be written\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  bc Symm_45 could not be written\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  bc Cells_0 could not be written\n"), std::string::npos) << out;

    ReadFile file(base + ".cgns");
    ASSERT_TRUE(file.ok());
    const std::vector<BocoData> bocos = readBocos(file.index(), 1, 1);
    // Six conditions went in and three found no faces. The rest are numbered without gaps, so
    // Top_10000 is third.
    ASSERT_EQ(bocos.size(), 3u);
    EXPECT_EQ(bocos[0].name, "Inlet_1");
    EXPECT_EQ(bocos[0].points, expectedNodeList(mesh, {1}));
    EXPECT_EQ(bocos[1].name, "Wall_2");
    EXPECT_EQ(bocos[2].name, "Top_10000");
    EXPECT_EQ(bocos[2].points, expectedNodeList(mesh, {10000}));
    std::remove((base + ".cgns").c_str());
}

// In the parent-data layout a condition without faces gets neither a section
// nor a BC_t, and the later ones keep consecutive numbers.
TEST(WriterPatchFlags, ConditionWithoutFacesInParentLayout) {
    BoxMesh mesh = makeBoxMesh();
    std::vector<BoundaryConditionRecord> conditions = boxConditions();
    // A hundred zero flags cover ids 0 to 99 without selecting any. Being first in the list, the
    // condition would shift all later numbers if it were counted.
    conditions.insert(conditions.begin(),
                      BoundaryConditionRecord("Nothing", 20, 2, 2, std::vector<std::int32_t>(100, 0)));
    CGNSWriter writer;
    writer.setType("cfx");
    writer.setNodes(mesh.nodeCount(), mesh.xyz);
    writer.setBoundaryConditions(conditions);
    writer.setCells(mesh.records);
    const std::string base = tempBase("cfx");
    ASSERT_EQ(writer.write(base), 0) << writer.errors().joined();
    // Comparing with an empty list, rather than testing for emptiness, prints the reported errors
    // on failure.
    EXPECT_EQ(cgnscheckErrors(base + ".cgns"), std::vector<std::string>());
    ReadFile file(base + ".cgns");
    ASSERT_TRUE(file.ok());
    const std::vector<SectionData> sections = readSections(file.index(), 1, 1);
    // One section for the volume cells plus one for each of the five conditions that have faces.
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(sections[1].name, "Inlet_1");
    const std::vector<BocoData> bocos = readBocos(file.index(), 1, 1);
    ASSERT_EQ(bocos.size(), 5u);
    EXPECT_EQ(bocos[0].name, "Inlet_1");
    std::remove((base + ".cgns").c_str());
}

// A face that no single cell holds gets parent 0 and face number 0 after its message.
TEST(WriterParentData, FaceWithoutParentCell) {
    BoxMesh mesh = makeBoxMesh();
    ElementRecord stray;
    stray.kind = ELEM_TRIANGLE;
    stray.numNodes = 3;
    stray.nodes[0] = 0;   // corners of three different cubes
    stray.nodes[1] = 2;
    stray.nodes[2] = 18;
    // Patch 2 puts the stray face into Wall_2, and inserting it as the first record makes it the
    // first face of that section.
    stray.patchId = 2;
    mesh.records.insert(mesh.records.begin(), stray);
    CGNSWriter writer;
    writer.setType("cfx");
    writer.setNodes(mesh.nodeCount(), mesh.xyz);
    writer.setBoundaryConditions(boxConditions());
    writer.setCells(mesh.records);
    const std::string base = tempBase("parent");
    testing::internal::CaptureStdout();
    ASSERT_EQ(writer.write(base), 0) << writer.errors().joined();
    // An exact comparison, so it also shows that every other face found its parent.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "CGNSWriter - Cannot find parentID for surface cell\n");
    ReadFile file(base + ".cgns");
    ASSERT_TRUE(file.ok());
    const std::vector<SectionData> sections = readSections(file.index(), 1, 1);
    ASSERT_EQ(sections.size(), 6u);
    const SectionData& wall = sections[2];
    ASSERT_EQ(wall.name, "Wall_2");
    const std::size_t n = static_cast<std::size_t>(wall.last - wall.first + 1);
    // Parent data is stored by column, n entries each: first parent, second parent, face number in
    // the first, face number in the second. So [0] and [2 * n] belong to the first face and [1] is
    // the parent of the second.
    ASSERT_EQ(wall.parentData.size(), 4 * n);
    EXPECT_EQ(wall.parentData[0], 0);      // the stray face comes first
    EXPECT_EQ(wall.parentData[2 * n], 0);
    // Element numbers start at 1, so 0 can stand for no parent; the face after the stray one must
    // have a real one.
    EXPECT_GT(wall.parentData[1], 0);
    std::remove((base + ".cgns").c_str());
}

}  // namespace

// The writer with a template reader as its source: base data, names, the
// parent-data layout and the two boundary forms that follow the template.
#include <gtest/gtest.h>

#include <cstdio>

#include "CGNSWriter.h"
#include "CgnsTestSupport.h"

using namespace cgns_test;

namespace {

// Writes a small box mesh with a fake template reader as the source, then reads the file back
// through the CGNS library to compare names, base data, sections and conditions. SetUp fills the
// template, a test adjusts it or the mesh, and write() hands mesh, field, reference values and
// template to the writer, so changes have to come before that call. TearDown removes the file
// under the path that write() stored. A derived fixture appends a second box for a two-zone
// template. The last test uses no mesh: it writes reference values into a file it has opened
// itself in modify mode.
class WriterTemplate : public ::testing::Test {
protected:
    void SetUp() override {
        source.setZones(1, 1);
        source.zoneNames = {"Fluid"};
        source.gridBaseName = "TemplateBase";
        // Two names are offered; the file is expected to hold the first one as solution 1.
        source.solutionNames = {"TemplateSolution", "Other"};
        CGNSBaseData& data = source.baseData;
        data.descriptors = {{"Origin", "template file"}};
        data.dataClass = CGNS_ENUMV(NondimensionalParameter);
        data.massUnits = CGNS_ENUMV(Gram);
        data.lengthUnits = CGNS_ENUMV(Centimeter);
        data.timeUnits = CGNS_ENUMV(Second);
        data.temperatureUnits = CGNS_ENUMV(Rankine);
        data.angleUnits = CGNS_ENUMV(Radian);
        data.equationDimension = 3;
        data.governingEquations = CGNS_ENUMV(Euler);
        data.models[0] = CGNS_ENUMV(Ideal);
        data.referenceDescription = "Template state";
        // The base data test counts exactly two arrays and expects Reynolds as the second, so both
        // the number and the order of these entries matter.
        data.referenceValues = {{"Mach", 0.5}, {"Reynolds", 1e6}};
        data.gravityRead = true;
        data.gravity[2] = -9.81f;
        // template conditions carried over without own list
        source.setConditions(boxConditions());
        // One value per node: write() passes the bare pointer, so the length has to match the node
        // count of the mesh. A fixture that enlarges the mesh has to resize this too.
        values.assign(static_cast<std::size_t>(mesh.nodeCount()), 3.0);
        setReferenceStateDefaults(reference);
    }

    // Returns the writer's status, which the tests expect to be 0 for a written file and 1 for
    // refused input.
    int write(const std::string& base) {
        writer.setType("tremald");
        writer.setReferenceValues(reference);
        writer.setSourceReader(&source);
        writer.setNodes(mesh.nodeCount(), mesh.xyz);
        writer.setCells(mesh.records);
        writer.addField("Pressure", values.data());
        // Stored before the write, so that TearDown can remove what a failed run left behind and
        // the refusal tests can check that no file exists.
        path = base + ".cgns";
        return writer.write(base);
    }

    // The path is still empty if a test ended before write(). After a refused write there may be
    // no file, and the result of remove is ignored for that reason.
    void TearDown() override {
        if (!path.empty()) std::remove(path.c_str());
    }

    BoxMesh mesh = makeBoxMesh();
    FakeTemplate source;
    // Declared after source and so destroyed before it: the reader whose address the writer was
    // given outlives the writer.
    CGNSWriter writer;
    std::vector<double> values;
    ReferenceState reference;
    std::string path;
};

TEST_F(WriterTemplate, BaseDataAndNamesComeFromTheTemplate) {
    source.boundaryFormat = 0;  // no template condition form: one section per kind
    ASSERT_EQ(write(tempBase("base")), 0) << writer.errors().joined();
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    const int fn = file.index();
    // CGNS node names have at most 32 characters, plus the terminating zero.
    char name[33];
    int cellDim, physDim;
    cg_base_read(fn, 1, name, &cellDim, &physDim);
    EXPECT_STREQ(name, "TemplateBase");
    cgsize_t size[3];
    cg_zone_read(fn, 1, 1, name, size);
    EXPECT_STREQ(name, "Fluid");
    CGNS_ENUMT(GridLocation_t) location;
    cg_sol_info(fn, 1, 1, 1, name, &location);
    EXPECT_STREQ(name, "TemplateSolution");

    // cg_goto selects the node that the following calls without a file or base argument read from.
    // If the move failed they would read from somewhere else, so the test stops here.
    ASSERT_EQ(cg_goto(fn, 1, "end"), 0);
    CGNS_ENUMT(DataClass_t) dataClass;
    cg_dataclass_read(&dataClass);
    EXPECT_EQ(dataClass, CGNS_ENUMV(NondimensionalParameter));
    CGNS_ENUMT(MassUnits_t) mass;
    CGNS_ENUMT(LengthUnits_t) length;
    CGNS_ENUMT(TimeUnits_t) time;
    CGNS_ENUMT(TemperatureUnits_t) temperature;
    CGNS_ENUMT(AngleUnits_t) angle;
    cg_units_read(&mass, &length, &time, &temperature, &angle);
    EXPECT_EQ(mass, CGNS_ENUMV(Gram));
    EXPECT_EQ(length, CGNS_ENUMV(Centimeter));
    EXPECT_EQ(temperature, CGNS_ENUMV(Rankine));
    EXPECT_EQ(angle, CGNS_ENUMV(Radian));
    int ndescriptors = 0;
    cg_ndescriptors(&ndescriptors);
    ASSERT_EQ(ndescriptors, 1);
    char* text = nullptr;
    cg_descriptor_read(1, name, &text);
    EXPECT_STREQ(name, "Origin");
    EXPECT_STREQ(text, "template file");
    // The library allocated this text, so the library has to release it.
    cg_free(text);
    ASSERT_EQ(cg_goto(fn, 1, "FlowEquationSet_t", 1, "end"), 0);
    CGNS_ENUMT(GoverningEquationsType_t) governing;
    cg_governing_read(&governing);
    EXPECT_EQ(governing, CGNS_ENUMV(Euler));
    CGNS_ENUMT(ModelType_t) model;
    // The model set as models[0] comes back under GasModel_t. EMConductivityModel_t was not set in
    // SetUp, yet reading it must succeed and give the null type, so an unset model is present in
    // the file as a node and is not left out.
    ASSERT_EQ(cg_model_read("GasModel_t", &model), 0);
    EXPECT_EQ(model, CGNS_ENUMV(Ideal));
    ASSERT_EQ(cg_model_read("EMConductivityModel_t", &model), 0);
    EXPECT_EQ(model, CGNS_ENUMV(ModelTypeNull));

    // the template's reference values, not the writer's own
    ASSERT_EQ(cg_goto(fn, 1, "ReferenceState_t", 1, "end"), 0);
    int narrays = 0;
    cg_narrays(&narrays);
    ASSERT_EQ(narrays, 2);
    CGNS_ENUMT(DataType_t) type;
    int dims;
    cgsize_t vector[12];
    // Array numbers start at 1, so this is the second template value and shows that the order was
    // kept.
    cg_array_info(2, name, &type, &dims, vector);
    EXPECT_STREQ(name, "Reynolds");
    float gravity[3] = {0, 0, 0};
    ASSERT_EQ(cg_gravity_read(fn, 1, gravity), 0);
    EXPECT_FLOAT_EQ(gravity[2], -9.81f);

    // one section per kind, conditions as node lists
    const std::vector<SectionData> sections = readSections(fn, 1, 1);
    // These six sections are split by element kind and do not line up with the five conditions. In
    // formats 1 and 3 the same count means one volume section followed by one section per
    // condition.
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(sections[0].name, "Hexa");
    const std::vector<BocoData> bocos = readBocos(fn, 1, 1);
    ASSERT_EQ(bocos.size(), 5u);
    EXPECT_EQ(bocos[3].points, expectedNodeList(mesh, {45}));
    EXPECT_TRUE(bocos[3].surfacicList.empty());
}

// A missing base or zone name is replaced by a numbered default. An empty description has a
// stronger effect: the whole reference state is left out, although the template still holds Mach
// and Reynolds values.
TEST_F(WriterTemplate, EmptyNamesAndDescriptionFallBack) {
    source.gridBaseName.clear();
    source.zoneNames.clear();
    source.solutionNames.clear();
    source.baseData.referenceDescription.clear();
    ASSERT_EQ(write(tempBase("fallback")), 0) << writer.errors().joined();
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    char name[33];
    int cellDim, physDim;
    cg_base_read(file.index(), 1, name, &cellDim, &physDim);
    EXPECT_STREQ(name, "Base#1");
    cgsize_t size[3];
    cg_zone_read(file.index(), 1, 1, name, size);
    EXPECT_STREQ(name, "Zone#1");
    EXPECT_EQ(cg_goto(file.index(), 1, "ReferenceState_t", 1, "end"), CG_NODE_NOT_FOUND);
}

// Format 1: parent-data layout, template volume section names, and Vertex
// conditions that also list their faces' element numbers.
TEST_F(WriterTemplate, SurfacicElementListFollowsTheBoundarySections) {
    source.boundaryFormat = 1;
    // entry 0 unused; "Inlet_1" is a condition and no volume section
    source.setSections(1, {"", "FLUID", "Inlet_1"}, {0, CGNS_ENUMV(TETRA_4), CGNS_ENUMV(QUAD_4)});
    ASSERT_EQ(write(tempBase("surfacic")), 0) << writer.errors().joined();
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    const std::vector<SectionData> sections = readSections(file.index(), 1, 1);
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(sections[0].name, "FLUID");
    EXPECT_EQ(sections[0].type, CGNS_ENUMV(MIXED));  // a TETRA_4 template section is written MIXED
    const std::vector<BocoData> bocos = readBocos(file.index(), 1, 1);
    ASSERT_EQ(bocos.size(), 5u);
    // Section 0 holds the cells, so condition b belongs to section b + 1: the five conditions go
    // with sections 1 to 5.
    for (std::size_t b = 0; b < bocos.size(); ++b) {
        const SectionData& section = sections[b + 1];
        EXPECT_EQ(section.name, bocos[b].name);
        std::vector<int> numbers;
        // Element ranges include both ends: a section from 10 to 12 gives the list 10, 11, 12.
        for (int e = section.first; e <= section.last; ++e) numbers.push_back(e);
        EXPECT_EQ(bocos[b].surfacicList, numbers) << bocos[b].name;
        // The location describes the point list, which still holds nodes; the faces are listed
        // beside it.
        EXPECT_EQ(bocos[b].location, CGNS_ENUMV(Vertex));
    }
}

// Format 3: conditions become the element ranges of their sections.
TEST_F(WriterTemplate, RangeConditionsAtFaceCenter) {
    source.boundaryFormat = 3;
    // a condition without faces, listed first, takes no BC_t number
    std::vector<BoundaryConditionRecord> conditions = boxConditions();
    conditions.insert(conditions.begin(),
                      BoundaryConditionRecord("Nothing", 20, 2, 2, std::vector<std::int32_t>(5, 0)));
    source.setConditions(conditions);
    ASSERT_EQ(write(tempBase("range")), 0) << writer.errors().joined();
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    const std::vector<SectionData> sections = readSections(file.index(), 1, 1);
    ASSERT_EQ(sections.size(), 6u);
    EXPECT_EQ(sections[0].name, "VOLUME");
    const std::vector<BocoData> bocos = readBocos(file.index(), 1, 1);
    ASSERT_EQ(bocos.size(), 5u);
    for (std::size_t b = 0; b < bocos.size(); ++b) {
        // The two shifts by one have different reasons. In conditions, entry 0 is the one without
        // faces that is missing from the file; in sections, entry 0 is the volume section.
        EXPECT_EQ(bocos[b].name, conditions[b + 1].name);
        EXPECT_EQ(bocos[b].pointSetType, CGNS_ENUMV(PointRange));
        EXPECT_EQ(bocos[b].location, CGNS_ENUMV(FaceCenter));
        // A point range is stored as two numbers, the first and the last element of the section.
        EXPECT_EQ(bocos[b].points, (std::vector<int>{sections[b + 1].first, sections[b + 1].last}));
    }
}

// Two mixed volume sections in the template zone: cells of volume id 0 and 1
// go to the two sections in order.
TEST_F(WriterTemplate, VolumeSectionPerVolumeId) {
    source.boundaryFormat = 2;
    source.setMixedVolumeSections(1, 2);
    source.setSections(1, {"", "SOLID", "FLUID"}, {0, CGNS_ENUMV(MIXED), CGNS_ENUMV(MIXED)});
    // The hexahedra get volume id 1 and the other cells keep 0. Both groups share nodes, which is
    // accepted here because they stay in one zone; the two-zone test further down expects a
    // refusal for the same change.
    for (ElementRecord& r : mesh.records)
        if (r.kind == ELEM_HEXA) r.volumeId = 1;
    writer.setType("cfx");
    ASSERT_EQ(write(tempBase("volumes")), 0) << writer.errors().joined();
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    const std::vector<SectionData> sections = readSections(file.index(), 1, 1);
    ASSERT_GE(sections.size(), 2u);
    EXPECT_EQ(sections[0].name, "SOLID");
    EXPECT_EQ(sections[0].type, CGNS_ENUMV(MIXED));
    // The box has four hexahedra, and these are the cells that moved to the second section.
    EXPECT_EQ(sections[0].last - sections[0].first + 1, mesh.volumeCount() - 4);
    EXPECT_EQ(sections[1].name, "FLUID");
    // The template announces MIXED, but this section holds hexahedra alone and is written with
    // their own type.
    EXPECT_EQ(sections[1].type, CGNS_ENUMV(HEXA_8));
    EXPECT_EQ(sections[1].last - sections[1].first + 1, 4);
}

// The cells of the box carry a single volume id while the template names two volume sections, so
// there is nothing to put into the second one.
TEST_F(WriterTemplate, MoreSectionsThanVolumeIdsFails) {
    source.boundaryFormat = 1;
    source.setSections(1, {"", "A", "B"}, {0, CGNS_ENUMV(HEXA_8), CGNS_ENUMV(PENTA_6)});
    testing::internal::CaptureStdout();
    // An ASSERT here would return before the capture is ended and leave stdout redirected for
    // later tests.
    EXPECT_EQ(write(tempBase("mismatch")), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Error: mismatch input cell sections and number of zone materials\n"
                       "  volume sections 2  volume ids 1\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(writer.errors().empty());
}

// Two template zones: a second box moved by 10 in x carries volume id 1.
class WriterTwoZones : public WriterTemplate {
protected:
    void SetUp() override {
        // The base fixture has to run first, since the lines below overwrite its zone count and
        // names and extend its mesh and values.
        WriterTemplate::SetUp();
        source.setZones(1, 2);
        source.zoneNames = {"Left", "Right"};
        source.boundaryFormat = 0;
        BoxMesh second = makeBoxMesh();
        // Taken before the second box is appended, while the count is still that of one box.
        const int offset = mesh.nodeCount();
        // Coordinates are stored as x, y, z triples, so steps of three touch x alone.
        for (std::size_t i = 0; i < second.xyz.size(); i += 3) second.xyz[i] += 10.0;
        for (ElementRecord& r : second.records) {
            // Faces and cells alike must point to the appended nodes: with n nodes per box, node k
            // becomes k + n.
            for (int n = 0; n < r.numNodes; ++n) r.nodes[n] += offset;
            // Faces get no new id. Zone 2 is still expected to receive its five conditions, so the
            // zone of a face has to follow from its nodes.
            if (elementDimension[r.kind] == 3) r.volumeId = 1;
        }
        mesh.xyz.insert(mesh.xyz.end(), second.xyz.begin(), second.xyz.end());
        mesh.records.insert(mesh.records.end(), second.records.begin(), second.records.end());
        values.resize(static_cast<std::size_t>(mesh.nodeCount()));
        // The value is the global node index, which makes a node that lands in the wrong zone or
        // place visible.
        for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
    }
};

TEST_F(WriterTwoZones, EachZoneHoldsItsOwnNodes) {
    ASSERT_EQ(write(tempBase("zones")), 0) << writer.errors().joined();
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    int nzones = 0;
    cg_nzones(file.index(), 1, &nzones);
    ASSERT_EQ(nzones, 2);
    const BoxMesh box = makeBoxMesh();
    const int n = box.nodeCount();
    for (int z = 1; z <= 2; ++z) {
        char name[33];
        cgsize_t size[3];
        cg_zone_read(file.index(), 1, z, name, size);
        EXPECT_STREQ(name, z == 1 ? "Left" : "Right");
        EXPECT_EQ(size[0], n);
        EXPECT_EQ(size[1], box.volumeCount());
        std::vector<double> x(n), field(n);
        // Ranges in CGNS calls start at 1 and include the end, so 1 to n covers the zone.
        cgsize_t lo = 1, hi = n;
        ASSERT_EQ(cg_coord_read(file.index(), 1, z, "CoordinateX", CGNS_ENUMV(RealDouble), &lo, &hi,
                                x.data()),
                  0);
        ASSERT_EQ(cg_field_read(file.index(), 1, z, 1, "Pressure", CGNS_ENUMV(RealDouble), &lo, &hi,
                                field.data()),
                  0);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(x[i], box.xyz[3 * i] + (z == 2 ? 10.0 : 0.0));
            // Node i of zone 2 is global node i + n, so its field values start at n and not at 0.
            EXPECT_EQ(field[i], i + (z == 2 ? n : 0));
        }
        const std::vector<BocoData> bocos = readBocos(file.index(), 1, z);
        ASSERT_EQ(bocos.size(), 5u);
        EXPECT_EQ(bocos[0].points, expectedNodeList(box, {1}));  // zone-local numbers
    }
}

// The face keeps its other nodes in the first box, so cells of volume ids 0 and 1 both claim it.
// The writer has to report this on stdout and in its error list, and must leave no file.
TEST_F(WriterTwoZones, FaceAcrossZonesIsRefused) {
    ElementRecord& face = mesh.records.front();
    // Adding the node count of one box moves this corner to the same node of the second box.
    face.nodes[2] = face.nodes[2] + makeBoxMesh().nodeCount();
    testing::internal::CaptureStdout();
    EXPECT_EQ(write(tempBase("split")), 1);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("volume id ambiguity 0 1 bc "), std::string::npos) << out;
    EXPECT_NE(writer.errors().joined().find("nodes in two zones"), std::string::npos);
    EXPECT_FALSE(fileExists(path));
}

// Moving just the hexahedra of the first box to id 1 separates them from neighbours that keep id
// 0, so the nodes between them would be needed in both zones.
TEST_F(WriterTwoZones, CellsSharingNodesAcrossZonesAreRefused) {
    for (ElementRecord& r : mesh.records)
        if (r.kind == ELEM_HEXA && r.volumeId == 0) r.volumeId = 1;
    EXPECT_EQ(write(tempBase("shared")), 1);
    EXPECT_NE(writer.errors().joined().find("Cells of different zones share nodes"), std::string::npos);
    EXPECT_FALSE(fileExists(path));
}

// A slash separates the parts of a node path in CGNS and cannot be part of a name. The error has
// to quote the name.
TEST_F(WriterTemplate, TemplateNameThatCannotBeStored) {
    source.zoneNames = {"Zone/1"};
    EXPECT_EQ(write(tempBase("badzone")), 1);
    EXPECT_NE(writer.errors().joined().find("Zone/1"), std::string::npos);
    EXPECT_FALSE(fileExists(path));
}

// Modify mode writes reference values into base 1 of the reader's open file.
TEST(WriterReferenceState, WritesIntoTheSourceFile) {
    const std::string path = tempBase("modify") + ".cgns";
    int fn = 0, base = 0;
    // The file is created and closed first, because modify mode needs an existing file and the
    // writer needs a base 1 in it.
    ASSERT_EQ(cg_open(path.c_str(), CG_MODE_WRITE, &fn), 0);
    ASSERT_EQ(cg_base_write(fn, "Target", 3, 3, &base), 0);
    ASSERT_EQ(cg_close(fn), 0);

    ASSERT_EQ(cg_open(path.c_str(), CG_MODE_MODIFY, &fn), 0);
    FakeTemplate target;
    // The writer reaches the open file through the index held by its source reader.
    target.setFileIndex(fn);
    CGNSWriter writer;
    writer.setSourceReader(&target);
    // An empty description is replaced by a default text here, as the read below shows, while an
    // empty one from the template drops the node.
    writer.setDescription("");
    // Text that is no number does not fail the call; Beta is stored as 0.
    EXPECT_EQ(writer.writeReferenceState({{"Alpha", "1.5"}, {"Beta", "not a number"}}), 0);
    EXPECT_EQ(writer.writeReferenceState({{"Alpha", "2"}}), 0);  // replaces the array
    // A key that cannot be a node name gives status 1, and the count of two arrays below shows
    // that it added nothing.
    EXPECT_EQ(writer.writeReferenceState({{"Bad/Key", "2"}}), 1);
    // Cleared before closing, so that the reader does not keep the index of a closed file.
    target.setFileIndex(0);
    ASSERT_EQ(cg_close(fn), 0);

    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    ASSERT_EQ(cg_goto(file.index(), 1, "end"), 0);
    char* text = nullptr;
    ASSERT_EQ(cg_state_read(&text), 0);
    EXPECT_STREQ(text, "Reference State");
    cg_free(text);
    ASSERT_EQ(cg_goto(file.index(), 1, "ReferenceState_t", 1, "end"), 0);
    int narrays = 0;
    cg_narrays(&narrays);
    ASSERT_EQ(narrays, 2);
    // Preset to a value that is not expected, so that an array left unread cannot pass as the 0 of
    // Beta.
    double values[2] = {-1, -1};
    for (int a = 1; a <= 2; ++a) {
        char name[33];
        CGNS_ENUMT(DataType_t) type;
        int dims;
        cgsize_t vector[12];
        cg_array_info(a, name, &type, &dims, vector);
        // Sorted by name, since an array that was replaced need not keep its position.
        cg_array_read(a, &values[std::string(name) == "Alpha" ? 0 : 1]);
    }
    EXPECT_EQ(values[0], 2.0);
    EXPECT_EQ(values[1], 0.0);
    std::remove(path.c_str());
}

}  // namespace

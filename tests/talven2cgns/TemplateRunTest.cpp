// talven2cgns "-read": templates built with the CGNS library and files that
// talven2cgns wrote itself, carried into the written file; judged by cgnscheck,
// cgnsdiff and reading the output back through the CGNS library.
#include <cgnslib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <tuple>

#include "../cgns/TemplateBox.h"
#include "CGNSReader.h"
#include "Fixtures.h"
#include "ProgramRunner.h"
#include "TALVENReader.h"

namespace talven2cgns_test {
namespace {

namespace fs = std::filesystem;
using template_box::BcForm;
using template_box::FileSpec;

// The box sides: xmin inlet, xmax outlet, ymin and ymax walls, zmin and zmax
// symmetry planes, with the ids that a template's conditions of these kinds collect
// in file order.
const std::vector<int> kIds = {1000, 3000, 2000, 2001, 4000, 4100};
// The order counts: the library template below has names for two nodal fields and gives them to
// the first two entries, while the third keeps its own name.
const std::vector<std::pair<std::string, std::string>> kFields = {
    {"PRES", "Pressure (Pa)"}, {"DENS", "Density"}, {"TEMP", "Temperature"}};

// A boundary condition as stored in the file. The integers type, location and pointSet hold CGNS
// enumeration values; points holds a list of numbers or, for a range, its two ends; surfacic stays
// empty when the condition carries no list of faces.
struct Bc {
    std::string name;
    int type = 0, location = 0, pointSet = 0;
    std::vector<int> points;
    std::vector<int> surfacic;
    // Compares all six members, so two conditions are equal only if their points also come in the
    // same order. The round trip test relies on this.
    bool operator==(const Bc& o) const {
        return std::tie(name, type, location, pointSet, points, surfacic) ==
               std::tie(o.name, o.type, o.location, o.pointSet, o.points, o.surfacic);
    }
};

// What the tests compare of a written file, read through the CGNS library.
struct Written {
    // Stays false when the file can't be opened. Tests check it before comparing two results,
    // because two empty results would be equal.
    bool ok = false;
    std::string base, zone, solution;
    std::vector<std::string> fields, descriptors, sections;
    std::vector<std::pair<std::string, double>> reference;
    std::string referenceDescription;
    bool gravity = false;
    std::vector<Bc> bcs;
};

// Reads only the first base and its first zone. Most calls go unchecked, so the file should hold
// at least one base with one unstructured zone; optional parts that are missing leave their
// members empty.
Written readWritten(const std::string& path) {
    Written w;
    int fn = 0;
    if (cg_open(path.c_str(), CG_MODE_READ, &fn) != 0) return w;
    char name[33];
    int cellDim = 0, physDim = 0;
    cg_base_read(fn, 1, name, &cellDim, &physDim);
    w.base = name;
    // Three entries take the node, cell and boundary node counts of an unstructured zone. A
    // structured zone in three dimensions would need nine.
    cgsize_t size[3];
    cg_zone_read(fn, 1, 1, name, size);
    w.zone = name;
    int sections = 0;
    cg_nsections(fn, 1, 1, &sections);
    for (int s = 1; s <= sections; ++s) {
        CGNS_ENUMT(ElementType_t) type;
        cgsize_t first, last;
        int nb, pf;
        cg_section_read(fn, 1, 1, s, name, &type, &first, &last, &nb, &pf);
        w.sections.push_back(name);
    }
    CGNS_ENUMT(GridLocation_t) location;
    // Fails when the zone has no solution, which leaves the solution name and the fields empty.
    if (cg_sol_info(fn, 1, 1, 1, name, &location) == 0) {
        w.solution = name;
        int fields = 0;
        cg_nfields(fn, 1, 1, 1, &fields);
        for (int f = 1; f <= fields; ++f) {
            CGNS_ENUMT(DataType_t) type;
            cg_field_info(fn, 1, 1, 1, f, &type, name);
            w.fields.push_back(name);
        }
    }
    // Descriptor calls work on the node that was last gone to, so the position is set to the base
    // first.
    cg_goto(fn, 1, "end");
    int descriptors = 0;
    cg_ndescriptors(&descriptors);
    for (int d = 1; d <= descriptors; ++d) {
        char* text = nullptr;
        cg_descriptor_read(d, name, &text);
        w.descriptors.push_back(name);
        // The library allocates the text, and the caller has to release it with cg_free. Only the
        // descriptor's name is kept.
        cg_free(text);
    }
    if (cg_goto(fn, 1, "ReferenceState_t", 1, "end") == 0) {
        int arrays = 0;
        cg_narrays(&arrays);
        for (int a = 1; a <= arrays; ++a) {
            CGNS_ENUMT(DataType_t) type;
            int dims = 0;
            cgsize_t dimVector[12];
            cg_array_info(a, name, &type, &dims, dimVector);
            // Has room for one number, so the arrays of the reference state must have a single
            // element. The library converts the stored type to double.
            double value = 0;
            cg_array_read_as(a, CGNS_ENUMV(RealDouble), &value);
            w.reference.emplace_back(name, value);
        }
        char* text = nullptr;
        // The state is read from the parent's position, so this goes back from the
        // ReferenceState_t node to the base. A missing description leaves the member empty.
        if (cg_goto(fn, 1, "end") == 0 && cg_state_read(&text) == 0 && text) {
            w.referenceDescription = text;
            cg_free(text);
        }
    }
    float gravity[3];
    // Only whether the node exists is kept; the vector itself is dropped.
    w.gravity = cg_gravity_read(fn, 1, gravity) == 0;
    int bcs = 0;
    cg_nbocos(fn, 1, 1, &bcs);
    for (int b = 1; b <= bcs; ++b) {
        Bc bc;
        CGNS_ENUMT(BCType_t) type;
        CGNS_ENUMT(PointSetType_t) pointSet;
        cgsize_t points = 0, normals = 0;
        int normalIndex[3], datasets = 0;
        CGNS_ENUMT(DataType_t) normalType;
        cg_boco_info(fn, 1, 1, b, name, &type, &pointSet, &points, normalIndex, &normals,
                     &normalType, &datasets);
        // Copied before the user data is looked at, since cg_array_info below writes the array's
        // name into the same buffer.
        bc.name = name;
        bc.type = type;
        bc.pointSet = pointSet;
        bc.points.resize(static_cast<std::size_t>(points));
        // The vector of int is handed over as cgsize_t storage, so this needs a CGNS library with
        // 32-bit sizes. The null pointer leaves out the normals.
        cg_boco_read(fn, 1, 1, b, bc.points.data(), nullptr);
        CGNS_ENUMT(GridLocation_t) where;
        cg_boco_gridlocation_read(fn, 1, 1, b, &where);
        bc.location = where;
        // Goes to the first user data node below the condition; conditions without one keep an
        // empty list.
        if (cg_goto(fn, 1, "Zone_t", 1, "ZoneBC_t", 1, "BC_t", b, "UserDefinedData_t", 1, "end") == 0) {
            CGNS_ENUMT(DataType_t) dataType;
            int dims = 0;
            cgsize_t dimVector[12];
            if (cg_array_info(1, name, &dataType, &dims, dimVector) == 0 && dims == 2) {
                // Sized by the second dimension alone, so the first must be 1: an array of 1 by 8
                // gives eight numbers.
                bc.surfacic.resize(static_cast<std::size_t>(dimVector[1]));
                cg_array_read_as(1, CGNS_ENUMV(Integer), bc.surfacic.data());
            }
        }
        w.bcs.push_back(bc);
    }
    cg_close(fn);
    w.ok = true;
    return w;
}

// Gives the tests a directory with one grid and its solution. The two parameterised suites below
// inherit the set-up and share dir_, but each suite calls the set-up again, and freshDirectory
// then empties the directory. Files of one suite therefore can't be counted on in another.
class TemplateRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = freshDirectory("template_run");
        const talven_test::GridSpec grid = boxGrid(kIds, true, false);
        writeFiles(dir_ + "/box.grd", grid, dir_ + "/box.sol", solutionFor(grid, kFields),
                   talven_test::Encoding::Ascii);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Adds options to the fixed grid and solution names. The variable for standard fields is
    // removed from the environment, so that a caller's setting doesn't reach the run.
    static ProgramResult run(const std::vector<std::string>& extra) {
        std::vector<std::string> args = {"box.grd", "box.sol"};
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(programPath(), args, dir_, {}, {"TALVEN2CGNS_STDFIELDS"});
    }
    static std::string at(const std::string& name) { return dir_ + "/" + name; }

    static std::string dir_;
};
std::string TemplateRun::dir_;

// Lines of cgnsdiff between two files, leaving out the null models that a template
// equation set without models gets.
std::vector<std::string> structureDifferences(const std::string& a, const std::string& b) {
    std::vector<std::string> lines;
    for (const std::string& line : splitLines(commandOutput("cgnsdiff '" + a + "' '" + b + "'"))) {
        // The words are searched for in the whole line, so a node or path with "Model" in its name
        // would be dropped as well.
        if (line.empty() || line.find("Model") != std::string::npos ||
            line.find("TurbulenceClosure") != std::string::npos)
            continue;
        lines.push_back(line);
    }
    return lines;
}

using Variant = std::tuple<std::string, bool>;  // storage, CFX

class TemplateRoundTrip : public TemplateRun, public ::testing::WithParamInterface<Variant> {};

// Runs the program twice: first without a template, then with the first output as the template for
// the same grid. The second file must repeat the conditions and names of the first.
TEST_P(TemplateRoundTrip, OwnOutputGivesBackItsConditionsAndNames) {
    const auto& [storage, cfx] = GetParam();
    const std::string tag = storage + (cfx ? "_cfx" : "");
    std::vector<std::string> flags = {"-" + storage};
    if (cfx) flags.push_back("-type=cfx");
    std::vector<std::string> first = flags, second = flags;
    // The tag goes into the file names, because the four variants write into one directory.
    first.push_back("-out=first_" + tag);
    second.push_back("-out=second_" + tag);
    second.push_back("-read=first_" + tag + ".cgns");
    const ProgramResult a = run(first);
    // The second run reads what this one wrote, so there is no point in going on after a failure.
    ASSERT_EQ(a.exitCode, 0) << a.output;
    const ProgramResult b = run(second);
    ASSERT_EQ(b.exitCode, 0) << b.output;
    // The six lines are matched as one text, so their order counts and nothing may come between
    // them. The numbers aren't those of the grid: the inlet has id 1000 in kIds and is reported as
    // 1001.
    EXPECT_NE(b.output.find("   Inlet 1001 found.\n   Wall 2001 found.\n   Wall 2002 found.\n"
                            "   Outlet 3001 found.\n   Symm 4100 found.\n   Symm 4200 found.\n"),
              std::string::npos)
        << b.output;
    const std::string firstPath = at("first_" + tag + ".cgns");
    const std::string secondPath = at("second_" + tag + ".cgns");
    EXPECT_EQ(cgnscheckErrors(secondPath), std::vector<std::string>());

    const Written w1 = readWritten(firstPath), w2 = readWritten(secondPath);
    ASSERT_TRUE(w1.ok && w2.ok);
    EXPECT_EQ(w2.base, w1.base);
    EXPECT_EQ(w2.zone, w1.zone);
    EXPECT_EQ(w2.solution, w1.solution);
    EXPECT_EQ(w2.fields, w1.fields);
    // Checked on its own because the comparison of the two lists would also hold if both were
    // empty.
    ASSERT_EQ(w2.bcs.size(), 6u);
    EXPECT_TRUE(w2.bcs == w1.bcs);
    EXPECT_EQ(w2.reference, w1.reference);
    if (cfx) {
        // Same layout node for node.
        EXPECT_EQ(structureDifferences(firstPath, secondPath), std::vector<std::string>());
    } else {
        // A template of one section per kind names no material: one volume section,
        // then one section per condition.
        EXPECT_EQ(w2.sections.front(), "VOLUME");
        // One volume section and six conditions make seven.
        EXPECT_EQ(w2.sections.size(), 7u);
    }
}

// Two storage kinds with and without the CFX type give four variants.
INSTANTIATE_TEST_SUITE_P(Variants, TemplateRoundTrip,
                         ::testing::Combine(::testing::Values(std::string("adf"), std::string("hdf")),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ: adf, adf_cfx, hdf and hdf_cfx.
                             return std::get<0>(info.param) + (std::get<1>(info.param) ? "_cfx" : "");
                         });

// Uses the default template and checks that base data, zone and condition names and the first two
// field names come from it, while the third field, for which it has no name, is still written.
TEST_F(TemplateRun, LibraryTemplateGivesBaseDataConditionsAndFieldNames) {
    template_box::writeFile(at("library.cgns"), FileSpec());
    const ProgramResult r = run({"-read=library.cgns", "-out=fromlibrary"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("   Field Pressure added.\n   Field Density added.\n"
                            "WARNING: Template has no nodal field 3, field Temperature keeps its name\n"
                            "   Field Temperature added.\n"),
              std::string::npos)
        << r.output;
    const std::string path = at("fromlibrary.cgns");
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
    const Written w = readWritten(path);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.base, "Base#1");
    EXPECT_EQ(w.zone, "Box");
    EXPECT_EQ(w.solution, "FlowSolution");
    EXPECT_EQ(w.fields, (std::vector<std::string>{"Pressure", "Density", "Temperature"}));
    EXPECT_EQ(w.descriptors, (std::vector<std::string>{"Author", "Note"}));
    EXPECT_EQ(w.referenceDescription, "Free stream");
    // The doubles are compared exactly, so 0.3 must not pass through single precision on its way
    // from the template to the output.
    EXPECT_EQ(w.reference, (std::vector<std::pair<std::string, double>>{{"Mach", 0.3},
                                                                        {"Pressure", 101325.0}}));
    EXPECT_TRUE(w.gravity);
    // Stops here on another count, since the loop and the checks below index the list directly.
    ASSERT_EQ(w.bcs.size(), 4u);
    const char* names[4] = {"Inlet", "Outlet", "WallY", "WallZ"};
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(w.bcs[b].name, names[b]);
        EXPECT_FALSE(w.bcs[b].points.empty()) << names[b];
    }
    // Face-centred conditions list element numbers; the last condition, a surface
    // element list, gives every node condition its list of faces too.
    EXPECT_EQ(w.bcs[0].location, CGNS_ENUMV(FaceCenter));
    EXPECT_EQ(w.bcs[2].location, CGNS_ENUMV(Vertex));
    EXPECT_FALSE(w.bcs[2].surfacic.empty());
    EXPECT_FALSE(w.bcs[3].surfacic.empty());
    // Volume section named after the template's, then the conditions.
    EXPECT_EQ(w.sections.front(), "Fluid");
}

TEST_F(TemplateRun, RangeTemplateWritesRanges) {
    FileSpec spec;
    // One form for each of the four conditions. Only the last is a range, yet the loop below
    // expects all four to be written as face ranges.
    spec.zones[0].bcs = {BcForm::Points, BcForm::Surfacic, BcForm::List, BcForm::Range};
    template_box::writeFile(at("range.cgns"), spec);
    const ProgramResult r = run({"-read=range.cgns", "-out=fromrange"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string path = at("fromrange.cgns");
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
    const Written w = readWritten(path);
    ASSERT_EQ(w.bcs.size(), 4u);
    for (const Bc& bc : w.bcs) {
        EXPECT_EQ(bc.pointSet, CGNS_ENUMV(PointRange)) << bc.name;
        EXPECT_EQ(bc.location, CGNS_ENUMV(FaceCenter)) << bc.name;
    }
}

// Templates of every kind the reader handles give files that cgnscheck accepts.
struct LibraryCase {
    const char* name;
    FileSpec spec;
};

// Each case starts from the default spec and changes only what its name tells. The names serve as
// test names and as parts of file names, so they must be unique and keep to letters and digits.
std::vector<LibraryCase> libraryCases() {
    std::vector<LibraryCase> cases;
    FileSpec periodic;
    periodic.zones[0].periodic = true;
    cases.push_back({"SelfPeriodic", periodic});
    FileSpec threeBases;
    // The three names overlap: the third begins with the second. The test expects "kelvaro", so a
    // match on the beginning of a name alone wouldn't settle the choice.
    threeBases.baseNames = {"fluid_solution", "kelvaro", "kelvaro_solid_data"};
    threeBases.gridBase = 2;
    cases.push_back({"ThreeBases", threeBases});
    FileSpec iterative;
    iterative.zones.push_back(template_box::ZoneSpec());
    iterative.zones[0].name = "First";
    iterative.zones[1].name = "Second";
    // Tells two orders apart. By name, "Second" would be the last zone, while these pointers end
    // with "First", and "First" is the zone the test expects.
    iterative.iterativePointers = {"Second", "First"};
    cases.push_back({"IterativeData", iterative});
    FileSpec mixed;
    mixed.zones[0].mixedCells = true;
    mixed.zones[0].boundarySectionsFirst = true;
    mixed.fileType = CG_FILE_HDF5;
    cases.push_back({"MixedCellsHdf", mixed});
    FileSpec cellCentres;
    cellCentres.zones[0].vertexFields = {"Pressure"};
    cellCentres.zones[0].cellFields = {"Mach", "Entropy"};
    cases.push_back({"VertexAndCellCentreSolutions", cellCentres});
    FileSpec twoZones;  // zones are read in name order: "Box" is the last
    twoZones.zones.push_back(template_box::ZoneSpec());
    // Added after "Box" but sorted before it, so choosing the zone added last would give "Alpha"
    // and fail the check of the zone name.
    twoZones.zones[1].name = "Alpha";
    twoZones.zones[1].shiftX = 5.0;
    cases.push_back({"LastOfTwoZones", twoZones});
    FileSpec bare;
    bare.baseData = false;
    // Together with baseData off, this leaves a template that can supply conditions and zone names
    // but no field names.
    bare.zones[0].vertexFields.clear();
    cases.push_back({"NoBaseDataNoSolution", bare});
    return cases;
}

class LibraryTemplates : public TemplateRun, public ::testing::WithParamInterface<LibraryCase> {};

// Runs each case of libraryCases through the program. Four conditions and the section name "Fluid"
// are expected throughout; the few results that depend on the case are picked by its name, so
// renaming a case means changing the comparisons here too.
TEST_P(LibraryTemplates, OutputPassesCgnscheck) {
    const LibraryCase& c = GetParam();
    const std::string name = std::string("lib_") + c.name;
    template_box::writeFile(at(name + ".cgns"), c.spec);
    const ProgramResult r = run({"-read=" + name + ".cgns", "-out=out_" + name});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string path = at("out_" + name + ".cgns");
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
    const Written w = readWritten(path);
    ASSERT_TRUE(w.ok);
    EXPECT_EQ(w.bcs.size(), 4u);
    const bool iterative = std::string(c.name) == "IterativeData";
    EXPECT_EQ(w.zone, iterative ? "First" : "Box");  // the zone read names the zone written
    ASSERT_FALSE(w.sections.empty());
    EXPECT_EQ(w.sections.front(), "Fluid");  // the template's volume section, whatever its zone
    if (std::string(c.name) == "ThreeBases") {
        EXPECT_EQ(w.base, "kelvaro");
    }
    if (std::string(c.name) == "VertexAndCellCentreSolutions") {
        // Only vertex fields name fields; the rest keep their own names.
        EXPECT_EQ(w.solution, "FlowSolution");
        // The template has one vertex field, "Pressure", besides "Mach" and "Entropy" at the cell
        // centres. Taking names from those would show up in the second and third place.
        EXPECT_EQ(w.fields, (std::vector<std::string>{"Pressure", "Density", "Temperature"}));
    }
}

// The list is built while the tests are registered, before any suite set-up has filled dir_. The
// cases therefore hold specs and bare names, never paths.
INSTANTIATE_TEST_SUITE_P(Cases, LibraryTemplates, ::testing::ValuesIn(libraryCases()),
                         [](const ::testing::TestParamInfo<LibraryCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TemplateRun, ReferenceStateWithoutDescriptionGoesOver) {
    FileSpec spec;
    // Leaves the base without a reference state, so that the one added by hand below is the only
    // one.
    spec.baseData = false;
    template_box::writeFile(at("nodescription.cgns"), spec);
    int fn = 0;
    ASSERT_EQ(cg_open(at("nodescription.cgns").c_str(), CG_MODE_MODIFY, &fn), 0);
    ASSERT_EQ(cg_goto(fn, 1, "end"), 0);
    // Creates the reference state node below the base, so it has to come before the cg_goto that
    // enters that node to add the array.
    ASSERT_EQ(cg_state_write(""), 0);
    ASSERT_EQ(cg_goto(fn, 1, "ReferenceState_t", 1, "end"), 0);
    const cgsize_t one = 1;
    const double mach = 0.7;
    ASSERT_EQ(cg_array_write("Mach", CGNS_ENUMV(RealDouble), 1, &one, &mach), 0);
    // The program opens this file next, so it must be closed and complete by then.
    ASSERT_EQ(cg_close(fn), 0);
    const ProgramResult r = run({"-read=nodescription.cgns", "-out=fromnodescription"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Written w = readWritten(at("fromnodescription.cgns"));
    // The one value has to arrive although the description is empty.
    EXPECT_EQ(w.reference, (std::vector<std::pair<std::string, double>>{{"Mach", 0.7}}));
    EXPECT_EQ(cgnscheckErrors(at("fromnodescription.cgns")), std::vector<std::string>());
}

// Sets the switch to an empty value, which must count as set, and removes the second, more
// detailed switch. The listing of the template is then expected without its lines for single
// nodes.
TEST_F(TemplateRun, ProgressOfTheTemplateReadWithTheSwitchSetEmpty) {
    FileSpec spec;
    spec.baseData = false;
    template_box::writeFile(at("verbose.cgns"), spec);
    std::vector<std::string> args = {"box.grd", "box.sol", "-read=verbose.cgns", "-out=fromverbose"};
    const ProgramResult r = runProgram(programPath(), args, dir_, {{"MESHREADER_CGNS_VERBOSE", ""}},
                                       {"TALVEN2CGNS_STDFIELDS", "MESHREADER_CGNS_VERBOSE2"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Each line is searched for with its line end, so a longer number can't pass for a shorter
    // one. The data size of 16 fits the two cells of the template with eight nodes each.
    for (const char* line :
         {"CGNSReader:   # of bases = 1", "CGNSReader: Reading base  \"Base\" : CellDim = 3 PhysicalDim = 3",
          "CGNSReader:   Number of zones = 1", "CGNSReader:   Zone : \"Box\"  Nodes = 12  Elems = 2",
          "CGNSReader:    Zone type = Unstructured", "CGNSReader:    NbElemSections = 4",
          "CGNSReader:     Element section : Fluid  start = 1   end = 2",
          "CGNSReader:      datasize = 16"})
        EXPECT_NE(r.output.find(std::string(line) + "\n"), std::string::npos) << line << "\n" << r.output;
    EXPECT_EQ(r.output.find("CGNSReader:     node #"), std::string::npos);
}

// Sorted node sets of the faces of a TALVEN grid's boundary id.
std::set<std::vector<int>> talvenFaces(const TALVENReader& grid, int id) {
    std::set<std::vector<int>> faces;
    for (int f = 0; f < grid.boundaryFaceCount(); ++f) {
        const BoundaryFaceRecord& face = grid.boundaryFaces()[f];
        if (face.tag != id) continue;
        std::vector<int> nodes(face.nodes, face.nodes + face.numNodes);
        std::sort(nodes.begin(), nodes.end());
        faces.insert(nodes);
    }
    return faces;
}

// The counterpart of talvenFaces for the CGNS reader. The condition counts from 0 while the tags
// of its faces count from 1, so condition 2 collects the faces with tag 3.
std::set<std::vector<int>> readerFaces(CGNSReader& reader, int condition) {
    std::set<std::vector<int>> faces;
    for (int e = 0; e < reader.elementCount(); ++e) {
        // Eight entries are enough for a hexahedron, as volume elements go through this loop too.
        int kind = 0, nodes[8], tag = 0;
        reader.getElement(e, &kind, nodes, &tag);
        // The kind is tested as well as the tag, so that a volume element whose tag has the same
        // number isn't taken for a face.
        if ((kind != ELEM_TRIANGLE && kind != ELEM_QUAD) || tag != condition + 1) continue;
        std::vector<int> sorted(nodes, nodes + (kind == ELEM_QUAD ? 4 : 3));
        std::sort(sorted.begin(), sorted.end());
        faces.insert(sorted);
    }
    return faces;
}

// Files that talven2cgns wrote read back through the reader: the periodic pairs of
// "Periodicity1", and conditions with their surface element lists.
TEST_F(TemplateRun, OwnOutputReadsBackThroughTheReader) {
    // The last two sides carry ids 5 and 55 in place of the symmetry planes and form the periodic
    // pair, which the reader later finds as a shift of 2 along z.
    const talven_test::GridSpec periodic = boxGrid({1000, 3000, 2000, 2001, 5, 55}, true, true);
    writeFiles(at("periodic.grd"), periodic, at("periodic.sol"), solutionFor(periodic, kFields),
               talven_test::Encoding::Ascii);
    // Started directly because run() passes box.grd and box.sol, not the periodic files.
    const ProgramResult a =
        runProgram(programPath(), {"periodic.grd", "periodic.sol", "-out=periodic"}, dir_);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    TALVENReader grid;
    ASSERT_EQ(grid.readGridFile(at("periodic.grd").c_str(), 1), 0);
    {
        // The inner block ends this reader's life before the second file is read with another one.
        CGNSReader reader;
        testing::internal::CaptureStdout();
        const int status = reader.readFile(at("periodic.cgns"), false);
        // The capture is ended before the first check, so a failing ASSERT can't leave standard
        // output redirected for later tests.
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, 0) << reader.errorText() << out;
        EXPECT_NE(out.find("CGNSReader: Detected translation 0 0 -2\n"), std::string::npos) << out;
        int count = 0;
        reader.periodicPairCount(&count);
        // The count sizes the two arrays that the reader fills next, so a wrong one ends the test
        // here.
        ASSERT_EQ(count, static_cast<int>(grid.periodicNodes(0).size()));
        std::vector<int> nodes(count), partners(count);
        reader.periodicPairs(nodes.data(), partners.data());
        // The lists are compared entry by entry: entry i of the partners belongs to entry i of the
        // nodes, and both must keep the order of the grid file.
        EXPECT_EQ(nodes, grid.periodicNodes(0));
        EXPECT_EQ(partners, grid.periodicNodes(1));
        EXPECT_EQ(reader.boundaryFormat, 2);
    }

    template_box::writeFile(at("surfacic.cgns"), FileSpec());
    const ProgramResult b = run({"-read=surfacic.cgns", "-out=withlists"});
    ASSERT_EQ(b.exitCode, 0) << b.output;
    TALVENReader boxGridReader;
    ASSERT_EQ(boxGridReader.readGridFile(at("box.grd").c_str(), 1), 0);
    CGNSReader reader;
    ASSERT_EQ(reader.readFile(at("withlists.cgns"), false), 0) << reader.errorText();
    // The output made with a template that has face lists gives 1, while the periodic file above
    // gives 2.
    EXPECT_EQ(reader.boundaryFormat, 1);
    ASSERT_EQ(reader.boundaryConditions().size(), 4u);
    // WallY collected the faces of id 2000, WallZ those of 2001.
    EXPECT_EQ(readerFaces(reader, 2), talvenFaces(boxGridReader, 2000));
    EXPECT_EQ(readerFaces(reader, 3), talvenFaces(boxGridReader, 2001));
    // Condition 0 is the inlet, which took the faces of id 1000.
    EXPECT_EQ(readerFaces(reader, 0), talvenFaces(boxGridReader, 1000));
}

// The output is given as "./self" and the template as "self.cgns". The two texts differ but name
// one file once the extension is added, so comparing the arguments as they stand wouldn't notice
// it.
TEST_F(TemplateRun, OutputThatIsTheTemplateIsRefused) {
    template_box::writeFile(at("self.cgns"), FileSpec());
    // Size and time of the last write are taken before the run and must both be unchanged after
    // it.
    const auto before = fs::file_size(at("self.cgns"));
    const auto stamp = fs::last_write_time(at("self.cgns"));
    const ProgramResult r = run({"-read=self.cgns", "-out=./self"});
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("ERROR: Output file ./self.cgns is the template self.cgns\n"),
              std::string::npos)
        << r.output;
    // The progress line for the nodes must be missing, so the refusal has to come before that
    // step.
    EXPECT_EQ(r.output.find("...Setting nodes..."), std::string::npos) << r.output;
    EXPECT_EQ(fs::file_size(at("self.cgns")), before);
    EXPECT_EQ(fs::last_write_time(at("self.cgns")), stamp);
}

TEST_F(TemplateRun, UnreadableTemplateEndsBeforeAnythingIsWritten) {
    struct Case {
        const char* file;
        std::string content;
        const char* reason;
    };
    // A file that is no CGNS file, and a CGNS file whose reading fails (cell dimension 2).
    { std::ofstream(at("garbage.cgns")) << "not a CGNS file at all\n"; }
    int fn = 0, B = 0;
    // The file type is a setting of the whole library and may have been changed by an earlier test
    // in this process.
    cg_set_file_type(CG_FILE_ADF);
    ASSERT_EQ(cg_open(at("flat.cgns").c_str(), CG_MODE_WRITE, &fn), 0);
    // Cell dimension 2 in a space of dimension 3 makes a file that the library opens but the
    // reader turns down.
    ASSERT_EQ(cg_base_write(fn, "Flat", 2, 3, &B), 0);
    ASSERT_EQ(cg_close(fn), 0);
    // The third file is never created, so a missing template must give the same message and exit
    // code as the two unreadable ones.
    for (const char* file : {"garbage.cgns", "flat.cgns", "absent.cgns"}) {
        const std::string out = std::string("from_") + file;
        const ProgramResult r = run({std::string("-read=") + file, "-out=" + out});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_NE(r.output.find(std::string("ERROR: Could not read template ") + file + "\n"),
                  std::string::npos)
            << r.output;
        EXPECT_EQ(r.output.find("...Setting nodes..."), std::string::npos) << r.output;
        EXPECT_FALSE(fs::exists(at(out + ".cgns"))) << file;
    }
}

}  // namespace
}  // namespace talven2cgns_test

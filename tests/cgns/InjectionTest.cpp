// Solution injection of the CGNS writer into multi-zone files built with the CGNS
// library and opened for modification by the reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <numeric>

#include "CGNSReader.h"
#include "CGNSWriter.h"
#include "CgnsTestSupport.h"
#include "MultiZoneFiles.h"
#include "StructuredBlockFiles.h"

using namespace cgns_test;
using namespace multizone_test;

namespace {

// Zone 1: 12 nodes, a wall holding two sets of a flow solution (one with a value)
// and one of another kind; zone 2: 24 nodes and no ZoneBC at all. Existing
// solutions put the new one at a different index in each zone.
MultiZoneSpec twoZones() {
    MultiZoneSpec spec;
    BlockZoneSpec first;
    first.wallDataSets = {{"IcingWallData:Gas", true}, {"Other:Thing", false}, {"Old:Gas", false}};
    first.solutions = {"Talven:DropletClass#01", "Talven:Gas", "Other"};
    BlockZoneSpec second;
    second.nx = 3;
    second.ny = 2;
    second.zoneBC = false;
    second.solutions = {"FlowSolution"};
    spec.zones = {first, second};
    return spec;
}

// The file opened for modification the way modify mode opens it.
struct Target {
    // The writer works through a pointer to the reader. Declared first, the reader is destroyed
    // last and outlives the writer.
    CGNSReader reader;
    CGNSWriter writer;
    explicit Target(const std::string& path) {
        // Set before reading, because it decides how many nodes the reader counts; the structured
        // test depends on all 54 being kept.
        reader.setKeepInterfaceNodes(true);
        reader.setFormatName("TREMALD");
        status = reader.readFile(path, true);
        writer.setSourceReader(&reader);
    }
    ~Target() { reader.close(); }
    // Holds the result of readFile. The -1 is set before the constructor body runs, so it does not
    // overwrite that result.
    int status = -1;
};

// The parameter is the CGNS storage type, so each test runs once on an ADF file and once on an
// HDF5 file.
class Injection : public ::testing::TestWithParam<int> {
protected:
    std::string makeFile(const std::string& tag, const MultiZoneSpec& spec) {
        const std::string path = tempBase(tag + (GetParam() == CG_FILE_HDF5 ? "_hdf" : "_adf")) + ".cgns";
        // Recorded before writing, so that a file left half written by a failure is also removed
        // afterwards.
        paths_.push_back(path);
        EXPECT_TRUE(writeMultiZoneFile(path, GetParam(), spec)) << cg_get_error();
        return path;
    }
    void TearDown() override {
        for (const std::string& p : paths_) std::remove(p.c_str());
    }
    std::vector<std::string> paths_;
};

// Keeps the order of the file, so comparisons also check where a new set was placed.
std::vector<std::string> setNames(const std::vector<DataSetInfo>& sets) {
    std::vector<std::string> names;
    for (const DataSetInfo& s : sets) names.push_back(s.name);
    return names;
}

TEST_P(Injection, FlowSolutionGoesIntoEachZoneOwnSolution) {
    const MultiZoneSpec spec = twoZones();
    const std::string path = makeFile("flow", spec);
    std::vector<double> values(static_cast<std::size_t>(totalNodes(spec)));
    // Each value is its own position in the whole grid. Zone 1 must therefore receive 0 to 11 and
    // zone 2 must receive 12 to 35, and a wrong offset shows at once.
    std::iota(values.begin(), values.end(), 0.0);
    {
        // The inner scope closes the file before cgnscheck and the read-back open it again.
        Target target(path);
        ASSERT_EQ(target.status, 0) << target.reader.errorText();
        ASSERT_EQ(target.reader.nodeCount(), 36);
        // Capturing starts after the file is open, so that the exact comparison below sees just
        // the messages of removing and adding.
        testing::internal::CaptureStdout();
        EXPECT_EQ(target.writer.removeSolutions(true, false, false), 0);
        std::vector<int> solutions;
        EXPECT_EQ(target.writer.addNewSolution("talven", solutions), 0) << target.writer.errors().joined();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out,
                  "...Now removing  Talven:Gas from zone 1\n"
                  "...Now adding new solution Talven:Gas to zone 1\n"
                  "Now adding icing data on BC Wall\n"
                  "...Now adding new solution Talven:Gas to zone 2\n");
        // Indexed by zone number, so two zones need three entries. Removing Talven:Gas leaves two
        // solutions in zone 1 and the new one is number 3; zone 2 had one, so its new one is
        // number 2.
        ASSERT_EQ(solutions.size(), 3u);
        EXPECT_EQ(solutions[1], 3);
        EXPECT_EQ(solutions[2], 2);
        EXPECT_EQ(target.writer.injectField("PRES", solutions, values.data(), values.size()), 0)
            << target.writer.errors().joined();
        EXPECT_EQ(target.writer.injectField("TEMP(K)", solutions, values.data(), values.size()), 0);
        // Closed here to check the result; the destructor of Target calls close() once more.
        EXPECT_EQ(target.reader.close(), 0);
    }
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());

    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    const int fn = file.index();
    EXPECT_EQ(solutionNames(fn, 1, 1),
              (std::vector<std::string>{"Talven:DropletClass#01", "Other", "Talven:Gas"}));
    EXPECT_EQ(solutionNames(fn, 1, 2), (std::vector<std::string>{"FlowSolution", "Talven:Gas"}));
    // Each zone holds its own run of the values, under the key as given.
    const std::vector<double> first(values.begin(), values.begin() + 12);
    const std::vector<double> second(values.begin() + 12, values.end());
    EXPECT_EQ(fieldValues(fn, 1, 1, 3, "PRES"), first);
    EXPECT_EQ(fieldValues(fn, 1, 2, 2, "PRES"), second);
    EXPECT_EQ(fieldValues(fn, 1, 2, 2, "TEMP(K)"), second);
    // Other moved from index 3 to 2 when the solution before it was removed. Its twelve values of
    // -1 must be unchanged.
    EXPECT_EQ(fieldValues(fn, 1, 1, 2, "Old"), std::vector<double>(12, -1.0));
    // Both sets of the flow solution go, the other stays, and one empty set is new.
    const std::vector<DataSetInfo> sets = dataSets(fn, 1, 1, "Wall");
    EXPECT_EQ(setNames(sets), (std::vector<std::string>{"Other:Thing", "IcingWallData:Gas"}));
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[1].type, CGNS_ENUMV(BCWall));
    EXPECT_TRUE(sets[1].dirichlet);
    EXPECT_TRUE(sets[1].neumann);
    // The new set has the name of the removed one, which held a value; finding no array shows that
    // nothing of the old set was carried over.
    EXPECT_EQ(dirichletArrays(fn, 1, 1, 1, 2), 0);
    EXPECT_TRUE(dataSets(fn, 1, 1, "Inlet").empty());
    // Starts at -1 so that the expected 0 can only come from the library. Zone 2 was made without
    // conditions and must not gain one.
    int nbocos = -1;
    EXPECT_EQ(cg_nbocos(fn, 1, 2, &nbocos), 0);
    EXPECT_EQ(nbocos, 0);
    // The flow solution carries its location and the two descriptors.
    ASSERT_EQ(cg_goto(fn, 1, "Zone_t", 2, "FlowSolution_t", 2, "end"), 0);
    int descriptors = 0;
    EXPECT_EQ(cg_ndescriptors(&descriptors), 0);
    EXPECT_EQ(descriptors, 2);
}

TEST_P(Injection, DropletSolutionsNumberedFrom01To10) {
    const MultiZoneSpec spec = twoZones();
    const std::string path = makeFile("droplets", spec);
    std::vector<double> values(static_cast<std::size_t>(totalNodes(spec)), 0.5);
    {
        Target target(path);
        ASSERT_EQ(target.status, 0);
        testing::internal::CaptureStdout();
        // The existing droplet solution 01 goes first, which is why the numbering below begins at
        // 01 again and the count ends at 10.
        EXPECT_EQ(target.writer.removeSolutions(false, true, true), 0);
        for (int n = 1; n <= 10; ++n) {
            // Each round adds one solution and fills it at once, so the indices of one round are
            // not needed in the next.
            std::vector<int> solutions;
            ASSERT_EQ(target.writer.addNewSolution("bead", solutions), 0);
            EXPECT_EQ(target.writer.injectField("BETA", solutions, values.data(), values.size()), 0);
        }
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("...Now removing  Talven:DropletClass#01 from zone 1\n"), std::string::npos) << out;
        EXPECT_EQ(target.writer.dropletSolutionCount(), 10);
    }
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    std::vector<std::string> expected = {"Talven:Gas", "Other"};
    // The three old sets stay in front, among them the flow sets that the other test saw removed:
    // removing droplet solutions does not touch them.
    std::vector<std::string> wallSets = {"IcingWallData:Gas", "Other:Thing", "Old:Gas"};
    for (const char* n : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"}) {
        expected.push_back(std::string("Talven:DropletClass#") + n);
        wallSets.push_back(std::string("IcingWallData:DropletClass#") + n);
    }
    EXPECT_EQ(solutionNames(file.index(), 1, 1), expected);
    EXPECT_EQ(setNames(dataSets(file.index(), 1, 1, "Wall")), wallSets);
    // Zone 2 has the same ten new solutions, but FlowSolution stands before them in place of the
    // two that zone 1 kept.
    expected.erase(expected.begin(), expected.begin() + 2);
    expected.insert(expected.begin(), "FlowSolution");
    EXPECT_EQ(solutionNames(file.index(), 1, 2), expected);
    // A droplet solution has its location but no turbulence descriptors.
    ASSERT_EQ(cg_goto(file.index(), 1, "Zone_t", 2, "FlowSolution_t", 2, "end"), 0);
    // Starts at -1 because 0 is the expected answer; a call that left the variable alone would
    // otherwise pass.
    int descriptors = -1;
    EXPECT_EQ(cg_ndescriptors(&descriptors), 0);
    EXPECT_EQ(descriptors, 0);
}

// A zone whose solutions all are flow solutions gets none new: the fields go into
// its last one. Values that do not cover a zone are refused before anything is written.
TEST_P(Injection, ZoneOfFlowSolutionsOnlyAndShortValues) {
    MultiZoneSpec spec = twoZones();
    // Zone 1 has nothing but a flow solution and zone 2 has none at all, so the same call must
    // reuse index 1 in one zone and create index 1 in the other.
    spec.zones[0].solutions = {"Talven:Gas"};
    spec.zones[0].wallDataSets.clear();
    spec.zones[1].solutions.clear();
    const std::string path = makeFile("onlygas", spec);
    std::vector<double> values(36, 2.0);
    {
        Target target(path);
        ASSERT_EQ(target.status, 0);
        std::vector<int> solutions;
        testing::internal::CaptureStdout();
        ASSERT_EQ(target.writer.addNewSolution("talven", solutions), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "...Now adding new solution Talven:Gas to zone 2\n");
        EXPECT_EQ(solutions[1], 1);
        EXPECT_EQ(solutions[2], 1);
        // Zone 1 takes nodes 1 to 12 and zone 2 takes 13 to 36, so 35 values fall one short in the
        // second zone. The call returns 1, and the message must name that zone.
        EXPECT_EQ(target.writer.injectField("PRES", solutions, values.data(), 35), 1);
        EXPECT_NE(target.writer.errors().joined().find("zone 2 needs nodes 13 to 36"), std::string::npos)
            << target.writer.errors().joined();
        EXPECT_EQ(target.writer.injectField("PRES", solutions, values.data(), 36), 0);
    }
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    EXPECT_EQ(solutionNames(file.index(), 1, 1), std::vector<std::string>{"Talven:Gas"});
    // The values went into the solution that was already there, next to its own fields, which is
    // why zone 1 still lists one solution.
    EXPECT_EQ(fieldValues(file.index(), 1, 1, 1, "PRES"), std::vector<double>(12, 2.0));
    EXPECT_EQ(fieldValues(file.index(), 1, 2, 1, "PRES"), std::vector<double>(24, 2.0));
}

// The reference state written into a target replaces the named values, adds the
// missing ones and leaves the others.
TEST_P(Injection, ReferenceStateOfTheTarget) {
    MultiZoneSpec spec = twoZones();
    spec.reference = {{"TemperatureReference", 263.0}, {"Mach", 0.3}};
    const std::string path = makeFile("reference", spec);
    {
        Target target(path);
        ASSERT_EQ(target.status, 0);
        // Values are given as text and read back as numbers. Mach is in the file already and
        // changes from 0.3 to 0.5, the pressure is new, and the temperature is not named and must
        // stay at 263.
        EXPECT_EQ(target.writer.writeReferenceState({{"PressureReference", "90000"}, {"Mach", "0.5"}}), 0);
    }
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    std::vector<std::pair<std::string, double>> arrays;
    ASSERT_TRUE(referenceArrays(file.index(), arrays));
    // Going through a map leaves the order of the arrays in the file out of the comparison.
    const std::map<std::string, double> values(arrays.begin(), arrays.end());
    EXPECT_EQ(values, (std::map<std::string, double>{
                          {"TemperatureReference", 263.0}, {"Mach", 0.5}, {"PressureReference", 90000.0}}));
    char* description = nullptr;
    // cg_state_read reads from the node selected last, here the base. The library allocates the
    // text, which is given back with cg_free below.
    ASSERT_EQ(cg_goto(file.index(), 1, "end"), 0);
    ASSERT_EQ(cg_state_read(&description), 0);
    EXPECT_STREQ(description, "Reference of the test");
    cg_free(description);
}

// Structured blocks keep every node in modify mode: each block takes its own run
// of the values, its nodes i fastest, and gets its solution without conditions.
TEST_P(Injection, StructuredBlocksTakeTheirOwnRuns) {
    const std::string path = tempBase(GetParam() == CG_FILE_HDF5 ? "blocks_hdf" : "blocks_adf") + ".cgns";
    // This file does not come from makeFile, so it has to be listed by hand for removal in
    // TearDown.
    paths_.push_back(path);
    ASSERT_EQ(structured_test::writeBlockFile(path, structured_test::twoBlocks(3), GetParam()), "");
    // Two blocks of 3 x 3 x 3 nodes make 54 values: 100 to 126 belong to the first block and 127
    // to 153 to the second.
    std::vector<double> values(54);
    std::iota(values.begin(), values.end(), 100.0);
    {
        Target target(path);
        ASSERT_EQ(target.status, 0) << target.reader.errorText();
        ASSERT_EQ(target.reader.nodeCount(), 54) << "interface nodes are kept";
        std::vector<int> solutions;
        testing::internal::CaptureStdout();
        ASSERT_EQ(target.writer.addNewSolution("bead", solutions), 0) << target.writer.errors().joined();
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "...Now adding new solution Talven:DropletClass#01 to zone 1\n"
                  "...Now adding new solution Talven:DropletClass#01 to zone 2\n");
        // The blocks had no solution before, so the new one has index 1 in both, the index read
        // back below.
        EXPECT_EQ(target.writer.injectField("BETA", solutions, values.data(), values.size()), 0)
            << target.writer.errors().joined();
    }
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    for (int zone = 1; zone <= 2; ++zone) {
        std::vector<double> read(27);
        // The range is 1-based and includes its end, so 1 to 3 in each direction covers all 27
        // nodes of a block.
        cgsize_t first[3] = {1, 1, 1}, last[3] = {3, 3, 3};
        ASSERT_EQ(cg_field_read(file.index(), 1, zone, 1, "BETA", CGNS_ENUMV(RealDouble), first, last,
                                read.data()),
                  0);
        EXPECT_EQ(read, std::vector<double>(values.begin() + 27 * (zone - 1), values.begin() + 27 * zone));
    }
}

INSTANTIATE_TEST_SUITE_P(Storages, Injection, ::testing::Values(CG_FILE_ADF, CG_FILE_HDF5),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // Gives the runs readable names in place of 0 and 1; test names allow
                             // just letters, digits and underscores.
                             return std::string(info.param == CG_FILE_HDF5 ? "hdf5" : "adf");
                         });

}  // namespace

// Modify mode ("-m") on the built program: solutions injected into files that
// talven2cgns wrote and into multi-zone files built with the CGNS library, judged
// by cgnscheck, cgnsdiff and reading back; failures leave the target unchanged.
#include <cgns_io.h>
#include <cgnslib.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "../cgns/MultiZoneFiles.h"
#include "Fixtures.h"
#include "ProgramRunner.h"

namespace talven2cgns_test {
namespace {

namespace fs = std::filesystem;
using talven_test::Encoding;
using namespace multizone_test;

// Field f at node n of a solution file written here.
double valueOf(double offset, int f, int n) { return offset + 1000.0 * f + n; }

// A solution of the kind ("talven", "bead", "bead_uns", "pondrel_old") over
// nodes, the fields named by keys.
talven_test::SolutionSpec kindSolution(const std::string& kind, int nodes,
                                       const std::vector<std::string>& keys, double offset) {
    // Only the header and the time settings depend on the kind. The field records and values are
    // then built in the same way for all kinds, one record and one vector of values per key, so
    // they agree with the field count in the header.
    talven_test::SolutionSpec s;
    const int fields = static_cast<int>(keys.size());
    if (kind == "talven") {
        s.header = {nodes, fields, 3, 1, 1};
        s.times = {0.0};
    } else if (kind == "bead" || kind == "bead_uns") {
        // The two droplet kinds differ in the last header number, 1 for bead and 2 for bead_uns,
        // and in whether a time is written.
        s.header = {nodes, fields, 1, kind == "bead" ? 1 : 2};
        s.writeTime = kind == "bead_uns";
    } else {
        // Any kind not named above ends here and gets the short header of nodes and fields alone.
        s.header = {nodes, fields};
        s.writeTime = false;
    }
    for (int f = 0; f < fields; ++f) {
        s.fieldRecords.push_back(talven_test::fieldRecord(keys[static_cast<std::size_t>(f)], "Field"));
        std::vector<double> values(static_cast<std::size_t>(nodes));
        // The value encodes its own position: with offset 0.5, field 1 at node 3 holds 1003.5. A
        // swapped field or a shifted node range therefore shows when the file is read back.
        for (int n = 0; n < nodes; ++n) values[static_cast<std::size_t>(n)] = valueOf(offset, f, n);
        s.data.push_back(values);
    }
    return s;
}

// The position of a key is its field number in valueOf, so at offset 0 PRES starts at 0, TEMP at
// 1000 and XVEL at 2000. Reordering the keys changes the expected values.
const std::vector<std::string> kFlowKeys = {"PRES", "TEMP", "XVEL"};
const std::vector<std::string> kDropKeys = {"BETA", "LWC"};

// Three zones: the first with a wall holding the set of an earlier flow injection
// and two solutions, the second without ZoneBC, the third with a wall only.
MultiZoneSpec threeZones() {
    // The order of the zones matters, because a solution for this file holds the nodes of zone 1
    // first, then those of zone 2, then those of zone 3.
    MultiZoneSpec spec;
    BlockZoneSpec a;
    a.wallDataSets = {{"IcingWallData:Gas", true}};
    a.solutions = {"FlowSolution", "Talven:Gas"};
    BlockZoneSpec b;
    // This zone differs from the others in size and has no boundary conditions, so injection has
    // to add a solution where there is no wall to hold a set.
    b.nx = 1;
    b.zoneBC = false;
    BlockZoneSpec c;
    c.nx = 3;
    c.ny = 2;
    spec.zones = {a, b, c};
    // A value the tests can recognise as the target's own: it must survive a run that names only
    // other reference keys.
    spec.reference = {{"TemperatureReference", 263.0}};
    return spec;
}

class ModifyMode : public ::testing::Test {
protected:
    // Prepares everything once, in an order that matters: the solution files first, then the grid,
    // and then the conversions that read both. The resulting targets are shared by all the tests,
    // which change only copies of them.
    static void SetUpTestSuite() {
        dir_ = freshDirectory("modify");
        const auto grid = boxGrid({1, 3, 2, 2001, 45, 46}, true, false, 3, 2, 2);
        nodes_ = grid.nodeCount();
        // The same face ids on a smaller box. Its solution is well formed and is wrong only in its
        // node count.
        const auto other = boxGrid({1, 3, 2, 2001, 45, 46}, true, false, 2, 2, 2);
        otherNodes_ = other.nodeCount();
        struct File {
            const char* name;
            talven_test::SolutionSpec spec;
        };
        // Still a complete solution here, in spite of its name: badCheck is copied from it, and
        // the file is cut only after it has been written.
        auto truncatedFlow = kindSolution("talven", nodes_, kFlowKeys, 0.0);
        auto badCheck = truncatedFlow;
        badCheck.corruptCheck = true;
        // ice.sol states 17 nodes whatever the grid has, which does no harm because that kind is
        // skipped with a warning. The two mz_ files hold as many nodes as the three zones
        // together, so they fit only the multi-zone targets.
        const File files[] = {
            {"flow.sol", kindSolution("talven", nodes_, kFlowKeys, 0.0)},
            {"drop.sol", kindSolution("bead", nodes_, kDropKeys, 0.5)},
            {"ice.sol", kindSolution("pondrel_old", 17, {"ICE"}, 0.0)},
            {"dropuns.sol", kindSolution("bead_uns", nodes_, kDropKeys, 0.5)},
            {"other.sol", kindSolution("talven", other.nodeCount(), kFlowKeys, 0.0)},
            {"badcheck.sol", badCheck},
            {"truncated.sol", truncatedFlow},
            {"mz_flow.sol", kindSolution("talven", totalNodes(threeZones()), kFlowKeys, 0.0)},
            {"mz_drop.sol", kindSolution("bead", totalNodes(threeZones()), kDropKeys, 0.5)},
        };
        for (const File& f : files)
            ASSERT_TRUE(talven_test::writeSolution(dir_ + "/" + f.name, f.spec, Encoding::BinaryLittle));
        // Half the file is left, enough for its kind to be recognised, while the values end early.
        // The failure test accordingly expects "Could not read solution" and not "Wrong format".
        fs::resize_file(dir_ + "/truncated.sol", fs::file_size(dir_ + "/truncated.sol") / 2);
        ASSERT_TRUE(talven_test::writeGrid(dir_ + "/box.grd", grid, Encoding::BinaryLittle));
        // Gives six targets: target_adf_talven, target_adf_cfx and the same pair for hdf, all made
        // by the program itself, and one multi-zone file per storage made with the library.
        for (const std::string storage : {"adf", "hdf"}) {
            for (const std::string variant : {"talven", "cfx"}) {
                // The conversion already stores flow.sol, so a later injection of a flow has to
                // replace an existing solution. It also records TemperatureReference=263, which
                // the tests look for afterwards.
                const ProgramResult r =
                    runProgram(programPath(),
                               {"box.grd", "flow.sol", "-" + storage, "-type=" + variant,
                                "-out=target_" + storage + "_" + variant, "TemperatureReference=263"},
                               dir_);
                ASSERT_EQ(r.exitCode, 0) << r.output;
            }
            ASSERT_TRUE(writeMultiZoneFile(dir_ + "/zones_" + storage + ".cgns",
                                           storage == "hdf" ? CG_FILE_HDF5 : CG_FILE_ADF, threeZones()))
                << cg_get_error();
        }
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // A working copy of a target.
    static std::string copyOf(const std::string& target, const std::string& name) {
        // Overwriting lets a test reuse one working name, as the failure cases do. The bare name
        // is returned because the program runs inside dir_; calls made from this process need
        // path() around it.
        fs::copy_file(dir_ + "/" + target, dir_ + "/" + name, fs::copy_options::overwrite_existing);
        return name;
    }
    // The target option is added last, after all solutions and reference values, and args is a
    // copy, so the caller can pass the same list again.
    static ProgramResult modify(const std::string& target, std::vector<std::string> args) {
        args.push_back("-m=" + target);
        return runProgram(programPath(), args, dir_);
    }
    static std::string path(const std::string& name) { return dir_ + "/" + name; }

    static std::string dir_;
    static int nodes_;
    static int otherNodes_;
};
std::string ModifyMode::dir_;
int ModifyMode::nodes_ = 0;
int ModifyMode::otherNodes_ = 0;

bool hasLine(const std::string& output, const std::string& line) {
    for (const std::string& l : splitLines(output))
        if (l == line) return true;
    return false;
}

// cgnsdiff lines between two files, without those that injection may cause.
std::vector<std::string> gridDifferences(const std::string& a, const std::string& b) {
    std::vector<std::string> left;
    // The -d option makes cgnsdiff compare the data of the nodes as well as their structure.
    // Without it, changed coordinates or connectivity would go unnoticed.
    for (const std::string& line : splitLines(commandOutput("cgnsdiff -d '" + a + "' '" + b + "'"))) {
        bool injected = false;
        // A line is dropped if it contains one of these names anywhere, so changes in those nodes
        // are invisible here, and the tests read them back separately. A solution with another
        // name, such as "Flow Solution", is not excused and has to stay as it was.
        for (const char* part : {"Talven:Gas", "DropletClass", "IcingWallData", "/ReferenceState"})
            injected = injected || line.find(part) != std::string::npos;
        if (!injected) left.push_back(line);
    }
    return left;
}

// The callers look values up with operator[], which inserts 0.0 for a missing key. A missing key
// therefore shows as a wrong value, and the size has to be checked before any lookup.
std::map<std::string, double> referenceValues(int fn) {
    std::vector<std::pair<std::string, double>> arrays;
    referenceArrays(fn, arrays);
    return std::map<std::string, double>(arrays.begin(), arrays.end());
}

// Names of the BCWall conditions of a zone.
std::vector<std::string> wallConditions(int fn, int zone) {
    std::vector<std::string> walls;
    // Stays 0 if the call fails, so the result is then an empty list. CGNS counts conditions from
    // 1, hence the bounds of the loop.
    int count = 0;
    cg_nbocos(fn, 1, zone, &count);
    for (int bc = 1; bc <= count; ++bc) {
        const ConditionInfo info = conditionInfo(fn, 1, zone, bc);
        if (info.type == CGNS_ENUMV(BCWall)) walls.push_back(info.name);
    }
    return walls;
}

std::vector<std::string> setNames(int fn, int zone, const std::string& condition) {
    std::vector<std::string> names;
    for (const DataSetInfo& s : dataSets(fn, 1, zone, condition)) names.push_back(s.name);
    return names;
}

// Gives the slice of field f that belongs to one zone. With offset 0, f 1, first 12 and count 3 it
// holds 1012, 1013 and 1014.
std::vector<double> expectedValues(double offset, int f, int first, int count) {
    std::vector<double> v;
    for (int n = first; n < first + count; ++n) v.push_back(valueOf(offset, f, n));
    return v;
}

// Files that talven2cgns wrote, both storages and variants: a flow, two droplet
// and an ice solution; the same run twice leaves one set of solutions.
TEST_F(ModifyMode, InjectsIntoFilesThatTalven2cgnsWrote) {
    for (const std::string storage : {"adf", "hdf"}) {
        for (const std::string variant : {"talven", "cfx"}) {
            SCOPED_TRACE(storage + " " + variant);
            const std::string original = "target_" + storage + "_" + variant + ".cgns";
            const std::string work = copyOf(original, "work_" + storage + "_" + variant + ".cgns");
            // drop.sol is given twice on purpose: each droplet file gets a class number of its
            // own, even when it is the same file.
            const std::vector<std::string> args = {"flow.sol", "drop.sol", "ice.sol", "drop.sol"};
            const ProgramResult r = modify(work, args);
            ASSERT_EQ(r.exitCode, 0) << r.output;
            // Looks only for the presence of each line, not for their order. The Pondrel warning
            // is among them although the run ended with 0, so ice.sol is skipped without failing
            // the run.
            for (const std::string& line :
                 {"...Opening CGNS file " + work, std::string("...Preparing target solution"),
                  std::string("...Injecting solutions"),
                  std::string("  ** WARNING: Pondrel injection is not supported in this version"),
                  std::string("...Done")})
                EXPECT_TRUE(hasLine(r.output, line)) << line << "\n" << r.output;
            EXPECT_EQ(cgnscheckErrors(path(work)), std::vector<std::string>());
            EXPECT_EQ(gridDifferences(path(original), path(work)), std::vector<std::string>());

            int fn = 0;
            ASSERT_EQ(cg_open(path(work).c_str(), CG_MODE_READ, &fn), 0);
            std::vector<std::string> expected = {"Talven:Gas", "Talven:DropletClass#01",
                                                 "Talven:DropletClass#02"};
            // The CFX variant already holds a solution under this name. Injection must leave it in
            // place, ahead of the new ones.
            if (variant == "cfx") expected.insert(expected.begin(), "Flow Solution");
            EXPECT_EQ(solutionNames(fn, 1, 1), expected);
            // Looked up by name because the position depends on the variant: 1 for talven, but 2
            // for cfx, where "Flow Solution" comes first.
            const int gas = solutionIndex(fn, 1, 1, "Talven:Gas");
            for (int f = 0; f < 3; ++f)
                EXPECT_EQ(fieldValues(fn, 1, 1, gas, kFlowKeys[static_cast<std::size_t>(f)]),
                          expectedValues(0.0, f, 0, nodes_));
            // LWC is the second droplet key, so with the offset of 0.5 its values start at 1000.5.
            // Reading class 02 shows that the repeated file was stored in full.
            EXPECT_EQ(fieldValues(fn, 1, 1, solutionIndex(fn, 1, 1, "Talven:DropletClass#02"), "LWC"),
                      expectedValues(0.5, 1, 0, nodes_));
            const std::vector<std::string> walls = wallConditions(fn, 1);
            EXPECT_EQ(walls.size(), 2u);
            // Each wall carries one set for the flow and one for each droplet file, in the order
            // of the solutions, and none for ice.sol.
            for (const std::string& wall : walls)
                EXPECT_EQ(setNames(fn, 1, wall),
                          (std::vector<std::string>{"IcingWallData:Gas", "IcingWallData:DropletClass#01",
                                                    "IcingWallData:DropletClass#02"}));
            // No key named again: the value given at conversion stays.
            EXPECT_EQ(referenceValues(fn)["TemperatureReference"], 263.0);
            cg_close(fn);

            // Starts from the file that already holds the injected solutions. Nothing is filtered
            // from this comparison, so the second run must replace what it finds; adding classes
            // 03 and 04 would show as differences.
            const std::string again = copyOf(work, "again_" + storage + "_" + variant + ".cgns");
            const ProgramResult second = modify(again, args);
            ASSERT_EQ(second.exitCode, 0) << second.output;
            EXPECT_EQ(splitLines(commandOutput("cgnsdiff -d '" + path(work) + "' '" + path(again) + "'")),
                      std::vector<std::string>());
        }
    }
}

// Multi-zone files: each zone takes its own node range into its own new solution,
// a zone without ZoneBC gets its solution, walls their sets; the reference state
// keeps the target's values unless named again and gains the missing defaults.
TEST_F(ModifyMode, InjectsIntoMultiZoneFiles) {
    const MultiZoneSpec spec = threeZones();
    for (const std::string storage : {"adf", "hdf"}) {
        SCOPED_TRACE(storage);
        const std::string original = "zones_" + storage + ".cgns";
        const std::string work = copyOf(original, "zones_work_" + storage + ".cgns");
        const ProgramResult r = modify(work, {"mz_flow.sol", "PressureReference=90000"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // Zone 1 already has a solution of this name, which is removed first, while zone 2 has
        // none and only gains one. The comparison is on whole lines, so the double space after
        // "removing" belongs to the text.
        EXPECT_TRUE(hasLine(r.output, "...Now removing  Talven:Gas from zone 1")) << r.output;
        EXPECT_TRUE(hasLine(r.output, "...Now adding new solution Talven:Gas to zone 2")) << r.output;
        // The original is checked too, so that an error in the working copy can be put down to the
        // injection and not to how the file was built.
        EXPECT_EQ(cgnscheckErrors(path(original)), std::vector<std::string>());
        EXPECT_EQ(cgnscheckErrors(path(work)), std::vector<std::string>());
        EXPECT_EQ(gridDifferences(path(original), path(work)), std::vector<std::string>());

        int fn = 0;
        ASSERT_EQ(cg_open(path(work).c_str(), CG_MODE_READ, &fn), 0);
        // Only the solution with the injected name is replaced; FlowSolution, which has another
        // name, stays.
        EXPECT_EQ(solutionNames(fn, 1, 1), (std::vector<std::string>{"FlowSolution", "Talven:Gas"}));
        EXPECT_EQ(solutionNames(fn, 1, 2), std::vector<std::string>{"Talven:Gas"});
        EXPECT_EQ(solutionNames(fn, 1, 3), std::vector<std::string>{"Talven:Gas"});
        // Index of the zone's first node within the solution file. It grows by the node count of
        // each zone, so zone 2 starts where zone 1 ended. Restarting at 0 in each zone would give
        // values that this loop rejects.
        int first = 0;
        for (int zone = 1; zone <= 3; ++zone) {
            const int count = blockNodes(spec.zones[static_cast<std::size_t>(zone - 1)]);
            const int gas = solutionIndex(fn, 1, zone, "Talven:Gas");
            for (int f = 0; f < 3; ++f)
                EXPECT_EQ(fieldValues(fn, 1, zone, gas, kFlowKeys[static_cast<std::size_t>(f)]),
                          expectedValues(0.0, f, first, count))
                    << "zone " << zone << " field " << f;
            first += count;
        }
        EXPECT_EQ(setNames(fn, 1, "Wall"), std::vector<std::string>{"IcingWallData:Gas"});
        EXPECT_EQ(dirichletArrays(fn, 1, 1, 1, 1), 0) << "the old set is replaced by an empty one";
        EXPECT_EQ(setNames(fn, 3, "Wall"), std::vector<std::string>{"IcingWallData:Gas"});
        // Starts at -1 so that the 0 expected below must have come from the call itself.
        int nbocos = -1;
        EXPECT_EQ(cg_nbocos(fn, 1, 2, &nbocos), 0);
        EXPECT_EQ(nbocos, 0);
        std::map<std::string, double> reference = referenceValues(fn);
        // Must come before the lookups, since operator[] would add any key it does not find and
        // change the size.
        EXPECT_EQ(reference.size(), 11u);
        EXPECT_EQ(reference["TemperatureReference"], 263.0);
        EXPECT_EQ(reference["PressureReference"], 90000.0);
        EXPECT_EQ(reference["VelocityMagnitudeReference"], 85.0);
        EXPECT_EQ(reference["MedianVolumicDiamterGlobal"], 32.0);
        cg_close(fn);
    }
}

// Ten droplet files number their solutions 01 to 10.
TEST_F(ModifyMode, DropletSolutionsNumberedTo10) {
    const std::string work = copyOf("target_hdf_talven.cgns", "ten.cgns");
    // The same file ten times is enough, since the numbering depends on the place in the argument
    // list and not on the content.
    const ProgramResult r = modify(work, std::vector<std::string>(10, "drop.sol"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int fn = 0;
    ASSERT_EQ(cg_open(path(work).c_str(), CG_MODE_READ, &fn), 0);
    // No flow is given in this run, so this is the solution stored by the conversion, which
    // droplet files leave alone.
    std::vector<std::string> expected = {"Talven:Gas"};
    for (const char* n : {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10"})
        expected.push_back(std::string("Talven:DropletClass#") + n);
    EXPECT_EQ(solutionNames(fn, 1, 1), expected);
    cg_close(fn);
}

// Lowers the CGNS version the file states, as a file of an older library would:
// opening such a file for modification rewrites that node.
void setFileVersion(const std::string& path, float version) {
    // Uses the low-level cgio calls, which reach the version node directly by its name. A failing
    // ASSERT here leaves only this helper, not the test that called it.
    int cg = 0;
    double root = 0.0, node = 0.0;
    ASSERT_EQ(cgio_open_file(path.c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &cg), 0);
    ASSERT_EQ(cgio_get_root_id(cg, &root), 0);
    ASSERT_EQ(cgio_get_node_id(cg, root, "CGNSLibraryVersion", &node), 0);
    // The call takes an untyped pointer and writes the whole node, so version has to be a float,
    // the type in which CGNS stores this single number.
    ASSERT_EQ(cgio_write_all_data(cg, node, &version), 0);
    ASSERT_EQ(cgio_close_file(cg), 0);
}

// One failing file among several (or a reference key the file cannot hold) ends
// the run with its message and exit code 1 and leaves the target byte for byte as
// it was, reference state included.
TEST_F(ModifyMode, FailingSolutionLeavesTargetUnchanged) {
    struct Case {
        const char* label;
        std::string file;
        std::string message;
    };
    // The field called file is just the argument put in the third place, so one case passes a
    // reference key there. The %d in the last message stands for the node count of the target,
    // which differs between targets and is filled in at each check.
    const Case cases[] = {
        {"missing", "missing.sol", "ERROR: Wrong format :  - missing.sol"},
        {"truncated", "truncated.sol", "ERROR: Could not read solution truncated.sol"},
        {"trailer_check", "badcheck.sol", "ERROR: Could not read solution badcheck.sol"},
        {"wrong_kind", "dropuns.sol", "ERROR: Wrong format : bead_uns - dropuns.sol"},
        {"reference_key_not_storable", "Mach/Number=0.8", "ERROR : Could not write the reference state"},
        {"node_count", "other.sol", "ERROR: Solution other.sol holds values for " +
                                        std::to_string(otherNodes_) + " nodes, the target has %d nodes"},
    };
    for (const std::string target : {"target_adf_talven.cgns", "target_hdf_cfx.cgns", "zones_hdf.cgns"}) {
        const bool zones = target.find("zones") == 0;
        // Chooses the flow and droplet files that fit the target, so the tested argument is the
        // one that makes the run fail.
        const std::string prefix = zones ? "mz_" : "";
        const int targetNodes = zones ? totalNodes(threeZones()) : nodes_;
        // The older stated version cannot go with the CFX variant's polygon sections.
        std::vector<std::string> sources = {target};
        if (target.find("cfx") == std::string::npos) {
            sources.push_back(copyOf(target, "old_" + target));
            setFileVersion(path(sources.back()), 3.3f);
        }
        for (const std::string& source : sources) {
            // Read after the version was lowered. Merely opening such a file for modification
            // rewrites the node, so the comparison also catches a run that opens the target for
            // writing before all its inputs have been checked.
            const std::string before = talven_test::readFile(path(source));
            for (const Case& c : cases) {
                SCOPED_TRACE(source + " " + c.label);
                const std::string work = copyOf(source, "failing.cgns");
                // The failing argument stands behind two good solutions and ahead of a changed
                // reference value. A program that wrote each solution as it read it would already
                // have altered the target by then.
                const ProgramResult r = modify(work, {prefix + "flow.sol", prefix + "drop.sol", c.file,
                                                      "ice.sol", "TemperatureReference=100"});
                EXPECT_EQ(r.exitCode, 1) << r.output;
                char message[200];
                // Fills in the node count. The other messages contain no percent sign, and printf
                // functions ignore surplus arguments.
                std::snprintf(message, sizeof message, c.message.c_str(), targetNodes);
                EXPECT_TRUE(hasLine(r.output, message)) << message << "\n" << r.output;
                EXPECT_FALSE(hasLine(r.output, "...Injecting solutions")) << r.output;
                // Compares inside EXPECT_TRUE so that a mismatch prints this short text instead of
                // two complete binary files.
                EXPECT_TRUE(talven_test::readFile(path(work)) == before) << "the target changed";
            }
        }
    }
    const ProgramResult missing = modify("nothere.cgns", {"flow.sol"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(hasLine(missing.output, "ERROR : Could not open target file")) << missing.output;
}

// A target that cannot grow (a full file system, met through a file size limit)
// ends the run with the error text and exit code 1 in both storages, no crash.
TEST_F(ModifyMode, TargetThatCannotGrowEndsWithExitCode1) {
    for (const std::string storage : {"adf", "hdf"}) {
        SCOPED_TRACE(storage);
        const std::string work = copyOf("target_" + storage + "_talven.cgns", "full_" + storage + ".cgns");
        // Rounded down, so the limit is at or just below the present size: a file of 100500 bytes
        // gives 98, that is 100352 bytes. Any growth then fails.
        const std::uintmax_t kib = fs::file_size(path(work)) / 1024;
        // Going over the limit normally kills the process with SIGXFSZ. An ignored signal stays
        // ignored across exec, so the write returns an error that the program can report. With
        // exec the program takes the place of the shell, and its exit code is the one received.
        const std::string script = "ulimit -f " + std::to_string(kib) + "; trap '' XFSZ; exec '" +
                                   programPath() + "' flow.sol drop.sol drop.sol -m=" + work;
        // Names bash because its ulimit -f counts in units of 1024 bytes, which the division above
        // relies on; other shells may count in 512.
        const ProgramResult r = runProgram("/bin/bash", {"-c", script}, dir_);
        EXPECT_EQ(r.exitCode, 1) << r.output;
        const std::vector<std::string> lines = splitLines(r.output);
        ASSERT_FALSE(lines.empty());
        bool error = false;
        // Only the start of the line is fixed, as the rest may differ between the two storages.
        for (const std::string& line : lines) error = error || line.rfind("ERROR", 0) == 0;
        EXPECT_TRUE(error) << r.output;
        EXPECT_FALSE(hasLine(r.output, "...Done")) << r.output;
    }
}

}  // namespace
}  // namespace talven2cgns_test

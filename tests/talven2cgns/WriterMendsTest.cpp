// Names with bytes outside printable ASCII, and writes that fail part way (a
// full file system, met here through a file size limit), on the built program.
#include <cgnslib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "../cgns/MultiZoneFiles.h"
#include "Fixtures.h"
#include "ProgramRunner.h"

namespace talven2cgns_test {
namespace {

namespace fs = std::filesystem;
using talven_test::Encoding;

const std::string kDegrees = "Temperature (\xc2\xb0"
                             "C)";
const std::string kDegreesWritten = "Temperature  __C";  // brackets blank, bytes "_"
const std::string kKey = "TemperatureR\xc3\xa9" "f\xc3\xa9rence";
const std::string kKeyWritten = "TemperatureR__f__rence";

class WriterMends : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = freshDirectory("writer_mends");
        const auto grid = boxGrid({1, 3, 2, 2001, 45, 46}, true, false, 6, 5, 4);
        writeFiles(dir_ + "/box.grd", grid, dir_ + "/box.sol",
                   solutionFor(grid, {{"PRES", "Pressure"}, {"TEMP", kDegrees}, {"DENS", "Density"}}),
                   Encoding::BinaryLittle);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static ProgramResult convert(const std::string& out, const std::string& storage,
                                 const std::vector<std::string>& extra = {}) {
        std::vector<std::string> args = {"box.grd", "box.sol", "-" + storage, "-out=" + out};
        args.insert(args.end(), extra.begin(), extra.end());
        return runProgram(programPath(), args, dir_, {}, {"TALVEN2CGNS_STDFIELDS"});
    }

    static std::string dir_;
};
std::string WriterMends::dir_;

std::vector<std::string> linesWith(const std::string& output, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : splitLines(output))
        if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
}

struct ReadBack {
    std::vector<std::string> fields;
    std::vector<std::pair<std::string, double>> reference;
};

ReadBack readBack(const std::string& path) {
    ReadBack r;
    int fn = 0;
    EXPECT_EQ(cg_open(path.c_str(), CG_MODE_READ, &fn), 0) << path;
    if (fn == 0) return r;
    int nfields = 0;
    EXPECT_EQ(cg_nfields(fn, 1, 1, 1, &nfields), 0);
    for (int f = 1; f <= nfields; ++f) {
        CGNS_ENUMT(DataType_t) type;
        char name[33] = {};
        cg_field_info(fn, 1, 1, 1, f, &type, name);
        r.fields.push_back(name);
    }
    multizone_test::referenceArrays(fn, r.reference);
    cg_close(fn);
    return r;
}

// The field and the key are written with "_" for each such byte, alike in both
// storages, each with one warning line naming both forms.
TEST_F(WriterMends, BytesOutsidePrintableAsciiBecomeUnderscores) {
    std::map<std::string, std::string> paths;
    for (const std::string storage : {"adf", "hdf"}) {
        const ProgramResult r = convert("names_" + storage, storage, {kKey + "=263"});
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const auto fieldWarnings = linesWith(r.output, "WARNING: Field name " + kDegrees);
        ASSERT_EQ(fieldWarnings.size(), 1u) << r.output;
        EXPECT_NE(fieldWarnings[0].find(kDegreesWritten), std::string::npos) << fieldWarnings[0];
        const auto keyWarnings = linesWith(r.output, "WARNING: Reference state key " + kKey);
        ASSERT_EQ(keyWarnings.size(), 1u) << r.output;
        EXPECT_NE(keyWarnings[0].find(kKeyWritten), std::string::npos) << keyWarnings[0];
        EXPECT_EQ(linesWith(r.output, "WARNING").size(), 2u) << r.output;

        const std::string path = dir_ + "/names_" + storage + ".cgns";
        paths[storage] = path;
        EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
        const ReadBack back = readBack(path);
        EXPECT_EQ(back.fields, (std::vector<std::string>{"Pressure", kDegreesWritten, "Density"}));
        bool found = false;
        for (const auto& entry : back.reference) {
            EXPECT_EQ(entry.first.find('\xc3'), std::string::npos) << entry.first;
            if (entry.first == kKeyWritten) {
                found = true;
                EXPECT_EQ(entry.second, 263.0);
            }
        }
        EXPECT_TRUE(found) << storage;
    }
    // The root nodes of the two storages carry different labels; nothing else differs.
    std::vector<std::string> differences = splitLines(
        commandOutput("cgnsdiff -d '" + paths["adf"] + "' '" + paths["hdf"] + "'"));
    differences.erase(std::remove(differences.begin(), differences.end(), "/ <> / : labels differ"),
                      differences.end());
    EXPECT_EQ(differences, std::vector<std::string>());
}

// A name that the replacement does not make storable still stops the run before
// any file exists.
TEST_F(WriterMends, NameStillUnusableIsRefused) {
    struct Case {
        const char* label;
        std::string argument;
        std::string shown;  // part of the refusal text
    };
    const Case cases[] = {
        {"slash", "Mach/\xc2\xb0=0.8", "Mach/"},
        {"too_long", std::string(31, 'k') + "\xc2\xb0=1", std::string(31, 'k')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string out = std::string("refused_") + c.label;
        const ProgramResult r = convert(out, "hdf", {c.argument});
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_EQ(linesWith(r.output, "cannot be stored").size(), 1u) << r.output;
        EXPECT_FALSE(linesWith(r.output, c.shown).empty()) << r.output;
        EXPECT_FALSE(fs::exists(dir_ + "/" + out + ".cgns"));
    }
}

// Every failed write ends with the error text and exit code 1 and leaves no file,
// wherever the space runs out; HDF5 storage used to die in its exit-time clean-up.
TEST_F(WriterMends, WriteThatRunsOutOfSpaceEndsWithExitCode1) {
    for (const std::string storage : {"adf", "hdf"}) {
        const ProgramResult whole = convert("whole_" + storage, storage);
        ASSERT_EQ(whole.exitCode, 0) << whole.output;
        const auto size = fs::file_size(dir_ + "/whole_" + storage + ".cgns");
        ASSERT_GT(size, 8192u);
        // Limits in KiB (bash's unit): nothing at all, a little, about half, most of it.
        const std::uintmax_t kib = size / 1024;
        for (std::uintmax_t limit : {std::uintmax_t(0), std::uintmax_t(2), kib / 2, kib * 7 / 8}) {
            SCOPED_TRACE(storage + " limit " + std::to_string(limit) + " KiB of " +
                         std::to_string(size) + " bytes");
            const std::string out = "limited_" + storage + "_" + std::to_string(limit);
            // The signal ignored, a write past the limit fails like one on a full disk.
            const std::string script = "ulimit -f " + std::to_string(limit) +
                                       "; trap '' XFSZ; exec '" + programPath() +
                                       "' box.grd box.sol -" + storage + " -out=" + out;
            const ProgramResult r = runProgram("/bin/bash", {"-c", script}, dir_, {},
                                               {"TALVEN2CGNS_STDFIELDS"});
            EXPECT_EQ(r.exitCode, 1) << r.output;
            const std::vector<std::string> lines = splitLines(r.output);
            ASSERT_FALSE(lines.empty());
            // A failed create is told as such, a later failure by the closing line;
            // the library's own text comes with either.
            const bool created = linesWith(r.output, "CGNSWriter - Cannot create").empty();
            if (created) {
                EXPECT_EQ(lines.back(), "CGNSWriter - Could not finish writing " + out +
                                            ".cgns, the file is removed");
            }
            EXPECT_FALSE(linesWith(r.output, "cgio_").empty()) << r.output;
            EXPECT_FALSE(fs::exists(dir_ + "/" + out + ".cgns")) << "no half-written file";
        }
        // The same limit with room to spare writes the file: the fault is the limit.
        const std::string script = "ulimit -f " + std::to_string(2 * kib + 64) +
                                   "; trap '' XFSZ; exec '" + programPath() + "' box.grd box.sol -" +
                                   storage + " -out=roomy_" + storage;
        const ProgramResult roomy =
            runProgram("/bin/bash", {"-c", script}, dir_, {}, {"TALVEN2CGNS_STDFIELDS"});
        EXPECT_EQ(roomy.exitCode, 0) << roomy.output;
    }
}

}  // namespace
}  // namespace talven2cgns_test

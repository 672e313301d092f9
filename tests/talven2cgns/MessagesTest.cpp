// Every message and exit code of the program's command line and conversion run,
// checked on the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "Fixtures.h"
#include "ProgramRunner.h"

namespace talven2cgns_test {
namespace {

namespace fs = std::filesystem;
using talven_test::Encoding;

// UsageStops compares the complete output with this vector, so the order, the leading spaces and
// the empty element all count. The two adjacent literals of the -read entry have no comma between
// them and form one element, because the program prints them as one line.
const std::vector<std::string> kUsage = {
    "    USAGE: talven2cgns  [-options]",
    "           talven2cgns 1..n soln m=INOUT",
    "    Will read talven grid and solution and write to CGNS format in soln.cgns",
    "    If -solid is specified, the grid will be read from a solid grid format.",
    "    -out=FileName : Outputs a FileName.cas and FileName.dat.",
    "    -read=FileName : Submit a cgns file to the writer. This will help build more realistic "
    ".cgns file.",
    "    -type=type : Will write CGNS file with different specification. Current types are : cfx.",
    "    -2d : For map.grid/ice.grid special handling. Use for type=cfx for 2d grids",
    "",
    "    -stdfields: Will output minimal datafield names (with no units)",
    "    To impose new reference state values use :",
    "    REFERENCESTATE=VALUE",
};

// Shared inputs: "grid.grd"/"flow.sol" (ids 1, 3, 2, 45, 150, 65), "odd.grd"/"odd.sol"
// (periodic, interface and unsupported ids, one beyond 9999; more nodes than grid.grd).
class Messages : public ::testing::Test {
protected:
    // Runs once for each test suite that uses this fixture. RunMessages inherits it and is a suite
    // of its own, so the directory and the inputs are made again for it. Within a suite all tests
    // share dir_ and see the files left by earlier ones.
    static void SetUpTestSuite() {
        dir_ = freshDirectory("messages");
        // The ids cover one, two and three digits. The lines expected in FullConversion show how
        // they are reported: 1 becomes Inlet 1000, 45 becomes Symm 4500, while 150 keeps its value
        // and is reported as unsupported.
        const auto grid = boxGrid({1, 3, 2, 45, 150, 65}, false, false);
        // Each field has a key and a label, chosen to reach a different naming rule. PRES is
        // reported by its label Pressure, DENS has an empty label and falls back to its key, NCND
        // is not reported as added at all, and XVEL with the label VOID appears only under
        // standard names, as VelocityX.
        writeFiles(dir_ + "/grid.grd", grid, dir_ + "/flow.sol",
                   solutionFor(grid, {{"PRES", "Pressure"},
                                      {"DENS", ""},
                                      {"NCND", "Condition"},
                                      {"KAY", "Nu tilde"},
                                      {"XVEL", "VOID"}}),
                   Encoding::BinaryLittle);
        const auto odd = boxGrid({5, 7, 55, 75, 99, 12000}, false, false, 3, 2, 2);
        writeFiles(dir_ + "/odd.grd", odd, dir_ + "/odd.sol",
                   solutionFor(odd, {{"TEMP", "Temperature"}}), Encoding::Ascii);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir_); }
    static std::string dir_;
};
std::string Messages::dir_;

// Runs the program inside dir, so the file names in args can stay relative. With no environment
// given, TALVEN2CGNS_STDFIELDS is removed from the child, because a value set in the developer's
// shell would change the field names. A case that passes its own env gets no such removal.
ProgramResult run(const std::string& dir, const std::vector<std::string>& args,
                  const std::vector<std::pair<std::string, std::string>>& env = {}) {
    std::vector<std::string> unset;
    if (env.empty()) unset.push_back("TALVEN2CGNS_STDFIELDS");
    return runProgram(programPath(), args, dir, env, unset);
}

TEST_F(Messages, UsageStops) {
    struct Case {
        std::vector<std::string> args;
        bool buildBanner;
    };
    // No arguments, a lone grid name and -v print the bare usage text, and -vv puts a banner
    // before it. A grid without a second argument therefore counts as a usage error, not as a
    // conversion.
    const Case cases[] = {{{}, false}, {{"-vv"}, true}, {{"grid.grd"}, false}, {{"-v"}, false}};
    for (const Case& c : cases) {
        const ProgramResult r = run(dir_, c.args);
        EXPECT_EQ(r.exitCode, 1);
        std::vector<std::string> lines = splitLines(r.output);
        if (c.buildBanner) {
            // The next lines index and erase two elements, so a shorter output has to end the test
            // here.
            ASSERT_GE(lines.size(), 2u);
            // The whole line must match. The class [ 123] before the last day digit accepts a day
            // padded with a space, the form that __DATE__ gives, such as "Jan  5 2015".
            EXPECT_TRUE(std::regex_match(
                lines[0], std::regex(R"(= talven2cgns v2015b01 \(build: [A-Z][a-z]{2} [ 123]\d \d{4}\) =)")))
                << lines[0];
            EXPECT_EQ(lines[1], "");
            // With the banner and its blank line gone, the remainder is compared in the same way
            // as in the other cases.
            lines.erase(lines.begin(), lines.begin() + 2);
        }
        EXPECT_EQ(lines, kUsage) << r.output;
    }
}

// One run per case: arguments, environment, exit code, lines that must appear in
// this order (a line starting with "~" need only start with the rest), lines that
// must not appear, and the file that must (or must not) exist afterwards.
struct RunCase {
    // Becomes the last part of the test name, so it must be unique and hold only letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    int exitCode;
    std::vector<std::string> lines;
    std::vector<std::string> absent;
    // Relative to dir_. When empty, nothing is deleted before the run or looked for after it, and
    // fileExists has no effect.
    std::string file;
    bool fileExists;
};

// GoogleTest finds this through the namespace of RunCase and uses it to show the parameter.
// Without it, the parameter would be shown as a dump of its bytes.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The opening lines of a normal run. The banner has no build date here, unlike the one of -vv.
const std::vector<std::string> kHead = {"= talven2cgns v2015b01 =", "", "...Reading talven grid..."};

// Takes the first list by value, so appending leaves the shared kHead unchanged.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The table is built at the first call. OptionLines shows how key=value is split at the first
// equals sign: "A=b=c" sets A to "b=c", "=5" sets an empty key, and "-solid=1" is a reference
// value, not the flag. "-t=CFX" draws the warning because type names are case-sensitive. A lone
// "~" at the end of a list asks for at least one further line, whatever its text, where the
// wording of an error is left open.
const std::vector<RunCase>& runCases() {
    static const std::vector<RunCase> cases = {
        {"FullConversion",
         {"grid.grd", "flow.sol", "-hdf"},
         {},
         0,
         with(kHead, {"...Setting nodes...", "...Setting periodic nodes...",
                      "...Extracting boundary information from talven files...",
                      "   Inlet 1000 found.", "   Wall 2000 found.", "   Outlet 3000 found.",
                      "   Symm 4500 found.", "   Actuator 6500 found.",
                      "WARNING: Unsupported BC detected. BC 150",
                      "...Setting cells and boundary faces...", "...Reading talven solution...",
                      "...Adding fields...", "   Field Pressure added.", "   Field DENS added.",
                      "   Field Nu tilde added.", "...Writing flow.sol.cgns..."}),
         {"   Field Condition added.", "   Field VOID added.", "   Field NCND added."},
         "flow.sol.cgns",
         true},
        {"OtherRanges",
         {"odd.grd", "odd.sol", "-out=odd", "-adf"},
         {},
         0,
         {"   Periodic 5000 found.", "   Interface 7000 found.", "   Periodic 5500 found.",
          "   Interface 7500 found.", "WARNING: Unsupported BC detected. BC 9900",
          "WARNING: Unsupported BC detected. BC 12000", "   Field Temperature added."},
         {},
         "odd.cgns",
         true},
        {"StandardNamesFlag",
         {"grid.grd", "flow.sol", "-stdfields", "-o=std"},
         {},
         0,
         {"Output file name std specified", "   Field Pressure added.", "   Field Density added.",
          "   Field TurbulentSANuTilde added.", "   Field VelocityX added.", "...Writing std.cgns..."},
         {"   Field DENS added.", "   Field Nu tilde added."},
         "std.cgns",
         true},
        {"StandardNamesFromEmptyEnvironment",
         {"grid.grd", "flow.sol", "-o=env"},
         {{"TALVEN2CGNS_STDFIELDS", ""}},
         0,
         {"   Field Density added.", "   Field TurbulentSANuTilde added."},
         {},
         "env.cgns",
         true},
        {"SecondArgumentDashSkipsSolution",
         {"grid.grd", "-nosol"},
         {},
         0,
         {"...Setting cells and boundary faces...", "...Writing -nosol.cgns..."},
         {"...Reading talven solution...", "...Adding fields..."},
         "-nosol.cgns",
         true},
        {"GridMissing",
         {"missing.grd", "flow.sol"},
         {},
         1,
         with(kHead, {"Error loading talven grid missing.grd"}),
         {"...Setting nodes..."},
         "flow.sol.cgns",
         false},
        {"SolutionMissing",
         {"grid.grd", "nosuch.sol"},
         {},
         1,
         {"...Reading talven solution...", "ERROR: Could not open solution nosuch.sol"},
         {"...Adding fields...", "~...Writing"},
         "nosuch.sol.cgns",
         false},
        {"SolutionOfOtherGrid",
         {"grid.grd", "odd.sol", "-out=other"},
         {},
         1,
         {"~ERROR: Solution odd.sol holds ", "ERROR: Could not open solution odd.sol"},
         {},
         "other.cgns",
         false},
        {"WriteFailureEndsWithOne",
         {"grid.grd", "flow.sol", "-out=nodir/out"},
         {},
         1,
         {"...Writing nodir/out.cgns...", "~"},
         {},
         "nodir/out.cgns",
         false},
        {"UnstorableReferenceKey",
         {"grid.grd", "flow.sol", "-out=longkey", "ReferenceKeyMuchTooLongForTheFile=3"},
         {},
         1,
         {"Reference state ReferenceKeyMuchTooLongForTheFile will be set to 3",
          "...Writing longkey.cgns...", "~"},
         {},
         "longkey.cgns",
         false},
        {"ReferenceKeyWithSlash",
         {"grid.grd", "flow.sol", "-out=slash", "Mach/Ref=3"},
         {},
         1,
         {"Reference state Mach/Ref will be set to 3", "~"},
         {},
         "slash.cgns",
         false},
        {"FlagLines",
         {"missing.grd", "x", "-2d", "-solid", "-stdfields", "-adf", "-hdf", "-bogus"},
         {},
         1,
         with(kHead, {"...2D mode enabled. special mesh generation for map.grid/ice.grid files",
                      "-solid mode", "Error loading talven grid missing.grd"}),
         {"-bogus", "-stdfields", "-adf", "-hdf"},
         "",
         false},
        {"OptionLines",
         {"missing.grd", "x", "-read=t.cgns", "-out=a", "-o=b", "-type=cfx", "-t=CFX", "-t=tremald",
          "PressureReference=1", "PressureReference=2", "-solid=1", "=5", "A=b=c"},
         {},
         1,
         with(kHead,
              {"-read mode", "Output file name a specified", "Output file name b specified",
               "CFX type CGNS enabled. talven2cgns will now write a CGNS file compatible with CFX.",
               "WARNING: Specified type not supported. Reverting to talven type cgns",
               "WARNING: Specified type not supported. Reverting to talven type cgns",
               "Reference state PressureReference will be set to 1",
               "Reference state PressureReference will be set to 2",
               "Reference state -solid will be set to 1", "Reference state  will be set to 5",
               "Reference state A will be set to b=c", "Error loading talven grid missing.grd"}),
         {},
         "",
         false},
        {"EmptyOutputValue",
         {"missing.grd", "x", "-out="},
         {},
         1,
         {"Output file name  specified"},
         {},
         "",
         false},
        {"TemplateThatCannotBeRead",
         {"grid.grd", "flow.sol", "-read=nosuch.cgns", "-out=tpl"},
         {},
         1,
         {"-read mode", "ERROR: Could not read template nosuch.cgns"},
         {"...Setting nodes..."},
         "tpl.cgns",
         false},
        {"ModifyModeLine",
         {"a.sol", "b.sol", "-m=target.cgns"},
         {},
         1,
         with(kHead, {"...Modify mode enabled. All solutions will be merged into one cgns file."}),
         {"Error loading talven grid a.sol"},
         "",
         false},
    };
    return cases;
}

class RunMessages : public Messages, public ::testing::WithParamInterface<RunCase> {};

// After "~" only the start of the line is compared. A "~" alone leaves an empty prefix, which
// matches every line, even an empty one.
bool lineMatches(const std::string& line, const std::string& expected) {
    if (!expected.empty() && expected[0] == '~') return line.rfind(expected.substr(1), 0) == 0;
    return line == expected;
}

TEST_P(RunMessages, PrintsAndEnds) {
    const RunCase& c = GetParam();
    // Cases share the directory, so a file from an earlier case could decide the check at the end.
    // FullConversion leaves flow.sol.cgns, for example, and GridMissing demands that it is absent.
    // Removing a file that does not exist is no error.
    if (!c.file.empty()) fs::remove(fs::path(dir_) / c.file);
    const ProgramResult r = run(dir_, c.args, c.env);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    const std::vector<std::string> lines = splitLines(r.output);
    // Position of the next unread output line. It only moves forward, which enforces the order
    // while letting other lines stand in between.
    std::size_t at = 0;
    for (const std::string& expected : c.lines) {
        while (at < lines.size() && !lineMatches(lines[at], expected)) ++at;
        // Once a line is not found, the position stays at the end, so each later expected line is
        // reported as missing too. The first report is the one to look at.
        EXPECT_LT(at, lines.size()) << "missing line [" << expected << "] in order in:\n" << r.output;
        // Steps past the match, so one output line cannot satisfy two expectations. OptionLines
        // needs this: it expects the same type warning twice, once for CFX and once for tremald.
        if (at < lines.size()) ++at;
    }
    // Checked against the whole output, wherever the line stands, with the same "~" rule.
    for (const std::string& banned : c.absent)
        for (const std::string& line : lines)
            EXPECT_FALSE(lineMatches(line, banned)) << "unexpected line [" << line << "]";
    if (!c.file.empty()) {
        EXPECT_EQ(fs::exists(fs::path(dir_) / c.file), c.fileExists) << c.file;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunMessages, ::testing::ValuesIn(runCases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) {
                             return std::string(info.param.name);
                         });

// An argument starting with "-" that matches nothing, and a third file name, change
// nothing at all.
TEST_F(Messages, UnknownDashArgumentIsIgnored) {
    const ProgramResult plain = run(dir_, {"grid.grd", "flow.sol", "-out=plain"});
    // Both runs use the same output name because that name is printed. Different names would make
    // the outputs differ for a reason unrelated to the extra arguments.
    const ProgramResult extra =
        run(dir_, {"grid.grd", "flow.sol", "-out=plain", "-whatever", "-x", "odd.grd"});
    // Without this check, two runs failing in the same way would pass the comparisons.
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.output, extra.output);
    EXPECT_EQ(plain.exitCode, extra.exitCode);
}

}  // namespace
}  // namespace talven2cgns_test

// Every option, message and exit code of the talven2fluent command line, run
// as a separate process on small grids that the test writes itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ProcessRunner.h"
#include "TalvenWriter.h"

using namespace talven_test;
using talven_test::Encoding;

namespace {

// StartTest compares this text with the whole output, so each space, line break and spelling in it
// counts. CliTest looks for its first line alone, and that line ends in a space which the cases
// repeat.
const char* const kUsage =
    "USAGE: talven2fluent grid soln [-options] \n"
    "  Will read talven grid and solution and write to FLUENT format in out.cas and out.dat\n"
    "  If -solid is specified, the grid will be read from a solid grid format.\n"
    "  If -ascii is specified, the grid will be writen in ascii format.\n"
    "  If -nosoln is specified, only the grid will be written.  The new .cas\n"
    "    cannot be used by any prior .dat. Use FLUENT-side interpolation for this\n"
    "    For processing a node-movement-only grid, use the -modifyNodes\n"
    "  -out=FileName : Outputs a FileName.cas and FileName.dat. \n"
    "  -read=file.cas : Specify an input file as a template, copy solver settings.\n\n"
    "  -modifyNodes=file.cas : Will copy the source .cas fully, susbtituting only the nodes\n"
    "      This option writes a new grid compatible with the original .dat (if any)\n"
    "  -noperiod : Disable shadow-face writing\n"
    "  -msh : Write GAMBIT-style BC definitions (and ascii)\n";

// The banner of an ordinary run, matched as a whole line and followed by an empty one in
// kConvertLines. The -vv run prints a longer form with the build date, which StartTest checks by
// pattern.
const char* const kBanner = "= talven2fluent 2016b04 =";

// Fixture files in every case directory: grid "g" and solution "s" (plain box),
// "p"/"ps" (periodic box), "m"/"ms" (box with two materials), "e" (empty grid),
// "nc" (nodes but no cells), "bn" (a node number out of range), "nm" (a negative material id),
// "hm" (a material id too large for a zone id), "p5" (periodic box whose two periodic
// sides carry one 5000-series code), "pm" (periodic box with two nodes sharing a partner).
struct Fixture {
    // The grids as they were built in memory, handed back so that a test can work out expected
    // values from them instead of reading the files again.
    talven_test::GridSpec box, periodic, solid;
};

// Writes every input file into dir, whichever of them the case at hand uses. The checks are EXPECT
// because gtest's ASSERT macros return without a value, which does not compile in a function that
// returns a Fixture; a failed write is therefore reported and the rest still runs.
Fixture writeFixtures(const TempDir& dir) {
    Fixture f;
    // One options object serves all three grids, so the order of the assignments matters: box and
    // periodic are both mixed, and periodicZ and mixed are switched off again before the solid
    // grid is made.
    talven_test::BoxOptions o;
    o.mixed = true;
    f.box = talven_test::makeBoxGrid(o);
    o.periodicZ = true;
    f.periodic = talven_test::makeBoxGrid(o);
    o.periodicZ = false;
    o.mixed = false;
    f.solid = talven_test::makeBoxGrid(o);
    // Every cell needs an entry, so the list is sized by the cell count and starts as material 0.
    f.solid.materials.assign(f.solid.cellCount(), 0);
    // The second half of the cells becomes material 1. With 7 cells, 7 / 2 is 3, so cells 0 to 2
    // keep material 0 and cells 3 to 6 get 1; two cells are enough for both materials to occur.
    for (std::size_t k = f.solid.materials.size() / 2; k < f.solid.materials.size(); ++k)
        f.solid.materials[k] = 1;
    f.solid.materialPlace = talven_test::MaterialPlace::AfterCells;

    // FullRun expects one "Adding datafield" line for each of the first five keys, in this order,
    // and "Field ABCD ignored..." for the last, which is there to be unknown to the program.
    const std::vector<std::string> keys = {"PRES", "DENS", "XVEL", "XSFO", "KAY", "ABCD"};
    EXPECT_TRUE(talven_test::writeGrid(dir.file("g"), f.box, Encoding::Ascii));
    talven_test::SolutionSpec sol = talven_test::makeSolution(f.box, keys);
    // Index 4 is the place of KAY in keys, counted from 0, so a key inserted before it must move
    // this index too. The record is replaced by one with the text "k", and FullRun expects the
    // field to come out as TKE.
    sol.fieldRecords[4] = talven_test::fieldRecord("KAY", "k");
    EXPECT_TRUE(talven_test::writeSolution(dir.file("s"), sol, Encoding::Ascii));
    // The files differ in encoding on purpose: g, s, m and ms are ASCII, p and ps big-endian
    // binary, and nc and bn little-endian, so the cases between them read all three.
    EXPECT_TRUE(talven_test::writeGrid(dir.file("p"), f.periodic, Encoding::BinaryBig));
    EXPECT_TRUE(talven_test::writeSolution(
        dir.file("ps"), talven_test::makeSolution(f.periodic, keys), Encoding::BinaryBig));
    EXPECT_TRUE(talven_test::writeGrid(dir.file("m"), f.solid, Encoding::Ascii));
    EXPECT_TRUE(talven_test::writeSolution(
        dir.file("ms"), talven_test::makeSolution(f.solid, {"PRES", "TEMP", "ZVEL"}),
        Encoding::Ascii));
    // Both periodic sides under one 5000-series code: one zone, no shadow side.
    talven_test::GridSpec oneCode = f.periodic;
    // jbound holds three numbers per entry and the code is the first, hence the step of 3. Codes
    // 4000 and 4001 both turn into 5000 while the node partners in ibound stay, so a periodic face
    // finds its image in its own zone and the run is refused unless -noperiod is given.
    for (std::size_t i = 0; i < oneCode.jbound.size(); i += 3)
        if (oneCode.jbound[i] == 4000 || oneCode.jbound[i] == 4001) oneCode.jbound[i] = 5000;
    EXPECT_TRUE(talven_test::writeGrid(dir.file("p5"), oneCode, Encoding::BinaryBig));
    // Two periodic nodes given one partner: a face loses its image.
    talven_test::GridSpec misTwinned = f.periodic;
    // Positions of the nodes that have a periodic partner; a zero in ibound marks a node without
    // one.
    std::vector<std::size_t> twinned;
    for (std::size_t i = 0; i < misTwinned.ibound.size(); ++i)
        if (misTwinned.ibound[i] != 0) twinned.push_back(i);
    EXPECT_GE(twinned.size(), 2u);
    // The size is tested again because EXPECT_GE does not stop the function, and indexing a
    // shorter list would be undefined. The second periodic node takes over the partner of the
    // first, so the node it pointed to before is no longer its image and a face that uses it
    // cannot be paired.
    if (twinned.size() >= 2) misTwinned.ibound[twinned[1]] = misTwinned.ibound[twinned[0]];
    EXPECT_TRUE(talven_test::writeGrid(dir.file("pm"), misTwinned, Encoding::BinaryBig));
    talven_test::GridSpec empty;
    EXPECT_TRUE(talven_test::writeGrid(dir.file("e"), empty, Encoding::Ascii));
    talven_test::GridSpec nodesOnly = f.box;
    // The boundary entries go together with the cells, since they would otherwise describe faces
    // of cells that the grid does not hold. The nodes remain, which sets this file apart from the
    // empty grid although both must give the same message.
    nodesOnly.blocks.clear();
    nodesOnly.jbound.clear();
    EXPECT_TRUE(talven_test::writeGrid(dir.file("nc"), nodesOnly, Encoding::BinaryLittle));
    talven_test::GridSpec badNode = f.box;
    // Five past the node count is out of range whether nodes are numbered from 0 or from 1.
    badNode.blocks[0].nodes[3] = f.box.nodeCount() + 5;
    EXPECT_TRUE(talven_test::writeGrid(dir.file("bn"), badNode, Encoding::BinaryLittle));
    talven_test::GridSpec negative = f.box;
    negative.materials.assign(f.box.cellCount(), 0);
    // Index 1 is the second cell, which the expected message calls "cell 2". All other cells keep
    // the valid material 0, so the message can only be about this one.
    negative.materials[1] = -3;
    negative.materialPlace = talven_test::MaterialPlace::AfterCells;
    EXPECT_TRUE(talven_test::writeGrid(dir.file("nm"), negative, Encoding::Ascii));
    // Zone ids 3 plus this material id and the face zones after it do not fit 32 bits.
    talven_test::GridSpec huge = negative;
    // Copied from the grid with the negative id, so the zeros and the place of the materials carry
    // over and the one bad entry is overwritten. The expected message again names cell 2.
    huge.materials[1] = 2147483000;
    EXPECT_TRUE(talven_test::writeGrid(dir.file("hm"), huge, Encoding::Ascii));
    return f;
}

// One run of the program and what must hold after it. The rows of kCases fill the members by
// position, so a new member belongs at the end with a default, as setup has, or every row must
// change.
struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    // Lines that must appear in this order ("*" matches any characters;
    // "{nodes}" is the node count of grid g).
    std::vector<std::string> lines;
    // Compared for full equality with each output line: a "*" here is an ordinary character, not a
    // wildcard as it is in lines.
    std::vector<std::string> absentLines;
    std::vector<std::string> present;  // files that must exist afterwards
    std::vector<std::string> absent;   // files that must not
    // Runs after the fixtures are written and before the program starts; left out, it is null and
    // skipped.
    std::function<void(const TempDir&)> setup = nullptr;
};

// gtest prints a failing parameter through this operator; without it the report would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& os, const CliCase& c) { return os << c.name; }

// "*" stands for any run of characters.
bool lineMatches(const std::string& line, const std::string& pattern) {
    // Only the first star is handled here; later ones stay in rest and are met by the recursion. A
    // pattern without a star must equal the whole line, not just part of it.
    const std::size_t star = pattern.find('*');
    if (star == std::string::npos) return line == pattern;
    // A line shorter than the text before the star compares unequal and leaves here, so the substr
    // calls below never start past the end of the line.
    if (line.compare(0, star, pattern, 0, star) != 0) return false;
    const std::string rest = pattern.substr(star + 1);
    // The loop includes at == line.size(), the empty tail, which lets a star at the end of a
    // pattern match. For "ab*" and "abcd", rest is empty: the tails "cd" and "d" fail, and the
    // empty tail at 4 succeeds.
    for (std::size_t at = star; at <= line.size(); ++at)
        if (lineMatches(line.substr(at), rest)) return true;
    return false;
}

// Replaces every occurrence, searching from the start again after each one. The text in to must
// not contain from, or the loop would never end; a number put in for a placeholder in braces meets
// that.
std::string substitute(std::string s, const std::string& from, const std::string& to) {
    for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
    return s;
}

// The opening lines shared by plain conversions. It has to stand above kCases, whose rows copy it
// through concat: objects in one file are initialized in the order of their definition, and a
// later one would still be empty.
const std::vector<std::string> kConvertLines = {
    kBanner, "", "==Reading TALVEN grid", "Cheking for periodicity", "Copying nodes",
    "Periodic data aquisition", "Copying cells", "Computing periodicity"};

// Takes a by value and appends to that copy, so kConvertLines itself stays unchanged from row to
// row.
std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Plants a symbolic link at an output path. A relative target is looked up from the link's own
// directory: "nodir/x.cas" cannot be opened as nodir does not exist, while "/dev/full" opens and
// then fails each write as a full disk does. The ASSERT leaves only this function, not the test
// that called it.
void linkTo(const TempDir& dir, const char* name, const char* target) {
    ASSERT_EQ(symlink(target, dir.file(name).c_str()), 0);
}

// Without -out the files are named after the second argument, and with -nosoln after the grid.
// When the solution cannot be loaded the case file stays, since it is written first;
// MissingSolution therefore expects nosuch.cas but no nosuch.dat. In Clip6PastLastField the
// solution has three fields, so -clip6 yields three "Adding" lines and then 6 - 3 = 3 lines with
// an empty field name, seen as two spaces. Refusals are paired with a line or file of the next
// stage that must not appear, which shows where the run stopped.
const std::vector<CliCase> kCases = {
    {"FullRun", {"g", "s"}, 0,
     concat(kConvertLines,
            {"== Writing CAS file: s.cas", "== Reading talven solution",
             "Adding datafield PRESSURE", "Adding datafield DENSITY",
             "Adding datafield X_VELOCITY", "Adding datafield WALL_SHEARX",
             "Adding datafield TKE", "Field ABCD ignored...", "== Wrote DAT file: s.dat"}),
     {"Building shadow faces"}, {"s.cas", "s.dat"}, {}},
    {"OutThenNosoln", {"g", "s", "-out=x", "-nosoln"}, 0,
     {"Output file name x specified", "-nosoln mode", "== Writing CAS file: x.cas"},
     {"== Reading talven solution"}, {"x.cas"}, {"x.dat", "g.cas", "s.cas"}},
    {"NosolnThenOut", {"g", "s", "-nosoln", "-out=x"}, 0,
     {"-nosoln mode", "Output file name x specified", "== Writing CAS file: x.cas"}, {},
     {"x.cas"}, {"x.dat", "g.cas"}},
    {"NosolnNamesAfterGrid", {"g", "s", "-nosoln"}, 0, {"-nosoln mode", "== Writing CAS file: g.cas"},
     {}, {"g.cas"}, {"g.dat", "s.cas"}},
    {"NosolnAsSecondArgument", {"g", "-nosoln"}, 0, {"-nosoln mode", "== Writing CAS file: g.cas"},
     {}, {"g.cas"}, {"g.dat"}},
    {"AsciiAsSecondArgument", {"g", "-ascii"}, 1,
     {"-ascii mode", "== Writing CAS file: -ascii.cas", "== Reading talven solution",
      "Error loading talven solution -ascii"},
     {}, {"-ascii.cas"}, {"-ascii.dat"}},
    {"ThirdPositional", {"g", "s", "t"}, 1, {kBanner, "", "USAGE: talven2fluent grid soln [-options] "},
     {"==Reading TALVEN grid"}, {}, {"s.cas"}},
    {"UnknownFlag", {"g", "s", "-bogus"}, 1, {"USAGE: talven2fluent grid soln [-options] "},
     {"==Reading TALVEN grid"}, {}, {"s.cas"}},
    {"UnknownFlagAfterGoodOnes", {"g", "s", "-ascii", "-Ascii"}, 1,
     {"-ascii mode", "USAGE: talven2fluent grid soln [-options] "}, {"==Reading TALVEN grid"}, {},
     {"s.cas"}},
    {"UnknownKey", {"g", "s", "-foo=1"}, 1, {"USAGE: talven2fluent grid soln [-options] "},
     {"==Reading TALVEN grid"}, {}, {"s.cas"}},
    {"SolutionPathWithEquals", {"g", "a=b"}, 1, {"USAGE: talven2fluent grid soln [-options] "},
     {"==Reading TALVEN grid"}, {}, {}},
    {"AsciiFlag", {"g", "s", "-ascii"}, 0, {"-ascii mode", "== Wrote DAT file: s.dat"}, {},
     {"s.cas", "s.dat"}, {}},
    {"MshImpliesAscii", {"g", "s", "-msh"}, 0,
     {"-write GAMBIT-style mesh bc definition (and ascii)", "== Wrote DAT file: s.dat"},
     {"-ascii mode"}, {"s.cas", "s.dat"}, {}},
    {"SilentFlags", {"g", "s", "-noFaceWarning", "-clip6"}, 0,
     concat(kConvertLines, {"== Writing CAS file: s.cas"}), {}, {"s.cas", "s.dat"}, {}},
    {"Clip6PastLastField", {"m", "ms", "-clip6"}, 0,
     {"Adding datafield PRESSURE", "Adding datafield TEMPERATURE", "Adding datafield Z_VELOCITY",
      "Field  ignored...", "Field  ignored...", "Field  ignored...", "== Wrote DAT file: ms.dat"},
     {}, {"ms.cas", "ms.dat"}, {}},
    {"NoPeriod", {"p", "ps", "-noperiod"}, 0,
     {"-noperiod mode - no shadow faces will be written", "Building shadow faces",
      "== Writing CAS file: ps.cas"},
     {"Computing periodicity"}, {"ps.cas", "ps.dat"}, {}},
    {"PeriodicGrid", {"p", "ps"}, 0,
     {"Periodic data aquisition", "Copying cells", "Building shadow faces", "Computing periodicity",
      "== Wrote DAT file: ps.dat"},
     {}, {"ps.cas", "ps.dat"}, {}},
    {"SolidGrid", {"m", "ms", "-solid"}, 0,
     {"-solid mode", "Copying cells", "Compacting multi-material cell zones",
      "== Wrote DAT file: ms.dat"},
     {}, {"ms.cas", "ms.dat"}, {}},
    // The data file is the case path with its final ".cas" as ".dat".
    {"OutputNameWithDots", {"g", "s", "-out=my.case.v2"}, 0,
     {"Output file name my.case.v2 specified", "== Writing CAS file: my.case.v2.cas",
      "== Wrote DAT file: my.case.v2.dat"},
     {}, {"my.case.v2.cas", "my.case.v2.dat"}, {"my.dat", "s.cas"}},
    {"OutputNameWithCasSuffix", {"g", "s", "-out=x.cas"}, 0,
     {"Output file name x.cas specified", "== Writing CAS file: x.cas", "== Wrote DAT file: x.dat"},
     {}, {"x.cas", "x.dat"}, {"x.cas.cas", "x.cas.dat"}},
    {"OutputNameWithCasSuffixNosoln", {"g", "s", "-nosoln", "-out=x.cas"}, 0,
     {"== Writing CAS file: x.cas"}, {}, {"x.cas"}, {"x.cas.cas", "x.dat"}},
    // A periodic face without a partner face is refused before any file is written.
    {"PeriodicSidesInOneZone", {"p5", "ps"}, 1,
     {"Computing periodicity",
      "ERROR: FLUENTWriter - the periodic face with nodes * has its periodic image in its own zone*",
      "ERROR: the periodic faces cannot be paired; -noperiod writes the zones without periodic pairing"},
     {"== Writing CAS file: ps.cas"}, {}, {"ps.cas", "ps.dat"}},
    {"PeriodicSidesInOneZoneNoPeriod", {"p5", "ps", "-noperiod"}, 0, {"== Wrote DAT file: ps.dat"}, {},
     {"ps.cas", "ps.dat"}, {}},
    {"PeriodicImageMissing", {"pm", "ps"}, 1,
     {"Computing periodicity", "ERROR: FLUENTWriter - the periodic face with nodes * has no periodic image*",
      "ERROR: the periodic faces cannot be paired; -noperiod writes the zones without periodic pairing"},
     {"== Writing CAS file: ps.cas"}, {}, {"ps.cas", "ps.dat"}},
    {"PeriodicImageMissingNoPeriod", {"pm", "ps", "-noperiod"}, 0, {"== Wrote DAT file: ps.dat"}, {},
     {"ps.cas", "ps.dat"}, {}},
    {"MissingGrid", {"nosuch", "s"}, 1, {"==Reading TALVEN grid", "Error loading talven grid nosuch"},
     {}, {}, {"s.cas"}},
    {"MissingSolution", {"g", "nosuch"}, 1,
     {"== Writing CAS file: nosuch.cas", "== Reading talven solution",
      "Error loading talven solution nosuch"},
     {}, {"nosuch.cas"}, {"nosuch.dat"}},
    {"EmptyGrid", {"e", "s"}, 1,
     {"==Reading TALVEN grid", "ERROR: the grid e holds no nodes or no cells"}, {"Copying nodes"}, {},
     {"s.cas"}},
    {"GridWithoutCells", {"nc", "s"}, 1,
     {"==Reading TALVEN grid", "ERROR: the grid nc holds no nodes or no cells"}, {"Copying nodes"},
     {}, {"s.cas"}},
    {"NodeOutOfRange", {"bn", "s"}, 1, {"==Reading TALVEN grid"}, {"Copying nodes"}, {},
     {"s.cas"}},
    {"NegativeMaterialId", {"nm", "s"}, 1,
     {"==Reading TALVEN grid", "ERROR: bad grid nm: cell 2 has the negative material id -3"},
     {"Copying nodes"}, {}, {"s.cas"}},
    {"MaterialIdBeyondTheZoneIds", {"hm", "s"}, 1,
     {"==Reading TALVEN grid", "ERROR: bad grid hm: cell 2 has the material id 2147483000, too large for a zone id"},
     {"Copying nodes"}, {}, {"s.cas"}},
    {"ReadTemplateMissing", {"g", "s", "-read=t"}, 1,
     {"-read mode", "==Reading TALVEN grid", "ERROR: reading t.cas"},
     {"Copying nodes", "ERROR: the template t.cas holds no cell zone"}, {}, {"s.cas"}},
    {"ModifyNodesTemplateMissing", {"g", "s", "-modifyNodes=t"}, 1,
     {"-modify nodes mode", "==Reading TALVEN grid", "ERROR: reading t.cas"},
     {"Copying nodes", "...done"}, {}, {"s.cas"}},
    {"ReadTemplateWithSuffix", {"g", "s", "-read=t.cas"}, 1, {"-read mode", "ERROR: reading t.cas"},
     {}, {}, {"s.cas"}},
    {"ReadTemplateDoubleSuffix", {"g", "s", "-read=a.cas.cas"}, 1,
     {"-read mode", "ERROR: reading a.cas.cas.cas"}, {}, {}, {"s.cas"}},

    {"CaseFileCannotBeCreated", {"g", "s", "-out=nodir/x"}, 1,
     {"== Writing CAS file: nodir/x.cas", "ERROR: Could not write CAS file nodir/x.cas*"},
     {"== Reading talven solution"}, {}, {}},
    {"CaseFileWriteFails", {"g", "s"}, 1,
     {"== Writing CAS file: s.cas", "ERROR: Could not write CAS file s.cas*"},
     {"== Reading talven solution"}, {}, {"s.cas", "s.dat"},
     [](const TempDir& d) { linkTo(d, "s.cas", "/dev/full"); }},
    {"DataFileWriteFails", {"g", "s"}, 1,
     {"== Reading talven solution", "ERROR: Could not write DAT file s.dat*"},
     {"== Wrote DAT file: s.dat"}, {"s.cas"}, {"s.dat"},
     [](const TempDir& d) { linkTo(d, "s.dat", "/dev/full"); }},
    // A file that cannot be opened was never ours: it stays as it was.
    {"ExistingCaseFileThatCannotBeOpenedStays", {"g", "s"}, 1,
     {"ERROR: Could not write CAS file s.cas*"}, {"== Reading talven solution"}, {"s.cas"},
     {"s.dat"}, [](const TempDir& d) { linkTo(d, "s.cas", "nodir/x.cas"); }},
    {"ExistingDataFileThatCannotBeOpenedStays", {"g", "s"}, 1,
     {"ERROR: Could not write DAT file s.dat*"}, {"== Wrote DAT file: s.dat"}, {"s.cas", "s.dat"},
     {}, [](const TempDir& d) { linkTo(d, "s.dat", "nodir/x.dat"); }},
};

class CliTest : public ::testing::TestWithParam<CliCase> {};

// Runs one row of kCases in a directory of its own, then checks the exit code, the messages in
// order, the messages that must not occur and the files left behind.
TEST_P(CliTest, MessagesExitCodeAndFiles) {
    const CliCase& c = GetParam();
    // A new directory for each case: the checks for absent files would mean nothing if the output
    // of an earlier case were still there.
    TempDir dir;
    const Fixture fixture = writeFixtures(dir);
    if (c.setup) c.setup(dir);
    std::vector<std::string> argv = {TALVEN2FLUENT_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    // The program starts inside the case directory, so the bare names in args, such as g and s,
    // are found there and the outputs land there as well.
    const ProcessResult r = runProcess(argv, dir.path(), 60);
    // Stops the test here, because a run that was cut off says nothing by its exit code or its
    // partial output.
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out << r.err;

    // Only r.out is searched, so the error messages listed in the cases have to appear there;
    // r.err is merely shown when the exit code is wrong.
    const std::vector<std::string> lines = splitLines(r.out);
    // The position is kept from one expected line to the next and only moves forward, which is
    // what enforces the order. Other output lines may stand in between.
    std::size_t at = 0;
    for (const std::string& raw : c.lines) {
        const std::string want = substitute(raw, "{nodes}", std::to_string(fixture.box.nodeCount()));
        while (at < lines.size() && !lineMatches(lines[at], want)) ++at;
        // Once an expected line is not found the position is at the end of the output, so every
        // later one fails too; the first failure is the one to look at.
        EXPECT_LT(at, lines.size()) << "missing or out of order: \"" << want << "\"\n" << r.out;
        // Steps past the matched line so that it cannot count twice: the three equal "Field
        // ignored..." entries of Clip6PastLastField need three separate lines.
        if (at < lines.size()) ++at;
    }
    // The whole output is searched, not just the part after the last expected line.
    for (const std::string& line : c.absentLines)
        for (const std::string& got : lines) EXPECT_NE(got, line) << r.out;
    for (const std::string& f : c.present) EXPECT_TRUE(fileExists(dir.file(f))) << f;
    for (const std::string& f : c.absent) EXPECT_FALSE(fileExists(dir.file(f))) << f;
}

INSTANTIATE_TEST_SUITE_P(Run, CliTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CliCase>& info) {
                             // gtest builds the test name from this text, so each name must be
                             // unique in the table and made of letters, digits or underscores
                             // only.
                             return std::string(info.param.name);
                         });

// Start-up paths that print a fixed text.
struct StartCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    // The comparison covers the complete output, so nothing may be printed before or after the
    // text.
    const char* out;  // exact; null: the build banner
};

// The hook by which gtest prints a failing parameter, here reduced to the case name.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartTest : public ::testing::TestWithParam<StartCase> {};

// No fixtures are written, so the directory is empty and "g" names no file. The usage text is
// expected all the same: a single argument other than -vv is turned down before any grid is read.
TEST_P(StartTest, PrintsExactText) {
    const StartCase& c = GetParam();
    TempDir dir;
    std::vector<std::string> argv = {TALVEN2FLUENT_PATH};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProcessResult r = runProcess(argv, dir.path(), 60);
    EXPECT_EQ(r.exitCode, c.exitCode);
    if (c.out) {
        EXPECT_EQ(r.out, c.out);
    } else {
        // The build date changes with each build, so only its shape is checked. regex_match has to
        // cover the entire output, including the two line breaks at the end. The first place of
        // the day may be a blank, because the compiler's date text pads days below ten, as in "
        // 5".
        EXPECT_TRUE(std::regex_match(
            r.out, std::regex("= talven2fluent 2016b04 \\(Build [A-Z][a-z]{2} [ 0-9][0-9] "
                              "[0-9]{4}\\) =\n\n")))
            << r.out;
    }
}

INSTANTIATE_TEST_SUITE_P(Run, StartTest,
                         ::testing::Values(StartCase{"NoArgument", {}, 1, kUsage},
                                           StartCase{"BuildBanner", {"-vv"}, 0, nullptr},
                                           StartCase{"OneOtherArgument", {"g"}, 1, kUsage},
                                           StartCase{"OneFlag", {"-ascii"}, 1, kUsage}),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace

namespace {

// The output form that each option selects, seen in the written case file.
struct FormCase {
    const char* name;
    std::vector<std::string> args;
    // Pieces of text looked for anywhere in the case file; unlike the lines of CliCase they need
    // not fill a line or come in order.
    std::vector<std::string> has, lacks;
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class OutputFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(OutputFormTest, CaseFileTakesTheChosenForm) {
    const FormCase& c = GetParam();
    TempDir dir;
    writeFixtures(dir);
    // A fixed -out=o gives every form the same file name, and the options of the case follow after
    // it.
    std::vector<std::string> argv = {TALVEN2FLUENT_PATH, "g", "s", "-out=o"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const ProcessResult r = runProcess(argv, dir.path(), 60);
    // Without a successful run there may be no case file, and every lacks check would pass on an
    // empty text.
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string text = readFile(dir.file("o.cas"));
    for (const std::string& s : c.has) EXPECT_NE(text.find(s), std::string::npos) << s;
    for (const std::string& s : c.lacks) EXPECT_EQ(text.find(s), std::string::npos) << s;
}

// The opening bracket is part of each piece and keeps the forms apart: "(3013 (" does not contain
// "(13 (", because the bracket there stands before the 3. The Msh case passes only -msh, so the
// lack of a binary section end also shows that this option turns on ASCII output.
INSTANTIATE_TEST_SUITE_P(
    Run, OutputFormTest,
    ::testing::Values(
        FormCase{"Binary", {}, {"(3012 (", "(3013 (", "(3010 (", "End of Binary Section   "},
                 {"(45 ("}},
        FormCase{"Ascii", {"-ascii"}, {"(12 (", "(13 (", "(10 ("}, {"End of Binary Section", "(45 ("}},
        FormCase{"Msh", {"-msh"},
                 {"(13 (", "(45 (3 interior default-interior)())"}, {"End of Binary Section"}}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

}  // namespace

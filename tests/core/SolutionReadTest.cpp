// Solution side of the TALVEN reader: kinds, field records, global values,
// time records, NaN replacement, trailer check and lazy loading.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ReaderFixtures.h"

using namespace talven_test;
using core_test::encodingLabel;
using core_test::readGrid;
using core_test::ScratchFile;

namespace {

// Holds the solution file beyond the read: the lazy-loading test fetches field data after
// readSolution has returned, and several tests build the expected error text from the file's path.
struct SolutionRead {
    std::unique_ptr<ScratchFile> file;
    int status = -1;
    std::string out;  // standard output of the read
};

// Writes the spec to a scratch file and runs one of three entry points on the caller's reader, so
// a grid read earlier into that reader stays in effect. The status is returned unchecked because
// many tests expect a failure. A mode outside 0 to 2 calls nothing and leaves the status at -1.
SolutionRead readSolution(TALVENReader& reader, const SolutionSpec& spec, Encoding enc,
                          int mode = 0 /* 0 open, 1 header only, 2 cell solution */) {
    SolutionRead r;
    r.file = std::make_unique<ScratchFile>(std::string("sol_") + encodingName(enc));
    // Writing comes before the capture starts, so out holds what the reader prints and nothing
    // from the writer.
    EXPECT_TRUE(writeSolution(r.file->path(), spec, enc));
    ::testing::internal::CaptureStdout();
    if (mode == 0) r.status = reader.openSolution(r.file->c_str());
    if (mode == 1) r.status = reader.openSolutionHeader(r.file->c_str(), true);
    if (mode == 2) r.status = reader.openCellSolution(r.file->c_str(), false);
    r.out = ::testing::internal::GetCapturedStdout();
    return r;
}

// A small solution of nodes entities with the given field records and data.
SolutionSpec smallSolution(int nodes, int fields) {
    SolutionSpec s;
    // Entity count first, field count second; the tests below change the last value to set the
    // number of time levels.
    s.header = {nodes, fields, 3, 1, 1};
    for (int f = 0; f < fields; ++f) {
        s.fieldRecords.push_back(fieldRecord("F" + std::to_string(f), "Field " + std::to_string(f)));
        std::vector<double> v;
        // Values are multiples of 0.25, which doubles hold exactly, so tests can compare without a
        // tolerance. Field 1 at entity 4 gives 0.5 + 1.0 - 1.0 = 0.5.
        for (int n = 0; n < nodes; ++n) v.push_back(0.5 * f + n * 0.25 - 1.0);
        s.data.push_back(v);
    }
    return s;
}

class SolutionEncoding : public ::testing::TestWithParam<Encoding> {};

TEST_P(SolutionEncoding, FieldsAndGlobalsOfAFlowSolution) {
    const GridSpec grid = makeBoxGrid(BoxOptions());
    auto g = readGrid(grid, GetParam());
    ASSERT_EQ(g.status, 0);
    SolutionSpec spec = makeSolution(grid, {"PRES", "DENS", "KAY"});
    // Global number i holds 99 + i, so a wrong position shows in the value: RGAS is the first at
    // 100, LENINF the 18th at 117, RPMX the 19th at 118 and VSCLOG the 24th at 123.
    for (int i = 0; i < 24; ++i) spec.globals.push_back(100.0 + i);
    spec.times = {0.75};
    TALVENReader& reader = *g.reader;
    auto r = readSolution(reader, spec, GetParam());
    ASSERT_EQ(r.status, 0) << reader.errorText();
    const bool text = GetParam() == Encoding::Ascii;
    // A text solution prints the format complaint and leaves solutionFormat empty, yet the read
    // succeeds and its fields and globals are complete. Callers cannot treat this message as a
    // failed read.
    EXPECT_EQ(r.out, text ? "ERROR: file format cannot be determined\n" : "");
    EXPECT_EQ(reader.solutionFormat(), text ? "" : "talven");
    EXPECT_EQ(reader.trailerState(), 1);
    ASSERT_EQ(reader.fieldCount(), 3);
    std::string key, descriptor;
    ASSERT_EQ(reader.fieldName(2, key, descriptor), 0);
    EXPECT_EQ(key, "KAY");
    EXPECT_EQ(descriptor, "nutilde");
    ASSERT_EQ(reader.fieldName(0, key, descriptor), 0);
    EXPECT_EQ(key, "PRES");
    EXPECT_EQ(descriptor, "Pressure");
    for (int f = 0; f < 3; ++f) {
        double* values = nullptr;
        ASSERT_EQ(reader.fieldValues(f, &values), 0);
        for (int n = 0; n < grid.nodeCount(); ++n) ASSERT_EQ(values[n], solutionValue(grid, f, n));
    }
    const GlobalValues& gv = *reader.globalValues();
    // The encoding is reported as -2 for text, -1 for little-endian binary and 1 otherwise.
    EXPECT_EQ(gv.at("TALVENReader_binaryFormat"), text ? -2 : (GetParam() == Encoding::BinaryLittle ? -1 : 1));
    EXPECT_EQ(gv.at("TALVENReader_headerFormat"), 5);
    EXPECT_EQ(gv.at("GOVEQNS"), 3);
    EXPECT_EQ(gv.at("KTURB"), 1);
    EXPECT_EQ(gv.at("LVLTIME"), 1);
    EXPECT_EQ(gv.at("TIME0"), 0.75);
    EXPECT_EQ(gv.count("TIME1"), 0u);
    EXPECT_EQ(gv.at("VAR_01"), 100.0);
    EXPECT_EQ(gv.at("VAR_24"), 123.0);
    EXPECT_EQ(gv.at("RGAS"), 100.0);
    EXPECT_EQ(gv.at("LENINF"), 117.0);
    EXPECT_EQ(gv.at("RPMX"), 118.0);
    EXPECT_EQ(gv.at("VSCLOG"), 123.0);
    // 24 numbered, 24 named, five header keys, TIME0.
    EXPECT_EQ(gv.size(), 24u + 24u + 5u + 1u);
    // The qualified call bypasses the override and shows that the base map stays empty: the values
    // live in the reader's own map.
    EXPECT_TRUE(reader.AbstractReader::globalValues()->empty());
}

TEST_P(SolutionEncoding, HeaderOnlyReadLoadsFieldsLazily) {
    const GridSpec grid = makeBoxGrid(BoxOptions());
    auto g = readGrid(grid, GetParam());
    ASSERT_EQ(g.status, 0);
    SolutionSpec spec = makeSolution(grid, {"PRES", "DENS", "XVEL"});
    spec.header[4] = 2;  // two time levels; the second only feeds the check
    spec.times = {1.0, 2.0};
    for (int f = 0; f < 3; ++f) {
        // Data is level-major: the three fields of level 0, then the three of level 1. Adding 1000
        // makes a read from the wrong level visible.
        std::vector<double> second = spec.data[std::size_t(f)];
        for (double& v : second) v += 1000.0;
        spec.data.push_back(second);
    }
    TALVENReader& reader = *g.reader;
    auto r = readSolution(reader, spec, GetParam(), 1);
    ASSERT_EQ(r.status, 0) << reader.errorText();
    EXPECT_EQ(r.out, "");  // no format complaint in a header-only read
    double* values = nullptr;
    // The header-only read has not delivered field data yet; this first request fetches it from
    // the file, which must still exist. The second request below has to return the same buffer, so
    // pointers handed out earlier stay valid.
    ASSERT_EQ(reader.fieldValues(2, &values), 0) << reader.errorText();
    for (int n = 0; n < grid.nodeCount(); ++n) ASSERT_EQ(values[n], solutionValue(grid, 2, n));
    double* again = nullptr;
    ASSERT_EQ(reader.fieldValues(2, &again), 0);
    EXPECT_EQ(again, values);
    // loadField fills a buffer owned by the caller, which needs room for one value per node.
    std::vector<double> level(std::size_t(grid.nodeCount()));
    // Field 1 at level 1 is entry 1 * 3 + 1 = 4 of spec.data, hence the 1000 in the expected
    // values.
    ASSERT_EQ(reader.loadField(1, level.data(), 1), 0) << reader.errorText();
    for (int n = 0; n < grid.nodeCount(); ++n) ASSERT_EQ(level[std::size_t(n)], solutionValue(grid, 1, n) + 1000.0);
    // With three fields, index 3 is the first one out of range. The exact match on the error text
    // also shows that the successful loads above logged nothing.
    EXPECT_EQ(reader.loadField(3, level.data(), 0), 1);
    EXPECT_EQ(reader.errorText(), "TALVENReader - Solution - Field index out of bounds");

    // The full read of the same file gives the same values.
    TALVENReader full;
    auto f = readSolution(full, spec, GetParam());
    ASSERT_EQ(f.status, 0) << full.errorText();
    double* fullValues = nullptr;
    ASSERT_EQ(full.fieldValues(2, &fullValues), 0);
    for (int n = 0; n < grid.nodeCount(); ++n) ASSERT_EQ(fullValues[n], values[n]);
    EXPECT_EQ(full.trailerState(), 1);
}

// A few values, and enough for the field passes (check sum, NaN scan) to run on all threads.
TEST_P(SolutionEncoding, NaNValuesBecomeZeroWithOneWarning) {
    for (const int count : {6, 200003}) {
        SolutionSpec spec = smallSolution(count, 2);
        spec.fieldRecords[1] = fieldRecord("PRES", "Pressure");
        // The three positions must differ for the warning to count 3. A count of 6 gives 1, 4 and
        // 3, but 4 or 7 would make count - 3 collide with 1 or 4.
        const std::vector<int> nan = {1, 4, count - 3};
        for (int at : nan) spec.data[1][std::size_t(at)] = std::numeric_limits<double>::quiet_NaN();
        // Negation flips the sign bit, so the scan has to recognise NaN values of both signs.
        spec.data[1][4] = -spec.data[1][4];
        TALVENReader reader;
        auto r = readSolution(reader, spec, GetParam());
        ASSERT_EQ(r.status, 0) << reader.errorText();
        // The trailer still has to match although three values in memory are now zero, so the
        // replacement must not disturb the check.
        EXPECT_EQ(reader.trailerState(), 1);
        // The warning names the descriptor, not the key PRES, and gives one total for the field.
        EXPECT_NE(r.out.find("WARNING : 3 NaN value detected in field Pressure\n"), std::string::npos) << r.out;
        double* values = nullptr;
        ASSERT_EQ(reader.fieldValues(1, &values), 0);
        for (int at : nan) EXPECT_EQ(values[at], 0.0) << count << " " << at;
        EXPECT_EQ(values[count - 1], spec.data[1][std::size_t(count - 1)]);
    }
}

// The trailer state is 1 for a match, 0 when the trailer is absent or skipped for its format, and
// -1 for a mismatch. Of these, the mismatch alone makes the read fail.
TEST_P(SolutionEncoding, TrailerVariants) {
    {
        SolutionSpec spec = smallSolution(4, 1);
        spec.writeTrailer = false;
        TALVENReader reader;
        auto r = readSolution(reader, spec, GetParam());
        EXPECT_EQ(r.status, 0) << reader.errorText();
        EXPECT_EQ(reader.trailerState(), 0);
    }
    {
        SolutionSpec spec = smallSolution(4, 1);
        spec.trailerFormat = 2;
        TALVENReader reader;
        auto r = readSolution(reader, spec, GetParam());
        EXPECT_EQ(r.status, 0) << reader.errorText();
        EXPECT_NE(r.out.find("WARNING: unsupported solution mid-header format - skipping\n"), std::string::npos);
        EXPECT_EQ(reader.trailerState(), 0);
    }
    {
        SolutionSpec spec = smallSolution(4, 1);
        spec.corruptCheck = true;
        TALVENReader reader;
        auto r = readSolution(reader, spec, GetParam());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("ERROR: invalid mid-header format - invalid format or corrupted file\n"),
                  std::string::npos);
        EXPECT_EQ(reader.trailerState(), -1);
    }
    {
        // The check mixes in the node count of the reader.
        auto g = readGrid(makeBoxGrid(BoxOptions()), GetParam());
        // The entity count agrees with the grid, so the count comparison passes and the failure
        // can come from the trailer check. The file's check is computed for one node more than the
        // reader has.
        SolutionSpec spec = smallSolution(g.reader->nodeCount(), 1);
        spec.checkNodeCount = g.reader->nodeCount() + 1;
        auto r = readSolution(*g.reader, spec, GetParam());
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(g.reader->trailerState(), -1);
    }
}

TEST_P(SolutionEncoding, EntityCountMustMatchTheGrid) {
    auto g = readGrid(makeBoxGrid(BoxOptions()), GetParam());
    ASSERT_EQ(g.status, 0);
    const int nodes = g.reader->nodeCount();
    SolutionSpec spec = smallSolution(nodes + 1, 1);
    // The reader mixes its own node count into the check, so the writer must use the grid's count.
    // Otherwise the cell read below would fail on the trailer instead of accepting the larger
    // entity count.
    spec.checkNodeCount = nodes;
    auto r = readSolution(*g.reader, spec, GetParam());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(g.reader->errorText(),
              "TALVENReader - Solution - Error number of nodes differing from read mesh file\n" + r.file->path());

    // A fresh reader is needed because the first one already carries the logged error.
    auto h = readGrid(makeBoxGrid(BoxOptions()), GetParam());
    // Read as a cell solution, the same file is accepted: its entity count goes to cellCount, and
    // the grid's node count is left alone.
    auto c = readSolution(*h.reader, spec, GetParam(), 2);
    EXPECT_EQ(c.status, 0) << h.reader->errorText();
    EXPECT_EQ(h.reader->cellCount(), nodes + 1);
    EXPECT_EQ(h.reader->nodeCount(), nodes);
}

// With no grid read before, there is no count to compare against, so the solution's five entities
// become the node count.
TEST_P(SolutionEncoding, SolutionWithoutGridTakesItsEntityCount) {
    SolutionSpec spec = smallSolution(5, 2);
    TALVENReader reader;
    auto r = readSolution(reader, spec, GetParam());
    ASSERT_EQ(r.status, 0) << reader.errorText();
    EXPECT_EQ(reader.nodeCount(), 5);
    double* values = nullptr;
    ASSERT_EQ(reader.fieldValues(1, &values), 0);
    EXPECT_EQ(values[4], spec.data[1][4]);
}

// The expected split of one field record. Short keys keep padding to three characters, so P comes
// back as "P  " and must be looked up in that form, while XVEL keeps its four. Blanks and tabs
// around the descriptor are removed, and a record that ends after the key gives an empty
// descriptor.
struct KeyCase {
    std::string record;
    std::string key;
    std::string descriptor;
};
class FieldRecords : public ::testing::TestWithParam<std::tuple<KeyCase, Encoding>> {};

TEST_P(FieldRecords, KeyAndDescriptorSplit) {
    const KeyCase& c = std::get<0>(GetParam());
    SolutionSpec spec = smallSolution(3, 1);
    spec.fieldRecords = {c.record};
    TALVENReader reader;
    auto r = readSolution(reader, spec, std::get<1>(GetParam()));
    ASSERT_EQ(r.status, 0) << reader.errorText();
    // The question marks prove that both outputs are written, even where the expected descriptor
    // is empty.
    std::string key = "?", descriptor = "?";
    ASSERT_EQ(reader.fieldName(0, key, descriptor), 0);
    EXPECT_EQ(key, c.key);
    EXPECT_EQ(descriptor, c.descriptor);
}

INSTANTIATE_TEST_SUITE_P(
    Records, FieldRecords,
    ::testing::Combine(::testing::Values(KeyCase{fieldRecord("P", "Pressure"), "P  ", "Pressure"},
                                         KeyCase{fieldRecord("XVEL", "X-Velocity"), "XVEL", "X-Velocity"},
                                         KeyCase{"ABCDlong name here   ", "ABCD", "long name here"},
                                         KeyCase{"ABCD", "ABCD", ""},
                                         KeyCase{fieldRecord("KAY", "  nu tilde\t"), "KAY", "nu tilde"}),
                       ::testing::ValuesIn(allEncodings())));

// The number of header values selects the format: five, four or two. Within five, a first field
// key of BETA instead of PRES turns talven into pondrel. Within four, the last value decides: 1
// gives bead without a time, 2 gives bead_uns with one.
TEST(SolutionKinds, KindFromTheFirstRecordLength) {
    struct Case {
        std::vector<int> header;
        const char* first;
        const char* kind;
        int headerFormat;
        bool hasTime;
    };
    const Case cases[] = {
        {{4, 1, 3, 1, 1}, "PRES", "talven", 5, true},   {{4, 1, 3, 1, 1}, "BETA", "pondrel", 5, true},
        {{4, 1, 1, 1}, "PRES", "bead", 4, false},        {{4, 1, 1, 2}, "PRES", "bead_uns", 4, true},
        {{4, 1}, "PRES", "pondrel_old", 2, false},
    };
    // Text is left out because a text read leaves solutionFormat empty, as the flow solution test
    // shows.
    for (Encoding enc : {Encoding::BinaryLittle, Encoding::BinaryBig}) {
        for (const Case& c : cases) {
            SolutionSpec spec;
            spec.header = c.header;
            spec.fieldRecords = {fieldRecord(c.first, "something")};
            spec.data = {{1, 2, 3, 4}};
            spec.times = {0.5};
            TALVENReader reader;
            auto r = readSolution(reader, spec, enc);
            ASSERT_EQ(r.status, 0) << c.kind << " " << reader.errorText();
            EXPECT_EQ(reader.solutionFormat(), c.kind);
            const GlobalValues& gv = *reader.globalValues();
            EXPECT_EQ(gv.at("TALVENReader_headerFormat"), c.headerFormat);
            EXPECT_EQ(gv.count("TIME0"), c.hasTime ? 1u : 0u) << c.kind;
            // The two-value header carries none of these settings, yet the keys exist with value
            // 0. The four-value header differs: KTURB comes from its fourth value and GOVEQNS is
            // absent, so code reading GOVEQNS has to allow for a missing key.
            if (c.headerFormat == 2) {
                EXPECT_EQ(gv.at("GOVEQNS"), 0);
                EXPECT_EQ(gv.at("KTURB"), 0);
                EXPECT_EQ(gv.at("LVLTIME"), 0);
            }
            if (c.headerFormat == 4) {
                EXPECT_EQ(gv.at("KTURB"), c.header[3]);
                EXPECT_EQ(gv.count("GOVEQNS"), 0u);
            }
            double* values = nullptr;
            ASSERT_EQ(reader.fieldValues(0, &values), 0);
            EXPECT_EQ(values[3], 4.0);
        }
    }
}

TEST(SolutionGlobals, NvarLimitsAndNames) {
    for (Encoding enc : allEncodings()) {
        for (int nvar : {65, -1}) {
            // Written with no globals, then the count is patched in.
            SolutionSpec spec = smallSolution(3, 1);
            ScratchFile file("nvar");
            ASSERT_TRUE(writeSolution(file.path(), spec, enc));
            std::string bytes = file.read();
            if (enc == Encoding::Ascii) {
                // The count stands alone on its line, so the search for a lone 0 finds it. The
                // text may change length here, whereas the binary patch must keep its four bytes
                // so that the record markers still fit.
                const std::size_t line = bytes.find("\n0\n");
                ASSERT_NE(line, std::string::npos);
                bytes.replace(line, 3, "\n" + std::to_string(nvar) + "\n");
            } else {
                // The header takes five 4-byte integers plus two markers, 28 bytes, which puts the
                // count at offset 74. This holds for five header values and a single field record;
                // a second field would move it.
                const std::size_t at = 28 + 42 + 4;  // header, field record, nvar marker
                std::uint32_t v = std::uint32_t(nvar);
                // The bytes are copied out in host order, so swapping for big-endian files
                // presumes a little-endian host.
                if (enc == Encoding::BinaryBig) v = __builtin_bswap32(v);
                bytes.replace(at, 4, reinterpret_cast<const char*>(&v), 4);
            }
            file.write(bytes);
            TALVENReader reader;
            ::testing::internal::CaptureStdout();
            EXPECT_EQ(reader.openSolution(file.c_str()), 1);
            ::testing::internal::GetCapturedStdout();
            EXPECT_EQ(reader.errorText(), "TALVENReader - Solution -  Error reading nvar (max number)\n" + file.path());
        }
        SolutionSpec spec = smallSolution(3, 1);
        // Eighteen is the smallest count tested that yields named keys. Each value equals its
        // position, so MACHINF is the fifth and LENINF the 18th; RPMX would be the 19th and must
        // be missing.
        for (int i = 0; i < 18; ++i) spec.globals.push_back(i + 1);
        TALVENReader reader;
        auto r = readSolution(reader, spec, enc);
        ASSERT_EQ(r.status, 0) << reader.errorText();
        const GlobalValues& gv = *reader.globalValues();
        EXPECT_EQ(gv.at("VAR_18"), 18.0);
        EXPECT_EQ(gv.at("RGAS"), 1.0);
        EXPECT_EQ(gv.at("MACHINF"), 5.0);
        EXPECT_EQ(gv.at("LENINF"), 18.0);
        EXPECT_EQ(gv.count("RPMX"), 0u);
        EXPECT_EQ(gv.count("VAR_19"), 0u);
    }
    // Seventeen values get numbers only.
    SolutionSpec spec = smallSolution(3, 1);
    spec.globals.assign(17, 2.0);
    TALVENReader reader;
    auto r = readSolution(reader, spec, Encoding::BinaryLittle);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(reader.globalValues()->count("RGAS"), 0u);
    EXPECT_EQ(reader.globalValues()->at("VAR_17"), 2.0);
}

// Fourteen globals make the reader expect two time values even though the header announces one
// level, and LVLTIME keeps the header's 1. The field value at the end, -0.5 at entity 2, shows
// that reading resumed at the right place after the longer time record.
TEST(SolutionTimes, FourteenGlobalsMeanTwoTimes) {
    for (Encoding enc : allEncodings()) {
        SolutionSpec spec = smallSolution(3, 1);
        spec.globals.assign(14, 1.0);
        spec.times = {3.0, 4.0};
        TALVENReader reader;
        auto r = readSolution(reader, spec, enc);
        ASSERT_EQ(r.status, 0) << reader.errorText();
        EXPECT_EQ(r.out.find("invalid block size"), std::string::npos);
        EXPECT_EQ(reader.globalValues()->at("TIME0"), 3.0);
        EXPECT_EQ(reader.globalValues()->at("TIME1"), 4.0);
        EXPECT_EQ(reader.globalValues()->at("LVLTIME"), 1.0);
        double* values = nullptr;
        ASSERT_EQ(reader.fieldValues(0, &values), 0);
        EXPECT_EQ(values[2], spec.data[0][2]);
    }
}

// Two reads of a one-value time record where two are expected: one warning only.
void readTwiceWithShortTimeRecord() {
    SolutionSpec spec = smallSolution(3, 1);
    spec.globals.assign(14, 1.0);
    spec.times = {3.0};
    TALVENReader first, second;
    auto a = readSolution(first, spec, Encoding::BinaryBig);
    auto b = readSolution(second, spec, Encoding::BinaryLittle);
    const bool ok = a.status == 0 && b.status == 0 &&
                    a.out == "WARNING: invalid block size for time values, reading anyway (2 vs 1)\n" &&
                    b.out.empty() && first.globalValues()->count("TIME1") == 0;
    std::exit(ok ? 0 : 1);
}

TEST(SolutionTimes, UnexpectedBlockSizeWarnsOncePerProcess) {
    // The threadsafe style starts the test binary again for this test instead of continuing from a
    // fork, so an earlier test in the parent cannot have used up the warning.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(readTwiceWithShortTimeRecord(), ::testing::ExitedWithCode(0), "");
}

TEST(SolutionTimes, LongTimeRecordsKeepSixteenValues) {
    for (Encoding enc : allEncodings()) {
        SolutionSpec spec = smallSolution(2, 1);
        // Twenty levels exceed the sixteen times kept. Index 15, the last one kept, must hold
        // 15.5, and the surplus values must still be consumed for the data after them to line up.
        spec.header[4] = 20;
        spec.times.clear();
        for (int i = 0; i < 20; ++i) spec.times.push_back(i + 0.5);
        // Later levels are filled with their own number, so the expected -0.75 at entity 1 can
        // only come from level 0. A matching trailer then shows that the reader got past all
        // twenty levels.
        for (int level = 1; level < 20; ++level) spec.data.push_back({double(level), double(level)});
        TALVENReader reader;
        auto r = readSolution(reader, spec, enc);
        ASSERT_EQ(r.status, 0) << reader.errorText();
        EXPECT_EQ(reader.times()[15], 15.5);
        EXPECT_EQ(reader.globalValues()->at("TIME0"), 0.5);
        double* values = nullptr;
        ASSERT_EQ(reader.fieldValues(0, &values), 0);
        EXPECT_EQ(values[1], spec.data[0][1]);
        EXPECT_EQ(reader.trailerState(), 1);
    }
}

TEST(SolutionFields, BadIndexAndMissingFile) {
    TALVENReader reader;
    std::string key, descriptor;
    // A new reader has no fields, so even index 0 is out of bounds. Both failures add their own
    // entry to the error text, and the failed fieldValues call leaves the pointer null.
    EXPECT_EQ(reader.fieldName(0, key, descriptor), 1);
    double* values = nullptr;
    EXPECT_EQ(reader.fieldValues(-1, &values), 1);
    EXPECT_EQ(values, nullptr);
    EXPECT_EQ(reader.errorText(),
              "TALVENReader - Solution - Field index out of bounds\nTALVENReader - Solution - Field index out of bounds");
    TALVENReader other;
    EXPECT_EQ(other.openSolution("/nonexistent/sol"), 1);
    EXPECT_EQ(other.errorText(), "TALVENReader - Cannot open solution file\n/nonexistent/sol");
}

TEST(SolutionFields, FieldRecordLoopStopsAtTheFirstFailure) {
    for (Encoding enc : allEncodings()) {
        SolutionSpec spec = smallSolution(3, 2);
        // The loop must stop at the third record: the message appears once, not three times, and
        // the two fields already read remain counted.
        spec.header[1] = 5;  // five announced, two written, and nothing after them
        spec.writeNvar = false;
        spec.writeTime = false;
        spec.data.clear();
        spec.writeTrailer = false;
        TALVENReader reader;
        auto r = readSolution(reader, spec, enc);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(reader.errorText(), "TALVENReader - Solution -  Error reading field key/descriptor\n" + r.file->path())
            << encodingName(enc);
        EXPECT_EQ(reader.fieldCount(), 2);
    }
}

// A file that ends inside the field data names the field whose record is missing.
TEST_P(SolutionEncoding, MissingDataRecordNamesItsField) {
    struct Cut {
        int records;  // data records written, level-major
        const char* key;
    };
    // With three fields per level, the missing record belongs to field records % 3: 4 gives F1 and
    // 5 gives F2, both in the second level. The blank after the name is the key's padding to three
    // characters.
    const Cut cuts[] = {{0, "F0 "}, {1, "F1 "}, {2, "F2 "}, {4, "F1 "}, {5, "F2 "}};
    for (const Cut& cut : cuts) {
        SolutionSpec spec = smallSolution(4, 3);
        spec.header[4] = 2;  // two time levels
        spec.times = {0.0, 1.0};
        // The copy is required because a vector must not insert a range of its own elements. It
        // brings the data to six records, which the resize below then cuts short.
        const std::vector<std::vector<double>> level = spec.data;
        spec.data.insert(spec.data.end(), level.begin(), level.end());
        spec.data.resize(std::size_t(cut.records));
        spec.writeTrailer = false;
        TALVENReader reader;
        auto r = readSolution(reader, spec, GetParam());
        EXPECT_EQ(r.status, 1) << cut.records;
        EXPECT_EQ(reader.errorText(),
                  std::string("TALVENReader - Solution -  Error reading field nodal data\n") + cut.key + "\n" +
                      r.file->path())
            << cut.records;
    }
}

INSTANTIATE_TEST_SUITE_P(Encodings, SolutionEncoding, ::testing::ValuesIn(allEncodings()), encodingLabel);

}  // namespace

namespace {

TEST(AsciiSolutionVariants, RepeatsReadTheSameAsBinary) {
    const GridSpec grid = makeBoxGrid(BoxOptions());
    SolutionSpec spec = makeSolution(grid, {"PRES", "DENS"});
    // Constant globals and a constant second field give the writer runs of equal values that it
    // can shorten to repeat counts.
    spec.globals.assign(18, 0.5);
    spec.data[1].assign(spec.data[1].size(), 7.0);
    spec.asciiRepeats = true;
    TALVENReader text, binary;
    auto a = readSolution(text, spec, Encoding::Ascii);
    auto b = readSolution(binary, spec, Encoding::BinaryBig);
    ASSERT_EQ(a.status, 0) << text.errorText();
    ASSERT_EQ(b.status, 0) << binary.errorText();
    // Without this the test could pass on a file that contains no repeat at all.
    ASSERT_NE(a.file->read().find('*'), std::string::npos);
    for (int f = 0; f < 2; ++f) {
        double* x = nullptr;
        double* y = nullptr;
        ASSERT_EQ(text.fieldValues(f, &x), 0);
        ASSERT_EQ(binary.fieldValues(f, &y), 0);
        for (int n = 0; n < grid.nodeCount(); ++n) ASSERT_EQ(x[n], y[n]);
    }
    GlobalValues ga = *text.globalValues(), gb = *binary.globalValues();
    // The encoding key differs by design, -2 against 1, so it is removed before the remaining
    // globals are compared as whole maps.
    ga.erase("TALVENReader_binaryFormat");
    gb.erase("TALVENReader_binaryFormat");
    EXPECT_EQ(ga, gb);
}

}  // namespace

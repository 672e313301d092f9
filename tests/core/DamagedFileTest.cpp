// Truncated files, files cut at every record boundary and files with corrupted
// markers or counts: every read ends with status 1 and a message.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "ReaderFixtures.h"

using namespace talven_test;
using core_test::encodingLabel;
using core_test::ScratchFile;

namespace {

// Builds small grid and solution files, damages their bytes and checks how the reader ends.
// damagedGrid and damagedSolution describe the intact content, fileBytes turns it into bytes
// through a scratch file, and recordsOf finds the markers of a binary file so that putWord can
// overwrite them. expectFailure passes the result to a fresh reader through readBack, which loads
// an intact grid first when the damaged bytes are a solution. Some inputs must still succeed: a
// cut just before an optional last part, and huge level numbers for fields without values.
GridSpec damagedGrid(bool materials) {
    BoxOptions o;
    o.nx = 3;
    o.ny = 1;
    o.nz = 1;
    o.mixed = true;
    o.periodicZ = true;
    GridSpec g = makeBoxGrid(o);
    if (materials) {
        // Placed after the faces, the materials are the last record, so cutting them off leaves a
        // complete grid.
        g.materialPlace = MaterialPlace::AfterFaces;
        for (int i = 0; i < g.cellCount(); ++i) g.materials.push_back(i % 2);
    }
    return g;
}

SolutionSpec damagedSolution(const GridSpec& grid) {
    SolutionSpec s = makeSolution(grid, {"PRES", "DENS"});
    s.globals = {1.0, 2.0, 3.0};
    s.times = {0.5};
    return s;
}

// Callers pass either a grid or a solution and null for the other. The writes are checked with
// EXPECT because an ASSERT cannot return from a function that has a result.
std::string fileBytes(const GridSpec* grid, const SolutionSpec* sol, Encoding enc) {
    ScratchFile file("whole");
    if (grid) {
        EXPECT_TRUE(writeGrid(file.path(), *grid, enc));
    }
    if (sol) {
        EXPECT_TRUE(writeSolution(file.path(), *sol, enc));
    }
    return file.read();
}

// One record of a binary file: a 4-byte length, the content and the same length again. The content
// starts at offset + 4, the trailing marker at offset + 4 + length and the next record at offset +
// 8 + length.
struct Record {
    std::size_t offset;  // of the leading marker
    std::uint32_t length;
};

// Copies the bytes because the position need not be aligned for an integer. Swapping for big files
// alone takes the host to be little-endian. The caller has to make sure that four bytes exist at
// this position.
std::uint32_t wordAt(const std::string& bytes, std::size_t at, bool big) {
    std::uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return big ? __builtin_bswap32(v) : v;
}

// The reverse of wordAt. It overwrites in place, so the size of the file and the other offsets
// stay valid.
void putWord(std::string& bytes, std::size_t at, std::uint32_t v, bool big) {
    if (big) v = __builtin_bswap32(v);
    std::memcpy(&bytes[at], &v, 4);
}

// Follows the leading markers from record to record, so the bytes must be intact. A first record
// of 20 bytes takes 28 with its markers, and the next one is found at 28.
std::vector<Record> recordsOf(const std::string& bytes, bool big) {
    std::vector<Record> out;
    std::size_t at = 0;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t len = wordAt(bytes, at, big);
        out.push_back({at, len});
        at += 8 + len;
    }
    // A walk that does not end exactly at the end of the file has misread a length, and the
    // offsets would be useless for the tests.
    EXPECT_EQ(at, bytes.size());
    return out;
}

// Reads the bytes as a grid, or as a solution after the intact grid.
int readBack(const std::string& bytes, const std::string* gridBytes, TALVENReader& reader) {
    ScratchFile file("damaged");
    file.write(bytes);
    ::testing::internal::CaptureStdout();
    int status;
    // Without grid bytes the damaged file is itself the grid.
    if (gridBytes) {
        ScratchFile grid("intact");
        grid.write(*gridBytes);
        // If the intact grid failed to load, a failing solution would prove nothing.
        EXPECT_EQ(reader.readGridFile(grid.c_str(), 1), 0);
        status = reader.openSolution(file.c_str());
    } else {
        status = reader.readGridFile(file.c_str(), 1);
    }
    ::testing::internal::GetCapturedStdout();
    return status;
}

void expectFailure(const std::string& bytes, const std::string* gridBytes, const std::string& what) {
    TALVENReader reader;
    const int status = readBack(bytes, gridBytes, reader);
    EXPECT_EQ(status, 1) << what;
    // A failure in the trailer may be shown by the trailer state -1 in place of a text, so an
    // empty text is accepted in that case alone.
    EXPECT_FALSE(reader.errorText().empty() && reader.trailerState() != -1) << what;
}

// Cut points: every byte of a record file, every line start of a text file.
std::vector<std::size_t> cutPoints(const std::string& bytes, Encoding enc) {
    std::vector<std::size_t> cuts;
    // For the text "ab", newline, "cd", newline the cuts are 0 and 3; the same six bytes as a
    // record file give 0 to 5. Cut 0 is the empty file, and the full size is left out because that
    // file is whole.
    for (std::size_t at = 0; at < bytes.size(); ++at)
        if (enc != Encoding::Ascii || at == 0 || bytes[at - 1] == '\n') cuts.push_back(at);
    return cuts;
}

class Damaged : public ::testing::TestWithParam<Encoding> {};

TEST_P(Damaged, TruncatedGrids) {
    for (bool materials : {false, true}) {
        const GridSpec grid = damagedGrid(materials);
        const std::string whole = fileBytes(&grid, nullptr, GetParam());
        // With materials the grid is also complete just before the optional record.
        GridSpec without = grid;
        without.materialPlace = MaterialPlace::None;
        // The same grid without materials ends where the optional record would begin, so its size
        // is the offset of that record.
        const std::size_t optionalAt = fileBytes(&without, nullptr, GetParam()).size();
        for (std::size_t cut : cutPoints(whole, GetParam())) {
            if (materials && cut == optionalAt) {
                TALVENReader reader;
                // Cut exactly here, the file is a valid grid that has no materials. One byte more
                // must fail again.
                EXPECT_EQ(readBack(whole.substr(0, cut), nullptr, reader), 0);
                EXPECT_TRUE(reader.materials().empty());
                continue;
            }
            expectFailure(whole.substr(0, cut), nullptr, "cut at " + std::to_string(cut));
        }
    }
}

TEST_P(Damaged, TruncatedSolutions) {
    const GridSpec grid = damagedGrid(false);
    const std::string gridBytes = fileBytes(&grid, nullptr, GetParam());
    SolutionSpec sol = damagedSolution(grid);
    const std::string whole = fileBytes(nullptr, &sol, GetParam());
    // Switched off after the whole file was built, so that this second file ends where the trailer
    // of the first one begins.
    sol.writeTrailer = false;
    const std::size_t trailerAt = fileBytes(nullptr, &sol, GetParam()).size();
    for (std::size_t cut : cutPoints(whole, GetParam())) {
        if (cut == trailerAt) continue;  // a file without a trailer is complete
        expectFailure(whole.substr(0, cut), &gridBytes, "cut at " + std::to_string(cut));
    }
    // The uncut file has to pass, which ties the failures above to the cuts.
    TALVENReader reader;
    EXPECT_EQ(readBack(whole, &gridBytes, reader), 0) << reader.errorText();
    EXPECT_EQ(reader.trailerState(), 1);
}

INSTANTIATE_TEST_SUITE_P(Encodings, Damaged, ::testing::ValuesIn(allEncodings()), encodingLabel);

// A separate suite for the two binary encodings, since these tests rely on length markers that a
// text file does not have.
class DamagedRecords : public ::testing::TestWithParam<Encoding> {};

void corruptEveryMarker(const std::string& whole, const std::string* gridBytes, bool big) {
    for (const Record& r : recordsOf(whole, big)) {
        // Computed from the true length, before the leading marker is altered.
        const std::size_t trail = r.offset + 4 + r.length;
        // Read as a signed number, 0xfffffff8 is -8, and adding 8 for the two markers wraps to 0
        // in 32 bits, so a walk doing that would stay in place. The others lie close to the truth:
        // a length of 20 gives 24, 16 and 28. Lengths below 4 use 1, as subtracting 4 would wrap.
        const std::uint32_t leads[] = {0x7fffffffu, 0xfffffff8u, r.length + 4, r.length >= 4 ? r.length - 4 : 1u,
                                       r.length + 8};
        for (std::uint32_t lead : leads) {
            std::string bytes = whole;
            putWord(bytes, r.offset, lead, big);
            expectFailure(bytes, gridBytes, "leading marker at " + std::to_string(r.offset));
        }
        std::string bytes = whole;
        // The leading marker stays correct, so the damage shows when the two lengths of the record
        // are compared.
        putWord(bytes, trail, r.length + 1, big);
        expectFailure(bytes, gridBytes, "trailing marker at " + std::to_string(trail));
    }
}

TEST_P(DamagedRecords, CorruptedMarkers) {
    const bool big = GetParam() == Encoding::BinaryBig;
    const GridSpec grid = damagedGrid(true);
    // The grid bytes serve twice: as the file to damage, and then intact as the grid that the
    // damaged solutions belong to.
    const std::string gridBytes = fileBytes(&grid, nullptr, GetParam());
    corruptEveryMarker(gridBytes, nullptr, big);
    const SolutionSpec sol = damagedSolution(grid);
    corruptEveryMarker(fileBytes(nullptr, &sol, GetParam()), &gridBytes, big);
}

TEST_P(DamagedRecords, CorruptedCounts) {
    const bool big = GetParam() == Encoding::BinaryBig;
    const GridSpec grid = damagedGrid(false);
    const std::string gridBytes = fileBytes(&grid, nullptr, GetParam());
    const std::vector<Record> records = recordsOf(gridBytes, big);
    // Header counts, the block count and every block's cell count.
    std::vector<std::size_t> counts = {4, 8, 24};
    // The third record holds two words per block, and the second of them is the cell count. For b
    // = 1 that is offset + 4 + 8 + 4, or offset + 16.
    for (std::size_t b = 0; b < records[2].length / 8; ++b) counts.push_back(records[2].offset + 4 + 8 * b + 4);
    const std::uint32_t huge = std::numeric_limits<int>::max();
    for (std::size_t at : counts) {
        const std::uint32_t value = wordAt(gridBytes, at, big);
        // Covers the largest int, -1, both neighbours of the true count, and 2^28. The last one is
        // a valid positive int, but 2^28 items of 16 bytes make 2^32 bytes, which is 0 in 32-bit
        // arithmetic.
        for (std::uint32_t bad : {huge, 0xffffffffu, value + 1, value - 1, 1u << 28}) {
            std::string bytes = gridBytes;
            putWord(bytes, at, bad, big);
            expectFailure(bytes, nullptr, "grid count at " + std::to_string(at) + " = " + std::to_string(bad));
        }
    }
    const SolutionSpec sol = damagedSolution(grid);
    const std::string solBytes = fileBytes(nullptr, &sol, GetParam());
    // Entity count, field count and level count of the header.
    for (std::size_t at : {std::size_t(4), std::size_t(8), std::size_t(20)}) {
        // Word k of the header lies at 4 + 4k, behind the leading marker, so the offsets 4, 8 and
        // 20 are words 0, 1 and 4.
        const std::uint32_t value = wordAt(solBytes, at, big);
        for (std::uint32_t bad : {huge, 0xffffffffu, value + 1, 1u << 28}) {
            std::string bytes = solBytes;
            putWord(bytes, at, bad, big);
            expectFailure(bytes, &gridBytes, "solution count at " + std::to_string(at) + " = " + std::to_string(bad));
        }
    }
}

// A grid cut inside a record fails with the texts of the item that record holds.
TEST_P(DamagedRecords, GridCutInsideARecordNamesItsItem) {
    const bool big = GetParam() == Encoding::BinaryBig;
    const GridSpec grid = damagedGrid(false);
    const std::string whole = fileBytes(&grid, nullptr, GetParam());
    const std::vector<Record> records = recordsOf(whole, big);
    const std::size_t blocks = grid.blocks.size();
    // Seven records come before the element blocks and the boundary faces after them. With three
    // blocks, records 7 to 9 are blocks and record 10 holds the faces. The indices in the table
    // below depend on this layout.
    ASSERT_EQ(records.size(), 7 + blocks + 1);
    struct Cut {
        std::size_t record;
        const char* texts;
    };
    const Cut cuts[] = {
        {3, "TALVENReader - Error reading header\ncharlen arearef"},
        {4, "TALVENReader - Error reading header\ndescriptor (char[80])"},
        {5, "TALVENReader - Error reading node coordinates"},
        {6, "TALVENReader - Error reading node boundary ids"},
        {7, "TALVENReader - Error reading element connectivity"},
        {7 + blocks - 1, "TALVENReader - Error reading element connectivity"},
        {7 + blocks, "TALVENReader - Error reading boundary face info"},
    };
    for (const Cut& cut : cuts) {
        const Record& r = records[cut.record];
        // The first cut leaves the leading marker and no content, the second one half of the
        // content. Both must name the same item.
        for (std::size_t at : {r.offset + 4, r.offset + 4 + r.length / 2}) {
            TALVENReader reader;
            EXPECT_EQ(readBack(whole.substr(0, at), nullptr, reader), 1);
            const std::string text = reader.errorText();
            // Just the start is compared, so the reader may add further lines after these.
            EXPECT_EQ(text.substr(0, std::strlen(cut.texts)), cut.texts) << "record " << cut.record << " cut at " << at;
        }
    }
}

// With no grid loaded there is no node or cell count to compare with, so the count has to be
// refused by what the file can hold.
TEST_P(DamagedRecords, SolutionWithoutGridRefusesImpossibleEntityCounts) {
    const bool big = GetParam() == Encoding::BinaryBig;
    const GridSpec grid = damagedGrid(false);
    const SolutionSpec sol = damagedSolution(grid);
    std::string bytes = fileBytes(nullptr, &sol, GetParam());
    putWord(bytes, 4, 0x7fffffffu, big);
    ScratchFile file("nogrid");
    file.write(bytes);
    TALVENReader reader;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(reader.openCellSolution(file.c_str(), false), 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(reader.errorText().find("Error reading field nodal data"), std::string::npos) << reader.errorText();
}

INSTANTIATE_TEST_SUITE_P(Binary, DamagedRecords, ::testing::Values(Encoding::BinaryLittle, Encoding::BinaryBig),
                         encodingLabel);

TEST(DamagedText, GridCutInsideAnItemNamesIt) {
    const GridSpec grid = damagedGrid(false);
    const std::string whole = fileBytes(&grid, nullptr, Encoding::Ascii);
    const std::size_t descriptor = whole.find("box grid\n");
    // lineAfter counts from this position, so the test cannot go on without it.
    ASSERT_NE(descriptor, std::string::npos);
    // Start of the n-th line after the descriptor line.
    auto lineAfter = [&](int n) {
        // For n = 0 this is the first node line. Cutting at the start of line n keeps n complete
        // lines after the descriptor.
        std::size_t at = whole.find('\n', descriptor) + 1;
        for (int i = 0; i < n; ++i) at = whole.find('\n', at) + 1;
        return at;
    };
    const int nodes = grid.nodeCount();
    struct Cut {
        int line;
        const char* texts;
    };
    // The text file has one line per node and then one per cell. Keeping nodes + 1 lines therefore
    // ends after the first cell, and keeping nodes plus cells ends just before the faces.
    // Coordinates and boundary id share a line, so a cut among the nodes reports both.
    const Cut cuts[] = {
        {1, "TALVENReader - Error reading node boundary ids\nTALVENReader - Error reading node coordinates & boundary id"},
        {nodes - 1,
         "TALVENReader - Error reading node boundary ids\nTALVENReader - Error reading node coordinates & boundary id"},
        {nodes + 1, "TALVENReader - Error reading element connectivity"},
        {nodes + grid.cellCount(), "TALVENReader - Error reading boundary face info"},
    };
    for (const Cut& cut : cuts) {
        TALVENReader reader;
        EXPECT_EQ(readBack(whole.substr(0, lineAfter(cut.line)), nullptr, reader), 1);
        const std::string text = reader.errorText();
        EXPECT_EQ(text.substr(0, std::strlen(cut.texts)), cut.texts) << "line " << cut.line;
    }
}

TEST(DamagedText, ImpossibleEntityCountWithoutGrid) {
    // A text solution claiming far more values than it holds reads to its end and fails.
    ScratchFile file("text");
    file.write("2000000000 1 1 1 1\nPRESPressure\n0\n0\n1 2 3\n");
    TALVENReader reader;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(reader.openSolution(file.c_str()), 1);
    ::testing::internal::GetCapturedStdout();
    EXPECT_NE(reader.errorText().find("Error reading field nodal data"), std::string::npos);
}

}  // namespace

namespace {

// With zero entities the announced two billion levels hold no values, so the file is complete and
// must be accepted, and the read has to come to an end.
TEST(DamagedText, HugeLevelCountOfEmptyFieldsEnds) {
    ScratchFile file("levels");
    // 14*1.0 is the repeat form of list-directed input and stands for fourteen values of 1.0, the
    // count given on the line before.
    file.write("0 1 1 1 2000000000\nPRESPressure\n14\n14*1.0\n0 0\n");
    TALVENReader reader;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(reader.openSolution(file.c_str()), 0) << reader.errorText();
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(reader.fieldCount(), 1);
}

// Zero entities and eight fields: passing over them one by one up to the largest int level would
// take about 17 billion steps, none of which reads a value.
TEST(DamagedText, LazyLoadOfEmptyFieldsAtAHugeLevelEnds) {
    ScratchFile file("lazy");
    std::string text = "0 8 1 1 1\n";
    for (int f = 0; f < 8; ++f) text += "F" + std::to_string(f) + "  Field\n";
    file.write(text + "0\n0.5\n");
    TALVENReader reader;
    ASSERT_EQ(reader.openSolutionHeader(file.c_str(), true), 0) << reader.errorText();
    // One double is enough as the target, since a field of zero entities stores nothing.
    double none = 0.0;
    EXPECT_EQ(reader.loadField(0, &none, std::numeric_limits<int>::max()), 0) << reader.errorText();
}

// In contrast to the empty fields above, a level needs values here, so the levels missing from the
// file have to be noticed.
TEST(DamagedBinary, LevelsThatAreNotInTheFileFail) {
    const GridSpec grid = damagedGrid(false);
    SolutionSpec sol = damagedSolution(grid);
    sol.header[4] = 1000000;  // announced levels, one written
    sol.times.assign(1, 0.0);
    const std::string bytes = fileBytes(nullptr, &sol, Encoding::BinaryLittle);
    const std::string gridBytes = fileBytes(&grid, nullptr, Encoding::BinaryLittle);
    TALVENReader reader;
    EXPECT_EQ(readBack(bytes, &gridBytes, reader), 1);
    EXPECT_NE(reader.errorText().find("Error reading field nodal data"), std::string::npos);
}

}  // namespace

namespace {

TEST(DamagedBinary, LazyLoadFarPastTheEndFails) {
    // A header-only read takes any entity count; the record position of a far
    // level must not overflow on the way to the failure.
    const GridSpec grid = damagedGrid(false);
    SolutionSpec sol = damagedSolution(grid);
    std::string bytes = fileBytes(nullptr, &sol, Encoding::BinaryLittle);
    // The entity count becomes the largest int, while the file keeps the values of the small grid.
    putWord(bytes, 4, 0x7fffffffu, false);
    ScratchFile file("lazyfar");
    file.write(bytes);
    TALVENReader reader;
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(reader.openSolutionHeader(file.c_str(), true), 0) << reader.errorText();
    ::testing::internal::GetCapturedStdout();
    double none = 0.0;
    // With 8-byte values, two fields of 2^31 - 1 entries repeated over 2^31 - 1 levels come to
    // about 2^66 bytes, more than a 64-bit offset can express. The target is a single double, so
    // the test relies on the read failing before it stores values.
    EXPECT_EQ(reader.loadField(1, &none, std::numeric_limits<int>::max()), 1);
    EXPECT_NE(reader.errorText().find("Error reading field nodal data"), std::string::npos) << reader.errorText();
}

// A failed node read keeps the coordinates it reached and zeroes the rest.
TEST(DamagedNodes, FailedReadLeavesNoStaleCoordinates) {
    const GridSpec grid = damagedGrid(false);
    const int nodes = grid.nodeCount();
    // kept is the number of nodes that must match the grid. With kept = 2 the entries 0 to 5 are
    // compared with the grid and the rest with 0.
    auto expectCoordinates = [&](TALVENReader& reader, int kept, const std::string& label) {
        ASSERT_EQ(reader.nodeCount(), nodes) << label;
        ASSERT_NE(reader.coordinates(), nullptr) << label;
        for (std::size_t i = 0; i < 3 * std::size_t(nodes); ++i)
            ASSERT_EQ(reader.coordinates()[i], i < 3 * std::size_t(kept) ? grid.xyz[i] : 0.0) << label << " " << i;
    };
    for (Encoding enc : {Encoding::BinaryLittle, Encoding::BinaryBig}) {
        const bool big = enc == Encoding::BinaryBig;
        const std::string whole = fileBytes(&grid, nullptr, enc);
        const Record coords = recordsOf(whole, big)[5];
        // Three 8-byte coordinates per node. This also confirms that record 5 is the one with the
        // coordinates.
        ASSERT_EQ(coords.length, 24u * std::uint32_t(nodes));
        // A wrong leading marker stops before the values; a wrong trailing one after them.
        const std::pair<std::size_t, int> cases[] = {{coords.offset, 0}, {coords.offset + 4 + coords.length, nodes}};
        for (const auto& [at, kept] : cases) {
            std::string bytes = whole;
            // The same wrong length goes into either marker. In the trailing one it leaves the
            // coordinates in place, although the read still ends with status 1.
            putWord(bytes, at, coords.length + 8, big);
            TALVENReader reader;
            EXPECT_EQ(readBack(bytes, nullptr, reader), 1);
            EXPECT_EQ(reader.errorText(), "TALVENReader - Error reading node coordinates");
            expectCoordinates(reader, kept, std::string(encodingName(enc)) + " kept " + std::to_string(kept));
        }
    }
    const std::string text = fileBytes(&grid, nullptr, Encoding::Ascii);
    const std::size_t firstNode = text.find('\n', text.find("box grid\n")) + 1;
    std::size_t cut = firstNode;
    // Steps over all node lines but the last, so the file ends where the last node would start and
    // that node has to come back as zeros.
    for (int i = 0; i < nodes - 1; ++i) cut = text.find('\n', cut) + 1;
    TALVENReader reader;
    EXPECT_EQ(readBack(text.substr(0, cut), nullptr, reader), 1);
    expectCoordinates(reader, nodes - 1, "ascii");
}

}  // namespace

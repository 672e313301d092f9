// Record-file access: encoding detection, list-directed text, strict cell
// lines, binary records in both byte orders and progress chunks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "BulkAllocator.h"
#include "FileF77.h"
#include "TestFiles.h"

using core_test::ScratchFile;

namespace {

// Builds record files byte by byte in either byte order.
class Bytes {
public:
    // With swapped false the numbers go out in the byte order of the machine running the test;
    // with true each one is reversed, so one builder serves both orders.
    explicit Bytes(bool swapped = false) : swapped_(swapped) {}
    // The value is copied bit for bit into an unsigned integer first, because the byte swap works
    // on the bit pattern and a negative number must survive it unchanged.
    Bytes& i32(std::int32_t v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        if (swapped_) u = __builtin_bswap32(u);
        raw(&u, 4);
        return *this;
    }
    Bytes& f64(double v) {
        std::uint64_t u;
        std::memcpy(&u, &v, 8);
        if (swapped_) u = __builtin_bswap64(u);
        raw(&u, 8);
        return *this;
    }
    // Frames the values the way a binary record is stored: the payload length in bytes, the
    // payload, then the same length again. {1, 2, 3} becomes 12, 1, 2, 3, 12, which is 20 bytes;
    // an empty vector leaves two zero markers.
    Bytes& intRecord(const std::vector<int>& v) {
        i32(int(4 * v.size()));
        for (int x : v) i32(x);
        return i32(int(4 * v.size()));
    }
    // Same framing with eight bytes a value, so {1.25, -2.5} is enclosed by two markers of 16 and
    // {} by two zeros.
    Bytes& doubleRecord(const std::vector<double>& v) {
        i32(int(8 * v.size()));
        for (double x : v) f64(x);
        return i32(int(8 * v.size()));
    }
    // Appends characters without markers and without swapping. A character record therefore needs
    // its own i32 calls before and after, both with the text length.
    Bytes& text(const std::string& s) {
        raw(s.data(), s.size());
        return *this;
    }
    const std::string& str() const { return data_; }

private:
    // Appends by length, not up to a terminator, so the zero bytes that small integers contain
    // stay in the data.
    void raw(const void* p, std::size_t n) { data_.append(static_cast<const char*>(p), n); }
    bool swapped_;
    std::string data_;
};

// Writes the bytes to a scratch file, opens it and runs the detection, so a test starts with a
// reader whose mode is already settled. The file member stands before the reader: members are
// destroyed in reverse order, so the reader goes first and the file it has open after it.
struct Opened {
    ScratchFile file{"f77"};
    FileF77 f77{-2};
    // The second argument is the byte length the first record should have, for instance 12 for
    // three integers; the detection compares the leading marker with it. The open is checked with
    // EXPECT because the fatal ASSERT macros return from the function and cannot be used in a
    // constructor.
    Opened(const std::string& bytes, int expected) {
        file.write(bytes);
        EXPECT_EQ(f77.open(file.c_str()), 0);
        f77.detectFormat(expected);
    }
};

TEST(FileF77Detect, MarkerInEitherByteOrderOrText) {
    {
        Opened o(Bytes(false).intRecord({1, 2, 3}).str(), 12);
        EXPECT_TRUE(o.f77.isBinary());
        EXPECT_EQ(o.f77.modeCode(), -1);
        // Detection has to look at the leading bytes, yet the position must be back at the start,
        // or the first read would miss its marker.
        EXPECT_EQ(o.f77.tell(), 0);
    }
    {
        // A swapped 12 reads as 201326592 in the machine's own order. It is recognised only after
        // reversing its bytes, which selects mode 1.
        Opened o(Bytes(true).intRecord({1, 2, 3}).str(), 12);
        EXPECT_TRUE(o.f77.isBinary());
        EXPECT_EQ(o.f77.modeCode(), 1);
        int v[3];
        // The payload has to be swapped as well as the markers; a reader that swapped just the
        // markers would pass the length check and return wrong values.
        ASSERT_EQ(o.f77.readInts(v, 3), 0);
        EXPECT_EQ(v[2], 3);
    }
    {
        // The text begins with the digits of the expected length, but its first four bytes are the
        // characters '1', '2', blank and '3', which make no marker of 12 in either order.
        Opened o("12 3 1\n", 12);
        EXPECT_FALSE(o.f77.isBinary());
        EXPECT_EQ(o.f77.modeCode(), -2);
    }
    {
        Opened o("1", 12);  // fewer than four bytes
        EXPECT_FALSE(o.f77.isBinary());
    }
    FileF77 missing(-2);
    // A failed open is reported by status 1, and asking for the position afterwards still gives 0.
    EXPECT_EQ(missing.open("/nonexistent/dir/file"), 1);
    EXPECT_EQ(missing.tell(), 0);
}

// The sign carries the mode: -2 is text, -1 and 0 give -1, and positive values such as 5 are
// reduced to 1.
TEST(FileF77Modes, ConstructorModes) {
    EXPECT_EQ(FileF77(-2).modeCode(), -2);
    EXPECT_EQ(FileF77(-1).modeCode(), -1);
    EXPECT_EQ(FileF77(0).modeCode(), -1);
    EXPECT_EQ(FileF77(1).modeCode(), 1);
    EXPECT_EQ(FileF77(5).modeCode(), 1);
}

struct ListCase {
    const char* text;
    int n;
    std::vector<int> expected;  // empty: the read fails
};
class AsciiIntList : public ::testing::TestWithParam<ListCase> {};

TEST_P(AsciiIntList, ListDirectedRules) {
    const ListCase& c = GetParam();
    Opened o(c.text, 12);
    // The vector is one longer than the request and cut back to n before the comparison. A slot
    // the read left unfilled would show as -99, a value none of the cases expects.
    std::vector<int> v(std::size_t(c.n) + 1, -99);
    const int status = o.f77.readInts(v.data(), c.n);
    // After a failure the status alone counts; what the buffer then holds is left open.
    if (c.expected.empty()) {
        EXPECT_EQ(status, 1);
    } else {
        ASSERT_EQ(status, 0);
        v.resize(std::size_t(c.n));
        EXPECT_EQ(v, c.expected);
    }
}

// Blanks, tabs, commas and line ends all separate values. "2*5, 1" expands to 5 5 1, while "4*5"
// for three values fails because the repeat overruns the request. A zero count adds nothing, so
// "0*9 1 2" gives 1 2. In "2* 1" the value may follow after a blank. 4294967297 is 2^32 + 1 and
// would come out as 1 if it wrapped; 2147483647 is the largest value still accepted.
INSTANTIATE_TEST_SUITE_P(
    Texts, AsciiIntList,
    ::testing::Values(ListCase{"2*5, 1", 3, {5, 5, 1}}, ListCase{"4*5", 3, {}}, ListCase{"3*7", 3, {7, 7, 7}},
                      ListCase{"1,2,3", 3, {1, 2, 3}}, ListCase{"1\n\n  2\t3\n", 3, {1, 2, 3}},
                      ListCase{"0*9 1 2", 2, {1, 2}}, ListCase{"-3 +4", 2, {-3, 4}},
                      ListCase{"1 2", 3, {}}, ListCase{"1 x 3", 3, {}}, ListCase{"", 1, {}},
                      // A repeat count that is negative, or a '*' without a value, is malformed.
                      ListCase{"-2*5 1 1 1", 3, {}}, ListCase{"2* 1", 2, {1, 1}}, ListCase{"2*", 2, {}},
                      // Numbers beyond 32 bits are refused, not wrapped.
                      ListCase{"4294967297", 1, {}}, ListCase{"2147483647", 1, {2147483647}}));

TEST(AsciiDoubleList, RepeatsAndFailures) {
    {
        Opened o("2*1.5 -2.5e3, 1e-2\n", 12);
        double v[4];
        ASSERT_EQ(o.f77.readDoubles(v, 4), 0);
        EXPECT_DOUBLE_EQ(v[0], 1.5);
        EXPECT_DOUBLE_EQ(v[1], 1.5);
        EXPECT_DOUBLE_EQ(v[2], -2500.0);
        EXPECT_DOUBLE_EQ(v[3], 0.01);
    }
    {
        // 2.9 becomes a count of 2, giving 4 4 and then 7. Rounding it to 3 would fill all three
        // slots with 4, which the check on v[2] would show.
        Opened o("2.9*4 7", 12);  // the count is truncated
        double v[3];
        ASSERT_EQ(o.f77.readDoubles(v, 3), 0);
        EXPECT_EQ(v[1], 4.0);
        EXPECT_EQ(v[2], 7.0);
    }
    {
        // Truncated first, so a fractional count that fits after truncation is not refused.
        Opened o("2.5*7", 12);
        // 2.5 becomes 2 and exactly fills the two slots. Comparing the untruncated 2.5 with the
        // two free slots would reject the text.
        double v[2] = {0.0, 0.0};
        ASSERT_EQ(o.f77.readDoubles(v, 2), 0);
        EXPECT_EQ(v[0], 7.0);
        EXPECT_EQ(v[1], 7.0);
    }
    {
        // One token that is no number fails the whole read, even though a valid value stands
        // before it and another after it.
        Opened o("1.0 abc 2.0", 12);
        double v[3];
        EXPECT_EQ(o.f77.readDoubles(v, 3), 1);
    }
    {
        // Unlike an integer that is too large, a real beyond the range of double is accepted and
        // becomes infinity; nan and signed inf are read as values too.
        Opened o("1e999 nan -inf", 12);
        double v[3];
        ASSERT_EQ(o.f77.readDoubles(v, 3), 0);
        EXPECT_TRUE(std::isinf(v[0]));
        EXPECT_TRUE(std::isnan(v[1]));
        EXPECT_TRUE(std::isinf(v[2]) && v[2] < 0);
    }
}

TEST(AsciiDoubleList, LongNumbersAcrossTheBufferEdge) {
    // Enough values that some straddle the reader's block boundary.
    std::string text;
    const int count = 200000;
    // The last digit varies but lies far beyond the precision of a double, so each token must
    // parse to exactly 1.0. A token cut in two at a block boundary would give an extra value or a
    // different one and break the comparison.
    for (int i = 0; i < count; ++i) text += "1.000000000000000000000000000000" + std::to_string(i % 10) + " ";
    Opened o(text, 12);
    std::vector<double> v(count);
    ASSERT_EQ(o.f77.readDoubles(v.data(), count), 0);
    for (int i = 0; i < count; ++i) ASSERT_EQ(v[std::size_t(i)], 1.0) << i;
}

TEST(AsciiIntList, LongTokensAcrossTheBufferEdge) {
    std::string text;
    const int count = 12000;  // tokens longer than the parser's look-ahead
    // Each token is 150 to 349 zeros followed by the digits of i % 1000. The leading zeros must
    // not count towards the 32-bit limit, and since neighbouring values differ, a token that was
    // split or dropped shows up at its index.
    for (int i = 0; i < count; ++i) text += std::string(150 + i % 200, '0') + std::to_string(i % 1000) + "\n";
    Opened o(text, 12);
    std::vector<int> v(count);
    ASSERT_EQ(o.f77.readInts(v.data(), count), 0);
    for (int i = 0; i < count; ++i) ASSERT_EQ(v[std::size_t(i)], i % 1000) << i;
}

struct LineCase {
    const char* text;
    int n;
    int perLine;
    int status;
};
class AsciiIntsPerLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(AsciiIntsPerLine, StrictLines) {
    const LineCase& c = GetParam();
    Opened o(c.text, 12);
    // The spare element gives the reader a valid buffer even for the case that asks for zero
    // values.
    std::vector<int> v(std::size_t(c.n) + 1);
    EXPECT_EQ(o.f77.readIntsPerLine(v.data(), c.n, c.perLine), c.status) << c.text;
}

// Each line must hold exactly perLine numbers: five on a line of four fail, and so do three. Tabs
// may stand before and between numbers and blanks may trail, but a trailing tab is refused. Six
// values at four per line fail on a one-line file because the second line is missing. Asking for
// zero values succeeds on an empty file, and a perLine of zero is an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, AsciiIntsPerLine,
    ::testing::Values(LineCase{"1 2 3 4 5\n", 4, 4, 1}, LineCase{"1 2 3 4   \n", 4, 4, 0},
                      LineCase{"\t1\t2 3 4\r\n", 4, 4, 0}, LineCase{"1 2 3\n4\n", 4, 4, 1},
                      LineCase{"1 2 3 4", 4, 4, 1},  // last line without a line end
                      LineCase{"1 2 3 4\n5 6 7 8\n", 8, 4, 0}, LineCase{"1 2 3 4\n", 6, 4, 1},
                      LineCase{"", 0, 4, 0}, LineCase{"1 2 3 4\t\n", 4, 4, 1}, LineCase{"1 2 x 4\n", 4, 4, 1},
                      LineCase{"1 2 3 4\n", 4, 0, 1}));

TEST(AsciiIntsPerLine, LinesLongerThanTheLineBufferFail) {
    std::string line = "1 2 3 4";
    // Trailing blanks are accepted in the cases above, so it is the length of 607 characters that
    // makes this line fail.
    line.append(600, ' ');
    Opened o(line + "\n", 12);
    int v[4];
    EXPECT_EQ(o.f77.readIntsPerLine(v, 4, 4), 1);
}

TEST(AsciiIntsPerLine, ValuesLandInOrder) {
    // The blank that opens the second line is skipped; each line continues filling where the one
    // before it stopped.
    Opened o("1 2 3\n 4 5 6\n", 12);
    int v[6];
    ASSERT_EQ(o.f77.readIntsPerLine(v, 6, 3), 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(v[i], i + 1);
}

// Skipping a text line fails once the end of the file is reached, also by a
// last line that has no line end.
TEST(AsciiSkipRecord, EndOfFileFails) {
    struct Case {
        const char* text;
        std::vector<int> results;  // of successive skips
    };
    // "a\nb\n" has two complete lines, so two skips succeed and the third finds nothing. In
    // "\n\nx" the empty lines count as lines, but x has no line end and its skip fails.
    const Case cases[] = {{"abc\n", {0, 1}}, {"abc", {1}}, {"", {1}}, {"\n\nx", {0, 0, 1}}, {"a\nb\n", {0, 0, 1}}};
    for (const Case& c : cases) {
        Opened o(c.text, 12);
        std::vector<int> results;
        // The number of expected results sets how many skips are made, so a case can go on past
        // the end of the file.
        for (std::size_t i = 0; i < c.results.size(); ++i) results.push_back(o.f77.skipRecord());
        EXPECT_EQ(results, c.results) << c.text;
    }
}

TEST(AsciiChars, OneLineWithoutItsLineEnd) {
    Opened o("first line\nsecond\r\n", 12);
    char buffer[81] = {};
    ASSERT_EQ(o.f77.readChars(buffer, 80), 0);
    EXPECT_STREQ(buffer, "first line");
    EXPECT_TRUE(o.f77.lastLineComplete());
    char small[5] = {};
    // In text the length includes the terminating zero: a limit of 5 stores the four characters
    // "seco". A binary character record differs, as its length is the exact count of bytes.
    ASSERT_EQ(o.f77.readChars(small, 5), 0);
    EXPECT_STREQ(small, "seco");
    // The line was cut, so "nd" and its line end are still unread. A caller has to check this flag
    // and call skipLine, or the next read would start in the middle of the line.
    EXPECT_FALSE(o.f77.lastLineComplete());
    o.f77.skipLine();
    EXPECT_EQ(o.f77.remaining(), 0);
}

TEST(AsciiPoint, NodeLines) {
    // Three reals and an integer make one node. The second line has just three numbers, so the
    // read runs into the end of the file looking for the fourth and fails.
    Opened o("1.5 -2 3e1 -7\n0 0 0\n", 12);
    double x, y, z;
    int id;
    ASSERT_EQ(o.f77.readPoint(x, y, z, id), 0);
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.0);
    EXPECT_EQ(z, 30.0);
    EXPECT_EQ(id, -7);
    EXPECT_EQ(o.f77.readPoint(x, y, z, id), 1);
    // Text has no record markers, so peeking fails and must leave the caller's variable as it was.
    int marker = 123;
    EXPECT_EQ(o.f77.peekMarker(marker), 1);
    EXPECT_EQ(marker, 123);
}

class BinaryOrder : public ::testing::TestWithParam<bool> {};

TEST_P(BinaryOrder, RecordsOfEveryType) {
    const bool swapped = GetParam();
    Bytes b(swapped);
    // The records follow each other without gaps, so each read below also proves that the one
    // before it consumed its payload and both markers.
    b.intRecord({12, 13, 14}).doubleRecord({1.25, -2.5}).doubleRecord({});
    // A node record mixes types: three doubles and one integer, 3 * 8 + 4 = 28 bytes between the
    // markers.
    b.i32(28).f64(1).f64(2).f64(3).i32(-4).i32(28);
    b.i32(6).text("abcdef").i32(6);
    b.intRecord({9});
    Opened o(b.str(), 12);
    ASSERT_TRUE(o.f77.isBinary());
    int ints[3];
    ASSERT_EQ(o.f77.readInts(ints, 3), 0);
    EXPECT_EQ(ints[0], 12);
    EXPECT_EQ(ints[2], 14);
    double d[2];
    ASSERT_EQ(o.f77.readDoubles(d, 2), 0);
    EXPECT_EQ(d[0], 1.25);
    EXPECT_EQ(d[1], -2.5);
    // Asking for zero doubles still consumes the two zero markers; without that the node read
    // below would meet a marker of 0 instead of 28.
    EXPECT_EQ(o.f77.readDoubles(d, 0), 0);  // an empty record of doubles
    double x, y, z;
    int id;
    ASSERT_EQ(o.f77.readPoint(x, y, z, id), 0);
    EXPECT_EQ(z, 3.0);
    EXPECT_EQ(id, -4);
    int marker = 0;
    // Peeking returns the length of the next record and puts the position back, so readChars can
    // still check the same marker itself.
    const std::int64_t at = o.f77.tell();
    ASSERT_EQ(o.f77.peekMarker(marker), 0);
    EXPECT_EQ(marker, 6);
    EXPECT_EQ(o.f77.tell(), at);
    // The record brings six characters and no terminator; the seventh, zeroed here, ends the
    // string for the comparison.
    char chars[7] = {};
    ASSERT_EQ(o.f77.readChars(chars, 6), 0);
    EXPECT_STREQ(chars, "abcdef");
    // The skip takes its length from the marker, so the caller need not know the type or size.
    // Once the file is used up, the next skip fails.
    ASSERT_EQ(o.f77.skipRecord(), 0);
    EXPECT_EQ(o.f77.remaining(), 0);
    EXPECT_EQ(o.f77.skipRecord(), 1);
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, BinaryOrder, ::testing::Values(false, true));

TEST(BinaryRecords, MarkerMismatchesFail) {
    {
        // The record holds 8 bytes and three integers need 12. An integer mismatch is reported by
        // status alone, with nothing printed, whereas the double and character reads below also
        // print a message.
        Opened o(Bytes().intRecord({1, 2}).str(), 8);
        int v[3];
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(o.f77.readInts(v, 3), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    }
    {
        // Two zero markers are a well-formed empty record, and a request for zero doubles accepts
        // it; the integer read does not.
        Opened o(Bytes().intRecord({}).str(), 0);
        int v[1];
        EXPECT_EQ(o.f77.readInts(v, 0), 1);  // zero integers never read in binary
    }
    {
        Opened o(Bytes().intRecord({1}).str(), 4);
        double v[1];
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(o.f77.readDoubles(v, 1), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "FileF77 - Error in DOUBLE record size\n");
    }
    {
        // The requested size must equal the record size, so a longer record is not cut to fit. The
        // message gives the requested 80 first and then the 84 found.
        Bytes b;
        b.i32(84).text(std::string(84, 'x')).i32(84);
        Opened o(b.str(), 84);
        char buffer[81] = {};
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(o.f77.readChars(buffer, 80), 1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Warning FileF77 raw block size mismatch 80 84\n");
    }
    {
        // Seven integers and a node record are both 28 bytes long. The length is the sole thing a
        // marker can tell, so the read succeeds and the integers' bits end up in the doubles; the
        // values are therefore not compared.
        Opened o(Bytes().intRecord({1, 2, 3, 4, 5, 6, 7}).str(), 28);
        double x, y, z;
        int id;
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(o.f77.readPoint(x, y, z, id), 0);  // 28 bytes either way
        ::testing::internal::GetCapturedStdout();
    }
    {
        Bytes b;
        // The payload itself is complete and of the right size. The fault shows only when the
        // closing marker is compared with the opening one.
        b.i32(8).i32(1).i32(2).i32(12);  // trailing marker differs
        Opened o(b.str(), 8);
        int v[2];
        EXPECT_EQ(o.f77.readInts(v, 2), 1);
    }
    {
        Bytes b;
        // The marker promises 8 bytes but just 4 follow, so the file ends inside the payload.
        b.i32(8).i32(1);  // cut short
        Opened o(b.str(), 8);
        int v[2];
        EXPECT_EQ(o.f77.readInts(v, 2), 1);
    }
}

// The callback has no argument for user data, so it collects its calls here. Each part of the test
// clears the list before it reads.
std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
void recordCall(std::uint32_t reached, std::uint32_t total) { calls.emplace_back(reached, total); }

TEST(BinaryRecords, ProgressChunksDeliverTheSameBytes) {
    const int n = 10000;
    std::vector<int> values(n);
    for (int i = 0; i < n; ++i) values[std::size_t(i)] = i * 7 - 3;
    for (bool swapped : {false, true}) {
        Opened o(Bytes(swapped).intRecord(values).str(), 4 * n);
        calls.clear();
        // The interval is the given total divided by 25 in whole numbers: 62500 / 25 = 2500.
        o.f77.setProgress(recordCall, 2500 * 25);  // interval 2500 values, 10000 bytes a chunk
        std::vector<int> read(n);
        ASSERT_EQ(o.f77.readInts(read.data(), n), 0);
        EXPECT_EQ(read, values);
        ASSERT_EQ(calls.size(), 3u);  // the last chunk is read with the rest
        EXPECT_EQ(calls[0].first, 2500u);
        // The 10000 values make four chunks, with calls at 2500, 5000 and 7500. The second
        // argument passes on the total given to setProgress, not the size of this record.
        EXPECT_EQ(calls[2].first, 7500u);
        EXPECT_EQ(calls[0].second, 62500u);
    }
    {
        Opened o(Bytes().intRecord(values).str(), 4 * n);
        calls.clear();
        // 24 / 25 is 0 in whole numbers. An interval of 0 has to switch progress off, since chunks
        // of no values would get nowhere.
        o.f77.setProgress(recordCall, 24);  // interval 0: never called
        std::vector<int> read(n);
        ASSERT_EQ(o.f77.readInts(read.data(), n), 0);
        EXPECT_TRUE(calls.empty());
    }
}

// Records of several megabytes are read in stretches on all threads and byte
// swapped on all threads: every value in place, in either byte order; a record
// cut short fails, and the position stops where the bytes ended.
TEST(BinaryRecords, LargeRecordsReadWholeInEitherOrder) {
    const int n = 3 * 1000 * 1000 + 17;  // 24 MB of doubles, not a whole number of stretches
    std::vector<double> values(static_cast<std::size_t>(n));
    // Half steps of this size are exact in a double, so the values can be compared for equality,
    // and each index has a different one.
    for (int i = 0; i < n; ++i) values[std::size_t(i)] = 0.5 * i - 1e6;
    for (bool swapped : {false, true}) {
        const std::string bytes = Bytes(swapped).doubleRecord(values).intRecord({7}).str();
        {
            Opened o(bytes, 8 * n);
            // The vector starts empty; this form of readDoubles sizes it to the record itself.
            UninitVector<double> read;
            ASSERT_EQ(o.f77.readDoubles(read, n), 0);
            ASSERT_EQ(read.size(), values.size());
            // Sampling every 997th value keeps the loop short. The step is prime, so the samples
            // do not settle at one fixed offset within stretches of a round size.
            for (int i = 0; i < n; i += 997) ASSERT_EQ(read[std::size_t(i)], values[std::size_t(i)]) << i;
            EXPECT_EQ(read.back(), values.back());
            int after = 0;
            ASSERT_EQ(o.f77.readInts(&after, 1), 0);  // the stream follows the stretched read
            EXPECT_EQ(after, 7);
            EXPECT_EQ(o.f77.remaining(), 0);
        }
        {
            // For n = 3000017 this is 4 + 8 * 1500008 + 3 = 12000071 bytes. The three extra bytes
            // end the file inside a value, so the position has to be exact to the byte.
            const std::size_t cut = 4 + 8 * std::size_t(n / 2) + 3;  // marker and half the values
            Opened o(bytes.substr(0, cut), 8 * n);
            std::vector<double> read(std::size_t(n), 0.0);
            EXPECT_EQ(o.f77.readDoubles(read.data(), n), 1);
            EXPECT_EQ(o.f77.tell(), std::int64_t(cut));
        }
    }
}

TEST(BinaryRecords, VectorReadRefusesRecordsBeyondTheFile) {
    Bytes b;
    // The marker announces 8 million bytes in a file of 12. The size must be checked against the
    // bytes left before the vector grows, or a damaged marker could demand any amount of memory;
    // the capacity below shows that it did not grow.
    b.i32(8 * 1000000).f64(1.0);
    Opened o(b.str(), 8000000);
    std::vector<double> v;
    EXPECT_EQ(o.f77.readDoubles(v, 1000000), 1);
    EXPECT_LT(v.capacity(), 1000u);
}

TEST(BinaryRecords, PrefixReadKeepsTheFirstValues) {
    std::vector<double> values;
    for (int i = 0; i < 20; ++i) values.push_back(i);
    // Both encodings hold 20 values followed by the integer 5; in text the 20 come from a single
    // repeat.
    for (const std::string& bytes : {Bytes().doubleRecord(values).intRecord({5}).str(),
                                     std::string("20*1.5\n5\n")}) {
        Opened o(bytes, 160);
        double kept[16] = {};
        // Stores the first 16 of 20 values and discards the other 4. The buffer has just 16 slots,
        // so the surplus must not be written.
        ASSERT_EQ(o.f77.readDoublesPrefix(kept, 16, 20), 0);
        EXPECT_EQ(kept[15], o.f77.isBinary() ? 15.0 : 1.5);
        int next = 0;
        // Reading 5 here proves that the discarded values were consumed too, along with the
        // closing marker in binary and the rest of the repeat in text.
        ASSERT_EQ(o.f77.readInts(&next, 1), 0);
        EXPECT_EQ(next, 5);
    }
}

}  // namespace

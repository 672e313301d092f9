/*
 * Checks how FLUENTReader indexes the parenthesised sections of case and data files, and how
 * FLUENTWriter uses such an index as a template. Typically a test first puts a file on disk,
 * either from a generated mesh through the writer or as literal text, then reads it and compares
 * section ids, headers and body bytes with known values. Sections are addressed by their position
 * in the index, which findSection looks up from a start position and an id. In the template tests
 * a filled reader is handed to a writer, whose output is loaded back as plain text. A writer is
 * fed, writes its case and is finished with endDat before its file is examined.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "FLUENTWriter.h"
#include "FluentVariableTable.h"
#include "MixedMesh.h"

namespace {

// The mesh is fed before its boundary zones are assigned, and both come before the write. EXPECT
// is used because ASSERT does not compile in a function that returns a value, so a failed write
// still hands back the path. Two calls with the same format ask for the same file name.
std::string writeCase(const TestMesh& m, bool binary) {
    const std::string path = scratchPath(binary ? "b.cas" : "a.cas");
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    assignBoundaryZones(w, m);
    EXPECT_EQ(w.writeCase(path, binary, false), 0);
    EXPECT_EQ(w.endDat(), 0);
    return path;
}

// Repeated ids are kept, so comparing the result checks the order and the number of sections at
// once.
std::vector<int> ids(const FLUENTReader& r) {
    std::vector<int> out;
    for (const FluentSection& s : r.sections()) out.push_back(s.id);
    return out;
}

TEST(ReaderIndex, BinaryCaseSectionsAndBodies) {
    const TestMesh m = makeMixedMesh();
    const std::string path = writeCase(m, true);
    FLUENTReader r;
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(r.read(path.c_str(), 1), 0) << r.errorText();
    testing::internal::GetCapturedStdout();
    // The ids 12, 13 and 10 are the declarations in plain text; the binary sections carry the same
    // ids plus 3000. There are three face sections, and the nodes come last, at position 13 of 14.
    EXPECT_EQ(ids(r), (std::vector<int>{0, 0, 4, 0, 2, 0, 12, 13, 10, 3012, 3013, 3013, 3013, 3010}));
    EXPECT_EQ(r.dimension(), 3);
    EXPECT_TRUE(r.isBinary());
    EXPECT_EQ(r.precision(), 2);
    const int nodes = r.findSection(0, 3010);
    ASSERT_GE(nodes, 0);
    // Header numbers are hexadecimal: the third one, 12, is 18 nodes, which parseHexHeader has to
    // return in c below.
    EXPECT_EQ(r.sectionHeader(nodes), "1 1 12 1 3");
    std::int32_t a, b, c, d;
    EXPECT_EQ(r.parseHexHeader(nodes, &a, &b, &c, &d), 0);
    EXPECT_EQ(c, 18);
    // 18 nodes of 3 coordinates of 8 bytes make 432 bytes. The later byte comparison needs at
    // least the first 32 of them, so a wrong length ends the test here.
    ASSERT_EQ(r.sectionBodyLength(nodes), 18 * 3 * 8);
    std::unique_ptr<char[]> body = r.readSectionBody(nodes);
    ASSERT_NE(body, nullptr);
    // Node 2 is (1, 0, 0): x of the second node as a big-endian double.
    const unsigned char one[8] = {0x3f, 0xf0, 0, 0, 0, 0, 0, 0};
    // One node takes 3 * 8 = 24 bytes, so offset 24 is the x of the second node.
    EXPECT_EQ(std::memcmp(body.get() + 24, one, 8), 0);
    const FluentSection& s = r.sections()[static_cast<std::size_t>(nodes)];
    const std::string text = readFile(path);
    // bodyStart is the offset just after the opening parenthesis and bodyEnd the offset of the
    // closing one, so the body is the half-open range between them. The 31 characters taken at
    // bodyEnd are exactly the trailer.
    EXPECT_EQ(text.substr(static_cast<std::size_t>(s.bodyStart) - 2, 2), "\n(");
    EXPECT_EQ(text.substr(static_cast<std::size_t>(s.bodyEnd), 31), ")\nEnd of Binary Section   3010)");
    // The mixed cell section has a body of one word per cell.
    EXPECT_EQ(r.sectionBodyLength(r.findSection(0, 3012)), 11 * 4);
    // The search begins at the given position itself. Here that is 14, one past the last section,
    // and the answer is -1 as for an id that is absent.
    EXPECT_EQ(r.findSection(nodes + 1, 3010), -1);
    // Section 0 is a comment, whose text is no list of hexadecimal numbers, so parsing reports 1.
    EXPECT_EQ(r.parseHexHeader(0, &a, &b, &c, &d), 1);
}

// Blocks of any size give the bytes of the whole body, in order.
TEST(ReaderIndex, BodiesInBlocksAreTheWholeBodies) {
    const std::string path = writeCase(makeMixedMesh(), true);
    FLUENTReader r;
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(r.read(path.c_str(), 1), 0) << r.errorText();
    testing::internal::GetCapturedStdout();
    for (int i = 0; i < static_cast<int>(r.sections().size()); ++i) {
        std::unique_ptr<char[]> whole = r.readSectionBody(i);
        // The string is built with an explicit length because a binary body holds zero bytes. A
        // section without a body gives a null pointer, which becomes the empty string here.
        const std::string expected = whole ? std::string(whole.get(), static_cast<std::size_t>(r.sectionBodyLength(i))) : "";
        // Size 7 does not divide the word sizes 4 and 8, so blocks cut through numbers: the 432
        // bytes of the nodes would be 61 blocks of 7 and one of 5. The largest size exceeds that
        // whole body.
        for (std::size_t block : {std::size_t(1), std::size_t(7), std::size_t(1) << 20}) {
            std::string got;
            int calls = 0;
            // A section without a body still counts as success: the result is true and the block
            // taker is not called.
            EXPECT_TRUE(r.readSectionBodyBlocks(i, block, [&](const char* data, std::size_t n) {
                EXPECT_LE(n, block);
                got.append(data, n);
                ++calls;
                return true;
            }));
            EXPECT_EQ(got, expected) << "section " << i << " in blocks of " << block;
            if (expected.empty()) {
                EXPECT_EQ(calls, 0) << i;
            }
        }
    }
    // A block taker that stops ends the read with false.
    const int nodes = r.findSection(0, 3010);
    int calls = 0;
    // The taker accepts the first block and declines the second, so exactly two calls are expected
    // and the rest of the body is not delivered.
    EXPECT_FALSE(r.readSectionBodyBlocks(nodes, 8, [&](const char*, std::size_t) { return ++calls < 2; }));
    EXPECT_EQ(calls, 2);
    // A position one past the last section is answered with false.
    EXPECT_FALSE(r.readSectionBodyBlocks(static_cast<int>(r.sections().size()), 8,
                                         [](const char*, std::size_t) { return true; }));
}

TEST(ReaderIndex, AsciiCaseBodiesAreTheSecondGroup) {
    const TestMesh m = makeTetMesh();
    const std::string path = writeCase(m, false);
    FLUENTReader r;
    r.setVerbose(0);
    r.read(path.c_str(), 1);
    EXPECT_FALSE(r.isBinary());
    const int nodes = r.findSection(0, 10);
    ASSERT_GE(nodes, 0);
    // The first section 10 is the declaration, without a body.
    EXPECT_EQ(r.sectionHeader(nodes), "0 1 4 0 3");
    EXPECT_EQ(r.readSectionBody(nodes), nullptr);
    const int body = r.findSection(nodes + 1, 10);
    // The search starts after the declaration, because both sections have id 10 and findSection
    // would otherwise return the first again.
    std::unique_ptr<char[]> text = r.readSectionBody(body);
    ASSERT_NE(text, nullptr);
    // An ASCII body is handed out as terminated text, which strlen relies on. It starts right
    // after the opening parenthesis, so the line break is part of it, and it ends with the
    // exponent of the last coordinate.
    EXPECT_EQ(std::string(text.get()).substr(0, 2), "\n ");
    EXPECT_EQ(std::string(text.get()).substr(std::strlen(text.get()) - 4), "e+00");
    std::vector<std::pair<std::int32_t, int>> list;
    // An empty first list selects by exclusion: what remains are the sections whose id is not in
    // the second list, here the comments, the dimension and the machine configuration.
    r.sectionsByIds({}, {10, 12, 13}, list);
    for (const auto& e : list) EXPECT_TRUE(e.first == 0 || e.first == 2 || e.first == 4);
    EXPECT_EQ(list.size(), 6u);
    list.clear();
    // With a first list given, the selection is by inclusion. The list was cleared before so that
    // the six earlier entries cannot enter the count.
    r.sectionsByIds({13}, {}, list);
    EXPECT_EQ(list.size(), 3u);  // the declaration and the zones 4 and 5
}

TEST(ReaderIndex, MissingFileAndDimensionChecks) {
    FLUENTReader r;
    r.setVerbose(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(r.read("/no/such/file.cas", 0), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open /no/such/file.cas\n");

    FLUENTReader two;
    two.setVerbose(0);
    // Section 2 holds the dimension, and the value 2 makes the read return 1 with the reason in
    // errorText.
    const std::string flat = writeText("flat.cas", "(0 \"x\")\n(2 2)\n");
    EXPECT_EQ(two.read(flat.c_str(), 0), 1);
    EXPECT_NE(two.errorText().find("ERROR:  Unsupported dimension. Only 3D files are supported"), std::string::npos);

    FLUENTReader none;
    none.setVerbose(0);
    // Parentheses inside the quoted comment are still taken as groups: the second group, (b c),
    // becomes the body of the section. The missing dimension is a warning on stderr and 3 is
    // assumed.
    const std::string nodim = writeText("nodim.cas", "(0 \"comment (a) (b c)\")\n");
    testing::internal::CaptureStderr();
    none.read(nodim.c_str(), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning = FLUENT file with no dimensionality section ( 2 ).  Assuming 3D\n");
    EXPECT_EQ(none.dimension(), 3);
    ASSERT_EQ(none.sections().size(), 1u);
    std::unique_ptr<char[]> body = none.readSectionBody(0);
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body.get(), "b c");
}

// Binary bodies whose trailer falls across the trailer search's block border.
class TrailerSplitTest : public ::testing::TestWithParam<int> {};

TEST_P(TrailerSplitTest, FindsTheBodyEnd) {
    const std::string head = "(2 3)\n(3010 (1 1 1 1 3)\n(";
    // The parameter moves the end of the body from 409567 to 409637 bytes, so that the 31
    // characters of the trailer meet the border at different places.
    const std::size_t length = static_cast<std::size_t>(409597 + GetParam());
    // The header declares a single node, yet the length expected below is that of the whole run of
    // x. It thus has to come from finding the trailer, and the section after it shows that
    // indexing resumes at the right byte.
    std::string text = head + std::string(length, 'x') + ")\nEnd of Binary Section   3010)\n(0 \"after\")\n";
    const std::string path = writeText("split.cas", text);
    FLUENTReader r;
    r.setVerbose(0);
    r.read(path.c_str(), 0);
    ASSERT_EQ(ids(r), (std::vector<int>{2, 3010, 0}));
    EXPECT_EQ(r.sectionBodyLength(1), static_cast<std::int32_t>(length));
    EXPECT_EQ(r.sectionHeader(2), "\"after\"");
}

INSTANTIATE_TEST_SUITE_P(Offsets, TrailerSplitTest, ::testing::Values(-30, -24, -20, -12, -5, -1, 0, 3, 40));

TEST(ReaderIndex, TruncatedTrailerEndsTheSearch) {
    const std::string path = writeText("cut.cas", "(2 3)\n(3010 (1 1 1 1 3)\n(abcdef)\nEnd of Bin");
    FLUENTReader r;
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    r.read(path.c_str(), 0);
    // Calling rfind with position 0 tests for a prefix, so the message must be the first output.
    // The section whose trailer is cut off stays in the index.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("ERROR SEARCHING END OF SECTION\n", 0), 0u);
    EXPECT_EQ(ids(r), (std::vector<int>{2, 3010}));
}


// Headers over several lines without a blank line after them end at the
// parenthesis that closes their section, not at the end of the file again
// for every section (file size times section count bytes of headers).
TEST(ReaderIndex, HeaderWithoutBlankLineEndsAtItsClose) {
    std::string text = "(2 3)\n";
    // Each section has its closing parenthesis on a second line, and the line break before it is
    // not part of the header, which is just x.
    for (int k = 0; k < 2000; ++k) text += "(0 x\n)\n";
    const std::string path = writeText("open.cas", text);
    FLUENTReader r;
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    r.read(path.c_str(), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(r.sections().size(), 2001u);
    // The loop starts at 1 to pass over the dimension section. ASSERT stops at the first mismatch
    // instead of reporting up to 2000 of them.
    for (std::size_t i = 1; i < r.sections().size(); ++i) ASSERT_EQ(r.sectionHeader(static_cast<int>(i)), "x") << i;
}
TEST(ReaderIndex, ClosedFileHasNoBodies) {
    const TestMesh m = makeBoxMesh(1, 1, 1, false);
    const std::string path = writeCase(m, true);
    FLUENTReader r;
    r.setVerbose(0);
    r.read(path.c_str(), 0);
    // After the release both ways of reading a body decline, one with null and one with false, and
    // each call prints its own message.
    r.releaseCaseData(true);
    testing::internal::CaptureStdout();
    EXPECT_EQ(r.readSectionBody(r.findSection(0, 3010)), nullptr);
    EXPECT_FALSE(r.readSectionBodyBlocks(r.findSection(0, 3010), 8, [](const char*, std::size_t) { return true; }));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR : Target file has been closed\nERROR : Target file has been closed\n");
}

TEST(ReaderIndex, MissingDataFileIsRefused) {
    FLUENTReader r;
    r.setVerbose(0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(r.openSolution("/no/such/x.dat"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot open /no/such/x.dat\n");
}

}  // namespace

namespace {

TEST(TemplateCopy, CaseHeaderSectionsAreCopiedAndByteOrderFollowsTheTemplate) {
    // Six sections are to be indexed. The second number of section 4 is 0, which stands for
    // little-endian, and the nested lists of 37 and 39 have to stay whole.
    const std::string tmpl = writeText(
        "template.cas",
        "(0 \"written elsewhere\")\n(2 3)\n(4 (60 0 0 1 2 4 4 4 8 4 4))\n(37 (\n(a 1)\n(b 2)\n))\n\n"
        "(39 (3 fluid fluid)(\n(material . air)\n))\n(10 (0 1 4 0 3))\n");
    FLUENTReader reader;
    reader.setVerbose(0);
    reader.read(tmpl.c_str(), 1);
    ASSERT_EQ(reader.sections().size(), 6u);
    const TestMesh m = makeTetMesh();
    // The reader is declared before the writer that gets its address, so it is still alive when
    // the writer is destroyed.
    FLUENTWriter w(&reader);
    w.readTemplateByteOrder();
    EXPECT_EQ(FLUENTWriter::targetBigEndian(), 0);
    feedWriter(w, m);
    const std::string out = scratchPath("fromtemplate.cas");
    testing::internal::CaptureStdout();
    ASSERT_EQ(w.writeCase(out, true, false), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "FLUENTWriter::writeFaces - zoneid 2 bc ???\n");
    ASSERT_EQ(w.endDat(), 0);
    const std::string text = readFile(out);
    // The comparison covers the start of the file up to the grid. The template's own comment and
    // its section 10 do not appear there, and each copied section gets a title comment of the
    // writer.
    EXPECT_EQ(text.rfind("(0 \"Dimensions:\")\n(2 3)\n\n"
                         "(0 \"Machine Config:\")\n(4 (60 0 0 1 2 4 4 4 8 4 4))\n\n"
                         "(0 \"Variables:\")\n(37 (\n(a 1)\n(b 2)\n))\n\n"
                         "(0 \"Thread variables:\")\n(39 (3 fluid fluid) (\n(material . air)\n))\n\n"
                         "(0 \"Grid:\")\n\n",
                         0),
              0u);
    // Little-endian words as the template declares: node 2 has x = 1.
    const std::size_t at = text.find("(3010 (1 1 4 1 3)\n(");
    ASSERT_NE(at, std::string::npos);
    const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xf0, 0x3f};
    // The header searched for has 19 characters including the opening parenthesis, and 24 more
    // bytes skip the first node.
    EXPECT_EQ(std::memcmp(text.data() + at + 19 + 24, one, 8), 0);
}

TEST(TemplateCopy, DataHeaderSectionsAreCopied) {
    fillFluentNameTables();
    const std::string body(8, '\x01');
    const std::string tmpl = writeText(
        "template.dat", "(0 \"x\")\n(4 (60 1 0 1 2 4 4 4 8 4 4))\n(37 (x 1))\n(33 (1 4 4))\n"
                        "(3301 (1 2 3)\n(" + body + ")\nEnd of Binary Section   3301)\n(300 (1 3 1 0 0 1 1)\n(1.0\n))\n");
    FLUENTReader reader;
    reader.setVerbose(0);
    testing::internal::CaptureStderr();  // a data file has no dimension section
    reader.read(tmpl.c_str(), 1);
    testing::internal::GetCapturedStderr();
    const TestMesh m = makeTetMesh();
    FLUENTWriter w(nullptr);
    feedWriter(w, m);
    assignBoundaryZones(w, m);
    const std::string out = scratchPath("fromtemplate.cas");
    ASSERT_EQ(w.writeCase(out, true, false), 0);
    // The data template is set after the case is written and before beginDat, since beginDat and
    // endDat produce the file compared below.
    w.setDatTemplate(&reader);
    ASSERT_EQ(w.beginDat(), 0);
    ASSERT_EQ(w.endDat(), 0);
    const std::string text = readFile(w.dataPath());
    // The whole file is compared, so nothing else may be written: section 300 of the template is
    // absent, and 3301 now comes before 33.
    EXPECT_EQ(text, "(0 \"Machine Config:\")\n(4 (60 1 0 1 2 4 4 4 8 4 4))\n\n(0 \"Variables:\")\n(37 (x 1))\n\n"
                    "(0 \"Residuals:\")\n(3301 (1 2 3)\n(" + body + ")\n\nEnd of Binary Section   3301)\n\n"
                    "(0 \"Grid size:\")\n(33 (1 4 4))\n\n");
}

}  // namespace

namespace {

// Machine configuration of a template case and the section the copy writes:
// eleven integers, missing ones 0, the second the target byte order.
struct MachineConfigCase {
    // Used as the suffix of the test name, so it must be unique and made of letters, digits and
    // underscores.
    const char* name;
    const char* templateHeader;
    const char* written;
};

class TemplateMachineConfig : public testing::TestWithParam<MachineConfigCase> {};

TEST_P(TemplateMachineConfig, ElevenIntegersWithTheTargetByteOrder) {
    const MachineConfigCase& p = GetParam();
    const std::string tmpl = writeText("machine.cas", std::string("(0 \"x\")\n(2 3)\n(4 (") + p.templateHeader + "))\n");
    FLUENTReader reader;
    reader.setVerbose(0);
    reader.read(tmpl.c_str(), 1);
    const TestMesh m = makeTetMesh();
    FLUENTWriter w(&reader);
    feedWriter(w, m);
    const std::string out = scratchPath("machine-out.cas");
    testing::internal::CaptureStdout();
    // This output is ASCII, so the machine configuration has to be written there as well as in
    // binary files.
    ASSERT_EQ(w.writeCase(out, false, false), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(w.endDat(), 0);
    const std::string text = readFile(out);
    // The title and the closing parentheses are part of the search text, so extra or missing
    // integers do not match. For example, 32 1 0 has to come out with eight zeros added.
    const std::string expected = std::string("(0 \"Machine Config:\")\n(4 (") + p.written + "))\n\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text.substr(0, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, TemplateMachineConfig,
    testing::Values(
        MachineConfigCase{"little", "60 0 0 1 2 4 4 4 8 4 4", "60 0 0 1 2 4 4 4 8 4 4"},
        MachineConfigCase{"big_short", "32 1 0", "32 1 0 0 0 0 0 0 0 0 0"},
        // An order of no meaning was read as undeclared: the copy is little-endian and says so.
        MachineConfigCase{"unknown_order", "60 7 0 1 2 4 4 4 8 4 4", "60 0 0 1 2 4 4 4 8 4 4"},
        MachineConfigCase{"wide_numbers",
                          "-1234567890 1 2123456789 2123456788 2123456787 2123456786 2123456785 "
                          "2123456784 2123456783 2123456782 -2123456781",
                          "-1234567890 1 2123456789 2123456788 2123456787 2123456786 2123456785 "
                          "2123456784 2123456783 2123456782 -2123456781"}),
    [](const testing::TestParamInfo<MachineConfigCase>& info) { return std::string(info.param.name); });

}  // namespace

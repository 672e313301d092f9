// Damaged Fluent files: each ends with a failure status, never a crash, an
// out-of-bounds access or a hang (the sanitizer build runs these too).
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "MixedMesh.h"
#include "ReaderTestSupport.h"
#include "elembasis.h"

namespace {

// Reads the text with a reader of its own and returns the status alone. Tests that need the error
// text use the overload that takes a reader and a path.
int readQuietly(const std::string& text, int mode = 0) {
    elemlib_init();
    const std::string path = writeText("damaged.cas", text);
    FLUENTReader r;
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = r.read(path.c_str(), mode);
    // Whatever was read must be safe to hand out.
    int kind, tag, nodes[8];
    // Runs even after a failed read, because a caller may still ask for elements then. The cap
    // keeps a damaged cell declaration with a huge count from making the loop endless in practice.
    for (int i = 0; i < r.elementCount() && i < 100000; ++i) r.getElement(i, &kind, nodes, &tag);
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    return status;
}

// Changes the first occurrence only. A pattern that is not found is reported as a failure, since
// the text would come back undamaged and the test would no longer test its damage.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The fixture is loaded on first use and kept. A function-local static works here because
// damages() asks for it while Google Test registers the parameterized tests, before a test body
// has run.
const std::string& boxText() {
    static const std::string text = readFile(fixturePath("box.cas"));
    return text;
}

const std::string& boxBinary() {
    static const std::string text = recodeBinary(boxText(), 2, true);
    return text;
}

// The name becomes part of the test's name, so keep to letters, digits and underscores.
struct Damage {
    const char* name;
    std::string text;
};

std::vector<Damage> damages() {
    const std::string& a = boxText();
    const std::string& b = boxBinary();
    // Position of the closing text of the 3013 section. Cutting ten characters later leaves "End
    // of Bin".
    const std::size_t trailer = b.find("End of Binary Section   3013");
    // The pattern is 20 characters long, so nodeBody is the first byte of coordinates. Cutting 100
    // bytes further on ends inside the fifth node, at 24 bytes a node; leaving out 48 bytes
    // removes two whole nodes while the header still promises all of them.
    const std::size_t nodeBody = b.find("(3010 (1 1 24 1 3)\n(") + 20;
    // Numbers in the section headers and face rows are hexadecimal: the box declares 24 = 36 nodes
    // and c = 12 cells. A node section up to 25 thus claims a 37th node, and a cell section up to
    // d a 13th cell. The face row "4 5 11 d 1 1 0" holds a node count of 4, the nodes 5, 17, 13
    // and 1, then cell 1 and no cell on the other side; the face entries damage one of these
    // fields. The patterns must match box.cas character for character, blanks included.
    return {
        {"truncated_trailer", b.substr(0, trailer + 10)},
        {"truncated_in_a_body", b.substr(0, nodeBody + 100)},
        {"short_binary_node_body", b.substr(0, nodeBody) + b.substr(nodeBody + 48)},
        {"short_ascii_node_body", replaced(a, "(10 (1 1 24 1 3)", "(10 (1 1 25 1 3)")},
        {"oversized_face", replaced(a, "    4 5 11 d 1 1 0", "    ffffff 5 11 d 1 1 0")},
        {"face_of_five_in_four_slots", replaced(a, "    4 5 11 d 1 1 0", "    5 5 11 d 1 1 0")},
        {"cell_beyond_range", replaced(a, "    4 5 11 d 1 1 0", "    4 5 11 d 1 99 0")},
        {"node_beyond_range", replaced(a, "    4 5 11 d 1 1 0", "    4 5 11 d 99 1 0")},
        {"negative_node", replaced(a, "    4 5 11 d 1 1 0", "    4 5 11 d -1 1 0")},
        {"huge_zone_id", replaced(a, "(13 (a 15 18 4 0)", "(13 (7fffffff 15 18 4 0)")},
        {"face_last_below_first", replaced(a, "(13 (a 15 18 4 0)", "(13 (a 18 15 4 0)")},
        {"node_last_below_first", replaced(a, "(10 (0 1 24 0 3))", "(10 (0 24 1 0 3))")},
        {"face_range_beyond_declaration", replaced(a, "(13 (a 15 18 4 0)", "(13 (a 15 99 4 0)")},
        {"huge_node_declaration", replaced(a, "(10 (0 1 24 0 3))", "(10 (0 1 7ffffff0 0 3))")},
        {"huge_cell_declaration", replaced(a, "(12 (0 1 c 0 0))", "(12 (0 1 fffffff 0 0))")},
        {"cell_section_beyond_declaration", replaced(a, "(12 (1 1 c 1 0)", "(12 (1 1 d 1 0)")},
        {"unbalanced_parentheses", replaced(a, "(13 (a 15 18 4 0)\n(", "(13 (a 15 18 4 0)\n((")},
        {"missing_closing_parentheses", a.substr(0, a.find("(13 (a 15 18 4 0)") + 40)},
        {"face_body_missing", replaced(a, "(13 (b 19 1c 4 0)\n(", "(13 (b 19 1c 4 0)\n")},
        {"bad_node_number", replaced(a, "    6.7962275900e-01 0.0000000000e+00", "    6.79622759x0e-01 0.0000000000e+00")},
        {"boundary_faces_on_both_sides", replaced(replaced(a, "    4 5 11 d 1 1 0", "    4 5 11 d 1 1 1"), "    4 9 15 11 5 4 0", "    4 9 15 11 5 1 1")},
        {"empty_file", ""},
        {"binary_face_body_short", replaced(b, "(3013 (c 1d 34 3 0)\n(", "(3013 (c 1d 99 3 0)\n(")},
    };
}

class DamagedCaseTest : public testing::TestWithParam<Damage> {};

TEST_P(DamagedCaseTest, EndsWithAFailureStatus) { EXPECT_NE(readQuietly(GetParam().text), 0); }

INSTANTIATE_TEST_SUITE_P(Damages, DamagedCaseTest, testing::ValuesIn(damages()),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// Node, cell and face sections share their id range checks; each kind refuses
// in its own words.
TEST(DamagedCase, IdRangesOfEachKindAreRefusedInItsWords) {
    // The sections build on one another: nodes declares and fills ids 1 to 4, cells adds one
    // tetrahedron, and faceBody is a single triangle on cell 1. A row that starts from them gets
    // past the earlier checks and fails on its own section.
    const std::string nodes = "(10 (0 1 4 0 3))\n(10 (1 1 4 1 3)(\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n))\n";
    const std::string cells = nodes + "(12 (0 1 1 0))\n(12 (2 1 1 1 2))\n";
    const std::string faceBody = "(\n1 2 3 1 0\n))\n";
    // A declaration up to ffffff asks for 16777215 ids, far more than these few bytes could hold.
    // "Beyond" rows overlap the declared range in part: nodes 3 to 5 against 1 to 4, cells 1 to 2
    // against 1 to 1, faces 4 to 5 against 1 to 4.
    const struct {
        const char* what;
        std::string sections;
        const char* message;
    } cases[] = {
        {"second node declaration", "(10 (0 1 4 0 3))\n(10 (0 1 4 0 3))\n",
         "ERROR: multiple nodal headers ( #10 header section"},
        {"node declaration beyond the file", "(10 (0 1 ffffff 0 3))\n",
         "ERROR: node declaration ( #10 header section ) with an id range that does not fit the file"},
        {"nodes before their declaration", "(10 (1 1 1 1 3)(\n0 0 0\n))\n(10 (0 1 4 0 3))\n",
         "ERROR: node data section before the node declaration ( #10 header section"},
        {"nodes beyond their declaration", "(10 (0 1 4 0 3))\n(10 (1 3 5 1 3)(\n0 0 0\n))\n",
         "ERROR: node data section outside the declared node range"},
        {"second cell declaration", nodes + "(12 (0 1 1 0))\n(12 (0 1 1 0))\n",
         "ERROR: multiple cell headers ( #12 header section"},
        {"cell declaration beyond the file", nodes + "(12 (0 1 ffffff 0))\n",
         "ERROR: readCells - cell declaration ( #12 header section ) with an id range that does not fit the file"},
        {"cells before their declaration", nodes + "(12 (2 1 1 1 2))\n(12 (0 1 1 0))\n",
         "ERROR: readCells - cell section before the cell declaration ( #12 header section"},
        {"cells beyond their declaration", nodes + "(12 (0 1 1 0))\n(12 (2 1 2 1 2))\n",
         "ERROR: readCells - cell section outside the declared cell range"},
        {"second face declaration", cells + "(13 (0 1 4 0))\n(13 (0 1 4 0))\n",
         "ERROR: readFaces - Error, multiple face headers ( #13 header section"},
        {"face declaration beyond the file", cells + "(13 (0 1 ffffff 0))\n",
         "ERROR: readFaces - face declaration ( #13 header section ) with an id range that does not fit the file"},
        {"faces before their declaration", cells + "(13 (3 1 1 3 3)" + faceBody + "(13 (0 1 4 0))\n",
         "ERROR: readFaces - face section before the face declaration ( #13 header section"},
        {"faces beyond their declaration", cells + "(13 (0 1 4 0))\n(13 (3 4 5 3 3)" + faceBody,
         "ERROR: readFaces - face section outside the declared face range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FLUENTReader r;
        EXPECT_NE(readQuietly(r, writeText("ids.cas", "(2 3)\n" + c.sections), 0), 0);
        // The messages in the table stop before the end of the reader's text, so this looks for a
        // part and not for equality.
        EXPECT_NE(r.errorText().find(c.message), std::string::npos) << r.errorText();
    }
}

// The control for the tests above: if the plain or the recoded box failed to read, a failure
// status from a damaged copy would prove nothing.
TEST(DamagedCase, UntouchedFixturesReadCleanly) {
    EXPECT_EQ(readQuietly(boxText()), 0);
    EXPECT_EQ(readQuietly(boxBinary()), 0);
}

// Truncations at every length and random byte changes of the fixtures, ASCII
// and binary: the reader returns (with whatever status) for each of them.
TEST(DamagedCase, FuzzedFixturesEndCleanly) {
    // The fixed seed gives the same texts on each run, so a failing one can be reproduced.
    std::mt19937 random(20261231);
    std::vector<std::string> seeds = {boxText(), boxBinary(), readFile(fixturePath("wedge.cas")),
                                      recodeBinary(readFile(fixturePath("wedge.cas")), 1, false)};
    int cases = 0;
    for (const std::string& seed : seeds) {
        // The step keeps the cuts to at most 150 per seed: a text of 3000 bytes is cut every 21
        // bytes, 143 times. The first cut gives an empty file.
        for (std::size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 150) {
            readQuietly(seed.substr(0, cut));
            ++cases;
        }
        // Mostly bytes the format itself uses, so that damaged texts get past the first checks,
        // plus two that are not printable ASCII. The sizeof - 1 below leaves out the terminating
        // zero.
        static const char kBytes[] = "()0123456789abcdef \n-\x01\xff";
        for (int n = 0; n < 600; ++n) {
            std::string text = seed;
            // One to four changes, which may fall on the same place or write the byte already
            // there. A text can therefore stay valid, which is why the status is not checked.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int k = 0; k < changes; ++k)
                text[random() % text.size()] = kBytes[random() % (sizeof kBytes - 1)];
            readQuietly(text, static_cast<int>(random() % 6));
            ++cases;
        }
    }
    // The byte changes alone make 4 x 600 = 2400 cases, so this bound also demands more than 100
    // truncations.
    EXPECT_GT(cases, 2500);
}

TEST(DamagedCase, FuzzedDataFilesEndCleanly) {
    std::mt19937 random(31122026);
    elemlib_init();
    // One reader holding the box case serves all the data files, so what a damaged file leaves
    // behind meets the next openSolution().
    FLUENTReader r;
    r.setVerbose(0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(r.read(fixturePath("box.cas").c_str(), 1), 0);
    testing::internal::GetCapturedStdout();
    const std::string seed = readFile(fixturePath("box.dat"));
    static const char kBytes[] = "()0123456789 \n-\x01";
    for (int n = 0; n < 800; ++n) {
        std::string text = n % 4 == 0 ? seed.substr(0, random() % seed.size()) : seed;
        // The bound is drawn again before each pass, so there are one to four changes with small
        // counts more likely. The test for an empty text comes before the body because random() %
        // 0 is undefined, and a cut at 0 does give an empty text.
        for (int k = 0; k < 1 + static_cast<int>(random() % 4) && !text.empty(); ++k)
            text[random() % text.size()] = kBytes[random() % (sizeof kBytes - 1)];
        const std::string path = writeText("damaged.dat", text);
        testing::internal::CaptureStderr();
        r.openSolution(path.c_str(), false);
        testing::internal::GetCapturedStderr();
        // The catalogue names only sections of the file it was read from.
        for (const FluentDataFieldRecord& f : r.dataFields())
            for (std::int32_t i : f.cellSections) ASSERT_LT(static_cast<std::size_t>(i), r.sections().size());
    }
}

}  // namespace

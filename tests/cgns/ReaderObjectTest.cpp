// The CGNS reader object without a file: defaults, accessors and guards.
#include <gtest/gtest.h>

#include "CGNSReader.h"
#include "CgnsTestSupport.h"

using namespace cgns_test;

namespace {

// The accessors must cope with a reader that has no zones at all, so zone numbers 1 and -1 both
// give empty lists instead of an index error.
TEST(ReaderObject, FreshReaderDefaults) {
    CGNSReader reader;
    EXPECT_EQ(reader.fileIndex(), 0);
    EXPECT_EQ(reader.firstZone(), 0);
    EXPECT_EQ(reader.lastZone(), 0);
    EXPECT_EQ(reader.baseIndex(), 1);
    EXPECT_EQ(reader.boundaryFormat, 0);
    EXPECT_EQ(reader.baseData.equationDimension, -1);
    EXPECT_EQ(reader.baseData.dataClass, 0);
    EXPECT_EQ(reader.nodeCount(), 0);
    EXPECT_EQ(reader.coordinates(), nullptr);
    EXPECT_EQ(reader.elementCount(), 0);
    EXPECT_TRUE(reader.boundaryConditions().empty());
    EXPECT_TRUE(reader.zoneSizes().empty());
    EXPECT_TRUE(reader.sectionNames(1).empty());
    EXPECT_TRUE(reader.sectionTypes(1).empty());
    EXPECT_TRUE(reader.sectionTypes(-1).empty());
    EXPECT_EQ(reader.mixedVolumeSectionCount(1), 0);
    EXPECT_EQ(reader.groupName(1), nullptr);
    // Starts at -1 so that the 0 expected below proves that the call wrote the result.
    int count = -1;
    EXPECT_EQ(reader.periodicPairCount(&count), 0);
    EXPECT_EQ(count, 0);
}

TEST(ReaderObject, CloseWithoutFileCallsNothing) {
    CGNSReader reader;
    EXPECT_EQ(reader.close(), 0);
    EXPECT_EQ(reader.fileIndex(), 0);
}

// All three ways to open a file must fail and leave the file index at 0. The path must therefore
// not exist on the machine that runs the test.
TEST(ReaderObject, MissingFileFailsEverywhere) {
    CGNSReader reader;
    EXPECT_NE(reader.readFile("/tmp/any.cgns", false), 0);
    EXPECT_NE(reader.openGrid("/tmp/any.cgns"), 0);
    EXPECT_NE(reader.openSolution("/tmp/any.cgns"), 0);
    EXPECT_FALSE(reader.errorText().empty());
    EXPECT_EQ(reader.fileIndex(), 0);
    EXPECT_EQ(reader.fieldCount(), 0);
    // Room for a CGNS name of 32 characters and its terminator. The text and the -1 below are
    // markers: with no fields, index 0 is already out of range, and the call must return 1 without
    // touching its outputs.
    char name[33] = "untouched";
    int location = -1;
    EXPECT_EQ(reader.nodalFieldName(0, &location, name), 1);
    EXPECT_STREQ(name, "untouched");
    EXPECT_EQ(location, -1);
    std::string key = "k", descriptor = "d";
    EXPECT_EQ(reader.fieldName(0, key, descriptor), 1);
    EXPECT_EQ(key, "k");
    double* values = nullptr;
    EXPECT_EQ(reader.fieldValues(0, &values), 1);
    EXPECT_EQ(values, nullptr);
}

// `result` is the return value of setFormatName, `dialect` the state after it, and `printed` tells
// whether the unknown-name message appears.
struct FormatCase {
    const char* name;
    bool result;
    bool dialect;
    bool printed;
};

class ReaderFormatName : public ::testing::TestWithParam<FormatCase> {};

TEST_P(ReaderFormatName, SelectsOnlyTheExactDialect) {
    const FormatCase& c = GetParam();
    CGNSReader reader;
    // The dialect is switched on first, so a row that expects it to be off shows that the second
    // call cleared it and did not just leave a default.
    reader.setFormatName("TREMALD");
    testing::internal::CaptureStdout();
    EXPECT_EQ(reader.setFormatName(c.name), c.result);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reader.dialect(), c.dialect);
    EXPECT_EQ(out, c.printed ? std::string("Unknown CGNS format name: ") + c.name + "\n" : "");
}

// The names with other case, one letter more or one letter less make sure that the whole name is
// compared, not a prefix.
INSTANTIATE_TEST_SUITE_P(Names, ReaderFormatName,
                         ::testing::Values(FormatCase{"TREMALD", true, true, false},
                                           FormatCase{"", true, false, false},
                                           FormatCase{"tremald", false, false, true},
                                           FormatCase{"TREMALDX", false, false, true},
                                           FormatCase{"TREMAL", false, false, true}));

TEST(ReaderObject, ElementAccessorsGuardTheirIndex) {
    // Takes element records directly, so the accessors can be tested without reading a mesh.
    FakeTemplate reader;
    ElementRecord face;
    face.kind = ELEM_QUAD;
    face.numNodes = 4;
    face.groupIndex = 4;
    face.volumeGroup = -1;
    for (int i = 0; i < 4; ++i) face.nodes[i] = i + 1;
    ElementRecord hexa;
    hexa.kind = ELEM_HEXA;
    hexa.numNodes = 8;
    hexa.volumeGroup = 0;
    ElementRecord cell = hexa;
    cell.volumeGroup = 3;
    reader.setElements({face, hexa, cell});

    int kind = -1, tag = -1;
    int nodes[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    // The indices -1 and 3 lie just outside the three elements. The outputs must keep their -1
    // markers.
    reader.getElement(-1, &kind, nodes, &tag);
    reader.getElement(3, &kind, nodes, &tag);
    EXPECT_EQ(kind, -1);
    EXPECT_EQ(tag, -1);
    EXPECT_EQ(nodes[0], -1);
    reader.getElement(0, &kind, nodes, &tag);
    EXPECT_EQ(kind, ELEM_QUAD);
    // The tag is the stored group index plus one: 4 gives 5.
    EXPECT_EQ(tag, 5);
    EXPECT_EQ(nodes[3], 4);

    EXPECT_EQ(reader.materialIndex(0), 0);   // boundary face, volumeGroup -1
    EXPECT_EQ(reader.materialIndex(1), -1);  // structured-zone hexahedron, volumeGroup 0
    // For the two cells the result is the volume group minus one: 3 gives 2, and 0 gives -1 above.
    // A result of 0 is ambiguous, since the boundary face and the out-of-range indices below give
    // it too.
    EXPECT_EQ(reader.materialIndex(2), 2);
    EXPECT_EQ(reader.materialIndex(3), 0);
    EXPECT_EQ(reader.materialIndex(-1), 0);
    EXPECT_EQ(reader.close(), 0);
    EXPECT_EQ(reader.elementCount(), 1 * 3);  // counts are kept by close
}

}  // namespace

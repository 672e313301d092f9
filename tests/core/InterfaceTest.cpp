// Base defaults of the reader interface and the shared element tables.
#include <gtest/gtest.h>

#include <cstddef>

#include "AbstractReader.h"
#include "ElementKind.h"
#include "Records.h"

namespace {

// A reader that overrides only what the interface requires.
class MinimalReader : public AbstractReader {
public:
    int openGrid(const char*) override { return 0; }
    int close() override { return 0; }
    std::string errorText() override { return messages.joined(); }
    int nodeCount() override { return 0; }
    double* coordinates() override { return nullptr; }
    int elementCount() override { return 0; }
    void elementCountsByKind(int*, int*, int*, int*, int*, int*, int*, int*) override {}
    void getElement(int, int*, int*, int*) override {}
    const char* groupName(int) override { return nullptr; }
    int periodicPairCount(int* count) override {
        *count = 0;
        return 0;
    }
    int periodicPairs(int*, int*) override { return 0; }
    MessageList messages;
};

TEST(AbstractReaderDefaults, SolutionOperationsOfTheBase) {
    // MinimalReader does not override the solution calls below, so going through the base
    // reference runs the interface's own bodies.
    MinimalReader reader;
    AbstractReader& base = reader;
    ::testing::internal::CaptureStdout();
    // Both open defaults report failure with 1 and print one line, in call order. The capture ends
    // before the remaining calls, so output from those is not checked.
    EXPECT_EQ(base.openSolution("x"), 1);
    EXPECT_EQ(base.openCellSolution("x", false), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Dummy1\nDummy2\n");
    EXPECT_EQ(base.fieldCount(), 0);
    // The strings start with known text, so a default that cleared them would show up. It returns
    // 0 and leaves both as they were.
    std::string key = "k", descriptor = "d";
    EXPECT_EQ(base.fieldName(0, key, descriptor), 0);
    EXPECT_EQ(key, "k");
    EXPECT_EQ(descriptor, "d");
    // A real address serves as the marker: status 0 from the base does not mean that the pointer
    // was set.
    double marker = 1.0;
    double* values = &marker;
    EXPECT_EQ(base.fieldValues(0, &values), 0);
    EXPECT_EQ(values, &marker);
    EXPECT_EQ(base.solutionFormat(), "");
    EXPECT_EQ(base.materialIndex(3), 0);
    ASSERT_NE(base.globalValues(), nullptr);
    EXPECT_TRUE(base.globalValues()->empty());
}

TEST(MessageListTest, JoinsWithLineFeedsBetweenEntries) {
    MessageList list;
    EXPECT_EQ(list.joined(), "");
    list.add("first");
    EXPECT_EQ(list.joined(), "first");
    list.add("second");
    EXPECT_EQ(list.joined(), "first\nsecond");
}

// Codes 0 and 4 hold -1 in both tables, while code 9 holds 0 dimensions and 0 nodes. Code 5, for
// example, has dimension 3 and 5 nodes.
TEST(ElementTables, DimensionsAndNodeCountsByCode) {
    const int dimension[10] = {-1, 3, 3, 3, -1, 3, 2, 2, 1, 0};
    const int nodes[10] = {-1, 8, 4, 6, -1, 5, 3, 4, 2, 0};
    for (int code = 0; code < 10; ++code) {
        EXPECT_EQ(elementDimension[code], dimension[code]) << code;
        EXPECT_EQ(elementNodeCount[code], nodes[code]) << code;
    }
    EXPECT_EQ(ELEM_HEXA, 1);
    EXPECT_EQ(ELEM_PYRAMID, 5);
    EXPECT_EQ(ELEM_NODE, 9);
}

// With kind at 0 and numNodes at 1, kind takes a single byte, and tag has to fit into bytes 2 and
// 3 because nodes begins at 4.
TEST(RecordLayout, FieldOrderAndWidthsAreFixed) {
    EXPECT_EQ(offsetof(CellRecord, kind), 0u);
    EXPECT_EQ(offsetof(CellRecord, numNodes), 1u);
    EXPECT_EQ(offsetof(CellRecord, tag), 2u);
    EXPECT_EQ(offsetof(CellRecord, nodes), 4u);
    EXPECT_EQ(offsetof(BoundaryFaceRecord, tag), 2u);
    EXPECT_EQ(offsetof(BoundaryFaceRecord, nodes), 4u);
    // No initializer is given here, so the zeros must come from CellRecord itself.
    CellRecord cell;
    for (int n : cell.nodes) EXPECT_EQ(n, 0);
}

}  // namespace

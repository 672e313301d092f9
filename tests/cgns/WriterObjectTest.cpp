// The writer object, its inputs and the element face tables.
#include <gtest/gtest.h>

#include "CGNSElementTables.h"
#include "CGNSNames.h"
#include "CGNSWriter.h"

namespace {

// Checks the writer's setters and counters, the reference defaults, the naming rules and the face
// numbering in memory, without writing a file. The record helper sets just the kind and the node
// count, enough for counting but not for a mesh that could be written. Face numbering runs as a
// parameterized test in which each row gives a face and the number expected for it. The name
// checks cover the steps that together produce the field names found in written files.
ElementRecord record(ElementKind kind, int nodes) {
    ElementRecord r;
    r.kind = kind;
    r.numNodes = static_cast<std::uint8_t>(nodes);
    return r;
}

TEST(WriterObject, FreshWriterDefaults) {
    CGNSWriter writer;
    EXPECT_EQ(writer.type(), "talven");
    EXPECT_EQ(writer.coordinateSystem(), 1);
    EXPECT_EQ(writer.description(), "written by QVR CGNSWriter");
    EXPECT_EQ(writer.elementCount(), 0);
    EXPECT_EQ(writer.volumeElementCount(), 0);
    EXPECT_TRUE(writer.errors().empty());
}

TEST(WriterObject, SetCellsCountsVolumeRecordsCumulatively) {
    std::vector<ElementRecord> records = {record(ELEM_QUAD, 4), record(ELEM_TRIANGLE, 3),
                                          record(ELEM_QUAD, 4), record(ELEM_HEXA, 8),
                                          record(ELEM_HEXA, 8)};
    CGNSWriter writer;
    writer.setCells(records);
    EXPECT_EQ(writer.elementCount(), 5);
    EXPECT_EQ(writer.volumeElementCount(), 2);
    // A second call replaces the records, so the element count stays 5, but the volume count adds
    // up: 2 + 2 = 4.
    writer.setCells(records);
    EXPECT_EQ(writer.elementCount(), 5);
    EXPECT_EQ(writer.volumeElementCount(), 4);
}

TEST(WriterObject, AddFieldKeepsDuplicateNames) {
    CGNSWriter writer;
    double a[1] = {1}, b[1] = {2};
    EXPECT_EQ(writer.addField("P", a), 0);
    EXPECT_EQ(writer.addField("P", b), 0);
    // The list keeps the names as they were given; a suffix such as _2 shows up in the written
    // file.
    EXPECT_EQ(writer.nodalFieldNames(), (std::vector<std::string>{"P", "P"}));
}

TEST(WriterObject, ReferenceDefaultsInKeyOrder) {
    ReferenceState state;
    setReferenceStateDefaults(state);
    ASSERT_EQ(state.size(), 11u);
    // Values are kept as text, so the comparison is on the exact spelling and not on a number.
    EXPECT_EQ(state.at("MedianVolumicDiamterGlobal"), "32");
    EXPECT_EQ(state.at("LiquidWaterContentGlobal"), "0.0025");
    EXPECT_EQ(state.at("PressureReference"), "101300");
    CGNSWriter writer;
    writer.setReferenceValues(state);
    // Iteration follows the sorted keys, which is also the order of the arrays in the file.
    EXPECT_EQ(writer.referenceValues().begin()->first, "AngleOfAttackReference");
    EXPECT_EQ(writer.referenceValues().rbegin()->first, "WaterDensityReference");
    // defaults replace values but keep added keys
    state["PressureReference"] = "1";
    state["Extra"] = "2";
    setReferenceStateDefaults(state);
    EXPECT_EQ(state.at("PressureReference"), "101300");
    EXPECT_EQ(state.at("Extra"), "2");
}

TEST(WriterObject, BoundaryConditionRecordConstruction) {
    // The index into the flags is the patch id, so {0, 0, 1} holds patch 2 alone.
    BoundaryConditionRecord condition("Wall_2", 20, 2, 2, {0, 0, 1});
    EXPECT_EQ(condition.name, "Wall_2");
    EXPECT_EQ(condition.bcType, 20);
    EXPECT_TRUE(condition.dataSets.empty());
    EXPECT_FALSE(condition.empty);
    EXPECT_TRUE(condition.holdsPatch(2));
    EXPECT_FALSE(condition.holdsPatch(1));
    EXPECT_FALSE(condition.holdsPatch(3));   // beyond the flags
    EXPECT_FALSE(condition.holdsPatch(-1));  // never indexes outside
    EXPECT_FALSE(condition.holdsPatch(1 << 30));
}

struct FaceCase {
    const char* label;
    // A plain int, which lets a row pass a kind that has no face table as a volume parent.
    int parentKind;
    // The number of nodes also selects between triangle and quad matching.
    std::vector<int> face;  // 3 or 4 nodes
    // Counts from 1; 0 means that no face of the parent matches.
    int expected;
};

std::ostream& operator<<(std::ostream& out, const FaceCase& c) { return out << c.label; }

class ParentFace : public ::testing::TestWithParam<FaceCase> {};

// Parent nodes are 10 + position, so a face lists 10 + SIDS corner positions.
TEST_P(ParentFace, NumberFollowsSidsNumbering) {
    const FaceCase& c = GetParam();
    int parent[8];
    for (int i = 0; i < 8; ++i) parent[i] = 10 + i;
    // The filler lies outside the parent nodes 10 to 17, so the unused fourth slot of a triangle
    // cannot match by accident.
    int face[4] = {-5, -5, -5, -5};
    for (std::size_t i = 0; i < c.face.size(); ++i) face[i] = c.face[i];
    // For example, {12, 10, 13, 15} on a prism stands for corners 2, 0, 3, 5, which is face 3.
    EXPECT_EQ(parentFaceNumber(static_cast<int>(c.face.size()), c.parentKind, face, parent), c.expected);
}

// Rotated and reversed faces must give the same number as the listed order. The rows expecting 0
// cover three corners of a pyramid's quad base, four hexa corners that share no face, and a parent
// that is no volume cell.
INSTANTIATE_TEST_SUITE_P(
    Faces, ParentFace,
    ::testing::Values(FaceCase{"prism_base_row_quad", ELEM_PRISM, {10, 11, 14, 13}, 1},
                      FaceCase{"prism_quad_rotated", ELEM_PRISM, {14, 13, 10, 11}, 1},
                      FaceCase{"prism_third_quad", ELEM_PRISM, {12, 10, 13, 15}, 3},
                      FaceCase{"prism_bottom_triangle", ELEM_PRISM, {10, 11, 12}, 4},
                      FaceCase{"prism_top_triangle", ELEM_PRISM, {15, 13, 14}, 5},
                      FaceCase{"hexa_bottom", ELEM_HEXA, {10, 11, 12, 13}, 1},
                      FaceCase{"hexa_top", ELEM_HEXA, {14, 15, 16, 17}, 6},
                      FaceCase{"hexa_side", ELEM_HEXA, {10, 14, 17, 13}, 5},
                      FaceCase{"tetra_face3", ELEM_TETRA, {11, 12, 13}, 3},
                      FaceCase{"tetra_face4", ELEM_TETRA, {13, 10, 12}, 4},
                      FaceCase{"pyramid_base", ELEM_PYRAMID, {13, 12, 11, 10}, 1},
                      FaceCase{"pyramid_side", ELEM_PYRAMID, {13, 10, 14}, 5},
                      FaceCase{"triangle_is_no_quad_face", ELEM_PYRAMID, {10, 11, 12}, 0},
                      FaceCase{"hexa_no_match", ELEM_HEXA, {10, 12, 14, 16}, 0},
                      FaceCase{"face_parent_unsupported", ELEM_QUAD, {10, 11, 12, 13}, 0}),
    [](const ::testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.label); });

TEST(ParentFaceTables, QuadFaceMatchesNeedsAllFourNodes) {
    const int face[4] = {4, 7, 1, 9};
    // The wanted nodes may come in any order; the next call has three of four right and must fail.
    EXPECT_TRUE(quadFaceMatches(1, 4, 7, 9, face));
    EXPECT_FALSE(quadFaceMatches(1, 4, 7, 8, face));
}

TEST(CgnsNames, StorableNamesFollowTheLibraryRules) {
    EXPECT_TRUE(storableName("Wall_2"));
    EXPECT_TRUE(storableName(std::string(32, 'a')));
    // The limit of 32 applies after the blanks are dropped, so these 34 characters still fit.
    EXPECT_TRUE(storableName(std::string(32, 'a') + "  "));  // blanks are dropped
    EXPECT_FALSE(storableName(std::string(33, 'a')));
    EXPECT_FALSE(storableName("a/b"));
    EXPECT_FALSE(storableName(""));
    // Nothing is left once the blanks are dropped, so this counts as an empty name.
    EXPECT_FALSE(storableName("   "));
    for (const char* refused : {".", "..", "a\tb", "line\nend", "caf\xc3\xa9"})
        EXPECT_FALSE(storableName(refused)) << refused;
    EXPECT_TRUE(storableName("a.b"));
    EXPECT_EQ(storedName("  Pressure  "), "Pressure");
    // The closing bracket leaves a blank at the end, which storedName would then strip.
    EXPECT_EQ(cleanFieldName("Density (kg/m^3)"), "Density  kg m 3 ");
    EXPECT_EQ(suffixedName("P", 2), "P_2");
    // The base is cut to make room for the suffix: 29 characters plus the 3 of "_12" give exactly
    // 32.
    EXPECT_EQ(suffixedName(std::string(32, 'a'), 12), std::string(29, 'a') + "_12");
}

}  // namespace

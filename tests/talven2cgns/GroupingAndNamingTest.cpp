// Boundary grouping and field naming, called directly.
#include <gtest/gtest.h>

#include "BoundaryGrouping.h"
#include "FieldNaming.h"

namespace {

// The index of a flag is the patch number it stands for, so the result lists the patches a
// condition holds, in ascending order.
std::vector<int> flaggedPatches(const BoundaryConditionRecord& c) {
    std::vector<int> out;
    for (std::size_t i = 0; i < c.patchFlags.size(); ++i)
        if (c.patchFlags[i] != 0) out.push_back(static_cast<int>(i));
    return out;
}

TEST(TalvenGrouping, OneConditionPerIdTypedByRange) {
    // One id per recognised range, plus 150, which fits none. That one only draws a warning: the
    // call still returns 0 and the id still gets a condition.
    const std::vector<int> ids = {1, 2, 3, 45, 55, 65, 75, 150};
    const std::vector<std::string> names = {"Inlet_1", "Wall_2", "Exit_3", "Symm_45",
                                            "BC_55",   "BC_65",  "BC_75",  "BC_150"};
    std::vector<BoundaryConditionRecord> conditions;
    testing::internal::CaptureStdout();
    ASSERT_EQ(groupTalvenBoundaries(ids, names, conditions), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "...Extracting boundary information from talven files...\n"
              "   Inlet 1000 found.\n   Wall 2000 found.\n   Outlet 3000 found.\n"
              "   Symm 4500 found.\n   Periodic 5500 found.\n   Actuator 6500 found.\n"
              "   Interface 7500 found.\nWARNING: Unsupported BC detected. BC 150\n");
    // In the order of ids. The periodic, interface and unsupported ids 55, 75 and 150 all share
    // type 1, so only the printed text tells them apart.
    const int types[] = {9, 20, 13, 16, 1, 6, 1, 1};
    ASSERT_EQ(conditions.size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(conditions[i].name, names[i]);
        EXPECT_EQ(conditions[i].bcType, types[i]) << ids[i];
        EXPECT_EQ(conditions[i].gridLocation, 2);
        EXPECT_EQ(conditions[i].pointSetType, 2);
        // 9999 flags cover patches 0 to 9998, which is why an id of 9999 already needs a longer
        // table.
        EXPECT_EQ(conditions[i].patchFlags.size(), 9999u);
        EXPECT_EQ(flaggedPatches(conditions[i]), std::vector<int>{ids[i]});
    }
}

// Ids of 9999 and more get flags too: the flags grow to the largest face tag.
TEST(TalvenGrouping, LargeIdsKeepTheirFaces) {
    const std::vector<int> ids = {2, 9999, 65535};
    std::vector<BoundaryConditionRecord> conditions;
    testing::internal::CaptureStdout();
    ASSERT_EQ(groupTalvenBoundaries(ids, {"Wall_2", "BC_9999", "BC_65535"}, conditions), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(conditions.size(), 3u);
    // Every condition gets the length set by the largest tag, 65535 + 1, even the wall whose own
    // id is 2.
    for (const auto& c : conditions) EXPECT_EQ(c.patchFlags.size(), 65536u);
    EXPECT_TRUE(conditions[1].holdsPatch(9999));
    EXPECT_TRUE(conditions[2].holdsPatch(65535));
    EXPECT_FALSE(conditions[0].holdsPatch(9999));
}

// Faces keep 16 bits of their id: ids beyond that are found at their face tag, and
// two ids that share a tag cannot be told apart.
TEST(TalvenGrouping, IdsBeyondSixteenBits) {
    std::vector<BoundaryConditionRecord> conditions;
    testing::internal::CaptureStdout();
    // Reduced to 16 bits, -1 becomes 65535 and 70000 becomes 70000 - 65536 = 4464. The flags sit
    // at those tags, not at the ids.
    ASSERT_EQ(groupTalvenBoundaries({-1, 70000}, {"BC_-1", "BC_70000"}, conditions), 0);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(conditions.size(), 2u);
    EXPECT_TRUE(conditions[0].holdsPatch(65535));
    EXPECT_TRUE(conditions[1].holdsPatch(70000 - 65536));

    conditions.clear();
    testing::internal::CaptureStdout();
    // 65541 - 65536 = 5, so both ids lead to the same face tag and the call has to fail.
    EXPECT_EQ(groupTalvenBoundaries({5, 65541}, {"BC_5", "BC_65541"}, conditions), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Boundary ids 5 and 65541"),
              std::string::npos);
}

// A damaged grid with thousands of distinct large ids is refused before the flag
// tables are allocated; a realistic number of large ids still fits.
TEST(TalvenGrouping, TooManyLargeIdsAreRefused) {
    std::vector<int> ids;
    std::vector<std::string> names;
    // Counts down from 65535 to 60536. Each condition would need 65536 flags, which for 5000
    // conditions makes about 328 million.
    for (int id = 65535; ids.size() < 5000; --id) {
        ids.push_back(id);
        names.push_back("BC_" + std::to_string(id));
    }
    std::vector<BoundaryConditionRecord> conditions;
    testing::internal::CaptureStdout();
    EXPECT_EQ(groupTalvenBoundaries(ids, names, conditions), 1);
    EXPECT_NE(testing::internal::GetCapturedStdout().find(
                  "ERROR: 5000 boundary ids up to face tag 65535 are too many boundary conditions"),
              std::string::npos);
    // The refusal must leave no partial result; the second call below relies on starting with this
    // empty list.
    EXPECT_TRUE(conditions.empty());

    ids.resize(100);
    names.resize(100);
    testing::internal::CaptureStdout();
    EXPECT_EQ(groupTalvenBoundaries(ids, names, conditions), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(conditions.size(), 100u);
}

// Location 3 and point set type 4 differ from the 2 and 2 that the other grouping assigns, so the
// test can tell that they are passed through. The flags start empty and are filled by the
// grouping.
BoundaryConditionRecord templateCondition(const std::string& name, int bcType) {
    return BoundaryConditionRecord(name, bcType, 3, 4, {});
}

TEST(TemplateGrouping, RankWithinKindGivesTheId) {
    // Types 20 and 22 both count as walls, so ranks run per kind and not per type number. Type 8
    // belongs to no known kind: it keeps its place in the result but gets no id.
    const std::vector<BoundaryConditionRecord> tpl = {
        templateCondition("w1", 20), templateCondition("w2", 22), templateCondition("in", 7),
        templateCondition("sym1", 16), templateCondition("sym2", 16), templateCondition("out", 19),
        templateCondition("act", 6), templateCondition("other", 8)};
    testing::internal::CaptureStdout();
    const auto conditions = groupTemplateBoundaries(tpl);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "...Extracting boundary information from CGNS files...\n"
              "   Wall 2001 found.\n   Wall 2002 found.\n   Inlet 1001 found.\n"
              "   Symm 4100 found.\n   Symm 4200 found.\n   Outlet 3001 found.\n"
              "   Actuator 6001 found.\n");
    // The flag lies one rank step below the printed id. Walls, inlets, outlets and actuators step
    // by 1, so Wall 2001 sets flag 2000; symmetry planes step by 100, so Symm 4200 sets flag 4100.
    const std::vector<std::vector<int>> flags = {{2000}, {2001}, {1000}, {4000},
                                                 {4100}, {3000}, {6000}, {}};
    ASSERT_EQ(conditions.size(), tpl.size());
    for (std::size_t i = 0; i < tpl.size(); ++i) {
        EXPECT_EQ(conditions[i].name, tpl[i].name);
        EXPECT_EQ(conditions[i].bcType, tpl[i].bcType);
        EXPECT_EQ(conditions[i].gridLocation, 3);
        EXPECT_EQ(conditions[i].pointSetType, 4);
        EXPECT_EQ(flaggedPatches(conditions[i]), flags[i]) << tpl[i].name;
    }
}

TEST(TemplateGrouping, ManySymmetryPlanesStayInsideTheFlags) {
    std::vector<BoundaryConditionRecord> tpl;
    // With a step of 100, the plane at index 60 already needs flag 4000 + 6000 = 10000, past the
    // usual 9999. The last one, at index 69, needs flag 10900.
    for (int i = 0; i < 70; ++i) tpl.push_back(templateCondition("s" + std::to_string(i), 16));
    testing::internal::CaptureStdout();
    const auto conditions = groupTemplateBoundaries(tpl);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(conditions.size(), 70u);
    EXPECT_TRUE(conditions[69].holdsPatch(4000 + 100 * 69));
    // The table grows for all conditions alike, not just for those with high ranks.
    EXPECT_EQ(conditions[0].patchFlags.size(), conditions[69].patchFlags.size());
}

struct NamingCase {
    const char* key;
    const char* descriptor;
    bool standard;
    const char* name;
};

// GoogleTest finds this overload by argument type and uses it to show a failing case as readable
// text instead of raw bytes.
void PrintTo(const NamingCase& c, std::ostream* os) {
    *os << c.key << "/" << c.descriptor << (c.standard ? "/standard" : "");
}

class FieldNames : public ::testing::TestWithParam<NamingCase> {};

TEST_P(FieldNames, Named) {
    const NamingCase& c = GetParam();
    EXPECT_EQ(talvenFieldName(c.key, c.descriptor, c.standard), c.name);
}

// Without standard naming the descriptor is used, or the key if it is empty. With it the key alone
// decides: matching is case-sensitive, and unknown keys stay as they are. NCND and NCCF give VOID,
// as does a descriptor that already says so.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldNames,
    ::testing::Values(NamingCase{"PRES", "Pressure (Pa)", false, "Pressure (Pa)"},
                      NamingCase{"PRES", "", false, "PRES"},
                      NamingCase{"PRES", "Pressure (Pa)", true, "Pressure"},
                      NamingCase{"KAY", "nu", true, "TurbulentSANuTilde"},
                      NamingCase{"VISL", "x", true, "ViscosityEddy"},
                      NamingCase{"VIST", "x", true, "TurbulentEnergyKinetic"},
                      NamingCase{"GRES", "x", true, "HeatFluxGresho"},
                      NamingCase{"pres", "x", true, "pres"},
                      NamingCase{"ABCD", "Something", true, "ABCD"},
                      NamingCase{"NCND", "Nodes", false, "VOID"},
                      NamingCase{"NCCF", "x", true, "VOID"},
                      NamingCase{"VOID", "", false, "VOID"},
                      NamingCase{"XVEL", "VOID", false, "VOID"}));

}  // namespace

/*
 * Checks the lookup between Fluent variable names and ids in both directions. The tables are
 * shared by the whole process and are filled before each lookup, either directly or by
 * constructing a FLUENTReader. Asking for the name of a user id also adds that name to the table,
 * so the order of calls matters, even between tests.
 */
#include <gtest/gtest.h>

#include "FLUENTReader.h"
#include "FluentVariableTable.h"

namespace {

struct ByName {
    const char* name;
    int id;
};

class VariableIdTest : public ::testing::TestWithParam<ByName> {
protected:
    void SetUp() override { fillFluentNameTables(); }
};

TEST_P(VariableIdTest, LooksUpNameExactly) {
    EXPECT_EQ(getFluentVariableId(GetParam().name), GetParam().id);
}

// An unknown name gives -1, not 0, because 0 is the id of the entry called NULL. Case counts, and
// a longer name such as WALL_SHEARX doesn't match WALL_SHEAR.
INSTANTIATE_TEST_SUITE_P(Names, VariableIdTest,
                         ::testing::Values(ByName{"PRESSURE", 1}, ByName{"pressure", -1},
                                           ByName{"X_VELOCITY", 111}, ByName{"NUT", 500},
                                           ByName{"UFLA_DEN", 8552}, ByName{"WALL_SHEARX", -1},
                                           ByName{"WALL_SHEAR", 19}, ByName{"NULL", 0},
                                           ByName{"BOUNDARY_HEAT_FLUX_MEAN", 687},
                                           ByName{"ORIGINAL_WALL_VELOCITY", 8553}, ByName{"", -1}));

struct ById {
    int id;
    const char* name;
};

class VariableNameTest : public ::testing::TestWithParam<ById> {
protected:
    void SetUp() override { fillFluentNameTables(); }
};

TEST_P(VariableNameTest, NamesIdOrUserVariable) {
    EXPECT_EQ(getFluentVariableName(GetParam().id), GetParam().name);
}

// User names are the id less 1000: 1012 gives USER_12 and 8551 gives USER_7551. The next id, 8552,
// already belongs to UFLA_DEN. Ids with no name, negative ones included, give an empty string.
INSTANTIATE_TEST_SUITE_P(Ids, VariableNameTest,
                         ::testing::Values(ById{1, "PRESSURE"}, ById{70, "VFLUX"}, ById{71, ""},
                                           ById{999, ""}, ById{-5, ""}, ById{195, "DP_TMFR"},
                                           ById{1000, "USER_0"}, ById{1012, "USER_12"},
                                           ById{8551, "USER_7551"}));

// The first lookup gives -1 only while nothing in the process has asked for id 1345, so other
// tests must leave that id alone.
TEST(VariableTable, UserNameIsEnteredBothWaysWhenFirstSeen) {
    fillFluentNameTables();
    EXPECT_EQ(getFluentVariableId("USER_345"), -1);
    EXPECT_EQ(getFluentVariableName(1345), "USER_345");
    EXPECT_EQ(getFluentVariableId("USER_345"), 1345);
    // Refilling keeps user names and the fixed rows.
    fillFluentNameTables();
    EXPECT_EQ(getFluentVariableId("USER_345"), 1345);
    EXPECT_EQ(getFluentVariableId("DENSITY"), 101);
}

TEST(VariableTable, ReaderConstructionFillsTheTable) {
    FLUENTReader reader;
    EXPECT_EQ(getFluentVariableId("TEMPERATURE"), 3);
    EXPECT_EQ(getFluentVariableName(113), "Z_VELOCITY");
}

}  // namespace

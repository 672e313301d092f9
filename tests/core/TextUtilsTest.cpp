/*
 * Pins down trim, intToString and replaceString by exact results. The trim and replace tables turn
 * each row into a test of its own, so one bad row fails alone, while the intToString checks share
 * a single test.
 */
#include <gtest/gtest.h>

#include "TextUtils.h"

namespace {

struct TrimCase {
    const char* text;
    const char* expected;
};
class TrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimTest, RemovesOuterBlanksTabsAndLineEnds) {
    EXPECT_EQ(trim(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, TrimTest,
                         ::testing::Values(TrimCase{"\tab\r\n", "ab"}, TrimCase{"   ", ""}, TrimCase{"", ""},
                                           TrimCase{" a b ", "a b"}, TrimCase{"x", "x"},
                                           TrimCase{"\n\r\t Pressure  ", "Pressure"}));

TEST(IntToString, DecimalFormWithoutPadding) {
    EXPECT_EQ(intToString(0), "0");
    EXPECT_EQ(intToString(42), "42");
    EXPECT_EQ(intToString(-7), "-7");
    // The smallest int is spelled as a subtraction because 2147483648 does not fit an int, so a
    // plain -2147483648 would negate a wider type.
    EXPECT_EQ(intToString(-2147483647 - 1), "-2147483648");
}

struct ReplaceCase {
    const char* text;
    const char* search;
    const char* replacement;
    bool all;
    const char* expected;
};
class ReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

// For "aaa" with "a" to "aa", each of the three original letters is replaced once, giving six;
// searching the inserted text again would never finish.
TEST_P(ReplaceTest, ReplacesLeftToRightWithoutRescanningInsertedText) {
    const ReplaceCase& c = GetParam();
    EXPECT_EQ(replaceString(c.text, c.search, c.replacement, c.all), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReplaceTest,
    ::testing::Values(ReplaceCase{"a-b-c", "-", "--", true, "a--b--c"},
                      ReplaceCase{"a-b-c", "-", "--", false, "a--b-c"},
                      ReplaceCase{"aaa", "a", "aa", true, "aaaaaa"},
                      ReplaceCase{"abc", "x", "y", true, "abc"},
                      ReplaceCase{"abab", "ab", "", true, ""},
                      // An empty search text changes nothing (and must not loop).
                      ReplaceCase{"abc", "", "x", true, "abc"},
                      ReplaceCase{"abc", "", "x", false, "abc"}));

}  // namespace

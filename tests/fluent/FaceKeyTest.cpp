/*
 * Checks that face keys store their ids in ascending order and compare by count before ids.
 * Equality, ordering and hash must all ignore a triangle's fourth slot, or ordered and hashed
 * containers would miss equal keys.
 */
#include <gtest/gtest.h>

#include <map>
#include <unordered_set>

#include "FaceKey.h"

namespace {

TEST(FaceKey, BuildersSortIds) {
    const FaceKey q = makeFaceKey4(7, 3, 9, 1);
    EXPECT_EQ(q.count, 4);
    EXPECT_EQ(q.ids[0], 1);
    EXPECT_EQ(q.ids[1], 3);
    EXPECT_EQ(q.ids[2], 7);
    EXPECT_EQ(q.ids[3], 9);
    const FaceKey t = makeFaceKey3(5, 5, 2);
    EXPECT_EQ(t.count, 3);
    EXPECT_EQ(t.ids[0], 2);
    EXPECT_EQ(t.ids[1], 5);
    EXPECT_EQ(t.ids[2], 5);
    EXPECT_EQ(t.ids[3], 0);
}

TEST(FaceKey, OrderByCountThenIdsAndTriangleIgnoresFourthId) {
    FaceKey t = makeFaceKey3(1, 2, 3);
    FaceKey shifted = t;
    shifted.ids[3] = 1;  // a triangle key after a shift of its ids
    EXPECT_TRUE(t == shifted);
    EXPECT_FALSE(t < shifted);
    EXPECT_FALSE(shifted < t);
    EXPECT_EQ(FaceKeyHash()(t), FaceKeyHash()(shifted));
    EXPECT_TRUE(makeFaceKey3(9, 8, 7) < makeFaceKey4(1, 2, 3, 4));
    EXPECT_TRUE(makeFaceKey4(1, 2, 3, 4) < makeFaceKey4(1, 2, 3, 5));
    EXPECT_TRUE(makeFaceKey3(1, 2, 4) < makeFaceKey3(1, 3, 3));

    std::map<FaceKey, int> ordered{{t, 1}};
    EXPECT_EQ(ordered.count(shifted), 1u);
    std::unordered_set<FaceKey, FaceKeyHash> hashed{t};
    EXPECT_EQ(hashed.count(shifted), 1u);
    // Sorting turns these ids into 0, 1, 2, 3, and the count of 4 alone already separates the key
    // from any triangle.
    EXPECT_EQ(hashed.count(makeFaceKey4(1, 2, 3, 0)), 0u);
}

}  // namespace

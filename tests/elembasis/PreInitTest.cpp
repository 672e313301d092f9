// The library before its set-up, and set-up run more than once.
#include "elembasis.h"

#include <gtest/gtest.h>

namespace {

const double kCube[24] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
const int kNodes[8] = {1, 2, 3, 4, 5, 6, 7, 8};

TEST(BeforeSetup, ElemvolGivesEmptyResultThenSetupWorksRepeatedly) {
    // Nothing here may call elemlib_init before this point.
    const ElemTables& tb = elemlib_tables();
    for (int t = 0; t < ELEMLIB_NTYPES; ++t) EXPECT_EQ(tb.npvol[t], 0);
    double detmin = -1, vol = -1;
    elemvol(kCube, 8, kNodes, 1, 8, detmin, vol);
    EXPECT_EQ(detmin, 1.0);
    EXPECT_EQ(vol, 0.0);

    testing::internal::CaptureStdout();
    elemlib_init();
    elemlib_init();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    elemvol(kCube, 8, kNodes, 1, 8, detmin, vol);
    EXPECT_NEAR(vol, 1.0, 1e-15);
    EXPECT_EQ(detmin, 0.125);
    EXPECT_EQ(tb.npvol[4], 6);
}

}  // namespace

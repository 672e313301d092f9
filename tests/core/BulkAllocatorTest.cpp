// Large arrays: aligned for huge pages, usable whole, and given back to the
// system when freed (a freed array must not keep counting towards the peak).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>

#include "BulkAllocator.h"

namespace {

// Resident pages of this process.
long residentPages() {
    long size = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return -1;
    const int got = std::fscanf(f, "%ld %ld", &size, &resident);
    std::fclose(f);
    return got == 2 ? resident : -1;
}

// A larger block and then a smaller one, each filled and freed: a freed block
// leaves no resident pages behind.
TEST(BulkAllocator, LargeBlocksAreAlignedWritableAndReturnedWhenFreed) {
    // The threads that touch the pages keep their stacks: started before measuring,
    // so that only the blocks count (with many cores the stacks outweigh a tenth).
    {
        UninitVector<double> warm((std::size_t(4) << 20) / sizeof(double));
        touchPages(warm.data(), warm.size());
    }
    for (const std::size_t mib : {30, 20}) {
        const std::size_t count = (mib << 20) / sizeof(double) + 3;
        const long pages = long((count * sizeof(double)) / std::size_t(sysconf(_SC_PAGESIZE)));
        const long before = residentPages();
        ASSERT_GE(before, 0);
        {
            UninitVector<double> values(count);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(values.data()) % BulkAllocator<double>::kAlign, 0u);
            touchPages(values.data(), values.size());
            for (std::size_t i = 0; i < count; ++i) values[i] = double(i);
            EXPECT_EQ(values.front(), 0.0);
            EXPECT_EQ(values.back(), double(count - 1));
            EXPECT_GE(residentPages() - before, pages * 9 / 10);
        }
        // Freed: at most a tenth of the block may still be resident.
        EXPECT_LE(residentPages() - before, pages / 10) << mib << " MiB";
    }
}

TEST(BulkAllocator, SmallBlocksAndGrowthKeepTheirValues) {
    BulkVector<int> values;
    for (int i = 0; i < (3 << 20); ++i) values.push_back(i);  // grows through the small and the large sizes
    for (int i = 0; i < (3 << 20); i += 4099) ASSERT_EQ(values[std::size_t(i)], i);
    std::vector<int, BulkAllocator<int>>().swap(values);
    EXPECT_TRUE(values.empty());
}

}  // namespace

#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

// Node ids of a face sorted ascending (fourth id 0 for a triangle) plus the
// node count. Ordering: count, ids one to three, then the fourth id only for
// quadrilaterals, so a triangle key matches whatever its fourth slot holds.
struct FaceKey {
    std::int32_t ids[4] = {0, 0, 0, 0};
    std::int32_t count = 0;
};

// Sorts three or four ids ascending with branch-free compare-exchange networks
// (inline: face matching sorts the ids of every face slot).
inline void sortFaceIds(std::int32_t* ids, int n) {
    const auto exchange = [](std::int32_t& a, std::int32_t& b) {
        const std::int32_t lo = std::min(a, b), hi = std::max(a, b);
        a = lo;
        b = hi;
    };
    if (n == 3) {
        exchange(ids[0], ids[1]);
        exchange(ids[1], ids[2]);
        exchange(ids[0], ids[1]);
        return;
    }
    exchange(ids[0], ids[1]);
    exchange(ids[2], ids[3]);
    exchange(ids[0], ids[2]);
    exchange(ids[1], ids[3]);
    exchange(ids[1], ids[2]);
}

FaceKey makeFaceKey3(std::int32_t a, std::int32_t b, std::int32_t c);
FaceKey makeFaceKey4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

bool operator<(const FaceKey& l, const FaceKey& r);
bool operator==(const FaceKey& l, const FaceKey& r);
inline bool operator!=(const FaceKey& l, const FaceKey& r) { return !(l == r); }

// Hash consistent with operator== (ignores the fourth id of triangles).
struct FaceKeyHash {
    std::size_t operator()(const FaceKey& k) const;
};

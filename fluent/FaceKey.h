#pragma once
#include <cstddef>
#include <cstdint>

// Node ids of a face sorted ascending (fourth id 0 for a triangle) plus the
// node count. Ordering: count, ids one to three, then the fourth id only for
// quadrilaterals, so a triangle key matches whatever its fourth slot holds.
struct FaceKey {
    std::int32_t ids[4] = {0, 0, 0, 0};
    std::int32_t count = 0;
};

FaceKey makeFaceKey3(std::int32_t a, std::int32_t b, std::int32_t c);
FaceKey makeFaceKey4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d);

bool operator<(const FaceKey& l, const FaceKey& r);
bool operator==(const FaceKey& l, const FaceKey& r);
inline bool operator!=(const FaceKey& l, const FaceKey& r) { return !(l == r); }

// Hash consistent with operator== (ignores the fourth id of triangles).
struct FaceKeyHash {
    std::size_t operator()(const FaceKey& k) const;
};

/*
 * Builds face keys whose sorted ids make the same nodes compare equal in any order, and compares
 * and hashes them by the slots that count.
 */
#include "FaceKey.h"

FaceKey makeFaceKey3(std::int32_t a, std::int32_t b, std::int32_t c) {
    FaceKey k;
    k.ids[0] = a;
    k.ids[1] = b;
    k.ids[2] = c;
    // Ids 7, 2, 5 give the key 2, 5, 7 with 0 in the fourth slot.
    sortFaceIds(k.ids, 3);
    k.ids[3] = 0;
    k.count = 3;
    return k;
}

FaceKey makeFaceKey4(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    FaceKey k;
    k.ids[0] = a;
    k.ids[1] = b;
    k.ids[2] = c;
    k.ids[3] = d;
    sortFaceIds(k.ids, 4);
    k.count = 4;
    return k;
}

bool operator<(const FaceKey& l, const FaceKey& r) {
    if (l.count != r.count) return l.count < r.count;
    for (int i = 0; i < 3; ++i)
        if (l.ids[i] != r.ids[i]) return l.ids[i] < r.ids[i];
    if (l.count == 3) return false;
    return l.ids[3] < r.ids[3];
}

bool operator==(const FaceKey& l, const FaceKey& r) {
    if (l.count != r.count) return false;
    if (l.ids[0] != r.ids[0] || l.ids[1] != r.ids[1] || l.ids[2] != r.ids[2]) return false;
    return l.count == 3 || l.ids[3] == r.ids[3];
}

std::size_t FaceKeyHash::operator()(const FaceKey& k) const {
    std::uint64_t h = static_cast<std::uint32_t>(k.count);
    const int n = k.count == 3 ? 3 : 4;
    for (int i = 0; i < n; ++i) {
        // The mix depends on the order of the ids, which works because the keys are sorted when
        // made.
        h ^= static_cast<std::uint32_t>(k.ids[i]) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
    return static_cast<std::size_t>(h);
}

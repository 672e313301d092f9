#pragma once
#include <cstdint>

// Bounds on what a Fluent file can declare: every record needs some bytes of
// the file, so a declared count larger than the file could hold is refused
// before anything is allocated for it.
namespace fluent_limits {

// Smallest encodings: a node "0 0 0" line, a face "1 2 3 1 0" line, a cell
// has at least four faces and each face serves at most two cells.
constexpr std::int64_t kMinNodeBytes = 6;
constexpr std::int64_t kMinFaceBytes = 10;
constexpr std::int64_t kMinCellBytes = 20;
// Zone ids become 16-bit boundary tags of the readers.
constexpr std::int64_t kMaxZoneId = 65535;
// Node ids of one face (polygons included).
constexpr int kMaxFaceNodes = 64;

inline std::int64_t rangeCount(std::int64_t first, std::int64_t last) { return last - first + 1; }

inline bool countFits(std::int64_t count, std::int64_t fileSize, std::int64_t minBytes) {
    return count >= 1 && count <= 0x7fffffff && count <= fileSize / minBytes;
}

}  // namespace fluent_limits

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

// Node, cell and face sections declare their whole id range once (zone 0);
// every other section of the kind must follow and lie inside it. Texts of a
// kind's refusals and the smallest encoding of one of its records.
struct IdRangeTexts {
    const char* repeated;  // a second declaration
    const char* misfit;    // a declaration the file cannot hold
    const char* early;     // a section before the declaration
    const char* outside;   // a section beyond the declared range
    std::int64_t minBytes;
};

// The refusal of a declaration of first to last, or null.
inline const char* declarationProblem(const IdRangeTexts& t, bool declared, std::int64_t first,
                                      std::int64_t last, std::int64_t fileSize) {
    if (declared) return t.repeated;
    if (first < 0 || !countFits(rangeCount(first, last), fileSize, t.minBytes)) return t.misfit;
    return nullptr;
}

// The refusal of a section of first to last against the declaration, or null.
inline const char* sectionRangeProblem(const IdRangeTexts& t, bool declared, std::int64_t first,
                                       std::int64_t last, std::int64_t declaredFirst,
                                       std::int64_t declaredCount) {
    if (!declared) return t.early;
    if (first < declaredFirst || last < first || last - declaredFirst >= declaredCount) return t.outside;
    return nullptr;
}

}  // namespace fluent_limits

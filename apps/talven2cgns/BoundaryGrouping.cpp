/*
 * Turns either TALVEN boundary ids or the conditions of a template into condition records. Each
 * record holds a dense array of flags indexed by patch id, with at most one flag set. Both
 * groupings first work out every patch id and only then build records, because the array length
 * depends on the largest id and is the same for all records of a call. Record order follows input
 * order.
 */
#include "BoundaryGrouping.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

namespace {

// Grid location and point set type given to each record made from a TALVEN id; template records
// keep their own.
constexpr int kVertex = 2;
constexpr int kPointList = 2;
// Periodic, interface and unknown ids have no BC type of their own.
constexpr int kBCTypeUserDefined = 1;

struct TalvenRange {
    int low, high;  // scaled id in [low, high)
    const char* label;
    int bcType;
};

// The ranges don't overlap, so at most one matches a scaled id. Ids below 1000 or from 8000 on
// match none.
const TalvenRange kTalvenRanges[] = {
    {1000, 2000, "Inlet", 9},     {2000, 3000, "Wall", 20},
    {3000, 4000, "Outlet", 13},   {4000, 5000, "Symm", 16},
    {5000, 6000, "Periodic", kBCTypeUserDefined},
    {6000, 7000, "Actuator", 6},  {7000, 8000, "Interface", kBCTypeUserDefined},
};

// Template BC types and the TALVEN ids their conditions collect.
struct TemplateKind {
    std::vector<int> bcTypes;
    const char* label;
    int firstId;
    int step;
};

// Each BC type appears under one kind only, so the order of the rows doesn't affect the result.
// Symmetry ids lie 100 apart: the third symmetry condition gets 4200, while the third wall gets
// 2002.
const TemplateKind kTemplateKinds[] = {
    {{7, 9, 10, 11, 18}, "Inlet", 1000, 1},
    {{20, 21, 22, 23, 24}, "Wall", 2000, 1},
    {{13, 14, 15, 19}, "Outlet", 3000, 1},
    {{16}, "Symm", 4000, 100},
    {{6}, "Actuator", 6000, 1},
};

// Brings short ids up to the thousands that the ranges use: 2 becomes 2000, 25 becomes 2500, and
// 2005 stays as it is.
int scaledId(int id) {
    if (id < 10) return 1000 * id;
    if (id < 100) return 100 * id;
    return id;
}

// Limit on the flags of all records together. With tags up to 65535 a record takes 262144 bytes,
// so 4096 ids just fit.
constexpr std::uint64_t kMaxFlagBytes = std::uint64_t(1) << 30;

// Starting one below the minimum makes an empty list, or one with only -1 entries, give exactly
// kMinimumPatchFlags. A largest id of 12000 gives 12001 flags, so that index 12000 exists.
std::size_t flagCount(const std::vector<int>& patchIds) {
    int largest = kMinimumPatchFlags - 1;
    for (int p : patchIds) largest = std::max(largest, p);
    return static_cast<std::size_t>(largest) + 1;
}

}  // namespace

// Keeps the low 16 bits, so 70000 becomes 4464 and ids up to 65535 stay unchanged.
int talvenPatchId(int boundaryId) {
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(boundaryId));
}

int groupTalvenBoundaries(const std::vector<int>& ids, const std::vector<std::string>& names,
                          std::vector<BoundaryConditionRecord>& conditions) {
    std::printf("...Extracting boundary information from talven files...\n");
    std::vector<int> patchIds;
    std::map<int, int> idOfPatch;
    for (int id : ids) {
        const int patch = talvenPatchId(id);
        // Emplace leaves an existing entry alone, so on a clash it->second is still the earlier id
        // for the message. For example, 4464 and 70000 clash.
        auto [it, fresh] = idOfPatch.emplace(patch, id);
        if (!fresh) {
            std::printf("ERROR: Boundary ids %d and %d share the face tag %d\n", it->second, id,
                        patch);
            return 1;
        }
        patchIds.push_back(patch);
    }
    const std::size_t flags = flagCount(patchIds);
    // Every condition holds a dense flag per face tag: thousands of distinct large
    // ids in a damaged grid would ask for gigabytes.
    const std::uint64_t flagBytes = std::uint64_t(ids.size()) * flags * sizeof(std::int32_t);
    // Checked before the first record is built, so both error returns leave conditions untouched.
    if (flagBytes > kMaxFlagBytes) {
        std::printf("ERROR: %zu boundary ids up to face tag %zu are too many boundary conditions\n",
                    ids.size(), flags - 1);
        return 1;
    }

    for (std::size_t i = 0; i < ids.size(); ++i) {
        const int u = scaledId(ids[i]);
        int bcType = kBCTypeUserDefined;
        const TalvenRange* range = nullptr;
        for (const TalvenRange& r : kTalvenRanges)
            if (u >= r.low && u < r.high) range = &r;
        if (range) {
            std::printf("   %s %d found.\n", range->label, u);
            bcType = range->bcType;
        } else {
            // An unknown id is no error: its record is still added, as user defined.
            std::printf("WARNING: Unsupported BC detected. BC %d\n", u);
        }
        std::vector<std::int32_t> patchFlags(flags, 0);
        patchFlags[static_cast<std::size_t>(patchIds[i])] = 1;
        conditions.emplace_back(names[i], bcType, kVertex, kPointList, std::move(patchFlags));
    }
    return 0;
}

std::vector<BoundaryConditionRecord> groupTemplateBoundaries(
    const std::vector<BoundaryConditionRecord>& templateConditions) {
    std::printf("...Extracting boundary information from CGNS files...\n");
    constexpr int kNone = -1;
    int counters[std::size(kTemplateKinds)] = {};
    std::vector<int> patchIds;
    for (const BoundaryConditionRecord& c : templateConditions) {
        int patch = kNone;
        // Ends at the first matching kind; each kind counts its own conditions from zero.
        for (std::size_t k = 0; k < std::size(kTemplateKinds) && patch == kNone; ++k) {
            const TemplateKind& kind = kTemplateKinds[k];
            if (std::find(kind.bcTypes.begin(), kind.bcTypes.end(), c.bcType) ==
                kind.bcTypes.end())
                continue;
            patch = kind.firstId + kind.step * counters[k];
            ++counters[k];
            std::printf("   %s %d found.\n", kind.label, kind.firstId + kind.step * counters[k]);
        }
        patchIds.push_back(patch);
    }
    const std::size_t flags = flagCount(patchIds);

    std::vector<BoundaryConditionRecord> conditions;
    for (std::size_t i = 0; i < templateConditions.size(); ++i) {
        const BoundaryConditionRecord& c = templateConditions[i];
        std::vector<std::int32_t> patchFlags(flags, 0);
        // A condition of no listed kind stays in the result with all flags zero, which keeps the
        // template's order and count.
        if (patchIds[i] != kNone) patchFlags[static_cast<std::size_t>(patchIds[i])] = 1;
        conditions.emplace_back(c.name, c.bcType, c.gridLocation, c.pointSetType,
                                std::move(patchFlags));
    }
    return conditions;
}

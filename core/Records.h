#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ElementKind.h"

// One volume cell as the TALVEN reader stores it. Drivers read arrays of these
// directly, so the field order and widths are fixed.
struct CellRecord {
    std::uint8_t kind = 0;
    std::uint8_t numNodes = 0;
    std::uint16_t tag = 0;
    std::int32_t nodes[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // 0-based; unused slots stay 0
};

// One boundary face: the tag is the TALVEN boundary id (or a Fluent zone id).
struct BoundaryFaceRecord {
    std::uint8_t kind = 0;
    std::uint8_t numNodes = 0;
    std::uint16_t tag = 0;
    std::int32_t nodes[4] = {0, 0, 0, 0};  // 0-based; unused slots stay 0
};

static_assert(sizeof(CellRecord) == 36, "CellRecord layout");
static_assert(sizeof(BoundaryFaceRecord) == 20, "BoundaryFaceRecord layout");

// Named scalar values of a solution, keys ordered as byte strings.
using GlobalValues = std::map<std::string, double>;

// Failure texts queued by a reader or writer; it only grows.
class MessageList {
public:
    void add(const std::string& text) { entries_.push_back(text); }
    const std::vector<std::string>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    // Entries joined with one line feed between neighbours, none after the last.
    std::string joined() const;

private:
    std::vector<std::string> entries_;
};

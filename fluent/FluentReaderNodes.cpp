/*
 * Takes the byte order from section 4 and the node coordinates from the #10 sections, text or
 * binary. readNodes goes through those in file order: the zone 0 declaration sets firstNodeId_ and
 * nodeCount_ and sizes coords_, and each later section is checked against it before readNodesData
 * writes its coordinates. The index must be built first, since both the section table and the file
 * size come from it.
 */
#include <cstdio>
#include <cstdlib>

#include "FLUENTReader.h"
#include "FluentBodyCursor.h"
#include "FluentReaderLimits.h"

// Machine configuration (byte order of binary words) and node sections.

namespace {

// At 6 bytes for the smallest node, a file of 600 bytes can declare at most 100 nodes.
constexpr fluent_limits::IdRangeTexts kNodeIds = {
    "ERROR: multiple nodal headers ( #10 header section",
    "ERROR: node declaration ( #10 header section ) with an id range that does not fit the file",
    "ERROR: node data section before the node declaration ( #10 header section",
    "ERROR: node data section outside the declared node range",
    fluent_limits::kMinNodeBytes,
};

}  // namespace

// Returns 0 in every case. A missing section sets byteOrder_ to -1, and a value other than 0 or 1
// leaves it unchanged and shows only in messages_.
int FLUENTReader::readMachineConfig() {
    const int i = findSection(0, 4);
    if (i < 0) {
        byteOrder_ = -1;
        std::printf("    FLUENTReader: Warning - No architecture declaration section.  Ok if "
                    "ASCII file.\n");
        return 0;
    }
    int first = 0, order = 0;
    if (std::sscanf(sections_[static_cast<std::size_t>(i)].header.c_str(), "%d %d", &first,
                    &order) == 2) {
        if (order == 0 || order == 1)
            byteOrder_ = order;
        else
            messages_.add("ERROR: Machine config section - Error, unkonwn type of endianness");
    }
    return 0;
}

// With coordinates false it gathers only the counts and zone ids: bodies are checked for being
// non-empty but not read, and coords_ is left alone.
int FLUENTReader::readNodes(bool coordinates) {
    if (verbose_) std::printf("    FLUENTReader: Reading nodes\n");
    static const char* const kNoNodes =
        "ERROR: Unable to find nodal sections in .CAS file.  ( section #10 ).";
    int current = findSection(0, 10);
    if (current < 0) return fail(kNoNodes);
    bool declared = false;
    int dataSections = 0;
    int status = 0;
    for (; current >= 0 && status == 0; current = nextSectionOf(current, 10)) {
        std::int32_t zone, first, last, type;
        if (parseHexHeader(current, &zone, &first, &last, &type) != 0) {
            status = 1;
            break;
        }
        if (zone == 0) {
            if (const char* problem = fluent_limits::declarationProblem(kNodeIds, declared, first, last, fileSize_)) {
                status = fail(problem);
                break;
            }
            declared = true;
            nodeCount_ = static_cast<int>(fluent_limits::rangeCount(first, last));
            firstNodeId_ = first;
            // Three values per node, set to zero, so a node that no section covers stays at the
            // origin.
            if (coordinates) coords_.assign(3 * static_cast<std::size_t>(nodeCount_), 0.0);
            continue;
        }
        bool listed = false;
        for (std::int32_t z : nodeZoneIds_) listed = listed || z == zone;
        if (!listed) nodeZoneIds_.push_back(zone);
        ++dataSections;
        if (const char* problem =
                fluent_limits::sectionRangeProblem(kNodeIds, declared, first, last, firstNodeId_, nodeCount_)) {
            status = fail(problem);
            break;
        }
        if (!coordinates) {
            if (sectionBodyLength(current) > 0) continue;
            messages_.add("ERROR: Empty node data section");
            return 2;
        }
        std::unique_ptr<char[]> storage;
        FluentBodyCursor body;
        if (!openBody(current, "ERROR: Empty node data section", storage, body)) return 2;
        status = readNodesData(body, first, last);
    }
    if (dataSections > 0) return status;
    // An unreadable header sets status 1 without a message of its own, and a lone declaration ends
    // with status 0; both get this text. An error already reported is not followed by it.
    if (status == 0 || messages_.empty()) messages_.add(kNoNodes);
    return status != 0 ? status : 1;
}

int FLUENTReader::readNodesData(FluentBodyCursor& body, std::int64_t first, std::int64_t last) {
    for (std::int64_t id = first; id <= last; ++id) {
        // Id 5 with first id 1 starts at index 12. The range check in readNodes keeps this inside
        // coords_.
        double* xyz = &coords_[3 * static_cast<std::size_t>(id - firstNodeId_)];
        if (!body.nextRecord() || !body.nextReal(xyz[0]) || !body.nextReal(xyz[1]) ||
            !body.nextReal(xyz[2]))
            return fail("ERROR: Error reading nodes.  Bad format");
        if (verbose_ >= 3 && id % 1000 == 0) std::printf("%lld\n", static_cast<long long>(id));
    }
    // More lines than the id range holds.
    if (!body.binary() && body.nextRecord())
        return fail("ERROR: Error reading nodes.  Bad format");
    return 0;
}

// Periodic connectivity of a zone: node pairs of a zone with itself, or (in the
// TREMALD dialect) nodes of two zones merged.
#include <cgnslib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CGNSReader.h"

namespace {

// Goes to stdout and, with kDisabling appended, to messages_. The two outputs therefore differ by
// that suffix wherever kDisabling is used.
constexpr const char* kManyConnectivities =
    "CGNSReader - Unknown connectivity topology ( != 1 GridConnectivity )";
constexpr const char* kUnknownDonor = "CGNSReader - Unknown connectivity topology ( unknown donor zone )";
constexpr const char* kOtherZone =
    "CGNSReader - Unknown connectivity topology ( zone name != own zone name )";
constexpr const char* kNotVertex =
    "CGNSReader - Unknown connectivity topology ( zone grid location type != Vertex )";
constexpr const char* kDisabling = " Disabling pericodicity information on read";

// Node numbers from 1 within the zone of count points as the library gives them: one
// index each, or (i, j, k) for a structured zone. False when one lies outside the zone.
bool nodeNumbers(const std::vector<cgsize_t>& data, cgsize_t count, const ZoneSizeRecord& zone,
                 std::vector<int>& out) {
    // The extents count as structured only if their product matches the node count of the zone.
    // The first factor is widened to 64 bits so that large extents cannot overflow before the
    // comparison.
    const bool structured = zone.ni > 0 && zone.nj > 0 && zone.nk > 0 &&
                            std::int64_t(zone.ni) * zone.nj * zone.nk == zone.nodeCount;
    out.resize(static_cast<std::size_t>(count));
    for (std::size_t p = 0; p < out.size(); ++p) {
        std::int64_t n = data[p];
        if (structured) {
            const std::int64_t i = data[3 * p], j = data[3 * p + 1], k = data[3 * p + 2];
            if (i < 1 || i > zone.ni || j < 1 || j > zone.nj || k < 1 || k > zone.nk) return false;
            // i runs fastest, then j, then k. With ni = 4 and nj = 3, the point (2, 3, 2) gives 2
            // + ((3 - 1) + (2 - 1) * 3) * 4 = 22.
            n = i + ((j - 1) + (k - 1) * std::int64_t(zone.nj)) * zone.ni;
        }
        // For a plain list this is the sole range check. It also makes the cast to int below
        // lossless, because nodeCount is a 32-bit count.
        if (n < 1 || n > zone.nodeCount) return false;
        out[p] = static_cast<int>(n);
    }
    return true;
}

}  // namespace

// A result of 0 means pairs were taken over or there was nothing to take, and 1 that the
// connectivity is not usable. readFile goes on to the boundary conditions after either; another
// value ends the read. The zone's coordinates have to be in place first, since detectTranslation
// compares them at the end.
int CGNSReader::readPeriodicConnectivity(int base, int zone) {
    int count = 0;
    int status = cg_nconns(fileIndex_, base, zone, &count);
    if (status != 0 || count == 0) return status;
    if (count > 1) {
        std::printf("%s\n", kManyConnectivities);
        messages_.add(std::string(kManyConnectivities) + kDisabling);
        return 1;
    }
    char zoneName[33] = {};
    cgsize_t sizes[9] = {};
    if ((status = cg_zone_read(fileIndex_, base, zone, zoneName, sizes)) != 0) return status;
    char connName[33] = {}, donorName[33] = {};
    CGNS_ENUMT(GridLocation_t) location;
    CGNS_ENUMT(GridConnectivityType_t) connType;
    CGNS_ENUMT(PointSetType_t) pointSet, donorPointSet;
    CGNS_ENUMT(ZoneType_t) donorZoneType;
    CGNS_ENUMT(DataType_t) donorDataType;
    cgsize_t pointCount = 0, donorCount = 0;
    if ((status = cg_conn_info(fileIndex_, base, zone, 1, connName, &location, &connType, &pointSet,
                               &pointCount, donorName, &donorZoneType, &donorPointSet,
                               &donorDataType, &donorCount)) != 0) {
        messages_.add(std::string("CGNSReader - Unreadable connectivity: ") + cg_get_error());
        return status;
    }

    // Index of the zone and of its donor among the zones read.
    int self = -1, donor = -1;
    // self is a position in zoneNumbers_, not a zone number. If zone 3 is the single zone read,
    // zoneNumbers_ is {3} and self becomes 0.
    for (std::size_t i = 0; i < zoneNumbers_.size(); ++i)
        if (zoneNumbers_[i] == zone) self = static_cast<int>(i);
    int result = 0;
    if (std::string(donorName) == zoneName) {
        donor = self;
    } else if (dialect_) {
        // zoneNames and zoneNumbers_ are filled together by readBase, so a position found by name
        // also serves for zoneNumbers_. With duplicate names the last match wins, as the loop does
        // not stop early.
        for (std::size_t i = 0; i < zoneNames.size(); ++i)
            if (zoneNames[i] == donorName) donor = static_cast<int>(i);
        if (donor < 0) {
            std::printf("%s\n", kUnknownDonor);
            messages_.add(kUnknownDonor);
            result = 1;
        }
    } else {
        std::printf("%s\n", kOtherZone);
        messages_.add(std::string(kOtherZone) + kDisabling);
        result = 1;
    }
    // Tested even when the donor was already refused, so one connectivity can leave two messages.
    if (location != CGNS_ENUMV(Vertex)) {
        std::printf("%s\n", kNotVertex);
        messages_.add(kNotVertex);
        return 1;
    }
    // Past this point donor is a valid position: it is either self, which is not negative here, or
    // a zone found by name.
    if (result != 0 || self < 0) return 1;

    // Pairs are formed by position, the first point with the first donor and so on, which needs
    // two lists of equal length.
    if (pointSet != CGNS_ENUMV(PointList) || pointCount != donorCount || pointCount < 0) {
        messages_.add("CGNSReader - Periodic connectivity " + std::string(connName) +
                      " is not a list of node pairs" + kDisabling);
        return 1;
    }
    // Room for three indices per point, whatever the zone kinds say.
    std::vector<cgsize_t> pointData(3 * static_cast<std::size_t>(pointCount) + 3);
    std::vector<cgsize_t> donorData(3 * static_cast<std::size_t>(donorCount) + 3);
    if ((status = cg_conn_read(fileIndex_, base, zone, 1, pointData.data(), CGNS_ENUMV(Integer),
                               donorData.data())) != 0)
        return status;
    const ZoneSizeRecord& own = zoneSizes_[static_cast<std::size_t>(zone - 1)];
    // zoneSizes_ is indexed by zone number minus 1, so the position donor first has to be turned
    // back into a zone number.
    const ZoneSizeRecord& other = zoneSizes_[static_cast<std::size_t>(zoneNumbers_[donor] - 1)];
    std::vector<int> points, donors;
    if (!nodeNumbers(pointData, pointCount, own, points) ||
        !nodeNumbers(donorData, donorCount, other, donors)) {
        messages_.add("CGNSReader - Periodic connectivity " + std::string(connName) +
                      " names a node outside its zone");
        return 2;
    }
    // A zone joined to itself keeps both nodes and records them as periodic partners. Nodes shared
    // by two zones go to the merge map instead.
    if (donor == self) {
        for (cgsize_t i = 0; i < pointCount; ++i) {
            // Turns a number from 1 within the zone into one from 0 within the whole grid: point 5
            // of a zone with nodeOffset 100 becomes 5 + 100 - 1 = 104.
            periodicNodes_.push_back(points[i] + own.nodeOffset - 1);
            periodicPartners_.push_back(donors[i] + other.nodeOffset - 1);
        }
    } else {
        // One node in several pairs (zone corners) still ends as one node.
        std::vector<std::int32_t> nodes, partners;
        for (cgsize_t i = 0; i < pointCount; ++i) {
            nodes.push_back(points[i] + own.nodeOffset - 1);
            partners.push_back(donors[i] + other.nodeOffset - 1);
        }
        joinCoincidentNodes(nodes, partners);
    }
    // Looks at the pairs gathered from the zones so far, not just this one, because the periodic
    // lists grow from zone to zone during a read.
    detectTranslation();
    return 0;
}

// Periodic and interface boundary groups of the TREMALD dialect: periodic groups become
// the periodic node pairs, interface groups of two zones join their nodes into one.
#include <cgnslib.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <set>

#include "BlockInterfaceMatching.h"
#include "CGNSReader.h"

namespace {

// The group's point list as 0-based node numbers of the reader; false when it cannot be
// read or names a node outside the zone.
bool readGroupNodes(int file, int base, int zone, const BCGroupRecord& group, int zoneNodes,
                    std::vector<std::int32_t>& nodes, int* status) {
    char name[33] = {0};
    CGNS_ENUMT(BCType_t) type;
    CGNS_ENUMT(PointSetType_t) pointSet;
    cgsize_t count = 0;
    int normalIndex[3];
    cgsize_t normalSize = 0;
    CGNS_ENUMT(DataType_t) normalType;
    int dataSets = 0;
    *status = cg_boco_info(file, base, zone, group.bcIndex, name, &type, &pointSet, &count,
                           normalIndex, &normalSize, &normalType, &dataSets);
    // A false return with *status still 0 means the library read fine but the content does not
    // fit, so callers must test the returned bool and not just the status.
    if (*status != 0) return false;
    // The buffer follows what the file holds now, whatever was counted before.
    if (count != group.pointCount || count < 0) return false;
    // The extra element keeps points.data() a real address when the list is empty.
    std::vector<cgsize_t> points(static_cast<std::size_t>(count) + 1);
    // Normals are fetched because cg_boco_read delivers them along with the points; they are
    // dropped on return.
    std::vector<double> normals(normalSize > 0 ? static_cast<std::size_t>(normalSize) : 0);
    *status = cg_boco_read(file, base, zone, group.bcIndex, points.data(),
                           normals.empty() ? nullptr : normals.data());
    if (*status != 0) return false;
    nodes.resize(static_cast<std::size_t>(count));
    for (cgsize_t i = 0; i < count; ++i) {
        // Checked before the narrowing cast below, so the cast cannot lose digits.
        if (points[i] < 1 || points[i] > zoneNodes) return false;
        nodes[static_cast<std::size_t>(i)] = group.nodeOffset + static_cast<std::int32_t>(points[i]) - 1;
    }
    return true;
}

}  // namespace

// Both callers, the connectivity reader and the interface groups, pass node numbers from 0 over
// the whole grid, with entries paired by position. Their pairs thus end up in the same
// nodeMergeMap_. Pairs that could not be used are reported in one message and do not fail the
// read.
void CGNSReader::joinCoincidentNodes(const std::vector<std::int32_t>& nodes,
                                     const std::vector<std::int32_t>& partners) {
    const int ignored = joinNodePairs(nodeMergeMap_, nodeCount_, nodes, partners);
    if (ignored > 0)
        messages_.add("CGNSReader - " + std::to_string(ignored) +
                      " coincident node pairs name nodes outside the grid");
}

// Needs base_ and the zone table, and the groups gathered while the zones were read. Topologies it
// cannot handle produce a printed warning and leave the status at 0; a nonzero status comes from
// the library calls inside readGroupNodes. readFile does not look at the result.
int CGNSReader::readZoneBCTopology() {
    // Drops the pairs that readPeriodicConnectivity may have gathered, so the lists hold pairs
    // from the groups alone and none twice.
    periodicNodes_.clear();
    periodicPartners_.clear();
    int status = 0;
    // Gives 0 for a zone outside the table, which makes readGroupNodes refuse every point number
    // of that zone.
    auto zoneNodes = [this](int zone) {
        return zone >= 1 && static_cast<std::size_t>(zone) <= zoneSizes_.size()
                   ? zoneSizes_[zone - 1].nodeCount
                   : 0;
    };

    for (const auto& entry : periodicGroups_) {
        const int zone = entry.first;
        const std::vector<BCGroupRecord>& groups = entry.second;
        // One group is taken as the nodes and the other as their partners, so exactly two are
        // needed. The break ends the search for the remaining zones as well, while pairs from
        // earlier zones stay.
        if (groups.size() != 2) {
            std::printf("WARNING: Unsupported ZoneBC periodicity topology in zone %d: (size %d)\n",
                        zone, static_cast<int>(groups.size()));
            break;
        }
        if (groups[0].pointCount != groups[1].pointCount) {
            std::printf("WARNING: Unsupported ZoneBC periodicity topology in zone %d: (node size)\n",
                        zone);
            break;
        }
        // Local lists are filled first and copied afterwards, so a zone whose second group fails
        // adds nothing to the periodic lists.
        std::vector<std::int32_t> first, second;
        if (!readGroupNodes(fileIndex_, base_, zone, groups[0], zoneNodes(zone), first, &status) ||
            !readGroupNodes(fileIndex_, base_, zone, groups[1], zoneNodes(zone), second, &status)) {
            std::printf("WARNING: Error reading zoneBC periodicity in zone %d\n", zone);
            break;
        }
        // The partner is numbered from the first group's zone offset, as the node is.
        for (std::size_t i = 0; i < first.size(); ++i) {
            periodicNodes_.push_back(first[i]);
            // Taking off one offset and adding the other changes nothing when both groups carry
            // the same one: with offset 100, 105 goes to 5 and back to 105.
            periodicPartners_.push_back(second[i] - groups[1].nodeOffset + groups[0].nodeOffset);
        }
    }
    if (!periodicNodes_.empty()) detectTranslation();

    // Interface names seen so far, shared by all zones. The zone that comes first in
    // interfaceGroups_ does the joining, and its partner finds the name already here.
    std::set<std::string> handled;
    for (auto entry = interfaceGroups_.begin(); entry != interfaceGroups_.end(); ++entry) {
        const int zone = entry->first;
        for (const BCGroupRecord& group : entry->second) {
            // Handled from its partner zone already; the zone's other interfaces still count.
            if (!handled.insert(group.name).second) continue;
            const BCGroupRecord* partner = nullptr;
            int partnerZone = 0;
            // The search starts behind the current entry, so two groups of the same name within
            // one zone are not taken as partners. The first match ends both loops, the inner one
            // by break and the outer one by the test of partner.
            for (auto later = std::next(entry); later != interfaceGroups_.end() && !partner;
                 ++later)
                for (const BCGroupRecord& candidate : later->second)
                    if (candidate.name == group.name) {
                        partner = &candidate;
                        partnerZone = later->first;
                        break;
                    }
            // Unlike the breaks in the periodic loop, this one leaves just the groups of the
            // current zone, and the next zone is still looked at.
            if (!partner) {
                std::printf("WARNING: Unsupported ZoneBC interface topology in zone %d: "
                            "(non-matching names)\n",
                            zone);
                break;
            }
            if (partner->pointCount != group.pointCount) {
                std::printf("WARNING: Unsupported ZoneBC interface topology in zone %d: "
                            "(mismatch zones size)\n",
                            zone);
                break;
            }
            // Nodes are joined by their place in the two lists, so both zones must store the
            // interface in the same order. Coordinates are not compared here.
            std::vector<std::int32_t> nodes, partners;
            if (!readGroupNodes(fileIndex_, base_, zone, group, zoneNodes(zone), nodes, &status) ||
                !readGroupNodes(fileIndex_, base_, partnerZone, *partner, zoneNodes(partnerZone),
                                partners, &status)) {
                std::printf("WARNING: Error reading zoneBC periodicity in zone %d\n", zone);
                break;
            }
            joinCoincidentNodes(nodes, partners);
        }
    }
    return status;
}

// Tests whether the periodic pairs differ by one common shift. The shift of the first pair is the
// reference, and the others are compared with it. The outcome is printed and not stored, so no
// member changes.
void CGNSReader::detectTranslation() {
    const std::size_t pairs = std::min(periodicNodes_.size(), periodicPartners_.size());
    if (pairs == 0 || !coordinates_ || nodeCount_ <= 0) return;
    double low[3], high[3];
    // Node 0 seeds the bounding box, which is why the loop below starts at 1. The test of
    // nodeCount_ above guarantees that this node exists.
    for (int c = 0; c < 3; ++c) low[c] = high[c] = coordinates_[c];
    for (int node = 1; node < nodeCount_; ++node)
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], coordinates_[3 * node + c]);
            high[c] = std::max(high[c], coordinates_[3 * node + c]);
        }
    double extent = std::max(high[0] - low[0], std::max(high[1] - low[1], high[2] - low[2]));
    if (extent <= 0) extent = 1;  // one point: the differences themselves decide
    auto inGrid = [this](std::int32_t node) { return node >= 0 && node < nodeCount_; };
    auto difference = [this](std::size_t i, double d[3]) {
        const double* a = coordinates_ + 3 * static_cast<std::size_t>(periodicNodes_[i]);
        const double* b = coordinates_ + 3 * static_cast<std::size_t>(periodicPartners_[i]);
        for (int c = 0; c < 3; ++c) d[c] = b[c] - a[c];
    };
    // Without a usable first pair there is no reference, so the check is given up. Later pairs
    // outside the grid are merely skipped.
    if (!inGrid(periodicNodes_[0]) || !inGrid(periodicPartners_[0])) return;
    double t[3];
    difference(0, t);
    for (std::size_t i = 1; i < pairs; ++i) {
        if (!inGrid(periodicNodes_[i]) || !inGrid(periodicPartners_[i])) continue;
        double d[3];
        difference(i, d);
        // Squared distance between the two shifts, divided by the largest side of the grid. With a
        // side of 10, a deviation of 0.001 gives 1e-6 / 10 = 1e-7 and is reported, while 0.0001
        // gives 1e-9 and passes.
        const double q = ((t[0] - d[0]) * (t[0] - d[0]) + (t[1] - d[1]) * (t[1] - d[1]) +
                          (t[2] - d[2]) * (t[2] - d[2])) /
                         extent;
        if (q > 1e-8) {
            std::printf("DIFFS %lg %lf %lf %lf %lf %lf %lf at node %d\n", q, t[0], t[1], t[2],
                        d[0], d[1], d[2], static_cast<int>(i));
            // The first deviating pair ends the check, so at most one such line is printed per
            // call. Its last number is the position of the pair in the lists.
            return;
        }
    }
    // Reached when no compared pair deviates. A single pair also gets here, with its own
    // difference as the translation.
    std::cout << "CGNSReader: Detected translation " << t[0] << " " << t[1] << " " << t[2]
              << std::endl;
}

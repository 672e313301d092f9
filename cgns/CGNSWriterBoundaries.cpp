// Boundary conditions of the CGNS writer: sorted point lists, or element ranges
// of the boundary sections.
#include <cgnslib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "CGNSElementTables.h"
#include "CGNSNames.h"
#include "CGNSReader.h"
#include "CGNSWriter.h"

namespace {
// Sorting comes first because std::unique removes only neighbouring duplicates: 5, 3, 5 becomes 3,
// 5, 5 and then 3, 5.
void sortUnique(std::vector<int>& values) {
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The library writes the location itself for element point sets.
bool libraryWritesLocation(int pointSetType) {
    return pointSetType == CGNS_ENUMV(ElementList) || pointSetType == CGNS_ENUMV(ElementRange);
}

int printFailure(int status) {
    std::printf("%s\n", cg_get_error());
    return status;
}
}  // namespace

// Returns 0 when there is nothing to write, else the first failing library status, with the
// conditions before it already written. A filled bcZoneMap_ gives each condition one zone number;
// if this zone is not among them, the call ends before any faces are gathered.
int CGNSWriter::writeBoundaryConditions(int base, int zone) {
    const std::vector<BoundaryConditionRecord>* conditions = conditionsInUse();
    if (!conditions) return 0;
    const ElementRecordView& records = elements_;
    if (!bcZoneMap_.empty() &&
        std::find(bcZoneMap_.begin(), bcZoneMap_.end(), zone) == bcZoneMap_.end())
        return 0;

    const bool surfacicList = boundaryFormat() == 1;
    std::vector<int> points;
    std::vector<int> surfaceElements;
    const std::vector<std::size_t> faces = zoneFaces(zone, nullptr);
    // One bit per zone node: each node enters a point list once, so only the
    // distinct nodes are sorted.
    std::vector<std::uint64_t> listed((static_cast<std::size_t>(nodeCount_) + 63) / 64, 0);
    for (std::size_t b = 0; b < conditions->size(); ++b) {
        if (!bcZoneMap_.empty() && bcZoneMap_[b] != zone) continue;
        const BoundaryConditionRecord& condition = (*conditions)[b];
        const bool vertex = condition.gridLocation == CGNS_ENUMV(Vertex);
        points.clear();
        surfaceElements.clear();
        // A vertex condition collects points only if its stored type is PointList; with another
        // type its list stays empty and the check below skips it.
        if (!vertex || condition.pointSetType == CGNS_ENUMV(PointList)) {
            for (std::size_t r : faces) {
                if (!condition.holdsPatch(records.patchId(r))) continue;
                const ElementRecord record = records[r];
                if (!vertex) {
                    points.push_back(elementNumberOf(r) + 1);
                    continue;
                }
                for (int n = 0; n < record.numNodes; ++n) {
                    const int local = localNode(record.nodes[n]);
                    // A negative number cannot index the bitmap, so it goes straight into the
                    // list; the clearing loop has to pass over it for the same reason.
                    if (local < 0) {
                        points.push_back(local + 1);
                        continue;
                    }
                    // Word and bit come from the zero-based local number: node 70 is bit 6 of word
                    // 1, since 70 >> 6 is 1 and 70 & 63 is 6.
                    std::uint64_t& word = listed[static_cast<std::size_t>(local) >> 6];
                    const std::uint64_t bit = std::uint64_t(1) << (local & 63);
                    if (word & bit) continue;
                    word |= bit;
                    points.push_back(local + 1);
                }
                if (surfacicList) surfaceElements.push_back(elementNumberOf(r) + 1);
            }
        }
        if (points.empty()) {
            std::printf("  bc %s could not be written\n", condition.name.c_str());
            continue;
        }
        // Clears only the words this condition touched, not the whole bitmap. Without it, a node
        // shared with a later condition would be missing from that condition's list. Zeroing a
        // full word is enough because its set bits all belong to this list.
        if (vertex)
            for (int point : points)
                if (point > 0) listed[static_cast<std::size_t>(point - 1) >> 6] = 0;
        sortUnique(points);
        sortUnique(surfaceElements);

        // The points are a list whatever the template stored: a range type of a
        // template's condition becomes the list type of the same kind.
        int pointSet = condition.pointSetType;
        if (pointSet == CGNS_ENUMV(PointRange)) pointSet = CGNS_ENUMV(PointList);
        if (pointSet == CGNS_ENUMV(ElementRange)) pointSet = CGNS_ENUMV(ElementList);
        int index = 0;
        int status = cg_boco_write(fileIndex_, base, zone, storedName(condition.name).c_str(),
                                   static_cast<CGNS_ENUMT(BCType_t)>(condition.bcType),
                                   static_cast<CGNS_ENUMT(PointSetType_t)>(pointSet),
                                   static_cast<cgsize_t>(points.size()), points.data(), &index);
        if (status != 0) return printFailure(status);
        if (!libraryWritesLocation(pointSet)) {
            // The location is written at the library's current position, so cg_goto must first
            // select the condition by the index that cg_boco_write returned.
            if ((status = cg_goto(fileIndex_, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", index,
                                  "end")) != 0 ||
                (status = cg_gridlocation_write(
                     static_cast<CGNS_ENUMT(GridLocation_t)>(condition.gridLocation))) != 0)
                return printFailure(status);
        }
        if (surfaceElements.empty()) continue;
        const cgsize_t dimensions[2] = {1, static_cast<cgsize_t>(surfaceElements.size())};
        // Two moves are needed: the first selects the condition so that the user data node is
        // created under it, the second enters that node so that the array lands inside.
        if ((status = cg_goto(fileIndex_, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", index,
                              "end")) != 0 ||
            (status = cg_user_data_write("SurfacicElementList")) != 0 ||
            (status = cg_goto(fileIndex_, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", index,
                              "UserDefinedData_t", 1, "end")) != 0 ||
            (status = cg_array_write("List", CGNS_ENUMV(Integer), 2, dimensions,
                                     surfaceElements.data())) != 0)
            return printFailure(status);
    }
    return 0;
}

// Relies on writeElementsWithParentData having filled boundarySectionRanges_, so that must run
// first; a condition with no recorded section is passed over. A failure is returned without being
// printed.
int CGNSWriter::writeRangeBoundaryConditions(int base, int zone) {
    const std::vector<BoundaryConditionRecord>* conditions = conditionsInUse();
    if (!conditions) return 0;
    for (std::size_t b = 0; b < conditions->size(); ++b) {
        const BoundaryConditionRecord& condition = (*conditions)[b];
        auto range = boundarySectionRanges_.find(condition.name);
        if (range == boundarySectionRanges_.end()) continue;
        if (!bcZoneMap_.empty() && bcZoneMap_[b] != zone) continue;
        // Both ends are inclusive one-based element numbers: 12 faces written after 100 cells give
        // 101 and 112.
        const cgsize_t points[2] = {range->second.first, range->second.second};
        int index = 0;
        int status = cg_boco_write(fileIndex_, base, zone, storedName(condition.name).c_str(),
                                   static_cast<CGNS_ENUMT(BCType_t)>(condition.bcType),
                                   CGNS_ENUMV(PointRange), 2, points, &index);
        if (status != 0) return status;
        // Without an explicit location CGNS takes the points of a condition as vertices, so these
        // element numbers need FaceCenter.
        if ((status = cg_goto(fileIndex_, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", index,
                              "end")) != 0 ||
            (status = cg_gridlocation_write(CGNS_ENUMV(FaceCenter))) != 0)
            return status;
    }
    return 0;
}

// Boundary conditions of unstructured zones: the faces of each condition are found
// among the element records, tagged, and the condition kept with its data sets.
#include <cgnslib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "CGNSElementTables.h"
#include "CGNSReader.h"
#include "CGNSUtils.h"

namespace {

constexpr int kVertex = CGNS_ENUMV(Vertex);
constexpr int kFaceCenter = CGNS_ENUMV(FaceCenter);
// Same value as kInterfaceFaceTag in BlockInterfaceMatching.h, so the two have to change together.
constexpr std::uint16_t kInterfaceTag = 0x7fff;

bool isRange(int pointSet) {
    return pointSet == CGNS_ENUMV(PointRange) || pointSet == CGNS_ENUMV(ElementRange);
}

}  // namespace

// Each condition is reduced to a list of element positions by one of three routes: element
// numbers, a surfacic list, or a node list. The records at these positions are then marked and the
// condition is stored. The zone's sections must have been read before, with runningElementOffset_
// still at the zone's first element. Failures return a library status, or 1 or 2 after a queued
// message.
int CGNSReader::readBoundaryConditions(int base, int zone) {
    int count = 0;
    int status = cg_nbocos(fileIndex_, base, zone, &count);
    if (status != 0) return status;
    const ZoneSizeRecord& size = zoneSizes_[static_cast<std::size_t>(zone - 1)];

    // The zone's faces and a node mark per zone node, shared by the node-list conditions.
    const int zoneStart = std::min(runningElementOffset_, elementCount_);
    // Collected once per zone, so that each node-list condition scans the faces only and not the
    // volume cells.
    std::vector<int> zoneFaces;
    for (int e = zoneStart; e < elementCount_; ++e)
        if (elements_[e].kind == ELEM_TRIANGLE || elements_[e].kind == ELEM_QUAD) zoneFaces.push_back(e);
    std::vector<int> nodeMark;

    for (int P = 1; P <= count && status == 0; ++P) {
        char name[33] = {};
        CGNS_ENUMT(BCType_t) bcType;
        CGNS_ENUMT(PointSetType_t) pointSet;
        cgsize_t pointCount = 0, normalListSize = 0;
        int normalIndex[3] = {0, 0, 0}, dataSetCount = 0;
        CGNS_ENUMT(DataType_t) normalType;
        if ((status = cg_boco_info(fileIndex_, base, zone, P, name, &bcType, &pointSet, &pointCount,
                                   normalIndex, &normalListSize, &normalType, &dataSetCount)) != 0)
            return status;
        // Numbering runs on across zones: with 4 conditions in earlier zones, the second one here
        // gets 5. This number is the key in groupNames_ and the groupIndex of the faces, which
        // callers see as tag 6.
        const int global = runningBoundaryCount_ + P - 1;
        groupNames_[global] = name;
        const std::string bcName = name;

        // Set only in the dialect, for a Neumann condition not named as periodic or for a name
        // that begins with "Interface". It decides below whether faces are taken out of the
        // boundary or put into a group.
        bool isInterface = false;
        if (dialect_ && bcType == CGNS_ENUMV(BCNeumann)) {
            BCGroupRecord group;
            group.bcIndex = P;
            group.name = bcName;
            group.pointCount = pointCount;
            group.nodeOffset = size.nodeOffset;
            // Periodic conditions are recorded for pairing, but their faces stay ordinary boundary
            // faces, so isInterface is left false.
            if (bcName.find("Periodic") != std::string::npos) {
                periodicGroups_[zone].push_back(group);
            } else {
                interfaceGroups_[zone].push_back(group);
                isInterface = true;
            }
        }
        // A name shorter than nine characters simply compares unequal. This test sets the flag
        // only and adds nothing to interfaceGroups_.
        if (dialect_ && bcName.compare(0, 9, "Interface") == 0) isInterface = true;

        if ((status = cg_goto(fileIndex_, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", P, "end")) != 0)
            return status;
        CGNS_ENUMT(GridLocation_t) locationRead;
        int location = kVertex;
        // A condition without a GridLocation node is normal and counts as Vertex, so only other
        // errors end the read.
        status = cg_gridlocation_read(&locationRead);
        if (status == 0) location = locationRead;
        else if (status != CG_NODE_NOT_FOUND) return status;
        // The "not found" status has to be cleared, or the loop condition would end the loop after
        // this condition.
        status = 0;
        // Element lists and ranges hold element numbers whatever the location says, so they are
        // treated as face conditions.
        if (location == kVertex &&
            (pointSet == CGNS_ENUMV(ElementList) || pointSet == CGNS_ENUMV(ElementRange)))
            location = kFaceCenter;

        if (pointCount == 0) {
            messages_.add("CGNSReader - BC definition - empty definition zone");
            return 2;
        }
        // From here on a Vertex condition is known to be a PointList, so the node branch below can
        // take its points as node numbers.
        if (location == kVertex && pointSet != CGNS_ENUMV(PointList)) {
            messages_.add("CGNSReader - ZoneBC type unsupported: PointRange");
            return 2;
        }
        if (location != kVertex && location != kFaceCenter) {
            messages_.add("CGNSReader - ZoneBC grid location unsupported in BC " + bcName);
            return 1;
        }
        // A range is given by its first and last number alone. The negative count is refused here,
        // before it is converted to an unsigned size.
        if (pointCount < 0 || (isRange(pointSet) && pointCount != 2)) {
            messages_.add("CGNS - BC definition - Invalid element range");
            return 2;
        }
        // One value per point is enough, because an unstructured zone has a single index.
        std::vector<cgsize_t> points(static_cast<std::size_t>(pointCount));
        if (normalListSize != 0)
            std::printf("CGNSReader - WARNING - NormalListFlag is unsupported and will not be "
                        "reported in the output CGNS file\n");
        if ((status = cg_boco_read(fileIndex_, base, zone, P, points.data(), nullptr)) != 0)
            return status;

        // Buffer positions from 1 of the condition's elements; 0 marks a number no section holds.
        std::vector<std::int64_t> chosen;
        // Used only in the printed message about invalid data; the faces are taken from chosen.
        std::int64_t firstNumber = 0;
        if (location == kFaceCenter) {
            if (isRange(pointSet)) {
                boundaryFormat = 3;
                const std::int64_t first = points[0], last = points[1];
                bool valid = first <= last;
                // The walk stops at the first number that no section holds, and the whole range is
                // then refused. A reversed range never enters the loop.
                for (std::int64_t n = first; valid && n <= last; ++n) {
                    const std::int64_t at = elementPosition(zone, n);
                    valid = at >= 0;
                    chosen.push_back(at + 1);
                }
                if (!valid) {
                    messages_.add("CGNS - BC definition - Invalid element range");
                    return 2;
                }
                // Consecutive numbers may lie in sections whose buffer order differs, so the
                // positions are put in ascending order.
                std::sort(chosen.begin(), chosen.end());
            } else {
                boundaryFormat = 4;
                // An unknown number becomes 0 here and is not refused yet; the checks before
                // marking deal with it.
                for (cgsize_t n : points) chosen.push_back(elementPosition(zone, n) + 1);
            }
            firstNumber = points[0];
        } else {
            bool nodeList = true;
            // Success means the condition has a UserDefinedData_t node, and it also makes that
            // node current, as readSurfacicList needs. A usable list there takes precedence over
            // the points already read.
            if (cg_goto(fileIndex_, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", P,
                        "UserDefinedData_t", 1, "end") == 0) {
                boundaryFormat = 1;
                std::vector<int> list;
                if ((status = readSurfacicList(bcName, list)) != 0) return status;
                bool valid = !list.empty();
                for (int n : list) {
                    const std::int64_t at = elementPosition(zone, n);
                    // The position is tested before it is used as an index. One number that is
                    // unknown or not a two-dimensional element discards the whole list.
                    valid = valid && at >= 0 && elementDimension[elements_[at].kind] == 2;
                    if (!valid) break;
                    chosen.push_back(at + 1);
                }
                if (valid) {
                    nodeList = false;
                    firstNumber = list[0];
                } else {
                    std::printf("WARNING: Invalid data in Zone BC \"%s\" surfacic element list - "
                                "reverted to node list\n",
                                name);
                    // Faces gathered before the bad entry must go, or they would be mixed with
                    // those found from the node list.
                    chosen.clear();
                }
            }
            if (nodeList) {
                boundaryFormat = 2;
                // Allocated at the first node list of the zone. Marks are the condition number P,
                // which starts at 1, so marks of earlier conditions no longer match and the array
                // needs no clearing.
                if (nodeMark.empty()) nodeMark.assign(static_cast<std::size_t>(size.nodeCount), 0);
                for (cgsize_t n : points) {
                    // File nodes are numbered from 1 within the zone. The check comes before the
                    // write because the number is used directly as an index.
                    if (n < 1 || n > size.nodeCount) {
                        messages_.add("CGNSReader - BC definition - node " + std::to_string(n) +
                                      " of BC " + bcName + " is not a node of its zone");
                        return 2;
                    }
                    nodeMark[static_cast<std::size_t>(n - 1)] = P;
                }
                // A face belongs to the condition when all its nodes are marked. Face nodes carry
                // the zone's offset: with nodeOffset 100, node 104 looks at mark 4, which is file
                // node 5. A face matched by several conditions ends in the group of the last one.
                for (int e : zoneFaces) {
                    const ElementRecord& face = elements_[e];
                    bool all = true;
                    for (int j = 0; j < face.numNodes && all; ++j)
                        all = nodeMark[static_cast<std::size_t>(face.nodes[j] - size.nodeOffset)] == P;
                    if (all) chosen.push_back(e + 1);
                }
                if (!chosen.empty()) firstNumber = chosen[0];
            }
        }

        // One flag per condition number up to this one, with only the last set: condition 2 gives
        // 0, 0, 1.
        std::vector<std::int32_t> patchFlags(static_cast<std::size_t>(global) + 1, 0);
        patchFlags[static_cast<std::size_t>(global)] = 1;
        // An empty list or a bad first position only prints a line, and the condition is kept
        // without faces. A bad position further on ends the read with status 2: for positions 8
        // and 0, record 7 is marked before the loop stops at the 0.
        if (chosen.empty()) {
            std::printf("Invalid data in BC %d - (no pointdata)\n", P);
        } else if (chosen[0] <= 0 || chosen[0] > elementCount_) {
            std::printf("Invalid data in BC %d - %d %d\n", P, static_cast<int>(firstNumber), elementCount_);
        } else {
            for (std::int64_t at : chosen) {
                if (at <= 0 || at > elementCount_) {
                    messages_.add("Junk data in BC definition - aborted");
                    status = 2;
                    break;
                }
                ElementRecord& record = elements_[at - 1];
                if (isInterface) {
                    // The tag is tested first so that a face named by two interface conditions
                    // leaves the triangle or quad count only once. The record itself stays in
                    // elements_.
                    if (record.tag != kInterfaceTag) {
                        if (record.kind == ELEM_TRIANGLE) --triangleCount_;
                        if (record.kind == ELEM_QUAD) --quadCount_;
                    }
                    record.tag = kInterfaceTag;
                    // Belongs to no group, so getElement reports tag 0 for it.
                    record.groupIndex = -1;
                } else {
                    record.groupIndex = global;
                }
            }
        }

        // patchFlags is moved from here and must not be used below.
        BoundaryConditionRecord condition(bcName, bcType, location, pointSet, std::move(patchFlags));
        for (int j = 1; j <= dataSetCount && status == 0; ++j) {
            char setName[33] = {};
            CGNS_ENUMT(BCType_t) setType;
            int dirichlet = 0, neumann = 0;
            if ((status = cg_dataset_read(fileIndex_, base, zone, P, j, setName, &setType, &dirichlet,
                                          &neumann)) != 0)
                return status;
            BoundaryDataSetEntry entry;
            entry.name = setName;
            entry.bcType = setType;
            // Describes the Dirichlet and Neumann parts alike so that one loop handles both. The
            // value pointers aim into entry, so entry may be copied into the condition only after
            // that loop.
            const struct {
                bool present;
                int type;
                int presentFlag, readFlag;
                float* value;
            } kinds[2] = {{dirichlet != 0, CGNS_ENUMV(Dirichlet), BoundaryDataSetEntry::DirichletPresent,
                           BoundaryDataSetEntry::DirichletRead, &entry.dirichletValue},
                          {neumann != 0, CGNS_ENUMV(Neumann), BoundaryDataSetEntry::NeumannPresent,
                           BoundaryDataSetEntry::NeumannRead, &entry.neumannValue}};
            for (const auto& kind : kinds) {
                if (!kind.present) continue;
                // The two flags are separate: a part that exists but whose value can't be read
                // keeps the present flag alone, and this is not an error.
                entry.flags |= kind.presentFlag;
                if (cg_goto(fileIndex_, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", P, "BCDataSet_t",
                            j, "BCData_t", kind.type, "end") == 0 &&
                    findSizedArray(1, kind.value) == 0)
                    entry.flags |= kind.readFlag;
            }
            condition.dataSets.push_back(entry);
        }
        // Reached after junk data too, so the condition is stored even then, without its data
        // sets, before the loop ends.
        boundaryConditions_.push_back(std::move(condition));
    }
    // Advanced only after the loop, because the numbers of this zone's conditions are computed
    // from the old value. An early return above leaves it unchanged.
    runningBoundaryCount_ += count;
    return status;
}

// The element numbers of a "SurfacicElementList" node (the current node): its one
// integer array, or else its index array. 0, or 2 after a queued message.
int CGNSReader::readSurfacicList(const std::string& bcName, std::vector<int>& list) {
    // The caller must have made the UserDefinedData_t node current, since the calls here read from
    // the current node. An empty list can come back with status 0, and the caller then falls back
    // to the node list.
    int arrays = 0;
    if (cg_narrays(&arrays) != 0) {
        messages_.add("CGNS - BC definition - Can't recognize UserDefinedData_t section");
        return 2;
    }
    if (arrays > 1) {
        messages_.add("CGNS - BC definition - Bad format (multiple DataArray) in SurfacicElementList");
        return 2;
    }
    if (arrays == 1) {
        char arrayName[33] = {};
        CGNS_ENUMT(DataType_t) type;
        int dims = 0;
        cgsize_t sizes[12] = {};
        // Null means no problem. An empty text stands for a failure without a reason of its own,
        // so only the general message is queued; any other text is queued before it.
        const char* problem = nullptr;
        if (cg_array_info(1, arrayName, &type, &dims, sizes) != 0) {
            problem = "";
        } else if (dims == 1) {
            if (dialect_)
                std::printf("WARNING: Zone BC \"%s\" does not comply to TREMALD standart. Surfacic "
                            "data of bad dimension\n",
                            bcName.c_str());
            else
                std::printf("WARNING: Zone BC \"%s\" has unexpected format . Surfacic data of bad "
                            "dimension\n",
                            bcName.c_str());
        } else if (dims != 2) {
            problem = "CGNS - BC definition - Bad format (data dimension) in SurfacicElementList";
        }
        if (!problem && type != CGNS_ENUMV(Integer))
            problem = "CGNS - BC definition - Bad format (data type) in SurfacicElementList";
        // The product is checked after each dimension, before anything is allocated. Sizes 1 and
        // 250 give 250 values.
        std::int64_t total = 1;
        for (int d = 0; !problem && d < dims; ++d) {
            total *= sizes[d];
            if (sizes[d] < 0 || total > INT32_MAX) problem = "";
        }
        std::vector<int> values;
        if (!problem) {
            values.resize(static_cast<std::size_t>(total));
            if (cg_array_read_as(1, CGNS_ENUMV(Integer), values.data()) != 0) problem = "";
        }
        if (problem) {
            if (*problem) messages_.add(problem);
            messages_.add("CGNS - BC definition - Error reading SurfacicElementList DataArray_t");
            return 2;
        }
        // The list is the last dimension: {1, n} holds n element numbers.
        const std::size_t n = static_cast<std::size_t>(sizes[dims - 1]);
        // For sizes 2 and 5, ten values are read and the first five kept. For 0 and 5 nothing was
        // read, and the smaller of the two numbers keeps the copy within the empty array.
        list.assign(values.begin(), values.begin() + static_cast<long>(std::min(n, values.size())));
        return 0;
    }
    // Without a data array the numbers are expected in an index array. The kind of point set is
    // fetched but not tested, so the values are taken as a plain list.
    CGNS_ENUMT(PointSetType_t) pointSet;
    cgsize_t points = 0;
    if (cg_ptset_info(&pointSet, &points) != 0 || points < 0) {
        messages_.add("CGNS - BC definition - Error reading SurfacicElementList IndexArray_t");
        return 2;
    }
    std::vector<cgsize_t> values(static_cast<std::size_t>(points));
    // An empty set skips the read and yields an empty list with status 0.
    if (points > 0 && cg_ptset_read(values.data()) != 0) {
        messages_.add("CGNS - BC definition - Error reading SurfacicElementList IndexArray_t");
        return 2;
    }
    list.assign(values.begin(), values.end());
    return 0;
}

// Solution injection into a CGNS file that the source reader holds open for
// modification: old solutions removed, new ones created with the icing-data sets
// of the wall conditions, fields written zone by zone.
#include <cgnslib.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CGNSNames.h"
#include "CGNSReader.h"
#include "CGNSWriter.h"

namespace {

// Injects results into the CGNS file that the source reader keeps open, through that reader's file
// and base index. removeSolutions deletes old gas or droplet solutions, addNewSolution creates or
// picks one solution per zone and hands back its numbers, and injectField takes those numbers to
// write one nodal array into the zones. They walk the same list of zones with nodes, and without a
// source reader they return 1. A library failure is queued as an error and its status returned,
// which leaves the zones already handled changed.
const char* const kFlowName = "Talven:Gas";

// The match is case-sensitive and may fall anywhere in the name, so solutions from other programs
// count as gas or droplet solutions too.
bool contains(const char* text, const char* part) { return std::string(text).find(part) != std::string::npos; }

// The part of a solution or data-set name after its first ":", which pairs a
// solution with its icing-data sets; the whole name when it has no ":".
std::string afterColon(const std::string& name) {
    // "Talven:Gas" and "IcingWallData:Gas" both give "Gas", and this equality is what links a data
    // set to its solution.
    const std::string::size_type colon = name.find(':');
    return colon == std::string::npos ? name : name.substr(colon + 1);
}

// Pads to two digits: 7 gives "Talven:DropletClass#07" and 12 gives "Talven:DropletClass#12".
std::string dropletName(int number) {
    char name[40];
    std::snprintf(name, sizeof name, number <= 9 ? "Talven:DropletClass#0%d" : "Talven:DropletClass#%d",
                  number);
    return name;
}

// Zones of the target that hold nodes, in zone order.
std::vector<int> targetZones(CGNSReader& reader) {
    std::vector<int> zones;
    // Zones count from 1 while the size records count from 0. A first zone below 1 gives an empty
    // list.
    for (int zone = reader.firstZone(); zone >= 1 && zone <= reader.lastZone(); ++zone) {
        // Callers index zoneSizes() with zone - 1 unchecked and rely on this test for it.
        if (static_cast<std::size_t>(zone) <= reader.zoneSizes().size() &&
            reader.zoneSizes()[static_cast<std::size_t>(zone - 1)].nodeCount > 0)
            zones.push_back(zone);
    }
    return zones;
}

}  // namespace

int CGNSWriter::removeSolutions(bool flow, bool droplet, bool ice) {
    (void)ice;  // ice solutions stay: they are not injected either
    if (!sourceReader_) return 1;
    const int file = sourceReader_->fileIndex();
    const int base = sourceReader_->baseIndex();
    for (int zone : targetZones(*sourceReader_)) {
        int count = 0;
        // Unlike in addNewSolution, a zone whose solutions cannot be counted is skipped and does
        // not end the run.
        if (cg_nsols(file, base, zone, &count) != 0) continue;  // nothing known to remove
        // Deleting a solution renumbers those after it, so going from last to first keeps the
        // numbers still to visit valid.
        for (int s = count; s >= 1; --s) {
            char name[33] = {};
            CGNS_ENUMT(GridLocation_t) location;
            int status = cg_sol_info(file, base, zone, s, name, &location);
            // A failed cg_sol_info must not take this continue: it falls through to the error
            // return below.
            if (status == 0 && !((flow && contains(name, "Gas")) ||
                                 (droplet && contains(name, "DropletClass"))))
                continue;
            if (status == 0) {
                std::printf("...Now removing  %s from zone %d\n", name, zone);
                // cg_delete_node removes a named child of the current node, so the zone has to be
                // made current before each deletion.
                status = cg_goto(file, base, "Zone_t", zone, "end");
            }
            if (status == 0) status = cg_delete_node(name);
            if (status != 0) {
                queueLibraryError();
                return status;
            }
        }
    }
    return 0;
}

// On return, solutions holds the solution number for each zone, ready for injectField. The kind
// "bead" selects a droplet solution, and any other kind the gas solution.
int CGNSWriter::addNewSolution(const std::string& kind, std::vector<int>& solutions) {
    solutions.clear();
    if (!sourceReader_) return 1;
    const int file = sourceReader_->fileIndex();
    const int base = sourceReader_->baseIndex();
    const bool droplet = kind == "bead";
    // Counted once per call and not per zone, so that the zones share one class number.
    if (droplet) ++dropletSolutionCount_;
    // Indexed by the zone number itself: with a last zone of 3 there are four slots and slot 0
    // stays unused. Zones without nodes keep 0, which is no valid solution number.
    solutions.assign(static_cast<std::size_t>(std::max(sourceReader_->lastZone(), 0)) + 1, 0);
    for (int zone : targetZones(*sourceReader_)) {
        int count = 0;
        int status = cg_nsols(file, base, zone, &count);
        std::string name = droplet ? dropletName(1) : kFlowName;
        bool create = true;
        int index = 0;
        if (status == 0 && count > 0) {
            // Marks that no name has been chosen. Only the gas case can leave the loop with it,
            // since the droplet case sets a name at each solution it looks at.
            name = "NoNewSolution";
            for (int s = 1; s <= count && status == 0; ++s) {
                char existing[33] = {};
                CGNS_ENUMT(GridLocation_t) location;
                if ((status = cg_sol_info(file, base, zone, s, existing, &location)) != 0) break;
                index = s;
                if (!droplet) {
                    if (!contains(existing, "Gas")) name = kFlowName;
                } else if (contains(existing, "DropletClass")) {
                    // An earlier droplet solution means the running number applies. On the second
                    // "bead" call, a zone holding gas and class 01 gets "Talven:DropletClass#02";
                    // a zone holding only gas gets class 01.
                    name = dropletName(dropletSolutionCount_);
                    break;
                } else {
                    name = dropletName(1);
                }
            }
            // Every solution is a flow solution already: the fields go into the last.
            create = name != "NoNewSolution";
        }
        if (status == 0 && create) {
            std::printf("...Now adding new solution %s to zone %d\n", name.c_str(), zone);
            status = cg_sol_write(file, base, zone, name.c_str(), CGNS_ENUMV(Vertex), &index);
            // The descriptor and grid location calls write under the current node, so the new
            // solution must be made current first.
            if (status == 0) status = cg_goto(file, base, "Zone_t", zone, "FlowSolution_t", index, "end");
            if (status == 0 && !droplet) status = cg_descriptor_write("TurbulentScalars_1", "Null");
            if (status == 0 && !droplet) status = cg_descriptor_write("TurbulentScalars_2", "Null");
            if (status == 0) status = cg_gridlocation_write(CGNS_ENUMV(Vertex));
            if (status == 0) status = createWallDataSets(file, base, zone, name);
        }
        if (status != 0) {
            queueLibraryError();
            return status;
        }
        // Either the number cg_sol_write returned or, when nothing was created, the last existing
        // solution, where the loop left index.
        solutions[static_cast<std::size_t>(zone)] = index;
    }
    return 0;
}

// Each wall condition of the zone gets one empty icing-data set for the solution,
// replacing the set of an earlier run. A zone without conditions has none to get.
int CGNSWriter::createWallDataSets(int file, int base, int zone, const std::string& solution) {
    const std::string suffix = afterColon(solution);
    int count = 0;
    int status = cg_nbocos(file, base, zone, &count);
    for (int bc = 1; bc <= count && status == 0; ++bc) {
        char name[33] = {};
        CGNS_ENUMT(BCType_t) type;
        CGNS_ENUMT(PointSetType_t) pointSet;
        cgsize_t points = 0;
        int normalIndex[3] = {0, 0, 0};
        cgsize_t normalSize = 0;
        CGNS_ENUMT(DataType_t) normalType;
        int sets = 0;
        status = cg_boco_info(file, base, zone, bc, name, &type, &pointSet, &points, normalIndex,
                              &normalSize, &normalType, &sets);
        // After a failed read, continue leads to the loop condition, which ends the loop and
        // returns the status.
        if (status != 0 || type != CGNS_ENUMV(BCWall)) continue;
        std::printf("Now adding icing data on BC %s\n", name);
        // From the last set to the first, so that a deletion shifts no set still to visit.
        for (int set = sets; set >= 1 && status == 0; --set) {
            char setName[33] = {};
            CGNS_ENUMT(BCType_t) setType;
            int dirichlet = 0, neumann = 0;
            status = cg_dataset_read(file, base, zone, bc, set, setName, &setType, &dirichlet, &neumann);
            if (status != 0 || afterColon(setName) != suffix) continue;
            // The children are deleted from within the set, then the position moves up to the
            // condition, because the set can only be deleted from its parent.
            status = cg_goto(file, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", bc, "BCDataSet_t", set, "end");
            if (status == 0 && dirichlet) status = cg_delete_node("DirichletData");
            if (status == 0 && neumann) status = cg_delete_node("NeumannData");
            if (status == 0) status = cg_goto(file, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", bc, "end");
            if (status == 0) status = cg_delete_node(setName);
        }
        int set = 0;
        const std::string setName = "IcingWallData:" + suffix;
        if (status == 0)
            status = cg_dataset_write(file, base, zone, bc, setName.c_str(), CGNS_ENUMV(BCWall), &set);
        // Creates the Dirichlet and Neumann nodes without any arrays in them.
        if (status == 0) status = cg_bcdata_write(file, base, zone, bc, set, CGNS_ENUMV(Dirichlet));
        if (status == 0) status = cg_bcdata_write(file, base, zone, bc, set, CGNS_ENUMV(Neumann));
    }
    return status;
}

int CGNSWriter::injectField(const std::string& name, const std::vector<int>& solutions,
                            const double* values, std::size_t valueCount) {
    if (!sourceReader_) return 1;
    const int file = sourceReader_->fileIndex();
    const int base = sourceReader_->baseIndex();
    // The file gets this form of the name, while the error message below keeps the caller's.
    const std::string written = writtenName(name, "Field name", true);
    if (!checkName(written, "Field name")) return 1;
    for (int zone : targetZones(*sourceReader_)) {
        const ZoneSizeRecord& size = sourceReader_->zoneSizes()[static_cast<std::size_t>(zone - 1)];
        const std::size_t first = static_cast<std::size_t>(size.nodeOffset);
        const std::size_t count = static_cast<std::size_t>(size.nodeCount);
        // An offset of 100 with 50 nodes needs at least 150 values, and the message then names
        // nodes 101 to 150. Zones before the failing one are already written.
        if (size.nodeOffset < 0 || first + count > valueCount || !values) {
            errorList_.add("CGNSWriter - Field " + name + " holds " + std::to_string(valueCount) +
                           " values, zone " + std::to_string(zone) + " needs nodes " +
                           std::to_string(first + 1) + " to " + std::to_string(first + count));
            return 1;
        }
        // A list too short for this zone yields 0 and not a read past its end.
        const int solution = static_cast<std::size_t>(zone) < solutions.size()
                                 ? solutions[static_cast<std::size_t>(zone)]
                                 : 0;
        // The zone's nodes follow each other in the target's numbering: its values
        // are one run of the array, written without a copy.
        int field = 0;
        const int status = cg_field_write(file, base, zone, solution, CGNS_ENUMV(RealDouble),
                                          written.c_str(), values + first, &field);
        if (status != 0) {
            queueLibraryError();
            return status;
        }
    }
    return 0;
}

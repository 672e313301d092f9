// Opening a CGNS file: base choice, the three-base layout, base data, zone table,
// node coordinates, and the order of the per-zone and whole-file read steps.
#include <cgnslib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <new>
#include <string>

#include "CGNSElementTables.h"
#include "CGNSReader.h"
#include "CGNSUtils.h"

namespace {

// Held as int so that the library's enum values can be compared with readType and zoneType_ alike.
constexpr int kStructured = CGNS_ENUMV(Structured);
constexpr int kUnstructured = CGNS_ENUMV(Unstructured);

// The position of a label is also its slot in baseData.models, so a change of order here would
// move the stored models.
const char* const kModelLabels[10] = {
    "GasModel_t",           "ViscosityModel_t",         "ThermalConductivityModel_t",
    "TurbulenceModel_t",    "TurbulenceClosure_t",      "ThermalRelaxationModel_t",
    "ChemicalKineticsModel_t", "EMElectricFieldModel_t", "EMMagneticFieldModel_t",
    "EMConductivityModel_t"};

// Descriptors of the node the last cg_goto selected, in file order.
int readDescriptors(std::vector<std::pair<std::string, std::string>>* out) {
    // Depends on the library's current position, so a cg_goto must come directly before the call.
    // With a null out the texts are read and dropped, and just the status remains of interest.
    int count = 0;
    int status = cg_ndescriptors(&count);
    if (status != 0) return status;
    for (int d = 1; d <= count; ++d) {
        char name[33] = {};
        char* text = nullptr;
        if ((status = cg_descriptor_read(d, name, &text)) != 0) return status;
        // The text belongs to the library's allocator. It is copied into a string here, then
        // released with cg_free.
        if (out) out->emplace_back(name, text ? text : "");
        if (text) cg_free(text);
    }
    return 0;
}

// Counts are summed in 64 bits and pass through here before they are narrowed to the 32-bit
// members.
bool fitsInt32(std::int64_t n) { return n >= 0 && n <= INT32_MAX; }

}  // namespace

// Must run before a new read, because the per-zone steps append to these lists and advance the
// running offsets. Leftovers would mix the grids of two files.
void CGNSReader::resetReadState() {
    freeArrays();
    nodeCount_ = 0;
    elementCount_ = 0;
    elementCapacity_ = 0;
    volumeElementCount_ = 0;
    prismCount_ = pyramidCount_ = tetraCount_ = triangleCount_ = 0;
    quadCount_ = hexaCount_ = nodeElementCount_ = barCount_ = 0;
    zoneCounter_ = 0;
    mixedVolumeSections_.clear();
    zoneSectionRanges_.clear();
    boundaryConditions_.clear();
    groupNames_.clear();
    periodicNodes_.clear();
    periodicPartners_.clear();
    periodicGroups_.clear();
    interfaceGroups_.clear();
    nodeMergeMap_.clear();
    oldToNewNode_.clear();
    blockSideFaces_.clear();
    runningNodeOffset_ = runningElementOffset_ = runningBoundaryCount_ = 0;
}

// An index of 0 stands for no open file, and readFile, reopen and openSolution test for it before
// they close. That is why a failed open sets it back to 0.
int CGNSReader::openFile(bool modify) {
    const int status = cg_open(fileName_.c_str(), modify ? CG_MODE_MODIFY : CG_MODE_READ, &fileIndex_);
    if (status != 0) {
        fileIndex_ = 0;
        messages_.add("CGNSReader - Could not open " + fileName_ + ": " + cg_get_error());
    }
    return status;
}

// Closes and opens the same file again, possibly in the other mode. Nothing read so far is reset
// here.
int CGNSReader::reopen(bool modify) {
    if (fileIndex_ != 0) {
        const int status = cg_close(fileIndex_);
        // Cleared before the status is examined, so that a failed close does not leave an index
        // that a later call would close again.
        fileIndex_ = 0;
        if (status != 0) {
            messages_.add("CGNSReader - Could not close " + fileName_ + ": " + cg_get_error());
            return status;
        }
    }
    const int status = openFile(modify);
    if (status != 0) cg_error_print();
    return status;
}

// Works in two passes. The first sizes the whole file and allocates once, and the second fills the
// arrays zone by zone. Steps that need more than one zone follow after the loop. If a step fails,
// the arrays are freed and the counts set to 0, so a caller does not find half a grid.
int CGNSReader::readFile(const std::string& path, bool modify) {
    // One open file per reader: a second read lets the first file go.
    if (fileIndex_ != 0) close();
    resetReadState();
    fileName_ = path;
    int status = openFile(modify);
    if (status != 0) {
        cg_error_print();
        return status;
    }
    float version = 0.0f;
    status = cg_version(fileIndex_, &version);
    if (status == 0 && verbose) std::cout << "CGNSReader: CGNS file version = " << version << std::endl;

    int base = 0, first = 0, last = 0;
    // Element counts in the order of zoneNumbers_, kept because the second pass advances
    // runningElementOffset_ by them.
    std::vector<std::int64_t> zoneElements;
    if (status == 0) {
        // Has to precede findBase, since it may set the gridBaseName that findBase then looks for.
        detectBaseLayout();
        std::int64_t totals[3] = {0, 0, 0};
        status = findBase(&base, gridBaseName);
        if (status == 0) status = readBase(base, &first, &last, totals);
        // Also reached when the base does have zones but none is structured or unstructured, as
        // readBase leaves those out of zoneNumbers_.
        if (status == 0 && zoneNumbers_.empty()) {
            messages_.add("CGNSReader - No zone to read in the base");
            status = 2;
        }
        std::int64_t elements = 0;
        for (std::size_t i = 0; status == 0 && i < zoneNumbers_.size(); ++i) {
            std::int64_t count = 0;
            status = countZoneElements(base, zoneNumbers_[i], &count);
            zoneElements.push_back(count);
            elements += count;
        }
        // Both sums are still 64-bit here. Testing them before the casts below keeps an oversized
        // file from turning into a small or negative count.
        if (status == 0 && (!fitsInt32(totals[0]) || !fitsInt32(elements))) {
            messages_.add("CGNSReader - The file holds more nodes or elements than can be read");
            status = 2;
        }
        if (status == 0) status = checkCoordinateArrays(base);
        if (status == 0) {
            nodeCount_ = static_cast<int>(totals[0]);
            elementCapacity_ = elements;
            try {
                // Zeroed: a periodicity check after one zone sees the zones not yet read as 0.
                if (nodeCount_ > 0) {
                    coordinates_ = allocateDoubles(3 * static_cast<std::size_t>(nodeCount_));
                    std::fill(coordinates_, coordinates_ + 3 * static_cast<std::size_t>(nodeCount_), 0.0);
                }
                if (elements > 0) elements_ = allocateElements(static_cast<std::size_t>(elements));
            } catch (const std::bad_alloc&) {
                messages_.add("CGNSReader - Not enough memory for the grid of the file");
                status = 1;
            }
            elementCount_ = static_cast<int>(elements);
        }
    }

    if (status == 0) {
        runningNodeOffset_ = runningElementOffset_ = runningBoundaryCount_ = 0;
        volumeElementCount_ = 0;
        // Structured zones keep the total set above. For unstructured zones the count starts again
        // from 0, while elementCapacity_ still tells how many elements the array has room for.
        if (zoneType_ != kStructured) elementCount_ = 0;
        for (std::size_t i = 0; i < zoneNumbers_.size(); ++i) {
            const int z = zoneNumbers_[i];
            // Coordinates come first in each zone because readPeriodicConnectivity compares them
            // further down.
            status = readZoneCoordinates(base, z);
            if (status == 0) {
                if (zoneType_ == kStructured) {
                    status = readStructuredZone(base, z);
                } else {
                    status = readSections(base, z);
                    if (status == 0) {
                        // A result of 1 marks a connectivity that is not usable, which costs the
                        // periodic information but not the grid, so the boundary conditions are
                        // still read.
                        const int periodic = readPeriodicConnectivity(base, z);
                        status = (periodic == 0 || periodic == 1) ? readBoundaryConditions(base, z)
                                                                  : periodic;
                    }
                }
            }
            // The offsets move on once the zone is done; during its steps they name its start. For
            // zones of 100 and 50 nodes, runningNodeOffset_ is 0 in the first, 100 in the second
            // and 150 after the loop.
            runningNodeOffset_ += zoneSizes_[static_cast<std::size_t>(z - 1)].nodeCount;
            runningElementOffset_ += static_cast<int>(zoneElements[i]);
            ++zoneCounter_;
            if (status != 0) break;
        }
        // Waits for the end of the loop because blocks can be matched only when the zones on both
        // sides are in memory.
        if (status == 0 && zoneType_ == kStructured) status = matchStructuredBlocks();
    }
    if (status == 0) {
        // Set before readZoneBCTopology is called, which reads its groups through base_.
        base_ = base;
        firstZone_ = first;
        lastZone_ = last;
    }
    if (!periodicGroups_.empty() && !interfaceGroups_.empty()) readZoneBCTopology();
    // The arrays and the counts that describe them are given up together, so no count is left that
    // refers to freed memory.
    if (status != 0) {
        cg_error_print();
        freeArrays();
        elementCount_ = 0;
        elementCapacity_ = 0;
        volumeElementCount_ = 0;
        nodeCount_ = 0;
        return status;
    }
    // Up to here a node number is the zone's offset plus the place in the zone. readZoneBCTopology
    // builds its numbers that way, so a removal of nodes cannot come before it.
    if (!keepInterfaceNodes_) removeInterfaceNodes();
    markEmptyConditions();
    static_cast<AbstractReader*>(this)->fieldCount();
    return 0;
}

// Learns the sizes of the file without reading coordinates or elements. A null path is treated as
// an empty name. base_, the zone range and the counts are set after the last check, but readBase
// has replaced the zone table and baseData by then, even if a later step fails.
int CGNSReader::openSolution(const char* path) {
    if (fileIndex_ != 0) close();
    fileName_ = path ? path : "";
    int status = openFile(false);
    if (status != 0) return status;
    float version = 0.0f;
    if ((status = cg_version(fileIndex_, &version)) != 0) return status;
    if (verbose) std::cout << "CGNSReader: CGNS file version = " << version << std::endl;
    int base = 0, first = 0, last = 0;
    std::int64_t totals[3] = {0, 0, 0};
    if ((status = findBase(&base, gridBaseName)) != 0) return status;
    if ((status = readBase(base, &first, &last, totals)) != 0) return status;
    std::int64_t elements = 0;
    for (int z : zoneNumbers_) {
        std::int64_t count = 0;
        if ((status = countZoneElements(base, z, &count)) != 0) return status;
        elements += count;
    }
    if (!fitsInt32(totals[0]) || !fitsInt32(elements)) {
        messages_.add("CGNSReader - The file holds more nodes or elements than can be read");
        return 2;
    }
    base_ = base;
    firstZone_ = first;
    lastZone_ = last;
    nodeCount_ = static_cast<int>(totals[0]);
    elementCount_ = static_cast<int>(elements);
    return 0;
}

// Recognises the layout by the names of the first two bases; the third is optional. It reports no
// status: a base that cannot be read leaves its name empty, and the names then fail to match.
void CGNSReader::detectBaseLayout() {
    int bases = 0;
    // A base name that is already set takes precedence over the detection. At least three bases
    // are required, which makes the fixed loop over bases 1 to 3 valid.
    if (cg_nbases(fileIndex_, &bases) != 0 || bases <= 2 || !gridBaseName.empty()) return;
    std::string names[3];
    for (int b = 0; b < 3; ++b) {
        char name[33] = {};
        int cellDim = 0, physDim = 0;
        if (cg_base_read(fileIndex_, b + 1, name, &cellDim, &physDim) == 0) names[b] = name;
    }
    if (names[0] != "fluid_solution" || names[1] != "kelvaro") return;
    // Without a name findBase would take the last base. In a file of this layout the grid is in
    // the second.
    gridBaseName = "kelvaro";
    discardInterfaceFaces_ = true;
    mergeInterfaceGroups_ = true;
    if (names[2] == "kelvaro_solid_data") solidBaseName = "kelvaro_solid_data";
}

// Writes *base on success alone. An empty name selects the last base, and a name that is not found
// gives 2.
int CGNSReader::findBase(int* base, const std::string& name) {
    int bases = 0;
    int status = cg_nbases(fileIndex_, &bases);
    if (status != 0) return status;
    if (verbose) std::cout << "CGNSReader:   # of bases = " << bases << std::endl;
    int chosen = 0;
    if (!name.empty()) {
        for (int b = 1; b <= bases && chosen == 0; ++b) {
            char baseName[33] = {};
            int cellDim = 0, physDim = 0;
            if ((status = cg_base_read(fileIndex_, b, baseName, &cellDim, &physDim)) != 0)
                return status;
            if (name == baseName) chosen = b;
        }
        if (chosen == 0) {
            messages_.add("Could not find CGNS base:" + name);
            return 2;
        }
    } else {
        // Bases are numbered from 1, so the count is also the number of the last one. An empty
        // file gives 0, which the test below turns into an error.
        chosen = bases;
    }
    if (chosen < 1) {
        messages_.add("CGNSReader - The file holds no base");
        return 2;
    }
    if (chosen > 1 && !dialect_)
        std::printf(" CGNSReader : Warning, multiples bases in CGNS file.  Using the last one\n");
    *base = chosen;
    return 0;
}

// Fills baseData, picks the zones to read and builds the zone table. totals receives nodes, cells
// and boundary vertices, the last for unstructured zones alone. Optional data such as units or
// gravity may be missing: the field then keeps its value and the read goes on. Failed moves and
// unreadable zones end it.
int CGNSReader::readBase(int base, int* first, int* last, std::int64_t totals[3]) {
    char baseName[33] = {};
    int cellDim = 0, physDim = 0;
    int status = cg_base_read(fileIndex_, base, baseName, &cellDim, &physDim);
    if (status != 0) return status;
    if (verbose)
        std::cout << "CGNSReader: Reading base  \"" << baseName << "\" : CellDim = " << cellDim
                  << " PhysicalDim = " << physDim << std::endl;
    if (physDim != 3) {
        messages_.add("Only physical dimension of 3 is supported");
        return 2;
    }
    if (cellDim != 3) {
        messages_.add("Only cell dimension of 3 is supported");
        return 2;
    }

    // The reads of descriptors, data class, units and equation set take no path; they act on the
    // node selected here.
    if ((status = cg_goto(fileIndex_, base, "end")) != 0) return status;
    if ((status = readDescriptors(&baseData.descriptors)) != 0) return status;
    CGNS_ENUMT(DataClass_t) dataClass;
    if (cg_dataclass_read(&dataClass) == 0) baseData.dataClass = dataClass;
    CGNS_ENUMT(MassUnits_t) mass;
    CGNS_ENUMT(LengthUnits_t) length;
    CGNS_ENUMT(TimeUnits_t) time;
    CGNS_ENUMT(TemperatureUnits_t) temperature;
    CGNS_ENUMT(AngleUnits_t) angle;
    if (cg_units_read(&mass, &length, &time, &temperature, &angle) == 0) {
        baseData.massUnits = mass;
        baseData.lengthUnits = length;
        baseData.timeUnits = time;
        baseData.temperatureUnits = temperature;
        baseData.angleUnits = angle;
    }

    int dimension = 0, governingFlag = 0, gasFlag = 0, viscosityFlag = 0, conductivityFlag = 0,
        closureFlag = 0, turbulenceFlag = 0;
    if (cg_equationset_read(&dimension, &governingFlag, &gasFlag, &viscosityFlag,
                            &conductivityFlag, &closureFlag, &turbulenceFlag) == 0) {
        baseData.equationDimension = dimension;
        // The governing equations and the models lie below the equation set, so the position moves
        // down one level before they are read.
        if ((status = cg_goto(fileIndex_, base, "FlowEquationSet_t", 1, "end")) != 0) return status;
        CGNS_ENUMT(GoverningEquationsType_t) governing;
        if (cg_governing_read(&governing) == 0) baseData.governingEquations = governing;
        for (int m = 0; m < 10; ++m) {
            CGNS_ENUMT(ModelType_t) model;
            if (cg_model_read(kModelLabels[m], &model) == 0) baseData.models[m] = model;
        }
    }

    // The block above may have left the position inside FlowEquationSet_t. The reference state
    // belongs to the base, so the position has to return there first.
    if ((status = cg_goto(fileIndex_, base, "end")) != 0) return status;
    char* description = nullptr;
    if (cg_state_read(&description) == 0) {
        baseData.referenceStateRead = true;
        baseData.referenceDescription = description ? description : "";
        if (description) cg_free(description);
        // Makes the array count and the array reads below refer to the reference state instead of
        // the base.
        if ((status = cg_goto(fileIndex_, base, "ReferenceState_t", 1, "end")) != 0) return status;
        int arrays = 0;
        if ((status = cg_narrays(&arrays)) != 0) return status;
        for (int a = 1; a <= arrays; ++a) {
            ArrayShape shape;
            if ((status = readArrayShape(a, shape)) != 0) return status;
            // One double is all the room there is for a value, so arrays with more than one entry
            // are skipped with a printed note and do not fail the read.
            if (shape.dimensions == 1 && shape.sizes[0] == 1) {
                double value = 0.0;
                if ((status = cg_array_read_as(a, CGNS_ENUMV(RealDouble), &value)) != 0) return status;
                baseData.referenceValues.emplace_back(shape.name, value);
            } else {
                std::printf("CGNSReader - Skipped ReferenceState data of unsupported dimension: %s\n",
                            shape.name);
            }
        }
    }

    CGNS_ENUMT(SimulationType_t) simulation;
    // This call and the one for gravity name the base themselves, so the position left by the
    // reference state does not matter.
    if (cg_simulation_type_read(fileIndex_, base, &simulation) == 0)
        baseData.simulationType = simulation;
    float gravity[3] = {0.0f, 0.0f, 0.0f};
    if (cg_gravity_read(fileIndex_, base, gravity) == 0) {
        baseData.gravityRead = true;
        for (int i = 0; i < 3; ++i) baseData.gravity[i] = gravity[i];
    }
    int zones = 0;
    if ((status = cg_nzones(fileIndex_, base, &zones)) != 0) return status;
    if (verbose) std::cout << "CGNSReader:   Number of zones = " << zones << std::endl;

    int iterativeZone = 0;
    status = findIterativeZone(fileIndex_, base, &iterativeZone);
    // -1 is let through as well; the zone number then decides whether the plain range is used.
    if (status != 0 && status != -1) return status;
    // A zone number beyond the zones of the file is ignored in favour of the plain range.
    if (iterativeZone > 0 && iterativeZone <= zones) {
        *first = *last = iterativeZone;
        zoneRangeFromIterativeData_ = true;
        if (verbose)
            std::cout << "CGNSReader : Using BaseIterativeData Zone information.  Then, reading zone #"
                      << iterativeZone << std::endl;
    } else {
        *first = 1;
        *last = zones;
        zoneRangeFromIterativeData_ = false;
        // Of three zones the range is 3 to 3 without the dialect and 1 to 3 with it.
        if (zones > 1 && !dialect_) {
            *first = *last;
            std::printf(" CGNSReader : Warning, multiples zones in CGNS file.  Using the last one\n");
        }
    }

    // Indexed by zone number minus 1 and therefore sized up to *last, even if reading starts
    // later. When zone 3 alone is read, the first two records stay at their defaults. A base
    // without zones gives an empty table, and the loop below does not run.
    zoneSizes_.assign(static_cast<std::size_t>(std::max(*last, 0)), ZoneSizeRecord());
    totals[0] = totals[1] = totals[2] = 0;
    zoneNames.clear();
    zoneNumbers_.clear();
    zoneNodeOffsets_.clear();
    int readType = 0;
    for (int z = *first; z <= *last; ++z) {
        char name[33] = {};
        cgsize_t size[9] = {};
        if ((status = cg_zone_read(fileIndex_, base, z, name, size)) != 0) return status;
        CGNS_ENUMT(ZoneType_t) type;
        if ((status = cg_zone_type(fileIndex_, base, z, &type)) != 0) return status;
        ZoneSizeRecord& record = zoneSizes_[static_cast<std::size_t>(z - 1)];
        if (type == kStructured) {
            // For a structured zone the library gives the vertex counts first, then the cell
            // counts. Sizes 5, 4, 3 and 4, 3, 2 make 60 nodes and 24 cells. The widened first
            // factor keeps the products in 64 bits until they are checked.
            const std::int64_t nodes = std::int64_t(size[0]) * size[1] * size[2];
            const std::int64_t cells = std::int64_t(size[3]) * size[4] * size[5];
            if (verbose)
                std::cout << "CGNSReader:   Zone : \"" << name << "\" (" << size[0] << "," << size[1]
                          << "," << size[2] << ")  Nodes = " << nodes << "  Elems = " << cells
                          << "\nCGNSReader:    Zone type = Structured" << std::endl;
            if (size[0] < 1 || size[1] < 1 || size[2] < 1 || size[3] < 0 || size[4] < 0 ||
                size[5] < 0 || !fitsInt32(nodes) || !fitsInt32(cells)) {
                messages_.add("CGNSReader - Zone " + std::string(name) + " has unusable sizes");
                return 2;
            }
            record.nodeCount = static_cast<std::int32_t>(nodes);
            record.cellCount = static_cast<std::int32_t>(cells);
            record.boundaryVertexCount = 0;
            record.ni = size[0];
            record.nj = size[1];
            record.nk = size[2];
        } else if (type == kUnstructured) {
            if (verbose)
                std::cout << "CGNSReader:   Zone : \"" << name << "\"  Nodes = " << size[0]
                          << "  Elems = " << size[1]
                          << "\nCGNSReader:    Zone type = Unstructured" << std::endl;
            // For an unstructured zone the three numbers are nodes, cells and boundary vertices.
            // Zero is accepted, and checkCoordinateArrays passes over zones without nodes.
            if (size[0] < 0 || size[1] < 0 || size[2] < 0) {
                messages_.add("CGNSReader - Zone " + std::string(name) + " has unusable sizes");
                return 2;
            }
            record.nodeCount = size[0];
            record.cellCount = size[1];
            record.boundaryVertexCount = size[2];
        } else {
            continue;  // neither kind: no nodes, no name
        }
        // Every zone of one read is read as one kind; a mixed base cannot be.
        if (readType != 0 && readType != type) {
            messages_.add("CGNSReader - Structured and unstructured zones in one base are not supported");
            return 2;
        }
        readType = type;
        zoneType_ = type;
        // Taken before the zone's own nodes are added, so it is the number of nodes in the zones
        // before it: zones of 60 and 40 nodes get the offsets 0 and 60.
        record.nodeOffset = static_cast<std::int32_t>(std::min<std::int64_t>(totals[0], INT32_MAX));
        zoneNodeOffsets_.push_back(record.nodeOffset);
        totals[0] += record.nodeCount;
        totals[1] += record.cellCount;
        if (type == kUnstructured) totals[2] += record.boundaryVertexCount;
        // Tested inside the loop so that the offset of the next zone still fits its 32-bit field.
        if (!fitsInt32(totals[0])) {
            messages_.add("CGNSReader - The file holds more nodes than can be read");
            return 2;
        }
        // Names and numbers are added side by side, so one position means the same zone in both
        // lists. The connectivity reader relies on this to find a donor.
        zoneNames.push_back(name);
        zoneNumbers_.push_back(z);

        // The zone's descriptors are read but not kept; a descriptor that cannot be read ends the
        // read here.
        if ((status = cg_goto(fileIndex_, base, "Zone_t", z, "end")) != 0) return status;
        if ((status = readDescriptors(nullptr)) != 0) return status;
    }
    return 0;
}

// Each coordinate array must hold one value per node of its zone, so that the
// buffers sized from the zone table match what the library reads into them.
int CGNSReader::checkCoordinateArrays(int base) {
    for (int z : zoneNumbers_) {
        const ZoneSizeRecord& size = zoneSizes_[static_cast<std::size_t>(z - 1)];
        // A zone without nodes need not have a coordinate node at all, so it is passed over before
        // the cg_goto that would fail.
        if (size.nodeCount == 0) continue;
        if (cg_goto(fileIndex_, base, "Zone_t", z, "GridCoordinates_t", 1, "end") != 0) {
            messages_.add("CGNSReader - Zone " + std::to_string(z) + " has no coordinates");
            return 2;
        }
        int arrays = 0;
        int status = cg_narrays(&arrays);
        if (status != 0) return status;
        for (int a = 1; a <= arrays; ++a) {
            ArrayShape shape;
            if ((status = readArrayShape(a, shape)) != 0) return status;
            // Starting from -1 keeps the product from matching a node count if the number of
            // dimensions is out of range. A 5 by 4 by 3 array gives 60. Arrays with rind planes
            // hold more values than the zone has nodes and are refused.
            std::int64_t n = shape.dimensions >= 1 && shape.dimensions <= 12 ? 1 : -1;
            for (int d = 0; d < shape.dimensions && d < 12; ++d) n *= shape.sizes[d];
            if (n != size.nodeCount) {
                messages_.add("CGNSReader - Coordinate array " + std::string(shape.name) + " of zone " +
                              std::to_string(z) + " holds " + std::to_string(n) + " values for " +
                              std::to_string(size.nodeCount) + " nodes");
                return 2;
            }
        }
    }
    return 0;
}

// Writes the zone's nodes as x, y, z triples from its nodeOffset on, so the zone table must be
// complete and coordinates_ allocated. Cylindrical coordinates are turned into Cartesian ones in
// place.
int CGNSReader::readZoneCoordinates(int base, int zone) {
    const ZoneSizeRecord& size = zoneSizes_[static_cast<std::size_t>(zone - 1)];
    const std::size_t n = static_cast<std::size_t>(size.nodeCount);
    double* to = coordinates_ + 3 * static_cast<std::size_t>(size.nodeOffset);
    // One array at a time through one buffer, each spread into its place in the nodes.
    std::vector<double> buffer(n);
    CGNS_ENUMT(DataType_t) type;
    char name[33] = {};
    // A failure here is not an error yet. It sends the code below to the cylindrical names.
    const bool info = cg_coord_info(fileIndex_, base, zone, 1, &type, name) == 0;
    if (info && type == CGNS_ENUMV(RealSingle))
        std::printf("WARNING: CGNS contains single-precision node coordinates\n");
    const bool structured = zoneType_ == kStructured;
    // The library counts ranges from 1 and includes both ends. An unstructured zone has one index,
    // so just the first entry matters there; a structured one needs its three extents.
    cgsize_t low[3] = {1, 1, 1};
    cgsize_t high[3] = {size.nodeCount, size.nodeCount, size.nodeCount};
    if (structured) {
        high[0] = size.ni;
        high[1] = size.nj;
        high[2] = size.nk;
    }
    // The library converts to double whatever the file stores. slot is the component from 0 to 2,
    // and values reach the nodes only after a successful read.
    auto read = [&](const char* coordinate, int slot) {
        const int status = cg_coord_read(fileIndex_, base, zone, coordinate, CGNS_ENUMV(RealDouble),
                                         low, high, buffer.data());
        if (status == 0)
            for (std::size_t i = 0; i < n; ++i) to[3 * i + slot] = buffer[i];
        return status;
    };
    int status = 0;
    coordinateKind_ = 0;
    // A failed read of CoordinateX leaves coordinateKind_ at 0 and leads to the cylindrical
    // attempt, whose status replaces this one. Once X has been read, a missing Y is final.
    if (info && (status = read("CoordinateX", 0)) == 0) {
        coordinateKind_ = 1;
        if ((status = read("CoordinateY", 1)) != 0) return status;
    }
    if (coordinateKind_ == 0) {
        if ((status = read("CoordinateR", 0)) != 0) return status;
        coordinateKind_ = 9;
        if ((status = read("CoordinateTheta", 1)) != 0) return status;
        if (structured) {
            messages_.add("Structured grids with cylindrical coordinates are not supported");
            return 1;
        }
    }
    if ((status = read("CoordinateZ", 2)) != 0) return status;
    for (std::size_t i = 0; i < n; ++i) {
        double* node = to + 3 * i;
        if (coordinateKind_ == 9) {
            // Both values are copied first, because the next line overwrites the radius that the
            // line after it still needs. The angle is taken in radians: r = 2 and theta = 0 give x
            // = 2 and y = 0.
            const double r = node[0], theta = node[1];
            node[0] = r * std::cos(theta);
            node[1] = r * std::sin(theta);
        }
        if (verbose2)
            std::cout << "CGNSReader:     node #" << i << " :  " << node[0] << " " << node[1] << " "
                      << node[2] << std::endl;
    }
    return 0;
}

// Assumes that every condition is empty, then clears the mark for those that a surface element
// refers to. It needs the finished element array, which is why readFile calls it near the end.
void CGNSReader::markEmptyConditions() {
    for (BoundaryConditionRecord& condition : boundaryConditions_) condition.empty = true;
    const std::size_t conditions = boundaryConditions_.size();
    for (int e = 0; e < elementCount_; ++e) {
        const ElementRecord& record = elements_[e];
        // The test of kind comes first because it guards the index into elementDimension. Elements
        // that are not two-dimensional, and those with tag 0x7fff, do not count as faces of a
        // condition.
        if (record.kind >= 10 || elementDimension[record.kind] != 2 || record.tag == 0x7fff) continue;
        // Elements with a negative groupIndex, or one past the last condition, leave the marks as
        // they are.
        if (record.groupIndex >= 0 && static_cast<std::size_t>(record.groupIndex) < conditions)
            boundaryConditions_[static_cast<std::size_t>(record.groupIndex)].empty = false;
    }
}

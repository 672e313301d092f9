/*
 * Checks a TALVEN grid and passes its cells, boundary faces and periodic nodes to the Fluent
 * writer as cells, face keys and zone numbers. checkGridIndices has to come first, because later
 * steps use node and material ids as array indices, mostly without testing them again. The
 * periodic node classes built next decide which side of a periodic pair a face lies on. Face zones
 * then come either from a template case or from the grid's own boundary ids. Grid node ids are
 * zero-based while writer and template face records are 1-based, so the face-key helpers take a
 * shift.
 */
#include "GridMapping.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "FLUENTReader.h"
#include "FLUENTWriter.h"
#include "FaceKey.h"
#include "FluentCellTypes.h"
#include "ParallelWork.h"
#include "MappingTables.h"
#include "TALVENReader.h"

namespace {

// Any count other than 4 is handled as a triangle, so at most four node entries of a face are
// read.
int boundaryFaceNodeCount(const BoundaryFaceRecord& f) { return f.numNodes == 4 ? 4 : 3; }

// Key of a triangle or quadrilateral with shift added to every node id.
FaceKey shiftedKey(const std::int32_t* nodes, int count, int shift) {
    if (count == 4)
        return makeFaceKey4(nodes[0] + shift, nodes[1] + shift, nodes[2] + shift, nodes[3] + shift);
    return makeFaceKey3(nodes[0] + shift, nodes[1] + shift, nodes[2] + shift);
}

FaceKey boundaryFaceKey(const BoundaryFaceRecord& f, int shift) {
    return shiftedKey(f.nodes, boundaryFaceNodeCount(f), shift);
}

// Key of a writer or template face record (1-based ids) after subtracting shift.
FaceKey recordKey(const FluentFaceRecord& f, int shift) {
    return shiftedKey(f.nodes, f.nodeCount, -shift);
}

// Both index and node arrive zero-based and are printed plus one: node 10 in a grid of 10 nodes
// reads as node 11 outside 1 to 10.
std::string outOfRange(const char* what, int index, int node, int nodeCount) {
    char text[160];
    std::snprintf(text, sizeof text, "%s %d refers to node %d outside 1 to %d", what, index + 1,
                  node + 1, nodeCount);
    return text;
}

// The 4000 and 5000 series carry type 0 in their rows, which is not returned: their type comes
// from the two flags. Code 4000 with a fully periodic face gives 12, or 7 under -noperiod or
// without such a face. A code outside the table prints the message and takes type 2.
int zoneTypeOf(int code, bool periodicCode, bool noPeriod) {
    const ZoneTypeRow& row = zoneTypeRow(code);
    switch (row.rule) {
        case ZoneRule::Fixed: return row.type;
        case ZoneRule::PeriodicOrSymmetry:
            return periodicCode && !noPeriod ? kZonePeriodic : kZoneSymmetry;
        case ZoneRule::Unsupported: break;
    }
    std::printf("Unsupported BC type. Assuming internal (BC 2).");
    return row.type;
}

}  // namespace

std::string checkGridIndices(TALVENReader& grid) {
    const int n = grid.nodeCount();
    const CellRecord* cells = grid.cells();
    const auto cellFault = [&](int k) {
        const CellRecord& c = cells[k];
        if (c.numNodes > 8) return "cell " + std::to_string(k + 1) + " has too many nodes";
        for (int j = 0; j < c.numNodes; ++j)
            if (c.nodes[j] < 0 || c.nodes[j] >= n) return outOfRange("cell", k, c.nodes[j], n);
        return std::string();
    };
    // The first faulty cell is found on all threads, then worded.
    const int cellCount = grid.cellCount();
    // The start value cellCount means no fault. The min reduction yields the lowest faulty index
    // however the cells are split over threads, so the message is the same for any thread count.
    int firstFaulty = cellCount;
#pragma omp parallel for schedule(static) reduction(min : firstFaulty) if (fluent_writer::worthThreads(static_cast<std::size_t>(cellCount)))
    for (int k = 0; k < cellCount; ++k) {
        const CellRecord& c = cells[k];
        bool bad = c.numNodes > 8;
        // The bound of 8 keeps an oversized node count from driving the reads; such a cell is
        // already marked bad above.
        for (int j = 0; j < c.numNodes && j < 8; ++j) bad = bad || c.nodes[j] < 0 || c.nodes[j] >= n;
        if (bad) firstFaulty = std::min(firstFaulty, k);
    }
    if (firstFaulty < cellCount) return cellFault(firstFaulty);
    const BoundaryFaceRecord* faces = grid.boundaryFaces();
    for (int i = 0; i < grid.boundaryFaceCount(); ++i) {
        const BoundaryFaceRecord& f = faces[i];
        for (int j = 0; j < boundaryFaceNodeCount(f); ++j)
            if (f.nodes[j] < 0 || f.nodes[j] >= n)
                return outOfRange("boundary face", i, f.nodes[j], n);
    }
    const std::vector<int>& list0 = grid.periodicNodes(0);
    const std::vector<int>& list1 = grid.periodicNodes(1);
    // Entry i of one list is the partner of entry i of the other, and the loop below indexes both
    // by i, so the lengths must agree.
    if (list0.size() != list1.size()) return "periodic node lists of different lengths";
    for (std::size_t i = 0; i < list0.size(); ++i)
        for (int node : {list0[i], list1[i]})
            if (node < 0 || node >= n)
                return outOfRange("periodic pair", static_cast<int>(i), node, n);
    const std::vector<int>& materials = grid.materials();
    if (!materials.empty()) {
        if (static_cast<int>(materials.size()) != grid.cellCount())
            return "material list does not match the cell count";
        // Cell zone 3 + id, then one face zone per boundary code and shadow side
        // and two periodic zones: all of them must fit a 32-bit zone id.
        constexpr int kLargestMaterialId = std::numeric_limits<int>::max() - 6 - 2 * kBoundaryCodeCount;
        // The limit works out to 2147352569. With that id the face zones start at 2147352573, and
        // 131072 of them plus the two periodic zones end at 2147483646, still within int.
        for (std::size_t k = 0; k < materials.size(); ++k) {
            if (materials[k] < 0)
                return "cell " + std::to_string(k + 1) + " has the negative material id " +
                       std::to_string(materials[k]);
            if (materials[k] > kLargestMaterialId)
                return "cell " + std::to_string(k + 1) + " has the material id " +
                       std::to_string(materials[k]) + ", too large for a zone id";
        }
    }
    return std::string();
}

NodeMaps buildNodeClasses(TALVENReader& grid) {
    NodeMaps maps;
    maps.periodicNodeClass.assign(grid.nodeCount(), 0);
    const std::vector<int>& nodes = grid.periodicNodes(0);
    maps.periodic = !nodes.empty();
    if (maps.periodic) {
        // List 1 is written before list 0 so that a node on both lists ends as class 2; swapping
        // the loops would turn it into class 1. Both loops index by node id and rely on
        // checkGridIndices.
        for (int node : grid.periodicNodes(1)) maps.periodicNodeClass[node] = 1;
        for (int node : nodes) maps.periodicNodeClass[node] = 2;
    }
    return maps;
}

// Finds the first cell that cannot be set, passes on all cells before it, then handles that one
// cell alone to learn which status to return. badKind and badType are written only for their own
// status.
int handOverCells(const CellRecord* cells, int count, const std::vector<int>& materials,
                  int nodeCount, FLUENTWriter& writer, NodeMaps& maps, int* badKind,
                  int* badType) {
    const bool hasMaterials = !materials.empty();
    writer.setCellCount(count);
    // Cells are handed over on all threads once none can fail; otherwise in
    // order up to the first failing cell, which decides the status.
    const auto settable = [&](const CellRecord& c) {
        const FluentCellShape* shape = fluentCellShape(fluentCellType(c.kind));
        // A kind without a shape counts as unsettable, since there would be no node count to check
        // against.
        if (!shape) return false;
        for (int j = 0; j < shape->nodeCount; ++j)
            if (c.nodes[j] < 0 || c.nodes[j] >= nodeCount) return false;
        return true;
    };
    int firstBad = count;
#pragma omp parallel for schedule(static) reduction(min : firstBad) if (fluent_writer::worthThreads(static_cast<std::size_t>(count)))
    for (int k = 0; k < count; ++k)
        if (!settable(cells[k])) firstBad = std::min(firstBad, k);
    // A node first takes the id of the cell that reaches it and falls to -2 once another id
    // arrives: cells with materials 5, 5 and 7 leave it at 5, 5, then -2. Material ids are not
    // negative after checkGridIndices, so -2 cannot change back and -1 still means unseen.
    if (hasMaterials) maps.nodeVolumeId.assign(nodeCount, -1);
    for (int k = 0; k < firstBad; ++k) {
        if (!hasMaterials) break;
        const CellRecord& c = cells[k];
        const int volume = materials[k];
        for (int j = 0; j < c.numNodes; ++j) {
            int& v = maps.nodeVolumeId[c.nodes[j]];
            if (v == -1)
                v = volume;
            else if (v != volume)
                v = -2;
        }
    }
#pragma omp parallel for schedule(static) if (fluent_writer::worthThreads(static_cast<std::size_t>(count)))
    // Each iteration sets a different cell index, and firstBad keeps every cell that failed the
    // check out of the parallel loop.
    for (int k = 0; k < firstBad; ++k)
        writer.setCell(k, fluentCellType(cells[k].kind), cells[k].nodes, hasMaterials ? materials[k] : 0);
    if (firstBad == count) return kCellsDone;
    const CellRecord& c = cells[firstBad];
    const int type = fluentCellType(c.kind);
    // Type 0 means the element kind has no row in the table, so the kind itself is reported and
    // the writer is not asked.
    if (type == 0) {
        *badKind = c.kind;
        return kCellsBadKind;
    }
    const int status = writer.setCell(firstBad, type, c.nodes, hasMaterials ? materials[firstBad] : 0);
    if (status == FLUENTWriter::kStatusFatalCellType) {
        *badType = type;
        return kCellsBadType;
    }
    return kCellsWriterFailed;
}

// A node held by cells of one volume only carries that volume, so the volume
// found through the nodes is always the cell's own material id; taking that id
// directly also places cells whose nodes are all shared between volumes.
std::string assignTemplateCellZones(TALVENReader& grid, FLUENTWriter& writer,
                                    const std::vector<int>& cellZoneIds) {
    const std::vector<int>& materials = grid.materials();
    for (int k = 0; k < grid.cellCount(); ++k) {
        const int volume = materials[static_cast<std::size_t>(k)];
        // The material id is a zero-based position in the template's zone list: with two zones,
        // ids 0 and 1 are accepted and 2 is refused. Negative ids were ruled out by
        // checkGridIndices, and the caller comes here only with a non-empty material list.
        if (volume >= static_cast<int>(cellZoneIds.size()))
            return "cell " + std::to_string(k + 1) + " has the material id " + std::to_string(volume) +
                   ", but the template has " + std::to_string(cellZoneIds.size()) + " cell zone(s)";
        writer.setCellZone(k, cellZoneIds[static_cast<std::size_t>(volume)]);
    }
    return std::string();
}

void handOverPorousJumpFaces(TALVENReader& grid, FLUENTWriter& writer) {
    std::vector<FaceKey> keys;
    const BoundaryFaceRecord* faces = grid.boundaryFaces();
    // The tag is scaled before the test, so tags 6, 60 and 6000 all count as porous jump. The
    // writer is not called when no face qualifies.
    for (int i = 0; i < grid.boundaryFaceCount(); ++i)
        if (isPorousJumpCode(boundaryCode(faces[i].tag)))
            keys.push_back(boundaryFaceKey(faces[i], 1));
    if (!keys.empty()) writer.setPorousJumpFaces(keys);
}

// Copies zone types and face zones from the template. With materials, the faces are built first
// and every template record is applied, interior ones included; without them, records in the
// template's interior zones are skipped.
void zonesFromTemplate(const FLUENTReader& tmpl, FLUENTWriter& writer, bool hasMaterials) {
    if (hasMaterials) {
        std::printf("Setting cell zoneid\n");
        std::printf("Computing internal facet index\n");
        writer.buildFaces(true);
    }
    std::printf("Setting face zoneid\n");
    const std::vector<std::int32_t> interior = tmpl.interiorZoneIds();
    writer.faces();
    writer.setZoneTypes(tmpl.zoneTypes());
    const FluentFaceRecord* records = tmpl.faceRecords();
    if (!records) return;
    for (int i = 0; i < tmpl.faceRecordCount(); ++i) {
        const FluentFaceRecord& f = records[i];
        if (!hasMaterials) {
            bool isInterior = false;
            for (std::int32_t z : interior) isInterior = isInterior || z == f.zone;
            if (isInterior) continue;
        }
        // Template ids are already 1-based, so the key is unshifted and goes with a last argument
        // of 0. zonesFromBoundaryIds passes zero-based keys with 1; the two must be changed
        // together.
        FaceKey key = recordKey(f, 0);
        writer.setFaceZoneId(key, f.zone, 0);
    }
}

// Works in passes: mark the codes in use, number their zones, assign the boundary faces, then pick
// up unassigned periodic faces. Numbering waits until all faces are seen because a code's type
// depends on whether any of its faces is periodic.
void zonesFromBoundaryIds(TALVENReader& grid, FLUENTWriter& writer, const NodeMaps& maps,
                          bool noPeriod) {
    std::vector<int> zoneOfCode(kBoundaryCodeCount, 0);
    std::vector<int> shadowZoneOfCode(kBoundaryCodeCount, 0);
    std::vector<char> periodicCode(kBoundaryCodeCount, 0);
    const std::vector<int>& nodeClass = maps.periodicNodeClass;
    writer.setZoneType(kZoneInterior, kZoneInterior);

    const BoundaryFaceRecord* faces = grid.boundaryFaces();
    const int faceCount = grid.boundaryFaceCount();
    for (int i = 0; i < faceCount; ++i) {
        const BoundaryFaceRecord& f = faces[i];
        const int code = boundaryCode(f.tag);
        // The 1 is just a mark here; the numbering loop replaces it with the real zone id.
        zoneOfCode[code] = 1;
        bool allPeriodic = true;
        for (int j = 0; j < boundaryFaceNodeCount(f); ++j)
            allPeriodic = allPeriodic && nodeClass[f.nodes[j]] != 0;
        // One face with all its nodes on the periodic lists is enough to make the whole code
        // periodic.
        if (allPeriodic) periodicCode[code] = 1;
    }

    // Face zones follow the last cell zone (3 plus the largest volume id).
    int nextZone = 4;
    // Materials 0 and 2 give 3 + 2 + 1 = 6 as the first face zone; without materials it stays 4.
    for (int m : grid.materials()) nextZone = std::max(nextZone, 3 + m + 1);
    bool has4000Code = false;
    for (int code = 0; code < kBoundaryCodeCount; ++code) {
        if (!zoneOfCode[code]) continue;
        zoneOfCode[code] = nextZone;
        writer.setZoneType(nextZone, zoneTypeOf(code, periodicCode[code], noPeriod));
        ++nextZone;
        if (isPeriodic4000Code(code)) has4000Code = true;
    }

    for (int i = 0; i < faceCount; ++i) {
        const BoundaryFaceRecord& f = faces[i];
        const int code = boundaryCode(f.tag);
        FaceKey key = boundaryFaceKey(f, 0);
        if (maps.periodic && periodicCode[code] && isPeriodic4000Code(code)) {
            // The first node decides the side: class 1 keeps the code's own zone, class 2 goes to
            // a shadow zone. That zone is created at the first such face, so a code without class
            // 2 faces uses up no number.
            const int cls = nodeClass[f.nodes[0]];
            if (cls == 1) {
                writer.setFaceZoneId(key, zoneOfCode[code], 1);
            } else if (cls == 2) {
                if (shadowZoneOfCode[code] == 0) {
                    shadowZoneOfCode[code] = nextZone;
                    writer.setZoneType(nextZone, noPeriod ? kZoneSymmetry : kZoneShadow);
                    ++nextZone;
                }
                writer.setFaceZoneId(key, shadowZoneOfCode[code], 1);
            } else {
                std::printf("ERROR: Not a periodic face.\n");
            }
        } else {
            writer.setFaceZoneId(key, zoneOfCode[code], 1);
        }
    }

    if (!maps.periodic) return;
    std::printf("Building shadow faces\n");
    // A code in the 4000 series has had its faces split in the loop above, so the search for
    // unassigned faces is left out.
    if (has4000Code) return;
    const int periodicZone = nextZone;
    writer.setZoneType(periodicZone, kZonePeriodic);
    writer.setZoneType(periodicZone + 1, kZoneShadow);
    const auto& writerFaces = writer.faces();
    for (std::size_t i = 0; i < writerFaces.size(); ++i) {
        const FluentFaceRecord f = writerFaces[i];
        // Only faces still in the interior zone with a cell on just one side, or none, go on:
        // outer faces that no boundary record has claimed.
        if (f.zone != kZoneInterior || (f.cell0 != 0 && f.cell1 != 0)) continue;
        FaceKey key = recordKey(f, 1);
        // Writer ids are 1-based, so node 1 looks up class entry 0; the key above is shifted down
        // by 1 for the same reason.
        const int cls = nodeClass[f.nodes[0] - 1];
        if (cls == 1)
            writer.setFaceZoneId(key, periodicZone, 1);
        else if (cls == 2)
            writer.setFaceZoneId(key, periodicZone + 1, 1);
    }
}

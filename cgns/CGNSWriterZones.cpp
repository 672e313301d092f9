// Zone partition, zones and node coordinates of the CGNS writer.
#include <cgnslib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "CGNSElementTables.h"
#include "CGNSNames.h"
#include "CGNSReader.h"
#include "CGNSWriter.h"

namespace {
// Largest volume id accepted: the zone map is sized by the largest id.
const int maxVolumeId = 1 << 20;
// Records per block of the one-zone sections: the pass that counts a block's
// cells and the one that places them must cut the records alike.
const std::size_t sectionBlockSize = std::size_t(1) << 15;

// A known kind with its node count, nodes in range, a volume id the zone map can hold.
inline bool recordIsValid(int kind, int numNodes, const std::int32_t* nodes, int volumeId,
                          int nodeCount) {
    if (!isElementKind(kind) || numNodes != cgnsKindTable[kind].nodes) return false;
    if (elementDimension[kind] == 3 && (volumeId < 0 || volumeId > maxVolumeId)) return false;
    bool valid = true;
    for (int n = 0; n < numNodes; ++n)
        valid &= static_cast<unsigned>(nodes[n]) < static_cast<unsigned>(nodeCount);
    return valid;
}
inline bool recordIsValid(const ElementRecord& record, int nodeCount) {
    return recordIsValid(record.kind, record.numNodes, record.nodes, record.volumeId, nodeCount);
}
}  // namespace

int CGNSWriter::elementNumberOf(std::size_t record) const {
    if (recordElementNumber_.size() == elements_.size()) return recordElementNumber_[record];
    const auto at = std::lower_bound(otherRecords_.begin(), otherRecords_.end(), record);
    return otherElementNumber_[static_cast<std::size_t>(at - otherRecords_.begin())];
}

int CGNSWriter::zoneOfRecord(const ElementRecord& record) const {
    if (elementDimension[record.kind] == 3) return volumeZoneMap_[record.volumeId];
    return nodeZone(record.nodes[record.numNodes - 1]);
}

// Zone map entries before any record: one per mixed volume section of each source zone.
static void initialVolumeZoneMap(CGNSReader* source, std::vector<int>& map) {
    map.clear();
    int sourceZones = 1;
    if (source) sourceZones = source->lastZone() - source->firstZone() + 1;
    for (int z = 1; z <= sourceZones; ++z) {
        int n = source ? source->mixedVolumeSectionCount(z) : 0;
        map.insert(map.end(), n > 0 ? n : 1, z - 1);
    }
}

// Returns the number of surface, bar and point records that got no zone
// because one of their nodes belongs to no volume record; split counts those
// whose nodes lie in two zones.
// With invalid given, each record is checked first and the partition stops at
// the first that cannot be used (its index in invalid).
int CGNSWriter::partitionZones(int* split, std::size_t* invalid, long long* connectivitySize) {
    if (split) *split = 0;
    const ElementRecordView& records = elements_;
    initialVolumeZoneMap(sourceReader_, volumeZoneMap_);
    zoneInfos_.clear();
    everyNodeInZone1_ = false;
    nodeZoneMap_.assign(static_cast<std::size_t>(nodeCount_), -1);

    otherRecords_.clear();
    bool stopped = false;
    records.forEach(0, records.size(), [&](std::size_t r, int kind, int count, const std::int32_t* nodes,
                                           int volumeId) {
        if (stopped) return;
        if (invalid && !recordIsValid(kind, count, nodes, volumeId, nodeCount_)) {
            *invalid = r;
            stopped = true;
            return;
        }
        if (connectivitySize) *connectivitySize += count + 1;
        if (elementDimension[kind] != 3) {
            otherRecords_.push_back(r);
            return;
        }
        if (static_cast<std::size_t>(volumeId) >= volumeZoneMap_.size())
            volumeZoneMap_.resize(static_cast<std::size_t>(volumeId) + 1, 0);
        const int d = volumeZoneMap_[volumeId];
        if (static_cast<int>(zoneInfos_.size()) <= d) zoneInfos_.resize(d + 1);
        WriterZoneInfo& info = zoneInfos_[d];
        ++info.elementTotal;
        switch (kind) {
            case ELEM_TETRA: ++info.tetraCount; break;
            case ELEM_HEXA: ++info.hexaCount; break;
            case ELEM_PRISM: ++info.prismCount; break;
            default: ++info.pyramidCount; break;
        }
        for (int n = 0; n < count; ++n) nodeZoneMap_[nodes[n]] = d;
    });
    if (stopped) return 0;
    for (int zone : nodeZoneMap_)
        if (zone >= 0) ++zoneInfos_[zone].nodeTotal;
    const int unplaced = placeOtherRecords(split);
    finishPartition();
    return unplaced;
}

// The records that are no volume cells go to the zone of their nodes.
int CGNSWriter::placeOtherRecords(int* split) {
    const ElementRecordView& records = elements_;
    int unplaced = 0;
    for (std::size_t r : otherRecords_) {
        const ElementRecord& record = records[r];
        int zone = nodeZone(record.nodes[0]);
        bool twoZones = false;
        for (int n = 1; n < record.numNodes; ++n) {
            const int next = nodeZone(record.nodes[n]);
            if (next != zone && zone >= 0 && next >= 0) twoZones = true;
            if (next != zone) {
                // A bar has no third node: slots past numNodes may hold anything.
                auto coordinate = [&](int slot, int axis) {
                    return slot < record.numNodes ? coordinates_[3 * record.nodes[slot] + axis] : 0.0;
                };
                std::printf("volume id ambiguity %d %d bc %d\n", zone, next, record.tag);
                std::printf(" conn %d %d %d / %d\n", record.nodes[0], record.nodes[1],
                            record.nodes[2], record.numNodes);
                std::printf("_TRIANGLE %lg %lg %lg  %lg %lg %lg  %lg %lg %lg\n", coordinate(0, 0),
                            coordinate(0, 1), coordinate(0, 2), coordinate(1, 0), coordinate(1, 1),
                            coordinate(1, 2), coordinate(2, 0), coordinate(2, 1), coordinate(2, 2));
            }
            zone = next;
        }
        bool placed = zone >= 0;
        for (int n = 0; n < record.numNodes; ++n) placed = placed && nodeZone(record.nodes[n]) >= 0;
        if (!placed) {
            ++unplaced;
            continue;
        }
        if (twoZones && split) ++*split;
        WriterZoneInfo& info = zoneInfos_[zone];
        switch (record.kind) {
            case ELEM_TRIANGLE: ++info.triangleCount; break;
            case ELEM_QUAD: ++info.quadCount; break;
            case ELEM_BAR: ++info.barCount; break;
            default: ++info.pointCount; break;
        }
        ++info.elementTotal;
    }
    return unplaced;
}

// Zone offsets and zone-local node numbers.
void CGNSWriter::finishPartition() {
    int nodeOffset = 0;
    int elementOffset = 0;
    for (WriterZoneInfo& info : zoneInfos_) {
        info.nodeOffset = nodeOffset;
        info.elementOffset = elementOffset;
        nodeOffset += info.nodeTotal;
        elementOffset += info.elementTotal;
    }
    if (everyNodeInZone1_) {
        BulkVector<int>().swap(nodeLocalIndex_);
        return;
    }
    std::vector<int> seen(zoneInfos_.size(), 0);
    nodeLocalIndex_.resize(static_cast<std::size_t>(nodeCount_));
    const int* zoneOf = nodeZoneMap_.data();
    int* local = nodeLocalIndex_.data();
    for (int node = 0; node < nodeCount_; ++node) {
        const int zone = zoneOf[node];
        local[node] = zone >= 0 ? seen[zone]++ : -1;
    }
}

// Without a source of several zones every volume id maps to zone 1, and the
// one-section-per-kind layout can be built while the records are checked.
bool CGNSWriter::singleZoneSections() const {
    if (usesParentDataLayout()) return false;
    return !sourceReader_ || sourceReader_->lastZone() - sourceReader_->firstZone() + 1 <= 1;
}

// partitionZones for one zone, sizing the sections in the same pass and
// noting where each block of records goes in them (fillBuiltSections fills
// them). When the records do not match the counts taken by setCells the
// sections are dropped and writeElements builds them as for several zones.
int CGNSWriter::partitionSingleZone(int* split, std::size_t* invalid,
                                    long long* connectivitySize) {
    *split = 0;
    const ElementRecordView& records = elements_;
    initialVolumeZoneMap(sourceReader_, volumeZoneMap_);
    zoneInfos_.clear();
    otherRecords_.clear();
    recordElementNumber_.clear();
    otherElementNumber_.clear();

    int next[10] = {0};
    int number = 1;
    for (int kind : sectionKindOrder) {
        sectionFirst_[kind] = next[kind] = number;
        number += static_cast<int>(kindCounts_[kind]);
        UninitVector<int>().swap(sectionConnectivity_[kind]);
        sectionConnectivity_[kind].resize(kindCounts_[kind] *
                                          static_cast<std::size_t>(cgnsKindTable[kind].nodes));
    }

    // The records go in fixed blocks: this pass counts each block's cells by kind, so
    // that fillBuiltSections can place every block's connectivity at once. Block sizes
    // do not depend on the thread count, nor does anything written.
    const std::size_t total = records.size();
    const std::size_t blockSize = sectionBlockSize;
    const std::ptrdiff_t blocks = static_cast<std::ptrdiff_t>((total + blockSize - 1) / blockSize);
    struct Block {
        std::size_t invalid;
        long long slots = 0;
        int largestVolumeId = -1;
        int cells[10] = {0};
        std::vector<std::size_t> others;
    };
    std::vector<Block> block(static_cast<std::size_t>(blocks));
    // Byte marks stay in cache where the zone map would not.
    std::vector<unsigned char> used(static_cast<std::size_t>(nodeCount_), 0);
    unsigned char* mark = used.data();
#pragma omp parallel for schedule(dynamic, 4)
    for (std::ptrdiff_t b = 0; b < blocks; ++b) {
        Block& here = block[static_cast<std::size_t>(b)];
        const std::size_t last = std::min(total, (static_cast<std::size_t>(b) + 1) * blockSize);
        here.invalid = last;
        bool valid = true;
        records.forEach(static_cast<std::size_t>(b) * blockSize, last,
                        [&](std::size_t r, int kind, int count, const std::int32_t* nodes, int volumeId) {
            if (!valid) return;
            if (!recordIsValid(kind, count, nodes, volumeId, nodeCount_)) {
                here.invalid = r;
                valid = false;
                return;
            }
            here.slots += count + 1;
            if (elementDimension[kind] != 3) {
                here.others.push_back(r);
                return;
            }
            here.largestVolumeId = std::max(here.largestVolumeId, volumeId);
            ++here.cells[kind];
            for (int n = 0; n < count; ++n) {
#pragma omp atomic write
                mark[nodes[n]] = 1;
            }
        });
    }

    int volumeCounts[10] = {0};
    int largestVolumeId = -1;
    long long slots = 0;
    for (const Block& here : block) {
        const std::size_t first = static_cast<std::size_t>(&here - block.data()) * blockSize;
        if (here.invalid != std::min(total, first + blockSize)) {
            *invalid = here.invalid;
            releaseSections();
            return 0;
        }
        slots += here.slots;
        largestVolumeId = std::max(largestVolumeId, here.largestVolumeId);
        for (int kind = 0; kind < 10; ++kind) volumeCounts[kind] += here.cells[kind];
        otherRecords_.insert(otherRecords_.end(), here.others.begin(), here.others.end());
    }
    *connectivitySize += slots;
    // Records that changed since setCells no longer fit the sections it sized.
    bool fits = true;
    for (int kind : sectionKindOrder)
        if (elementDimension[kind] == 3)
            fits = fits && volumeCounts[kind] <= static_cast<int>(kindCounts_[kind]);

    // Where each block's cells of a kind start within the kind's section: the
    // sections are filled when they are written (fillBuiltSections), so that
    // their pages are not touched while the coordinates are written.
    sectionBlockStart_.assign(fits ? block.size() : 0, {});
    int placed[10] = {0};
    for (std::size_t b = 0; b < sectionBlockStart_.size(); ++b) {
        for (int kind = 0; kind < 10; ++kind) {
            sectionBlockStart_[b][static_cast<std::size_t>(kind)] = placed[kind];
            placed[kind] += block[b].cells[kind];
        }
    }
    std::vector<Block>().swap(block);
    for (int kind : sectionKindOrder)
        if (elementDimension[kind] == 3) next[kind] += volumeCounts[kind];

    if (largestVolumeId >= 0 && static_cast<std::size_t>(largestVolumeId) >= volumeZoneMap_.size())
        volumeZoneMap_.resize(static_cast<std::size_t>(largestVolumeId) + 1, 0);
    const int volumeTotal = volumeCounts[ELEM_HEXA] + volumeCounts[ELEM_TETRA] +
                            volumeCounts[ELEM_PRISM] + volumeCounts[ELEM_PYRAMID];
    int usedNodes = 0;
#pragma omp parallel for reduction(+ : usedNodes) schedule(static)
    for (int node = 0; node < nodeCount_; ++node) usedNodes += mark[node];
    everyNodeInZone1_ = usedNodes == nodeCount_;
    if (everyNodeInZone1_) {
        BulkVector<int>().swap(nodeZoneMap_);
    } else {
        nodeZoneMap_.resize(static_cast<std::size_t>(nodeCount_));
        int* zoneOf = nodeZoneMap_.data();
#pragma omp parallel for schedule(static)
        for (int node = 0; node < nodeCount_; ++node) zoneOf[node] = mark[node] ? 0 : -1;
    }
    std::vector<unsigned char>().swap(used);
    if (volumeTotal > 0) {
        zoneInfos_.resize(1);
        WriterZoneInfo& info = zoneInfos_[0];
        info.elementTotal = volumeTotal;
        info.hexaCount = volumeCounts[ELEM_HEXA];
        info.tetraCount = volumeCounts[ELEM_TETRA];
        info.prismCount = volumeCounts[ELEM_PRISM];
        info.pyramidCount = volumeCounts[ELEM_PYRAMID];
        info.nodeTotal = usedNodes;
    }
    const int unplaced = placeOtherRecords(split);
    finishPartition();

    // The sections hold what the zone counts say only when setCells saw these records.
    if (fits && volumeTotal > 0) {
        const WriterZoneInfo& info = zoneInfos_[0];
        const int zoneCounts[][2] = {{ELEM_TRIANGLE, info.triangleCount}, {ELEM_QUAD, info.quadCount},
                                     {ELEM_BAR, info.barCount},           {ELEM_NODE, info.pointCount}};
        for (int kind : sectionKindOrder)
            if (elementDimension[kind] == 3) fits = fits && volumeCounts[kind] == static_cast<int>(kindCounts_[kind]);
        for (const auto& count : zoneCounts)
            fits = fits && count[1] == static_cast<int>(kindCounts_[count[0]]);
    }
    if (!fits || volumeTotal == 0 || unplaced > 0) {
        releaseSections();
        return unplaced;
    }
    // The other records follow the cells in record order, numbered within their kind.
    std::copy(next, next + 10, sectionOtherFirst_);
    otherElementNumber_.reserve(otherRecords_.size());
    for (std::size_t r : otherRecords_) otherElementNumber_.push_back(next[records[r].kind]++ - 1);
    for (int kind : sectionKindOrder) sectionLast_[kind] = next[kind] - 1;
    sectionsBuilt_ = true;
    return unplaced;
}

// The connectivity of the sections that partitionSingleZone sized: the cells
// block by block on all threads, then the other records after them.
void CGNSWriter::fillBuiltSections() {
    const ElementRecordView& records = elements_;
    const std::size_t total = records.size();
    const std::size_t blockSize = sectionBlockSize;
    const std::ptrdiff_t blocks = static_cast<std::ptrdiff_t>(sectionBlockStart_.size());
#pragma omp parallel for schedule(dynamic, 4)
    for (std::ptrdiff_t b = 0; b < blocks; ++b) {
        const std::array<int, 10>& first = sectionBlockStart_[static_cast<std::size_t>(b)];
        int* out[10];
        for (int kind : sectionKindOrder)
            out[kind] = sectionConnectivity_[kind].data() +
                        static_cast<std::size_t>(first[static_cast<std::size_t>(kind)]) *
                            static_cast<std::size_t>(cgnsKindTable[kind].nodes);
        const std::size_t last = std::min(total, (static_cast<std::size_t>(b) + 1) * blockSize);
        records.forEach(static_cast<std::size_t>(b) * blockSize, last,
                        [&](std::size_t, int kind, int count, const std::int32_t* nodes, int) {
            if (elementDimension[kind] != 3) return;
            int*& at = out[kind];
            for (int n = 0; n < count; ++n) at[n] = nodes[n] + 1;
            at += count;
        });
    }
    std::vector<std::array<int, 10>>().swap(sectionBlockStart_);
    // A node that no cell uses shifts the zone-local numbers of the nodes after it.
    if (!everyNodeInZone1_) {
        const int* local = nodeLocalIndex_.data();
        for (int kind : sectionKindOrder) {
            if (elementDimension[kind] != 3) continue;
            int* at = sectionConnectivity_[kind].data();
            const std::ptrdiff_t size = static_cast<std::ptrdiff_t>(sectionConnectivity_[kind].size());
#pragma omp parallel for schedule(static)
            for (std::ptrdiff_t i = 0; i < size; ++i) at[i] = local[at[i] - 1] + 1;
        }
    }
    int* out[10];
    for (int kind : sectionKindOrder)
        out[kind] = sectionConnectivity_[kind].data() +
                    static_cast<std::size_t>(sectionOtherFirst_[kind] - sectionFirst_[kind]) *
                        static_cast<std::size_t>(cgnsKindTable[kind].nodes);
    for (std::size_t r : otherRecords_) {
        const ElementRecord record = records[r];
        int*& at = out[record.kind];
        for (int n = 0; n < record.numNodes; ++n) at[n] = localNode(record.nodes[n]) + 1;
        at += record.numNodes;
    }
}

int CGNSWriter::writeZone(int base, int zone) {
    zoneName_ = zoneNameFor(zone);
    const WriterZoneInfo& info = zoneInfos_[zone - 1];
    // The cell count of an unstructured zone counts volume cells only.
    cgsize_t size[3] = {info.nodeTotal, info.volumeCount(), 0};
    int index = 0;
    int status = cg_zone_write(fileIndex_, base, storedName(zoneName_).c_str(), size,
                               CGNS_ENUMV(Unstructured), &index);
    if (status != 0) return status;
    if (index != zone) {
        errorList_.add("CGNSWriter - Unexpected error writing zone information");
        return 2;
    }
    return 0;
}

int CGNSWriter::writeCoordinates(int base, int zone) {
    static const char* const cartesian[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    static const char* const cylindrical[3] = {"CoordinateR", "CoordinateTheta", "CoordinateZ"};
    const char* const* names = nullptr;
    if (coordinateSystem_ == 1) names = cartesian;
    if (coordinateSystem_ == 9) names = cylindrical;

    bool failed = false;
    if (!names) {
        errorList_.add("CGNSWriter - Unsupported coordinate system");
        failed = true;
    }
    const WriterZoneInfo& info = zoneInfos_[zone - 1];
    UninitVector<double> values;  // each component fills it once: no zero-filling first
    if (!failed) values.resize(static_cast<std::size_t>(info.nodeTotal));
    const double* xyz = coordinates_;
    const bool polar = coordinateSystem_ == 9;
    auto component = [xyz, polar](int node, int c) {
        const double x = xyz[3 * node], y = xyz[3 * node + 1], z = xyz[3 * node + 2];
        if (!polar || c == 2) return c == 0 ? x : (c == 1 ? y : z);
        const double r = std::sqrt(x * x + y * y);
        if (c == 0) return r;
        double theta = std::fabs(r) <= 1e-16 ? 0.0 : std::atan2(y, x);
        if (theta < 0.0) theta += 6.2831853;
        return theta;
    };
    const bool wholeGrid = info.nodeTotal == nodeCount_;
    for (int c = 0; c < 3 && !failed; ++c) {
        double* to = values.data();
        if (wholeGrid) {
#pragma omp parallel for schedule(static)
            for (int node = 0; node < nodeCount_; ++node) to[node] = component(node, c);
        } else {
            std::size_t k = 0;
            for (int node = 0; node < nodeCount_; ++node)
                if (nodeZone(node) == zone - 1) to[k++] = component(node, c);
        }
        int index = 0;
        if (cg_coord_write(fileIndex_, base, zone, CGNS_ENUMV(RealDouble), names[c], values.data(),
                           &index) != 0) {
            failed = true;
        } else if (index != c + 1) {
            errorList_.add("CGNSWriter - Unexpected write error (coordinates)");
            failed = true;
        }
    }
    if (!failed) return 0;
    errorList_.add("CGNSWriter - Write error (coordinates)");
    queueLibraryError();
    return 2;
}

#include "FLUENTWriter.h"

#include <omp.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

#include "FLUENTReader.h"
#include "FLUENTWriterSections.h"
#include "FluentCellTypes.h"
#include "ParallelWork.h"

// Faces of the mesh: derived once from the cells, found by key, given zones,
// and numbered over the zones as the face sections write them.

using namespace fluent_writer;

namespace {

std::int32_t gFaceMisses = 0;

constexpr int kMaxReportedMisses = 11;

// One face slot of a cell while faces are matched: the three larger ids of its
// sorted key (d 0 for a triangle, as node ids start at 1) and its slot index.
struct SlotEntry {
    std::uint32_t b, c, d;
    std::uint32_t slot;
};

bool slotLess(const SlotEntry& x, const SlotEntry& y) {
    if (x.b != y.b) return x.b < y.b;
    if (x.c != y.c) return x.c < y.c;
    if (x.d != y.d) return x.d < y.d;
    return x.slot < y.slot;
}

bool sameFace(const SlotEntry& x, const SlotEntry& y) { return x.b == y.b && x.c == y.c && x.d == y.d; }

// Smallest node id of local face j of a cell.
inline std::int32_t minFaceNode(const FluentWriterCell& cell, const FluentCellShape& shape, int j) {
    std::int32_t m = cell.nodes[shape.faceNodes[j][0]];
    for (int k = 1; k < shape.faceNodeCount[j]; ++k) m = std::min(m, cell.nodes[shape.faceNodes[j][k]]);
    return m;
}

}  // namespace

std::int32_t FLUENTWriter::faceMissCount() { return gFaceMisses; }

std::int32_t FLUENTWriter::findFace(const FaceKey& key) const {
    auto it = std::lower_bound(faceKeyMap_.begin(), faceKeyMap_.end(), std::make_pair(key, 0), lessByKey);
    if (it == faceKeyMap_.end() || key < it->first) return -1;
    return it->second;
}

int FLUENTWriter::setFaceZoneId(FaceKey& key, std::int32_t zone, std::int32_t shift) {
    if (!facesBuilt_) buildFaces(false);
    for (std::int32_t& id : key.ids) id += shift;
    const std::int32_t face = findFace(key);
    if (face >= 0) {
        faceList_[static_cast<std::size_t>(face)].zone = zone;
        faceZoneIds_.insert(zone);
        zoneBucketsValid_ = false;
        return 0;
    }
    if (gFaceMisses < kMaxReportedMisses && faceWarning_)
        std::printf("ERROR setFaceZoneId in the following connectivities: %d %d %d %d\n", key.ids[0],
                    key.ids[1], key.ids[2], key.ids[3]);
    ++gFaceMisses;
    return 1;
}

const UninitVector<FluentFaceRecord>& FLUENTWriter::faces() {
    if (!facesBuilt_) buildFaces(false);
    return faceList_;
}

int FLUENTWriter::buildFaces(bool keyAllInteriorFaces) {
    if (facesBuilt_) return 0;
    facesBuilt_ = true;
    const std::size_t cellCount = cellList_.size();
    const std::size_t nodeCount = static_cast<std::size_t>(nodeCount_);

    // Face slots are grouped by their smallest node id (a counting sort) and
    // matched within each group; the owner of a face is its first slot in cell
    // order, so the face order is that of first appearance in the cells. Groups
    // hold slot numbers only: the other ids are read again from the cells, which
    // costs less than storing them. Every pass runs on all threads; the order of
    // slots within a group does not matter, as matching sorts them by key and slot.
    // Shapes by type, looked up inline in the passes below.
    const FluentCellShape* shapes[8];
    for (int t = 0; t < 8; ++t) shapes[t] = fluentCellShape(t);
    const auto shapeOf = [&shapes](std::int32_t type) -> const FluentCellShape* {
        return static_cast<std::uint32_t>(type) < 8u ? shapes[type] : nullptr;
    };
    std::vector<std::uint32_t> groupStart(nodeCount + 2, 0);
    std::uint64_t slotCount = 0;
    bool uniform = cellCount > 0;
    const std::int32_t firstType = cellCount > 0 ? cellList_[0].type : -1;
#pragma omp parallel for schedule(static) reduction(+ : slotCount) reduction(&& : uniform) if (worthThreads(cellCount))
    for (std::size_t c = 0; c < cellCount; ++c) {
        const FluentWriterCell& cell = cellList_[c];
        const FluentCellShape* shape = shapeOf(cell.type);
        uniform = uniform && shape && cell.type == firstType;
        if (!shape) continue;
        slotCount += static_cast<std::uint64_t>(shape->faceCount);
        for (int j = 0; j < shape->faceCount; ++j) {
#pragma omp atomic
            ++groupStart[static_cast<std::size_t>(minFaceNode(cell, *shape, j)) + 1];
        }
    }
    if (slotCount >= std::numeric_limits<std::uint32_t>::max())
        return fail("FLUENTWriter - too many cell faces for one mesh");
    std::uint32_t largestGroup = 0;
    for (std::size_t v = 1; v < groupStart.size(); ++v) {
        largestGroup = std::max(largestGroup, groupStart[v]);
        groupStart[v] += groupStart[v - 1];
    }

    // First slot of each cell: a product for one cell type, else the running
    // sum of the face counts (a cell without a shape has none).
    const std::uint32_t uniformFaces = uniform ? static_cast<std::uint32_t>(shapeOf(firstType)->faceCount) : 0;
    std::vector<std::uint32_t> slotOffset;
    if (!uniform) {
        slotOffset.resize(cellCount + 1);
        std::uint32_t at = 0;
        for (std::size_t c = 0; c < cellCount; ++c) {
            slotOffset[c] = at;
            const FluentCellShape* shape = shapeOf(cellList_[c].type);
            if (shape) at += static_cast<std::uint32_t>(shape->faceCount);
        }
        slotOffset[cellCount] = at;
    }
    const auto firstSlot = [&](std::size_t cell) -> std::uint32_t {
        return uniform ? static_cast<std::uint32_t>(cell) * uniformFaces : slotOffset[cell];
    };
    const auto locate = [&](std::uint32_t slot, std::size_t& cell, int& face) {
        // Constant divisors for the usual face counts: no division instruction per slot.
        switch (uniformFaces) {
            case 4: cell = slot / 4; face = static_cast<int>(slot % 4); return;
            case 5: cell = slot / 5; face = static_cast<int>(slot % 5); return;
            case 6: cell = slot / 6; face = static_cast<int>(slot % 6); return;
            case 0: break;
            default: cell = slot / uniformFaces; face = static_cast<int>(slot % uniformFaces); return;
        }
        // The last cell starting at or before the slot (cells without faces start where the next does).
        cell = static_cast<std::size_t>(std::upper_bound(slotOffset.begin(), slotOffset.end(), slot) -
                                        slotOffset.begin()) - 1;
        face = static_cast<int>(slot - slotOffset[cell]);
    };

    // Slot numbers are stored as int32 bit patterns so that the array can hold
    // the zone buckets of the faces later.
    UninitVector<std::int32_t> grouped(slotCount);
    {
        std::vector<std::uint32_t> fill(groupStart.begin(), groupStart.end() - 1);
#pragma omp parallel for schedule(static) if (worthThreads(cellCount))
        for (std::size_t c = 0; c < cellCount; ++c) {
            const FluentWriterCell& cell = cellList_[c];
            const FluentCellShape* shape = shapeOf(cell.type);
            if (!shape) continue;
            std::uint32_t slot = firstSlot(c);
            for (int j = 0; j < shape->faceCount; ++j, ++slot) {
                std::uint32_t at;
                std::uint32_t& next = fill[static_cast<std::size_t>(minFaceNode(cell, *shape, j))];
#pragma omp atomic capture
                at = next++;
                grouped[at] = static_cast<std::int32_t>(slot);
            }
        }
    }

    // partner[slot]: -1 not the owner of its face, else the other cell (0 when none).
    // Every slot lies in one group, so every entry is set below.
    UninitVector<std::int32_t> partner(slotCount);
    std::size_t faceCount = 0;
    const std::size_t groups = groupStart.size() - 1;
#pragma omp parallel reduction(+ : faceCount) if (worthThreads(groups))
    {
        std::unique_ptr<SlotEntry[]> entries(new SlotEntry[largestGroup]);
#pragma omp for schedule(dynamic, 4096)
        for (std::size_t v = 0; v < groups; ++v) {
            const std::int32_t* begin = grouped.data() + groupStart[v];
            const std::int32_t* end = grouped.data() + groupStart[v + 1];
            if (begin == end) continue;
            if (end - begin == 1) {
                partner[static_cast<std::uint32_t>(*begin)] = 0;
                ++faceCount;
                continue;
            }
            SlotEntry* e = entries.get();
            for (const std::int32_t* p = begin; p < end; ++p, ++e) {
                const std::uint32_t slot = static_cast<std::uint32_t>(*p);
                std::size_t c;
                int j;
                locate(slot, c, j);
                const FluentWriterCell& cell = cellList_[c];
                const FluentCellShape& shape = *shapeOf(cell.type);
                const int n = shape.faceNodeCount[j];
                std::int32_t ids[4] = {0, 0, 0, 0};
                for (int k = 0; k < n; ++k) ids[k] = cell.nodes[shape.faceNodes[j][k]];
                sortFaceIds(ids, n);
                *e = {static_cast<std::uint32_t>(ids[1]), static_cast<std::uint32_t>(ids[2]),
                      static_cast<std::uint32_t>(ids[3]), slot};
            }
            SlotEntry* const last = e;
            std::sort(entries.get(), last, slotLess);
            for (SlotEntry* g = entries.get(); g < last;) {
                SlotEntry* h = g + 1;
                while (h < last && sameFace(*g, *h)) {
                    partner[h->slot] = -1;
                    ++h;
                }
                // A third cell sharing the face overwrites the second.
                std::int32_t other = 0;
                if (h - g > 1) {
                    std::size_t c;
                    int j;
                    locate((h - 1)->slot, c, j);
                    other = static_cast<std::int32_t>(c + 1);
                }
                partner[g->slot] = other;
                ++faceCount;
                g = h;
            }
        }
    }
    spareSlots_ = std::move(grouped);

    // Faces in blocks of cells: each block counts its owner slots, and after a
    // running sum fills its faces and keys at their final places.
    faceList_.clear();
    faceList_.resize(faceCount);
    faceKeyMap_.clear();
    std::vector<std::int32_t> templateCellZones, templateInteriorZones;
    if (templateReader_) {
        templateCellZones = templateReader_->cellZoneIds();
        templateInteriorZones = templateReader_->interiorZoneIds();
    }
    const bool zonesMismatch = templateReader_ && templateCellZones.size() != templateInteriorZones.size();
    // Interior zone of the faces a cell owns.
    const auto interiorZoneOf = [&](std::int32_t cellZone) {
        if (!templateReader_) return 2;
        std::int32_t zone = templateInteriorZones.empty() ? 2 : templateInteriorZones.front();
        if (!zonesMismatch)
            for (std::size_t z = 0; z < templateCellZones.size(); ++z)
                if (templateCellZones[z] == cellZone) zone = templateInteriorZones[z];
        return zone;
    };
    const bool keyInterior = keyAllInteriorFaces || !porousJumpFaces_.empty();
    constexpr std::size_t kBlock = 1 << 12;
    const std::size_t blocks = (cellCount + kBlock - 1) / kBlock;
    std::vector<std::size_t> blockFirstFace(blocks + 1, 0);
    std::vector<std::vector<std::pair<FaceKey, std::int32_t>>> blockKeys(blocks);
    std::vector<std::vector<std::int32_t>> blockZones(blocks);
    const auto blockEnd = [&](std::size_t b) { return std::min(cellCount, (b + 1) * kBlock); };
#pragma omp parallel if (worthThreads(cellCount))
    {
#pragma omp for schedule(static)
        for (std::size_t b = 0; b < blocks; ++b) {
            std::size_t owners = 0;
            for (std::uint32_t slot = firstSlot(b * kBlock); slot < firstSlot(blockEnd(b)); ++slot)
                owners += partner[slot] >= 0;
            blockFirstFace[b + 1] = owners;
        }
#pragma omp single
        for (std::size_t b = 0; b < blocks; ++b) blockFirstFace[b + 1] += blockFirstFace[b];
#pragma omp for schedule(static)
        for (std::size_t b = 0; b < blocks; ++b) {
            std::size_t face = blockFirstFace[b];
            std::int32_t lastZone = std::numeric_limits<std::int32_t>::min();
            for (std::size_t c = b * kBlock; c < blockEnd(b); ++c) {
                const FluentWriterCell& cell = cellList_[c];
                const FluentCellShape* shape = shapeOf(cell.type);
                if (!shape) continue;
                const std::int32_t zone = interiorZoneOf(cell.zone);
                std::uint32_t slot = firstSlot(c);
                for (int j = 0; j < shape->faceCount; ++j, ++slot) {
                    const std::int32_t other = partner[slot];
                    if (other < 0) continue;
                    FluentFaceRecord& f = faceList_[face];
                    f.nodeCount = shape->faceNodeCount[j];
                    f.zone = zone;
                    f.bcType = -1;
                    for (int k = 0; k < 4; ++k)
                        f.nodes[k] = k < f.nodeCount ? cell.nodes[shape->faceNodes[j][k]] : 0;
                    f.cell1 = static_cast<std::int32_t>(c + 1);
                    f.cell0 = other;
                    // Boundary faces are keyed, interior ones when asked or when porous-jump faces exist.
                    if (other == 0 || keyInterior) {
                        const FaceKey key = keyOfIds(f.nodes, f.nodeCount);
                        if (other == 0 || keyAllInteriorFaces || porousJumpFaces_.count(key) != 0)
                            blockKeys[b].emplace_back(key, static_cast<std::int32_t>(face));
                    }
                    if (zone != lastZone) {
                        blockZones[b].push_back(zone);
                        lastZone = zone;
                    }
                    ++face;
                }
            }
        }
    }
    if (zonesMismatch)
        for (std::size_t i = 0; i < faceCount; ++i) printLine("WARNING mismatch cell and faces interior zone ids");
    std::size_t keyCount = 0;
    for (const auto& keys : blockKeys) keyCount += keys.size();
    faceKeyMap_.reserve(keyCount);
    for (std::size_t b = 0; b < blocks; ++b) {
        faceKeyMap_.insert(faceKeyMap_.end(), blockKeys[b].begin(), blockKeys[b].end());
        std::vector<std::pair<FaceKey, std::int32_t>>().swap(blockKeys[b]);
        faceZoneIds_.insert(blockZones[b].begin(), blockZones[b].end());
    }
    // Both arrays are kept: the zone buckets and the cell means reuse their pages.
    spareIds_ = std::move(partner);

    // Keys are unique, so the sorted order does not depend on how they were gathered.
    std::sort(faceKeyMap_.begin(), faceKeyMap_.end(), lessByKey);
    zoneBucketsValid_ = false;
    return 0;
}

void FLUENTWriter::bucketFacesByZone() {
    if (zoneBucketsValid_) return;
    zoneBucketIds_.clear();
    // Counting sort of the face indices by zone over the threads: each thread
    // takes one stretch of faces, and its share of a bucket follows the shares of
    // the threads before it, so the buckets hold face indices in ascending order.
    const std::size_t faceCount = faceList_.size();
    const std::size_t maxThreads = static_cast<std::size_t>(omp_get_max_threads());
    std::vector<std::vector<std::int32_t>> threadZones(maxThreads);
    std::vector<std::int64_t> share;  // [thread * buckets + bucket]
    std::size_t threads = 1;
    if (zoneBucketFaces_.capacity() < faceCount && spareSlots_.capacity() >= faceCount)
        zoneBucketFaces_ = std::move(spareSlots_);
    UninitVector<std::int32_t>().swap(spareSlots_);
    zoneBucketFaces_.resize(faceCount);
#pragma omp parallel if (worthThreads(faceCount))
    {
        const std::size_t t = static_cast<std::size_t>(omp_get_thread_num());
        const std::size_t lo = faceCount * t / static_cast<std::size_t>(omp_get_num_threads());
        const std::size_t hi = faceCount * (t + 1) / static_cast<std::size_t>(omp_get_num_threads());
        // Zones met, one per run of faces of one zone.
        std::vector<std::int32_t>& seen = threadZones[t];
        for (std::size_t i = lo; i < hi; ++i)
            if (seen.empty() || seen.back() != faceList_[i].zone) seen.push_back(faceList_[i].zone);
#pragma omp barrier
#pragma omp single
        {
            threads = static_cast<std::size_t>(omp_get_num_threads());
            for (const std::vector<std::int32_t>& zones : threadZones)
                zoneBucketIds_.insert(zoneBucketIds_.end(), zones.begin(), zones.end());
            std::sort(zoneBucketIds_.begin(), zoneBucketIds_.end());
            zoneBucketIds_.erase(std::unique(zoneBucketIds_.begin(), zoneBucketIds_.end()), zoneBucketIds_.end());
            share.assign(threads * zoneBucketIds_.size(), 0);
        }
        const std::size_t buckets = zoneBucketIds_.size();
        // Runs of one zone share a lookup.
        std::int32_t lastZone = 0;
        std::size_t lastBucket = 0;
        bool haveLast = false;
        const auto bucketOf = [&](std::int32_t z) {
            if (!haveLast || z != lastZone) {
                lastZone = z;
                haveLast = true;
                lastBucket = static_cast<std::size_t>(
                    std::lower_bound(zoneBucketIds_.begin(), zoneBucketIds_.end(), z) - zoneBucketIds_.begin());
            }
            return lastBucket;
        };
        std::int64_t* mine = share.data() + t * buckets;
        for (std::size_t i = lo; i < hi; ++i) ++mine[bucketOf(faceList_[i].zone)];
#pragma omp barrier
#pragma omp single
        {
            zoneBucketStart_.assign(buckets + 1, 0);
            std::int64_t at = 0;
            for (std::size_t b = 0; b < buckets; ++b) {
                zoneBucketStart_[b] = at;
                for (std::size_t k = 0; k < threads; ++k) {
                    const std::int64_t n = share[k * buckets + b];
                    share[k * buckets + b] = at;
                    at += n;
                }
            }
            zoneBucketStart_[buckets] = at;
        }
        for (std::size_t i = lo; i < hi; ++i)
            zoneBucketFaces_[static_cast<std::size_t>(mine[bucketOf(faceList_[i].zone)]++)] = static_cast<std::int32_t>(i);
    }
    zoneBucketsValid_ = true;
    facesNumbered_ = false;
    UninitVector<FaceCells>().swap(zoneFaceCells_);
}

std::int32_t FLUENTWriter::faceNumber(std::int32_t face) const {
    if (face < 0 || static_cast<std::size_t>(face) >= faceList_.size() || zoneFirstNumber_.empty()) return 0;
    const std::int32_t zone = faceList_[static_cast<std::size_t>(face)].zone;
    auto it = std::lower_bound(zoneBucketIds_.begin(), zoneBucketIds_.end(), zone);
    if (it == zoneBucketIds_.end() || *it != zone) return 0;
    const std::size_t bucket = static_cast<std::size_t>(it - zoneBucketIds_.begin());
    if (zoneFirstNumber_[bucket] == 0) return 0;
    const std::int32_t* begin = zoneBucketFaces_.data() + zoneBucketStart_[bucket];
    const std::int32_t* end = zoneBucketFaces_.data() + zoneBucketStart_[bucket + 1];
    const std::int32_t* at = std::lower_bound(begin, end, face);
    return zoneFirstNumber_[bucket] + static_cast<std::int32_t>(at - begin);
}

std::pair<const std::int32_t*, const std::int32_t*> FLUENTWriter::zoneFaces(std::int32_t zone) const {
    auto it = std::lower_bound(zoneBucketIds_.begin(), zoneBucketIds_.end(), zone);
    if (it == zoneBucketIds_.end() || *it != zone || zoneBucketFaces_.empty()) return {nullptr, nullptr};
    const std::size_t b = static_cast<std::size_t>(it - zoneBucketIds_.begin());
    const std::int32_t* base = zoneBucketFaces_.data();
    return {base + zoneBucketStart_[b], base + zoneBucketStart_[b + 1]};
}

const std::vector<std::int32_t>& FLUENTWriter::numberFaces() {
    bucketFacesByZone();
    if (facesNumbered_) return sectionZones_;
    facesNumbered_ = true;
    std::vector<std::int32_t>& zones = sectionZones_;
    zones.clear();
    std::set<std::int32_t> seen;
    if (templateReader_) {
        // Each zone once, and zones holding faces that the template does not list
        // after it, so that every face is written.
        for (std::int32_t z : templateReader_->faceZoneIds())
            if (seen.insert(z).second) zones.push_back(z);
        for (std::int32_t z : zoneBucketIds_)
            if (seen.insert(z).second) zones.push_back(z);
    } else {
        zones.assign(faceZoneIds_.begin(), faceZoneIds_.end());
        for (std::int32_t z : zoneBucketIds_)
            if (faceZoneIds_.count(z) == 0) zones.push_back(z);
    }
    // Faces are numbered from 1 over the zones in this order, by face index within a zone.
    zoneFirstNumber_.assign(zoneBucketIds_.size(), 0);
    std::int64_t next = 1;
    for (std::int32_t z : zones) {
        auto it = std::lower_bound(zoneBucketIds_.begin(), zoneBucketIds_.end(), z);
        if (it == zoneBucketIds_.end() || *it != z) continue;
        const std::size_t bucket = static_cast<std::size_t>(it - zoneBucketIds_.begin());
        zoneFirstNumber_[bucket] = static_cast<std::int32_t>(next);
        next += zoneBucketStart_[bucket + 1] - zoneBucketStart_[bucket];
    }
    return zones;
}

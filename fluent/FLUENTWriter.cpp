#include "FLUENTWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "FLUENTReader.h"
#include "FluentCellTypes.h"
#include "FluentOutput.h"
#include "FluentVariableTable.h"

namespace {

std::int32_t gTargetBigEndian = 0;
std::int32_t gFaceMisses = 0;

constexpr int kMaxReportedMisses = 11;

FaceKey keyOfIds(const std::int32_t* ids, int count) {
    return count == 3 ? makeFaceKey3(ids[0], ids[1], ids[2])
                      : makeFaceKey4(ids[0], ids[1], ids[2], ids[3]);
}

bool lessByKey(const std::pair<FaceKey, std::int32_t>& a, const std::pair<FaceKey, std::int32_t>& b) {
    return a.first < b.first;
}

// Binary trailer of every section; three blanks before the id.
void endBinarySection(FluentOutput& out, int id) {
    out.text(")\nEnd of Binary Section   ");
    out.dec(id);
    out.text(")\n\n");
}

void endSection(FluentOutput& out, bool binary, int id) {
    if (binary)
        endBinarySection(out, id);
    else
        out.text("))\n\n");
}

// One integer of a section body: hexadecimal text or a binary word.
void bodyInt(FluentOutput& out, bool binary, std::int64_t v) {
    if (binary) {
        out.i32(static_cast<std::int32_t>(v));
    } else {
        out.text(" ");
        out.hex(v);
    }
}

void printLine(const char* text) { std::printf("%s\n", text); }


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

// Number formats of data rows: room per value, the value and the row end.
struct AsciiValue {
    static constexpr std::size_t kRoom = FluentOutput::kNumberRoom + 1;
    static char* put(char* p, double v, bool) {
        p = FluentOutput::putScientific8(p, v);
        *p = ' ';
        return p + 1;
    }
    static char* endRow(char* p) {
        *p = '\n';
        return p + 1;
    }
};
struct SingleValue {
    static constexpr std::size_t kRoom = 4;
    static char* put(char* p, double v, bool big) { return FluentOutput::putF32(p, static_cast<float>(v), big); }
    static char* endRow(char* p) { return p; }
};
struct DoubleValue {
    static constexpr std::size_t kRoom = 8;
    static char* put(char* p, double v, bool big) { return FluentOutput::putF64(p, v, big); }
    static char* endRow(char* p) { return p; }
};

// Formats of face lines: a line holds an optional node count, at most four
// nodes and two cells.
struct TextFaceLine {
    static constexpr std::size_t kLineRoom = 1 + 7 * (1 + FluentOutput::kNumberRoom);
    static char* lineStart(char* p) {
        *p = '\n';
        return p + 1;
    }
    static char* count(char* p, std::int32_t n, bool) {
        *p = ' ';
        return FluentOutput::putInt(p + 1, n, 10);
    }
    static char* put(char* p, std::int32_t v, bool) {
        *p = ' ';
        return FluentOutput::putInt(p + 1, v, 16);
    }
};
struct BinaryFaceLine {
    static constexpr std::size_t kLineRoom = 7 * 4;
    static char* lineStart(char* p) { return p; }
    static char* count(char* p, std::int32_t n, bool big) { return FluentOutput::putI32(p, n, big); }
    static char* put(char* p, std::int32_t v, bool big) { return FluentOutput::putI32(p, v, big); }
};

// Smallest node id of local face j of a cell.
inline std::int32_t minFaceNode(const FluentCellRecord& cell, const FluentCellShape& shape, int j) {
    std::int32_t m = cell.nodes[shape.faceNodes[j][0]];
    for (int k = 1; k < shape.faceNodeCount[j]; ++k) m = std::min(m, cell.nodes[shape.faceNodes[j][k]]);
    return m;
}

// Zone-name table of "-msh" output by zone type.
struct ZoneLabel {
    std::int32_t type;
    const char* typeText;
    const char* name;
};
const ZoneLabel kZoneLabels[] = {
    {2, "fluid", "fluid"},           {3, "wall", "wall"},       {4, "velocity-inlet", "velocity_inlet"},
    {5, "outflow", "outflow"},       {7, "symmetry", "symmetry"},
};

}  // namespace

// ---- object, byte order, nodes and cells ----

FLUENTWriter::FLUENTWriter(FLUENTReader* templateReader) : templateReader_(templateReader) {
    gTargetBigEndian = 0;
}

FLUENTWriter::~FLUENTWriter() { endDat(); }

std::int32_t FLUENTWriter::targetBigEndian() { return gTargetBigEndian; }
void FLUENTWriter::setTargetBigEndian(std::int32_t bigEndian) { gTargetBigEndian = bigEndian; }
std::int32_t FLUENTWriter::faceMissCount() { return gFaceMisses; }

int FLUENTWriter::fail(const std::string& text) {
    errorText_ = text;
    return kStatusFailed;
}

void FLUENTWriter::readTemplateByteOrder() {
    if (!templateReader_ || templateReader_->sections().size() < 3) return;
    int value = 0;
    if (std::sscanf(templateReader_->sectionHeader(2).c_str(), "%*d %d", &value) == 1)
        gTargetBigEndian = value;
}

int FLUENTWriter::setNodeCount(std::int32_t n) {
    if (n < 0) return fail("FLUENTWriter - negative node count");
    nodeCount_ = n;
    coordinates_.assign(static_cast<std::size_t>(n) * 3, 0.0);
    return 0;
}

int FLUENTWriter::setNode(std::int32_t i, double x, double y, double z) {
    if (i < 0 || i >= nodeCount_ || coordinates_.empty()) return fail("FLUENTWriter - node index outside the node range");
    double* p = &coordinates_[static_cast<std::size_t>(i) * 3];
    p[0] = x;
    p[1] = y;
    p[2] = z;
    return 0;
}

int FLUENTWriter::setCellCount(std::int32_t n) {
    if (n < 0) return fail("FLUENTWriter - negative cell count");
    cellList_.assign(static_cast<std::size_t>(n), FluentCellRecord());
    cellRunsValid_ = false;
    meanNodesValid_ = false;
    return 0;
}

std::int32_t FLUENTWriter::firstCellZone() {
    if (firstCellZoneKnown_) return firstCellZone_;
    firstCellZoneKnown_ = true;
    firstCellZone_ = 3;
    if (templateReader_) {
        const std::vector<std::int32_t> zones = templateReader_->cellZoneIds();
        if (!zones.empty()) firstCellZone_ = zones.front();
    }
    return firstCellZone_;
}

int FLUENTWriter::setCell(std::int32_t i, std::int32_t type, const std::int32_t nodes[8],
                          std::int32_t zoneOffset) {
    const FluentCellShape* shape = fluentCellShape(type);
    if (!shape) return kStatusFatalCellType;
    if (i < 0 || static_cast<std::size_t>(i) >= cellList_.size())
        return fail("FLUENTWriter - cell index " + std::to_string(i) + " outside the cell range");
    for (int k = 0; k < shape->nodeCount; ++k)
        if (nodes[k] < 0 || nodes[k] >= nodeCount_)
            return fail("FLUENTWriter - cell " + std::to_string(i + 1) + " refers to node " +
                        std::to_string(nodes[k] + 1) + " outside the node range");
    FluentCellRecord& c = cellList_[static_cast<std::size_t>(i)];
    c.type = type;
    c.zone = firstCellZone() + zoneOffset;
    c.sectionType = type;
    c.faceCount = shape->faceCount;
    for (int k = 0; k < shape->nodeCount; ++k) c.nodes[k] = nodes[k] + 1;
    cellRunsValid_ = false;
    meanNodesValid_ = false;
    return 0;
}

void FLUENTWriter::setCellZone(std::int32_t i, std::int32_t zone) {
    if (i < 0 || static_cast<std::size_t>(i) >= cellList_.size()) return;
    cellList_[static_cast<std::size_t>(i)].zone = zone;
    cellRunsValid_ = false;
    meanNodesValid_ = false;
}

void FLUENTWriter::sortCellsByZone() {
    std::stable_sort(cellList_.begin(), cellList_.end(),
                     [](const FluentCellRecord& a, const FluentCellRecord& b) { return a.zone < b.zone; });
    cellRunsValid_ = false;
    meanNodesValid_ = false;
}

// ---- zones and faces ----

int FLUENTWriter::setZoneType(std::int32_t zone, std::int32_t type) {
    zoneTypes_[zone] = type;
    return 0;
}

void FLUENTWriter::setZoneTypes(const ZoneTypeMap& types) {
    if (&types != &zoneTypes_) zoneTypes_ = types;
}

void FLUENTWriter::setPorousJumpFaces(const std::vector<FaceKey>& keys) {
    porousJumpFaces_.insert(keys.begin(), keys.end());
}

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

const std::vector<FluentFaceRecord>& FLUENTWriter::faces() {
    if (!facesBuilt_) buildFaces(false);
    return faceList_;
}

int FLUENTWriter::buildFaces(bool keyAllInteriorFaces) {
    if (facesBuilt_) return 0;
    facesBuilt_ = true;
    const std::size_t cellCount = cellList_.size();
    const std::size_t nodeCount = static_cast<std::size_t>(nodeCount_);

    // Face slots are grouped by their smallest node id (a counting sort that
    // keeps slot order within a group) and matched within each group; the owner
    // of a face is its first slot in cell order, so the face order is that of
    // first appearance in the cells. Groups hold slot numbers only: the other
    // ids are read again from the cells, which costs less than storing them.
    // Shapes by type, looked up inline in the passes below.
    const FluentCellShape* shapes[8];
    for (int t = 0; t < 8; ++t) shapes[t] = fluentCellShape(t);
    const auto shapeOf = [&shapes](std::int32_t type) -> const FluentCellShape* {
        return static_cast<std::uint32_t>(type) < 8u ? shapes[type] : nullptr;
    };
    std::vector<std::uint32_t> groupStart(nodeCount + 2, 0);
    std::uint64_t slotCount = 0;
    bool uniform = cellCount > 0;
    for (std::size_t c = 0; c < cellCount; ++c) {
        const FluentCellRecord& cell = cellList_[c];
        const FluentCellShape* shape = shapeOf(cell.type);
        uniform = uniform && shape && cell.type == cellList_[0].type;
        if (!shape) continue;
        slotCount += static_cast<std::uint64_t>(shape->faceCount);
        for (int j = 0; j < shape->faceCount; ++j)
            ++groupStart[static_cast<std::size_t>(minFaceNode(cell, *shape, j)) + 1];
    }
    if (slotCount >= std::numeric_limits<std::uint32_t>::max())
        return fail("FLUENTWriter - too many cell faces for one mesh");
    std::uint32_t largestGroup = 0;
    for (std::size_t v = 1; v < groupStart.size(); ++v) {
        largestGroup = std::max(largestGroup, groupStart[v]);
        groupStart[v] += groupStart[v - 1];
    }

    // The cell of a slot: a division for one cell type, else a search in the offsets.
    const std::uint32_t uniformFaces =
        uniform ? static_cast<std::uint32_t>(shapeOf(cellList_[0].type)->faceCount) : 0;
    std::vector<std::uint32_t> slotOffset;
    std::vector<std::uint32_t> slotCell;
    if (!uniform) {
        slotOffset.reserve(cellCount + 1);
        slotCell.reserve(cellCount);
        std::uint32_t at = 0;
        for (std::size_t c = 0; c < cellCount; ++c) {
            const FluentCellShape* shape = shapeOf(cellList_[c].type);
            if (!shape) continue;
            slotOffset.push_back(at);
            slotCell.push_back(static_cast<std::uint32_t>(c));
            at += static_cast<std::uint32_t>(shape->faceCount);
        }
        slotOffset.push_back(at);
    }
    const auto locate = [&](std::uint32_t slot, std::size_t& cell, int& face) {
        // Constant divisors for the usual face counts: no division instruction per slot.
        switch (uniformFaces) {
            case 4: cell = slot / 4; face = static_cast<int>(slot % 4); return;
            case 5: cell = slot / 5; face = static_cast<int>(slot % 5); return;
            case 6: cell = slot / 6; face = static_cast<int>(slot % 6); return;
            case 0: break;
            default: cell = slot / uniformFaces; face = static_cast<int>(slot % uniformFaces); return;
        }
        const std::size_t k = static_cast<std::size_t>(
            std::upper_bound(slotOffset.begin(), slotOffset.end(), slot) - slotOffset.begin()) - 1;
        cell = slotCell[k];
        face = static_cast<int>(slot - slotOffset[k]);
    };

    // Slot numbers are stored as int32 bit patterns so that the array can hold
    // the zone buckets of the faces later.
    std::vector<std::int32_t> grouped(slotCount);
    {
        std::vector<std::uint32_t> fill(groupStart.begin(), groupStart.end() - 1);
        std::uint32_t slot = 0;
        for (std::size_t c = 0; c < cellCount; ++c) {
            const FluentCellRecord& cell = cellList_[c];
            const FluentCellShape* shape = shapeOf(cell.type);
            if (!shape) continue;
            for (int j = 0; j < shape->faceCount; ++j, ++slot)
                grouped[fill[static_cast<std::size_t>(minFaceNode(cell, *shape, j))]++] = static_cast<std::int32_t>(slot);
        }
    }

    // partner[slot]: -1 not the owner of its face, else the other cell (0 when none).
    // Every slot lies in one group, so every entry is set below.
    std::vector<std::int32_t> partner(slotCount);
    std::size_t faceCount = 0;
    std::unique_ptr<SlotEntry[]> entries(new SlotEntry[largestGroup]);
    for (std::size_t v = 0; v + 1 < groupStart.size(); ++v) {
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
            const FluentCellRecord& cell = cellList_[c];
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
    spareSlots_ = std::move(grouped);
    entries.reset();

    faceList_.clear();
    faceList_.reserve(faceCount);
    faceKeyMap_.clear();
    std::vector<std::int32_t> templateCellZones, templateInteriorZones;
    if (templateReader_) {
        templateCellZones = templateReader_->cellZoneIds();
        templateInteriorZones = templateReader_->interiorZoneIds();
    }
    const bool keyInterior = keyAllInteriorFaces || !porousJumpFaces_.empty();
    std::int32_t lastZone = std::numeric_limits<std::int32_t>::min();
    std::uint32_t slot = 0;
    for (std::size_t c = 0; c < cellCount; ++c) {
        const FluentCellRecord& cell = cellList_[c];
        const FluentCellShape* shape = shapeOf(cell.type);
        if (!shape) continue;
        for (int j = 0; j < shape->faceCount; ++j, ++slot) {
            const std::int32_t other = partner[slot];
            if (other < 0) continue;
            FluentFaceRecord f;
            f.nodeCount = shape->faceNodeCount[j];
            f.zone = 2;
            if (templateReader_) {
                f.zone = templateInteriorZones.empty() ? 2 : templateInteriorZones.front();
                if (templateCellZones.size() == templateInteriorZones.size()) {
                    for (std::size_t z = 0; z < templateCellZones.size(); ++z)
                        if (templateCellZones[z] == cell.zone) f.zone = templateInteriorZones[z];
                } else {
                    printLine("WARNING mismatch cell and faces interior zone ids");
                }
            }
            f.bcType = -1;
            for (int k = 0; k < 4; ++k) f.nodes[k] = k < f.nodeCount ? cell.nodes[shape->faceNodes[j][k]] : 0;
            f.cell1 = static_cast<std::int32_t>(c + 1);
            f.cell0 = other;
            // Boundary faces are keyed, interior ones when asked or when porous-jump faces exist.
            if (other == 0 || keyInterior) {
                const FaceKey key = keyOfIds(f.nodes, f.nodeCount);
                if (other == 0 || keyAllInteriorFaces || porousJumpFaces_.count(key) != 0)
                    faceKeyMap_.emplace_back(key, static_cast<std::int32_t>(faceList_.size()));
            }
            faceList_.push_back(f);
            if (f.zone != lastZone) {
                faceZoneIds_.insert(f.zone);
                lastZone = f.zone;
            }
        }
    }
    // Both arrays are kept: the zone buckets and the cell means reuse their pages.
    spareIds_ = std::move(partner);

    std::sort(faceKeyMap_.begin(), faceKeyMap_.end(), lessByKey);
    zoneBucketsValid_ = false;
    return 0;
}

void FLUENTWriter::bucketFacesByZone() {
    if (zoneBucketsValid_) return;
    zoneBucketIds_.clear();
    bool haveSeen = false;
    std::int32_t seenZone = 0;
    for (const FluentFaceRecord& f : faceList_) {
        if (haveSeen && f.zone == seenZone) continue;
        haveSeen = true;
        seenZone = f.zone;
        auto at = std::lower_bound(zoneBucketIds_.begin(), zoneBucketIds_.end(), f.zone);
        if (at == zoneBucketIds_.end() || *at != f.zone) zoneBucketIds_.insert(at, f.zone);
    }
    // Counting sort of the face indices by zone; runs of one zone share a lookup.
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
    zoneBucketStart_.assign(zoneBucketIds_.size() + 1, 0);
    for (const FluentFaceRecord& f : faceList_) ++zoneBucketStart_[bucketOf(f.zone) + 1];
    for (std::size_t b = 1; b < zoneBucketStart_.size(); ++b) zoneBucketStart_[b] += zoneBucketStart_[b - 1];
    if (zoneBucketFaces_.capacity() < faceList_.size() && spareSlots_.capacity() >= faceList_.size())
        zoneBucketFaces_ = std::move(spareSlots_);
    std::vector<std::int32_t>().swap(spareSlots_);
    zoneBucketFaces_.resize(faceList_.size());
    std::vector<std::int64_t> fill(zoneBucketStart_.begin(), zoneBucketStart_.end() - 1);
    for (std::size_t i = 0; i < faceList_.size(); ++i)
        zoneBucketFaces_[static_cast<std::size_t>(fill[bucketOf(faceList_[i].zone)]++)] = static_cast<std::int32_t>(i);
    zoneBucketsValid_ = true;
    facesNumbered_ = false;
    std::vector<std::pair<std::int32_t, std::int32_t>>().swap(zoneFaceCells_);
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

// ---- periodic shadow faces ----

int FLUENTWriter::computePeriodicityShadowFaces(const std::vector<int>& firstNodes,
                                                const std::vector<int>& secondNodes) {
    if (firstNodes.empty()) return 0;
    hasShadowFaces_ = 1;
    if (templateReader_ && zoneTypes_.empty()) zoneTypes_ = templateReader_->zoneTypes();
    std::vector<std::int32_t> image(static_cast<std::size_t>(nodeCount_) + 1, 0);
    const std::size_t pairs = std::min(firstNodes.size(), secondNodes.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const int a = firstNodes[i], b = secondNodes[i];
        if (a < 0 || a >= nodeCount_ || b < 0 || b >= nodeCount_) continue;
        image[static_cast<std::size_t>(a) + 1] = b + 1;
    }
    if (!facesBuilt_) buildFaces(false);
    static const char* const kNoNode[4] = {
        "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic node on shadow face (hi #0)",
        "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic node on shadow face (hi #1)",
        "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic node on shadow face (hi #2)",
        "FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic node on shadow face (hi #3)",
    };
    for (std::size_t i = 0; i < faceList_.size(); ++i) {
        const FluentFaceRecord& f = faceList_[i];
        auto type = zoneTypes_.find(f.zone);
        if (type == zoneTypes_.end() || type->second != FLUENT_ZONE_PERIODIC) continue;
        std::int32_t ids[4] = {0, 0, 0, 0};
        for (int k = 0; k < f.nodeCount && k < 4; ++k) {
            const std::int32_t n = f.nodes[k];
            ids[k] = n > 0 && n <= nodeCount_ ? image[static_cast<std::size_t>(n)] : 0;
            if (ids[k] == 0) {
                std::printf("%s\n%d\n", kNoNode[k], n);
                return 2;
            }
        }
        const std::int32_t shadow = findFace(keyOfIds(ids, f.nodeCount));
        if (shadow < 0) {
            printLine("FLUENTWriter::computePeriodicityShadowFaces - Error, no such periodic face using projected shadow nodes");
            return 2;
        }
        const std::int32_t shadowZone = faceList_[static_cast<std::size_t>(shadow)].zone;
        std::int32_t& shadowType = zoneTypes_[shadowZone];
        if (shadowType == FLUENT_ZONE_PERIODIC)
            shadowType = FLUENT_ZONE_PERIODIC_SHADOW;
        else if (shadowType != FLUENT_ZONE_PERIODIC_SHADOW)
            printLine("FLUENTWriter::computePeriodicityShadowFaces - Inconsistent periodicity table");
        shadowPairs_[{f.zone, shadowZone}].emplace_back(static_cast<std::int32_t>(i), shadow);
    }
    return 0;
}

// ---- case file ----

int FLUENTWriter::sectionId(int asciiId) const {
    if (!binary_) return asciiId;
    const FLUENTReader* precisionSource = templateReader_;
    const bool single = precisionSource && precisionSource->precision() == 1;
    return asciiId + (single ? 2000 : 3000);
}

const std::vector<FLUENTWriter::CellRun>& FLUENTWriter::cellRuns() {
    if (cellRunsValid_) return cellRuns_;
    cellRunsValid_ = true;
    std::vector<CellRun>& runs = cellRuns_;
    runs.clear();
    // Every cell is written, also cells of a zone below the first cell zone:
    // leaving them out would contradict the declared cell count.
    for (std::size_t i = 0; i < cellList_.size();) {
        std::size_t j = i + 1;
        while (j < cellList_.size() && cellList_[j].zone == cellList_[i].zone) ++j;
        runs.push_back({cellList_[i].zone, static_cast<std::int32_t>(i), static_cast<std::int32_t>(j - i)});
        i = j;
    }
    return runs;
}

int FLUENTWriter::writeCase(const std::string& path, bool binary, bool msh) {
    binary_ = binary ? 1 : 0;
    if (nodeCount_ <= 0 || cellList_.empty())
        return fail("FLUENTWriter - Cannot write " + path + ": the mesh has no nodes or no cells");
    for (std::size_t i = 0; i < cellList_.size(); ++i)
        if (!fluentCellShape(cellList_[i].type))
            return fail("FLUENTWriter - Cannot write " + path + ": cell " + std::to_string(i + 1) +
                        " has no cell type");
    if (!caseFile_) {
        caseFile_ = std::fopen(path.c_str(), "wb");
        casePath_ = path;
        if (caseFile_) caseCreated_ = true;
    }
    if (caseFile_) {
        const std::size_t at = path.find(".cas");
        dataPath_ = (at == std::string::npos ? path : path.substr(0, at)) + ".dat";
    }
    if (templateReader_) readTemplateByteOrder();
    if (!caseFile_) return fail("FLUENTWriter - Cannot create case file " + path);

    if (!facesBuilt_) buildFaces(false);
    gridCellCount_ = static_cast<std::int32_t>(cellList_.size());
    gridFaceCount_ = static_cast<std::int32_t>(faceList_.size());

    int status = 0;
    {
        if (!templateReader_) gTargetBigEndian = 1;  // the own header declares big-endian
        FluentOutput out(caseFile_, gTargetBigEndian == 1);
        caseOut_ = &out;
        status = templateReader_ ? copyTemplateCaseHeader() : writeCaseHeader();
        if (status == 0) {
            out.text("(0 \"Grid:\")\n\n(12 (0 1 ");
            out.hex(static_cast<std::int64_t>(cellList_.size()));
            out.text(" 0))\n(13 (0 1 ");
            out.hex(static_cast<std::int64_t>(faceList_.size()));
            out.text(" 0))\n(10 (0 1 ");
            out.hex(nodeCount_);
            out.text(" 0 3))\n\n");
        }
        if (status == 0) status = writeCells();
        if (status == 0) status = writeFaces();
        if (status == 0 && hasShadowFaces_) status = writeShadowFaces();
        if (status == 0) status = writeNodes();
        if (status == 0 && msh) status = writeZones();
        const bool ok = out.flush();
        caseOut_ = nullptr;
        if (status == 0 && (!ok || std::fflush(caseFile_) != 0 || std::ferror(caseFile_))) {
            std::fclose(caseFile_);
            caseFile_ = nullptr;
            return fail("FLUENTWriter - Error writing case file " + path);
        }
    }
    return status;
}

int FLUENTWriter::writeCaseHeader() {
    FluentOutput& out = *caseOut_;
    out.text("(0 \"Generated with QVR FLUENTWriter - v2.0\")\n\n");
    out.text("(0 \"Machine config - this case file is a binary big-endian\")\n");
    out.text("(4 (32 1 0 1 2 4 4 4 8 4 4))\n\n");
    out.text("(0 \"Dimension\")\n");
    out.text("(2 3)\n\n");
    return 0;
}

int FLUENTWriter::copyTemplateCaseHeader() {
    FluentOutput& out = *caseOut_;
    static const std::set<std::int32_t> kSkipped = {0,  10, 2010, 3010, 12, 2012, 3012, 13, 2013, 3013,
                                                    18, 2018, 3018, 40, 2040, 3040, 41, 2041, 3041};
    std::vector<std::pair<std::int32_t, int>> list;
    templateReader_->sectionsByIds({}, kSkipped, list);
    for (const auto& entry : list) {
        const std::int32_t id = entry.first;
        const std::string& header = templateReader_->sectionHeader(entry.second);
        char line[11 * 12];  // eleven 32-bit numbers with their signs and blanks
        switch (id) {
            case 2:
                out.text("(0 \"Dimensions:\")\n(");
                out.dec(id);
                out.text(" ");
                out.text(header);
                out.text(")\n\n");
                continue;
            case 4: {
                int v[11] = {0};
                std::sscanf(header.c_str(), "%d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3],
                            &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]);
                v[1] = gTargetBigEndian;
                std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d %d %d %d", v[0], v[1], v[2], v[3],
                              v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
                out.text("(0 \"Machine Config:\")\n(4 (");
                out.text(line);
                out.text("))\n\n");
                continue;
            }
            case 37:
                out.text("(0 \"Variables:\")\n(37 (");
                out.text(header);
                out.text("))\n\n");
                continue;
            case 38: out.text("(0 \"Cortex variables:\")\n"); break;
            case 39: out.text("(0 \"Thread variables:\")\n"); break;
            case 54: out.text("(0 \"Boundary profiles:\")\n"); break;
            default: break;
        }
        std::unique_ptr<char[]> body = templateReader_->readSectionBody(entry.second);
        out.text("(");
        out.dec(id);
        out.text(" (");
        out.text(header);
        out.text(") (");
        if (body) out.text(body.get());
        out.text("))\n\n");
    }
    return 0;
}

int FLUENTWriter::writeCells() {
    if (cellList_.empty()) return 0;
    FluentOutput& out = *caseOut_;
    const bool binary = binary_ != 0;
    if (templateReader_ && templateReader_->cellZoneIds().size() > 1)
        printLine("WARNING: reader with multiple cells zone IDs - will be merged to single");
    const int id = sectionId(12);
    bool mixed = false;
    for (const FluentCellRecord& c : cellList_)
        if (c.sectionType != cellList_.front().sectionType) {
            mixed = true;
            break;
        }
    for (const CellRun& run : cellRuns()) {
        out.text("(");
        out.dec(id);
        out.text(" (");
        out.hex(run.zone);
        out.text(" ");
        out.hex(run.first + 1);
        out.text(" ");
        out.hex(run.first + run.count);
        out.text(" 1 ");
        if (!mixed) {
            out.hex(cellList_[static_cast<std::size_t>(run.first)].sectionType);
            endSection(out, binary, id);
            continue;
        }
        out.text(binary ? "0)\n(" : "0)(\n");
        for (std::int32_t k = run.first; k < run.first + run.count; ++k) {
            const std::int32_t type = cellList_[static_cast<std::size_t>(k)].sectionType;
            if (binary) {
                out.i32(type);
            } else {
                out.dec(type);
                out.text(" ");
            }
        }
        endSection(out, binary, id);
    }
    return 0;
}

int FLUENTWriter::writeFaces() {
    if (faceList_.empty()) return 0;
    FluentOutput& out = *caseOut_;
    const bool binary = binary_ != 0;
    const int id = sectionId(13);
    const std::vector<std::int32_t>& zones = numberFaces();
    const ZoneTypeMap* templateTypes = templateReader_ ? &templateReader_->zoneTypes() : nullptr;
    for (std::int32_t z : zones) {
        auto range = zoneFaces(z);
        const std::int64_t n = range.second - range.first;
        std::int32_t bcType = 2;
        if (templateTypes && n > 0) {
            auto it = templateTypes->find(z);
            if (it == templateTypes->end())
                printLine("FLUENTWriter::writeFaces - zoneid 2 bc ???");
            else
                bcType = it->second;
        } else {
            auto it = zoneTypes_.find(z);
            if (it == zoneTypes_.end())
                printLine("WARNING : BC  not in BC Index. Internal facet?? ");
            else
                bcType = it->second;
        }
        if (n == 0) continue;
        int faceType = faceList_[static_cast<std::size_t>(*range.first)].nodeCount;
        for (const std::int32_t* p = range.first; p != range.second; ++p)
            if (faceList_[static_cast<std::size_t>(*p)].nodeCount != faceType) {
                faceType = 0;
                break;
            }
        out.text("(");
        out.dec(id);
        out.text(" (");
        out.hex(z);
        out.text(" ");
        const std::int32_t first = faceNumber(*range.first);
        out.hex(first);
        out.text(" ");
        out.hex(first + n - 1);
        out.text(" ");
        out.hex(bcType);
        out.text(" ");
        out.hex(faceType);
        out.text(")\n(");
        // Face lines in batches straight into the output buffer.
        const auto writeLines = [&](auto format) {
            using Format = decltype(format);
            const bool big = out.bigEndian();
            const std::size_t batch = FluentOutput::batchBytes() / Format::kLineRoom;
            for (const std::int32_t* q = range.first; q != range.second;) {
                const std::int32_t* const stop = q + std::min<std::size_t>(batch, static_cast<std::size_t>(range.second - q));
                char* const begin = out.reserve(static_cast<std::size_t>(stop - q) * Format::kLineRoom);
                char* p = begin;
                for (; q != stop; ++q) {
                    const FluentFaceRecord& f = faceList_[static_cast<std::size_t>(*q)];
                    p = Format::lineStart(p);
                    if (faceType == 0) p = Format::count(p, f.nodeCount, big);
                    for (int k = 0; k < f.nodeCount; ++k) p = Format::put(p, f.nodes[k], big);
                    p = Format::put(p, f.cell1, big);
                    p = Format::put(p, f.cell0, big);
                }
                out.advance(static_cast<std::size_t>(p - begin));
            }
        };
        if (binary)
            writeLines(BinaryFaceLine());
        else
            writeLines(TextFaceLine());
        endSection(out, binary, id);
    }
    return 0;
}

int FLUENTWriter::writeShadowFaces() {
    FluentOutput& out = *caseOut_;
    const bool binary = binary_ != 0;
    const int id = sectionId(18);
    for (const auto& entry : shadowPairs_) {
        out.text("(");
        out.dec(id);
        out.text(" (1 ");
        out.hex(static_cast<std::int64_t>(entry.second.size()));
        out.text(" ");
        out.hex(entry.first.first);
        out.text(" ");
        out.hex(entry.first.second);
        out.text(")\n(");
        for (const auto& pair : entry.second) {
            if (!binary) out.text("\n");
            bodyInt(out, binary, faceNumber(pair.first));
            bodyInt(out, binary, faceNumber(pair.second));
        }
        endSection(out, binary, id);
    }
    return 0;
}

int FLUENTWriter::writeNodes() {
    FluentOutput& out = *caseOut_;
    const bool binary = binary_ != 0;
    std::int32_t zone = 1;
    if (templateReader_) {
        const std::vector<std::int32_t> zones = templateReader_->nodeZoneIds();
        if (zones.size() > 1) printLine("WARNING: reader with multiple node zone IDs - will be merged to single");
        if (!zones.empty()) zone = zones.front();
    }
    const int id = sectionId(10);
    const bool single = id == 2010;
    out.text("(");
    out.dec(id);
    out.text(" (");
    out.hex(zone);
    out.text(" 1 ");
    out.hex(nodeCount_);
    out.text(" 1 3)\n(");
    if (!binary) out.text("\n");
    const std::size_t n = static_cast<std::size_t>(nodeCount_);
    for (std::size_t i = 0; i < n && !coordinates_.empty(); ++i) {
        const double* p = &coordinates_[i * 3];
        for (int k = 0; k < 3; ++k) {
            if (binary) {
                if (single)
                    out.f32(static_cast<float>(p[k]));
                else
                    out.f64(p[k]);
            } else {
                out.text(" ");
                out.scientific(p[k], 16);
            }
        }
        if (!binary && i + 1 < n) out.text("\n");
    }
    endSection(out, binary, id);
    return 0;
}

int FLUENTWriter::writeZones() {
    FluentOutput& out = *caseOut_;
    out.text("(0 \"Zones:\")\n");
    std::set<std::string> used;
    for (const auto& entry : zoneTypes_) {
        const std::int32_t zone = entry.first;
        const std::int32_t type = entry.second;
        std::string typeText, name;
        const ZoneLabel* label = nullptr;
        for (const ZoneLabel& l : kZoneLabels)
            if (l.type == type) label = &l;
        if (label) {
            typeText = label->typeText;
            name = label->name;
        } else if (type == FLUENT_ZONE_PERIODIC_SHADOW) {
            typeText = name = "periodic." + std::to_string(zone);
        } else if (type == FLUENT_ZONE_PERIODIC) {
            typeText = "shadow";
            name = "shadow";
            for (const auto& pairs : shadowPairs_) {
                if (pairs.first.first == zone) {
                    name = "periodic." + std::to_string(pairs.first.second) + "_shadow";
                    break;
                }
                if (pairs.first.second == zone) {
                    name = "periodic." + std::to_string(pairs.first.first) + "_shadow";
                    break;
                }
            }
        } else if (type == FLUENT_ZONE_POROUS_JUMP) {
            typeText = name = "porous-jump." + std::to_string(zone);
        } else {
            typeText = name = "bc." + std::to_string(type);
        }
        if (used.count(name)) {
            for (int counter = 1;; ++counter) {
                const std::string candidate = name + "." + std::to_string(counter);
                if (!used.count(candidate)) {
                    name = candidate;
                    break;
                }
            }
        }
        used.insert(name);
        out.text("(45 (");
        out.dec(zone);
        out.text(" ");
        out.text(typeText);
        out.text(" ");
        out.text(name);
        out.text(")())\n");
    }
    out.text("(45 (3 interior default-interior)())\n");
    return 0;
}

int FLUENTWriter::closeCaseFile() {
    if (!caseFile_) return 0;
    const bool bad = std::ferror(caseFile_) != 0;
    const bool closeFailed = std::fclose(caseFile_) != 0;
    caseFile_ = nullptr;
    if (bad || closeFailed) return fail("FLUENTWriter - Error writing case file " + casePath_);
    return 0;
}

// ---- data file ----

int FLUENTWriter::writeDatHeader() {
    FluentOutput out(dataFile_, gTargetBigEndian == 1);
    if (dataTemplateReader_) {
        caseOut_ = &out;
        copyTemplateDatHeader();
        caseOut_ = nullptr;
    } else {
        out.text("(0 \"Generated with QVR FLUENTWriter - v2011R1.2\")\n\n");
        out.text("(0 \"Machine config - this solution file is a binary big-endian\")\n");
        out.text("(4 (32 1 0 1 2 4 4 4 8 4 4))\n\n");
        gTargetBigEndian = 1;
    }
    out.text("(0 \"Grid size:\")\n(33 (");
    out.dec(gridCellCount_);
    out.text(" ");
    out.dec(gridFaceCount_);
    out.text(" ");
    out.dec(nodeCount_);
    out.text("))\n\n");
    dataHeaderWritten_ = 1;
    if (!out.flush()) {
        dataFailed_ = true;
        return fail("FLUENTWriter - Error writing data file " + dataPath_);
    }
    return 0;
}

int FLUENTWriter::copyTemplateDatHeader() {
    FluentOutput& out = *caseOut_;
    static const std::set<std::int32_t> kSkipped = {0, 2, 33, 300, 2300, 3300};
    std::vector<std::pair<std::int32_t, int>> list;
    dataTemplateReader_->sectionsByIds({}, kSkipped, list);
    for (const auto& entry : list) {
        const std::int32_t id = entry.first;
        const std::string& header = dataTemplateReader_->sectionHeader(entry.second);
        if (id == 4 || id == 37) {
            out.text(id == 4 ? "(0 \"Machine Config:\")\n(" : "(0 \"Variables:\")\n(");
            out.dec(id);
            out.text(" (");
            out.text(header);
            out.text("))\n\n");
            continue;
        }
        const int r2 = id % 2000, r3 = id % 3000;
        if (r2 == 301 || r2 == 302 || r3 == 301 || r3 == 302) out.text("(0 \"Residuals:\")\n");
        out.text("(");
        out.dec(id);
        out.text(" (");
        out.text(header);
        out.text(")\n(");
        std::unique_ptr<char[]> body = dataTemplateReader_->readSectionBody(entry.second);
        if (body) out.bytes(body.get(), static_cast<std::size_t>(dataTemplateReader_->sectionBodyLength(entry.second)));
        out.text(")\n\nEnd of Binary Section   ");
        out.dec(id);
        out.text(")\n\n");
    }
    return 0;
}

int FLUENTWriter::ensureDatOpen() {
    if (dataFailed_) return kStatusFailed;
    if (dataHeaderWritten_) return 0;
    if (!dataFile_) {
        if (dataPath_.empty()) return fail("FLUENTWriter - Cannot create the data file: no case file was written");
        dataFile_ = std::fopen(dataPath_.c_str(), "wb");
        if (dataFile_) dataCreated_ = true;
        if (!dataFile_) {
            dataFailed_ = true;
            return fail("FLUENTWriter - Cannot create data file " + dataPath_);
        }
    }
    return writeDatHeader();
}

int FLUENTWriter::beginDat() { return ensureDatOpen(); }

const std::vector<std::int32_t>& FLUENTWriter::meanNodes() {
    if (meanNodesValid_) return meanNodeIds_;
    meanNodesValid_ = true;
    // One dense list for all fields: the cell records are read once instead of per field.
    std::size_t total = 0;
    meanNodeCounts_.resize(cellList_.size());
    for (std::size_t c = 0; c < cellList_.size(); ++c) {
        const FluentCellShape* shape = fluentCellShape(cellList_[c].type);
        meanNodeCounts_[c] = static_cast<std::uint8_t>(shape ? shape->nodeCount : 0);
        total += meanNodeCounts_[c];
    }
    if (meanNodeIds_.capacity() < total && spareIds_.capacity() >= total) meanNodeIds_ = std::move(spareIds_);
    std::vector<std::int32_t>().swap(spareIds_);
    meanNodeIds_.resize(total);
    std::int32_t* p = meanNodeIds_.data();
    for (std::size_t c = 0; c < cellList_.size(); ++c) {
        const int n = meanNodeCounts_[c];
        std::memcpy(p, cellList_[c].nodes, sizeof(std::int32_t) * static_cast<std::size_t>(n));
        p += n;
    }
    return meanNodeIds_;
}

int FLUENTWriter::addDataField(const std::string& name, bool wallField, const double* nodeValues) {
    if (!nodeValues) {
        std::printf("FLUENTWriter - No values for %s\n", name.c_str());
        return 1;
    }
    std::vector<std::uint8_t> wallNode;
    if (wallField) {
        wallNode.assign(static_cast<std::size_t>(nodeCount_) + 1, 0);
        // Faces of one zone come in runs: one zone lookup per run.
        std::int32_t lastZone = 0;
        bool lastWall = false, haveLast = false;
        for (const FluentFaceRecord& f : faceList_) {
            if (!haveLast || f.zone != lastZone) {
                auto it = zoneTypes_.find(f.zone);
                lastWall = it != zoneTypes_.end() && it->second == FLUENT_ZONE_WALL;
                lastZone = f.zone;
                haveLast = true;
            }
            if (!lastWall) continue;
            for (int k = 0; k < f.nodeCount; ++k) wallNode[static_cast<std::size_t>(f.nodes[k])] = 1;
        }
    }
    // The array of the previous single-component field is reused; every entry is set.
    std::vector<double> cellValues = std::move(spareValues_);
    cellValues.resize(cellList_.size());
    const std::vector<std::int32_t>& ids = meanNodes();
    const std::uint8_t* counts = meanNodeCounts_.data();
    const std::int32_t* p = ids.data();
    for (std::size_t c = 0; c < cellValues.size(); ++c) {
        const int n = counts[c];
        double sum = 0.0;
        int used = 0;
        if (wallField) {
            for (int k = 0; k < n; ++k) {
                const std::int32_t id = p[k];
                if (!wallNode[static_cast<std::size_t>(id)]) continue;
                sum += nodeValues[id - 1];
                ++used;
            }
        } else {
            for (int k = 0; k < n; ++k) sum += nodeValues[p[k] - 1];
            used = n;
        }
        p += n;
        cellValues[c] = used > 0 ? sum / used : 0.0;
    }
    return writeDataSection(name, std::move(cellValues), wallField);
}

int FLUENTWriter::writeDataSection(const std::string& name, std::vector<double> cellValues, bool wallField) {
    if (ensureDatOpen() != 0) return kStatusWriteFailed;
    std::int32_t id = getFluentVariableId(name);
    if (id >= 0) {
        componentCount_ = 1;
        pendingComponents_.clear();
        const std::vector<const std::vector<double>*> comps = {&cellValues};
        const int status = writeDataComponents(id, name, comps, wallField);
        spareValues_ = std::move(cellValues);
        return status;
    }
    const std::string base = name.empty() ? std::string() : name.substr(0, name.size() - 1);
    id = name.empty() ? -1 : getFluentVariableId(base);
    if (id < 0) {
        std::printf("FLUENTWriter - Unable to find FLUENT Datatype for: %s\n", name.c_str());
        return 1;
    }
    static const char kLetters[] = {'X', 'Y', 'Z'};
    if (componentCount_ < 1 || componentCount_ > 3 || name.back() != kLetters[componentCount_ - 1] ||
        pendingComponents_.size() != static_cast<std::size_t>(componentCount_ - 1)) {
        std::printf("FLUENTWriter - Wrong order for multi-dimensioned fluent datasets: %s\n", name.c_str());
        return 1;
    }
    if (componentCount_ < 3) {
        pendingComponents_.push_back(std::move(cellValues));
        ++componentCount_;
        return 0;
    }
    const std::vector<const std::vector<double>*> comps = {&pendingComponents_[0], &pendingComponents_[1],
                                                          &cellValues};
    const int status = writeDataComponents(id, name, comps, wallField);
    pendingComponents_.clear();
    return status;
}

int FLUENTWriter::writeDataComponents(std::int32_t variableId, const std::string& name,
                                      const std::vector<const std::vector<double>*>& comps, bool wallField) {
    double operatingPressure = 0.0;
    const bool gauge = name == "PRESSURE" && templateReader_;
    if (gauge) {
        const FluentCaseConfig& config = templateReader_->caseConfig();
        auto it = config.find("operating-pressure");
        if (it == config.end())
            printLine("WARNING : Operating-pressure not found. Pressure may not be accurate.");
        else
            operatingPressure = it->second;
    }
    const bool scaleByArea = name == "BOUNDARY_HEAT_FLUX" || name == "WALL_SHEARZ";
    const bool binary = binary_ != 0;
    const FLUENTReader* precisionSource = dataTemplateReader_ ? dataTemplateReader_ : templateReader_;
    const int sid = !binary ? 300 : (precisionSource && precisionSource->precision() == 1 ? 2300 : 3300);
    const bool single = sid == 2300;
    const std::size_t ncomp = comps.size();

    FluentOutput out(dataFile_, gTargetBigEndian == 1);
    const auto header = [&](std::int32_t zone, std::int64_t first, std::int64_t last) {
        out.text("(");
        out.dec(sid);
        out.text(" (");
        out.dec(variableId);
        out.text(" ");
        out.dec(zone);
        out.text(" ");
        out.dec(static_cast<std::int64_t>(ncomp));
        out.text(" 0 0 ");
        out.dec(first);
        out.text(" ");
        out.dec(last);
        out.text(")\n(");
    };
    // Rows of ncomp values go straight into the output buffer in batches; the
    // number format is a type, so the loops hold no per-value format branch.
    const bool big = out.bigEndian();
    // row(i, values) fills the ncomp values of row i.
    const auto writeRows = [&](auto format, std::size_t rows, const auto& row) {
        using Format = decltype(format);
        const std::size_t rowRoom = ncomp * Format::kRoom + 1;
        const std::size_t batch = std::max<std::size_t>(1, FluentOutput::batchBytes() / rowRoom);
        double values[3];
        for (std::size_t i = 0; i < rows;) {
            const std::size_t n = std::min(batch, rows - i);
            char* const begin = out.reserve(n * rowRoom);
            char* p = begin;
            for (const std::size_t stop = i + n; i < stop; ++i) {
                row(i, values);
                for (std::size_t k = 0; k < ncomp; ++k) p = Format::put(p, values[k], big);
                p = Format::endRow(p);
            }
            out.advance(static_cast<std::size_t>(p - begin));
        }
    };

    const std::vector<std::int32_t>& zones = numberFaces();
    if (zoneFaceCells_.size() != zoneBucketFaces_.size()) {
        // The two cells of every face in section order, read once for all fields.
        zoneFaceCells_.clear();
        zoneFaceCells_.reserve(zoneBucketFaces_.size());
        for (std::size_t i = 0; i < zoneBucketFaces_.size(); ++i) {
            const FluentFaceRecord& f = faceList_[static_cast<std::size_t>(zoneBucketFaces_[i])];
            zoneFaceCells_.emplace_back(f.cell1, f.cell0);
        }
    }
    const auto writeAll = [&](auto format) {
        if (!wallField) {
            for (const CellRun& run : cellRuns()) {
                header(run.zone, run.first + 1, run.first + run.count);
                const std::size_t first = static_cast<std::size_t>(run.first);
                writeRows(format, static_cast<std::size_t>(run.count), [&](std::size_t i, double* values) {
                    for (std::size_t k = 0; k < ncomp; ++k) values[k] = (*comps[k])[first + i] - operatingPressure;
                });
                endSection(out, binary, sid);
            }
        }
        for (std::int32_t z : zones) {
            auto range = zoneFaces(z);
            if (range.first == range.second) continue;
            const std::int32_t first = faceNumber(*range.first);
            header(z, first, first + (range.second - range.first) - 1);
            const std::size_t begin = static_cast<std::size_t>(range.first - zoneBucketFaces_.data());
            const std::size_t end = static_cast<std::size_t>(range.second - zoneBucketFaces_.data());
            writeRows(format, end - begin, [&](std::size_t r, double* values) {
                const std::size_t i = begin + r;
                const std::pair<std::int32_t, std::int32_t> cells = zoneFaceCells_[i];
                const double area =
                    scaleByArea ? faceArea(faceList_[static_cast<std::size_t>(zoneBucketFaces_[i])]) : 0.0;
                for (std::size_t k = 0; k < ncomp; ++k) {
                    const std::vector<double>& v = *comps[k];
                    float face = static_cast<float>(v[static_cast<std::size_t>(cells.first - 1)]);
                    if (cells.second != 0) {
                        const float other = static_cast<float>(v[static_cast<std::size_t>(cells.second - 1)]);
                        face = (face + other) / 2.0f;
                    }
                    if (scaleByArea) face = static_cast<float>(face * -area);
                    if (gauge) face = static_cast<float>(face - operatingPressure);
                    values[k] = face;
                }
            });
            endSection(out, binary, sid);
        }
    };
    if (!binary)
        writeAll(AsciiValue());
    else if (single)
        writeAll(SingleValue());
    else
        writeAll(DoubleValue());
    if (!out.flush()) {
        dataFailed_ = true;
        fail("FLUENTWriter - Error writing data file " + dataPath_);
        return kStatusWriteFailed;
    }
    return 0;
}

int FLUENTWriter::endDat() {
    int status = 0;
    if (dataFile_) {
        if (!dataHeaderWritten_ && !dataFailed_) writeDatHeader();
        const bool bad = std::fflush(dataFile_) != 0 || std::ferror(dataFile_) != 0;
        const bool closeFailed = std::fclose(dataFile_) != 0;
        dataFile_ = nullptr;
        if (bad || closeFailed) {
            dataFailed_ = true;
            fail("FLUENTWriter - Error writing data file " + dataPath_);
        }
    }
    if (dataFailed_) status = kStatusFailed;
    std::vector<double>().swap(coordinates_);
    std::vector<std::int32_t>().swap(meanNodeIds_);
    std::vector<std::uint8_t>().swap(meanNodeCounts_);
    meanNodesValid_ = false;
    if (closeCaseFile() != 0) status = kStatusFailed;
    return status;
}

double FLUENTWriter::faceArea(const FluentFaceRecord& face) const {
    if (coordinates_.empty()) return 0.0;
    const auto node = [this](std::int32_t id) -> const double* {
        if (id < 1 || id > nodeCount_) return nullptr;
        return &coordinates_[static_cast<std::size_t>(id - 1) * 3];
    };
    const auto distance = [](const double* p, const double* q) {
        const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    const auto triangle = [&](std::int32_t ia, std::int32_t ib, std::int32_t ic) {
        const double* A = node(ia);
        const double* B = node(ib);
        const double* C = node(ic);
        if (!A || !B || !C) return 0.0;
        const double a = distance(A, C), b = distance(B, C), c = distance(A, B);
        if (a == 0.0 || b == 0.0) return 0.0;
        // Rounding can push the cosine of a degenerate triangle past one.
        const double cosine = std::clamp((a * a + b * b - c * c) / (2.0 * a * b), -1.0, 1.0);
        return 0.5 * a * b * std::sin(std::acos(cosine));
    };
    if (face.nodeCount == 3) return triangle(face.nodes[0], face.nodes[1], face.nodes[2]);
    return triangle(face.nodes[0], face.nodes[1], face.nodes[2]) + triangle(face.nodes[0], face.nodes[3], face.nodes[2]);
}

bool FLUENTWriter::writeModifiedNodesCase(const std::string& path, std::int32_t, const double*, FLUENTReader*) {
    errorText_ = "FLUENTWriter - Copying a template case with new nodes into " + path +
                 " is not available in this version";
    return false;
}

namespace {
void writeWord(std::FILE* f, std::uint64_t bits, int size) {
    unsigned char bytes[8];
    FluentOutput::encode(bits, size, gTargetBigEndian == 1, bytes);
    std::fwrite(bytes, 1, static_cast<std::size_t>(size), f);
}
}  // namespace

void FLUENTWriter::writeInt(std::FILE* f, std::int32_t v) { writeWord(f, static_cast<std::uint32_t>(v), 4); }

void FLUENTWriter::writeFloat(std::FILE* f, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    writeWord(f, bits, 4);
}

void FLUENTWriter::writeDouble(std::FILE* f, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    writeWord(f, bits, 8);
}

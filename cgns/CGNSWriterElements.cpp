// Element sections of the CGNS writer: one section per kind, or volume sections
// plus one section with parent data per boundary condition.
#include <cgnslib.h>

#include <algorithm>
#include <cstdio>
#include <type_traits>

#include "CGNSElementTables.h"
#include "CGNSNames.h"
#include "CGNSReader.h"
#include "CGNSWriter.h"

// Vectors of int are handed straight to library parameters of type cgsize_t; a build with 64-bit
// sizes would need converted copies, so it is stopped here.
static_assert(std::is_same<cgsize_t, int>::value, "the writer assumes 32-bit CGNS sizes");

namespace {
const int mixedType = CGNS_ENUMV(MIXED);
}

// One library call per section; MIXED sections need the offsets form.
int CGNSWriter::writeSection(int base, int zone, const std::string& name, int type, int first,
                             int last, const int* connectivity, const int* offsets,
                             int* section) {
    const auto elementType = static_cast<CGNS_ENUMT(ElementType_t)>(type);
    // The offsets matter only in the MIXED form, where cells differ in length; for other types
    // callers may pass nullptr or an empty array. first and last are inclusive one-based element
    // numbers. No error is queued here, so callers have to handle a nonzero status.
    if (type == mixedType)
        return cg_poly_section_write(fileIndex_, base, zone, storedName(name).c_str(), elementType,
                                     first, last, 0, connectivity, offsets, section);
    return cg_section_write(fileIndex_, base, zone, storedName(name).c_str(), elementType, first,
                            last, 0, connectivity, section);
}

// One section of a single kind; sections must come back numbered 1, 2, ... in
// the order they are written.
int CGNSWriter::writeKindSection(int base, int zone, int kind, int first, int last,
                                 const int* connectivity, int* sections) {
    const CGNSKindInfo& kindInfo = cgnsKindInfo(kind);
    int section = 0;
    const int status = writeSection(base, zone, kindInfo.sectionName, kindInfo.cgnsType, first, last,
                                    connectivity, nullptr, &section);
    if (status != 0) {
        queueLibraryError();
        return status;
    }
    // The counter starts at 0 in the callers and counts written sections, not kinds, since empty
    // kinds are skipped before the call. The third section written must therefore come back as 3;
    // a zone that already held sections would end here with status 2.
    if (section != ++*sections) {
        errorList_.add("CGNSWriter - Unexpected write error (elements)");
        queueLibraryError();
        return 2;
    }
    return 0;
}

// Appends one-based zone node numbers behind what is already stored. The old size is taken before
// the resize and the data pointer after it, because growing may move the buffer.
void CGNSWriter::appendNodes(const ElementRecord& record, BulkVector<int>& connectivity) const {
    const std::size_t at = connectivity.size();
    connectivity.resize(at + record.numNodes);
    int* out = connectivity.data() + at;
    for (int n = 0; n < record.numNodes; ++n) out[n] = localNode(record.nodes[n]) + 1;
}

// volumeZoneMap_ is indexed by volume id and holds zero-based zones, while zone counts from 1. The
// ids come out ascending, and writeElementsWithParentData pairs them by position with the section
// names.
std::vector<int> CGNSWriter::zoneVolumeIds(int zone) const {
    std::vector<int> volumeIds;
    for (std::size_t v = 0; v < volumeZoneMap_.size(); ++v)
        if (volumeZoneMap_[v] == zone - 1) volumeIds.push_back(static_cast<int>(v));
    return volumeIds;
}

// The template's typed sections that are no condition, else one generated name
// per volume id of the zone (types 0).
std::vector<std::string> CGNSWriter::volumeSectionNames(int zone, std::vector<int>& types) const {
    std::vector<std::string> names;
    types.clear();
    const std::vector<BoundaryConditionRecord>* conditions = conditionsInUse();
    if (sourceReader_) {
        // Output zone 1 is the first zone the template read, whatever its number in the file.
        const int sourceZone = std::max(sourceReader_->firstZone(), 1) + zone - 1;
        const std::vector<std::string> sectionNames = sourceReader_->sectionNames(sourceZone);
        const std::vector<int> sectionTypes = sourceReader_->sectionTypes(sourceZone);
        // Section numbers start at 1, so entry 0 is passed over and s can be given to
        // isVolumeSection as it is. The double bound keeps both lists in range if their lengths
        // differ.
        for (std::size_t s = 1; s < sectionNames.size() && s < sectionTypes.size(); ++s) {
            if (sectionTypes[s] == 0) continue;
            // Boundary sections are no volume sections, whatever their names.
            if (!sourceReader_->isVolumeSection(sourceZone, static_cast<int>(s))) continue;
            bool isCondition = false;
            for (std::size_t b = 0; conditions && b < conditions->size() && !isCondition; ++b)
                isCondition = (*conditions)[b].name == sectionNames[s];
            if (isCondition) continue;
            names.push_back(sectionNames[s]);
            types.push_back(sectionTypes[s]);
        }
    }
    // Sections that split one material by element kind (the one-section-per-kind layout)
    // name no material: the zone's volumes get generated names instead.
    if (sourceReader_ && !names.empty()) {
        const int sourceZone = std::max(sourceReader_->firstZone(), 1) + zone - 1;
        const int groups = sourceReader_->volumeGroupCount(sourceZone);
        // A zone with one volume id and template sections for hexahedra and tetrahedra has two
        // names; if the group count is 1, both are dropped and one name is generated below. The
        // sign test comes before the cast, since a negative count would turn into a huge unsigned
        // value. If the group count differs as well, the names stay and the caller reports the
        // mismatch.
        if (names.size() != zoneVolumeIds(zone).size() && groups >= 0 &&
            static_cast<std::size_t>(groups) == zoneVolumeIds(zone).size()) {
            names.clear();
            types.clear();
        }
    }
    // Gives exactly one name per volume id, so the caller's size check holds: three ids yield
    // VOLUME, VOLUME2 and VOLUME3, each with type 0 because no template type exists.
    if (names.empty()) {
        const std::string stem = cfx() ? "INTERNAL" : "VOLUME";
        const std::size_t count = zoneVolumeIds(zone).size();
        for (std::size_t v = 0; v < count; ++v) {
            names.push_back(v == 0 ? stem : stem + std::to_string(v + 1));
            types.push_back(0);
        }
    }
    return names;
}

// Membership follows one of two rules. With a mask, a face counts when its record is flagged, and
// the mask needs an entry for every record; without one, zoneOfRecord decides. The result keeps
// the order of otherRecords_.
std::vector<std::size_t> CGNSWriter::zoneFaces(int zone, const std::vector<char>* inZone) const {
    const ElementRecordView& records = elements_;
    std::vector<std::size_t> faces;
    for (std::size_t r : otherRecords_) {
        if (elementDimension[records[r].kind] != 2) continue;
        if (inZone ? (*inZone)[r] != 0 : zoneOfRecord(records[r]) == zone - 1) faces.push_back(r);
    }
    return faces;
}

// The sections that the one-zone partition sized, filled now and each freed once written.
int CGNSWriter::writeBuiltSections(int base, int zone) {
    fillBuiltSections();
    int sections = 0;
    for (int kind : sectionKindOrder) {
        // A last number below the first marks a kind with no elements; skipping it keeps the
        // section counter in step with the library.
        if (sectionLast_[kind] < sectionFirst_[kind]) continue;
        const int status = writeKindSection(base, zone, kind, sectionFirst_[kind], sectionLast_[kind],
                                            sectionConnectivity_[kind].data(), &sections);
        UninitVector<int>().swap(sectionConnectivity_[kind]);
        if (status != 0) return status;
    }
    releaseSections();
    return 0;
}

// One pass over the records fills the connectivity of every kind's section.
int CGNSWriter::writeElements(int base, int zone) {
    if (sectionsBuilt_ && zone == 1) return writeBuiltSections(base, zone);
    const ElementRecordView& records = elements_;
    // Numbers stored for other zones must survive this call, so the array is reset only when its
    // size does not fit. -1 marks a record without a number.
    if (recordElementNumber_.size() != records.size()) recordElementNumber_.assign(records.size(), -1);
    const WriterZoneInfo& info = zoneInfos_[zone - 1];
    const bool single = zoneInfos_.size() == 1;

    // These counts fix both the buffer sizes and the number ranges, and the fill loop writes
    // without a bounds test, so they must agree with the records that zoneOfRecord puts in this
    // zone.
    int countByKind[10] = {0};
    countByKind[ELEM_HEXA] = info.hexaCount;
    countByKind[ELEM_TETRA] = info.tetraCount;
    countByKind[ELEM_PRISM] = info.prismCount;
    countByKind[ELEM_PYRAMID] = info.pyramidCount;
    countByKind[ELEM_TRIANGLE] = info.triangleCount;
    countByKind[ELEM_QUAD] = info.quadCount;
    countByKind[ELEM_BAR] = info.barCount;
    countByKind[ELEM_NODE] = info.pointCount;

    int firstByKind[10] = {0};
    int next = 1;
    BulkVector<int> connectivity[10];
    for (int kind : sectionKindOrder) {
        // Each kind gets one unbroken block of numbers: with 10 elements in the first kind and 5
        // in the second, the blocks start at 1 and 11, and the third at 16.
        firstByKind[kind] = next;
        next += countByKind[kind];
        connectivity[kind].resize(static_cast<std::size_t>(countByKind[kind]) *
                                  static_cast<std::size_t>(cgnsKindInfo(kind).nodes));
    }
    int nextByKind[10];
    std::copy(firstByKind, firstByKind + 10, nextByKind);
    int* out[10];
    for (int kind = 0; kind < 10; ++kind) out[kind] = connectivity[kind].data();
    for (std::size_t r = 0; r < records.size(); ++r) {
        const ElementRecord& record = records[r];
        if (!single && zoneOfRecord(record) != zone - 1) continue;
        // A reference to the kind's write pointer, so the advance carries over to the next record
        // of that kind, wherever it comes in the record order.
        int*& at = out[record.kind];
        for (int n = 0; n < record.numNodes; ++n) *at++ = localNode(record.nodes[n]) + 1;
        // Stored zero-based: the first element of a block starting at 11 gets 10.
        recordElementNumber_[r] = nextByKind[record.kind]++ - 1;
    }

    int sections = 0;
    for (int kind : sectionKindOrder) {
        if (countByKind[kind] == 0) continue;
        const int status = writeKindSection(base, zone, kind, firstByKind[kind], nextByKind[kind] - 1,
                                            connectivity[kind].data(), &sections);
        BulkVector<int>().swap(connectivity[kind]);  // free as soon as written
        if (status != 0) return status;
    }
    return 0;
}

// The volume sections come first and the boundary sections continue their numbering, because a
// face can name its parent only once that cell has a number. Returns 1 for a mismatch found here,
// else the library's status. On success bcZoneMap_ and boundarySectionRanges_ describe the
// boundary sections for writeRangeBoundaryConditions.
int CGNSWriter::writeElementsWithParentData(int base, int zone) {
    const ElementRecordView& records = elements_;
    if (recordElementNumber_.size() != records.size()) recordElementNumber_.assign(records.size(), -1);
    static const std::vector<BoundaryConditionRecord> noConditions;
    const std::vector<BoundaryConditionRecord>& conditions =
        conditionsInUse() ? *conditionsInUse() : noConditions;
    // -1 matches no zone, as zones count from 1, so a condition stays unassigned until its section
    // is written.
    if (bcZoneMap_.size() != conditions.size()) bcZoneMap_.assign(conditions.size(), -1);

    std::vector<int> sourceTypes;
    const std::vector<std::string> names = volumeSectionNames(zone, sourceTypes);
    const std::vector<int> volumeIds = zoneVolumeIds(zone);
    // Names, source types and volume ids are read with the same index below, so unequal lengths
    // would attach cells to the wrong section or run past an end.
    if (names.size() != volumeIds.size()) {
        std::printf("Error: mismatch input cell sections and number of zone materials\n");
        std::printf("  volume sections %d  volume ids %d\n", static_cast<int>(names.size()),
                    static_cast<int>(volumeIds.size()));
        errorList_.add("Error: mismatch input cell sections and number of zone materials");
        return 1;
    }

    // Records whose nodes all lie in this zone; with one zone that is every record.
    const bool single = zoneInfos_.size() == 1;
    std::vector<char> inZone;
    if (!single) {
        inZone.assign(records.size(), 0);
        records.forEach(0, records.size(), [&](std::size_t r, int, int count,
                                               const std::int32_t* nodes, int) {
            bool all = true;
            for (int n = 0; n < count && all; ++n) all = nodeZone(nodes[n]) == zone - 1;
            inZone[r] = all ? 1 : 0;
        });
    }
    // The mask stays empty with one zone; testing single first keeps it from being indexed.
    auto isZoneCell = [&](std::size_t r, int kind) {
        return elementDimension[kind] == 3 && (single || inZone[r]);
    };

    // The parent of a face is searched among the cells of its first node; those
    // cells are collected while the volume sections are filled.
    const std::vector<std::size_t> zoneFaceRecords = zoneFaces(zone, single ? nullptr : &inZone);
    std::vector<char> wanted(static_cast<std::size_t>(nodeCount_), 0);
    // One node is enough: a parent cell holds every node of its face, hence also the first, so
    // cells touching no such node need not be collected.
    for (std::size_t r : zoneFaceRecords) wanted[records[r].nodes[0]] = 1;
    std::vector<std::pair<int, int>> nodeCells;

    int next = 1;
    int written = 0;
    UninitVector<int> cellConnectivity;
    UninitVector<int> cellOffsets;
    BulkVector<int> connectivity;
    BulkVector<int> offsets;
    const WriterZoneInfo& info = zoneInfos_[zone - 1];
    for (std::size_t l = 0; l < names.size(); ++l) {
        const int volumeId = volumeIds[l];
        unsigned kindsPresent = 0;
        int cells = 0;
        std::size_t nodeSlots = 0;
        if (volumeIds.size() == 1) {
            // every cell of the zone carries this volume id
            const int counts[][2] = {{ELEM_HEXA, info.hexaCount}, {ELEM_TETRA, info.tetraCount},
                                     {ELEM_PRISM, info.prismCount}, {ELEM_PYRAMID, info.pyramidCount}};
            for (const auto& count : counts) {
                if (count[1] > 0) kindsPresent |= 1u << count[0];
                cells += count[1];
                nodeSlots += static_cast<std::size_t>(count[1]) *
                             static_cast<std::size_t>(cgnsKindInfo(count[0]).nodes);
            }
        } else {
            // This counting pass and the filling pass below must keep the same filter, since the
            // buffers are sized here and filled through bare pointers.
            records.forEach(0, records.size(), [&](std::size_t r, int kind, int count, const std::int32_t*,
                                                   int id) {
                if (!isZoneCell(r, kind) || id != volumeId) return;
                kindsPresent |= 1u << kind;
                ++cells;
                nodeSlots += static_cast<std::size_t>(count);
            });
        }
        if (cells == 0) continue;  // a template section with no cell left
        int type = mixedType;
        // Clearing the lowest set bit leaves zero only when one kind is present: 0100 & 0011 is 0,
        // while 0110 & 0101 leaves 0100 and the type stays MIXED. At least one cell was counted,
        // so the search for the set bit ends.
        if ((kindsPresent & (kindsPresent - 1)) == 0) {
            int kind = 0;
            while (!(kindsPresent & (1u << kind))) ++kind;
            type = cgnsKindInfo(kind).cgnsType;
        }
        if (sourceTypes[l] == CGNS_ENUMV(TETRA_4)) type = mixedType;

        const bool mixed = type == mixedType;
        // Filled once and written once: no zero-filling first.
        UninitVector<int>().swap(cellConnectivity);
        UninitVector<int>().swap(cellOffsets);
        // In the MIXED form each cell carries its type in front. Two tetrahedra and one hexahedron
        // need 4 + 4 + 8 node slots plus 3 types, 19 ints, with offsets 0, 5, 10 and 19.
        cellConnectivity.resize(nodeSlots + (mixed ? static_cast<std::size_t>(cells) : 0));
        cellOffsets.resize(mixed ? static_cast<std::size_t>(cells) + 1 : 0);
        int* out = cellConnectivity.data();
        int* offset = mixed ? cellOffsets.data() + 1 : nullptr;
        if (mixed) cellOffsets.data()[0] = 0;
        const int first = next;
        records.forEach(0, records.size(), [&](std::size_t r, int kind, int count, const std::int32_t* nodes,
                                               int id) {
            if (!isZoneCell(r, kind) || id != volumeId) return;
            if (mixed) *out++ = cgnsKindInfo(kind).cgnsType;
            for (int n = 0; n < count; ++n) *out++ = localNode(nodes[n]) + 1;
            if (mixed) *offset++ = static_cast<int>(out - cellConnectivity.data());
            recordElementNumber_[r] = next++ - 1;
            for (int n = 0; n < count; ++n)
                if (wanted[nodes[n]]) nodeCells.emplace_back(nodes[n], static_cast<int>(r));
        });
        written += cells;
        int section = 0;
        int status = writeSection(base, zone, names[l], type, first, next - 1,
                                  cellConnectivity.data(), cellOffsets.data(), &section);
        if (status != 0) {
            queueLibraryError();
            return status;
        }
    }
    UninitVector<int>().swap(cellConnectivity);
    UninitVector<int>().swap(cellOffsets);
    // In a zone with several volume ids, a cell whose id is not among them lands in no section;
    // comparing the totals turns that into an error before any boundary section is written.
    const int expected = info.volumeCount();
    if (written != expected) {
        std::printf("Internal error on volume cell count %d / %d\n", written, expected);
        errorList_.add("Internal error on volume cell count " + std::to_string(written) + " / " +
                       std::to_string(expected));
        return 1;
    }

    // Cells of each wanted node in record order: (node, record) pairs sorted.
    std::sort(nodeCells.begin(), nodeCells.end());
    // Needs the pairs sorted. (node, 0) is the smallest pair a node can have, as record indices
    // are not negative, so lower_bound lands on its first cell. A node without cells gives an
    // empty range.
    auto cellsOf = [&](int node) {
        auto first = std::lower_bound(nodeCells.begin(), nodeCells.end(), std::make_pair(node, 0));
        auto last = first;
        while (last != nodeCells.end() && last->first == node) ++last;
        return std::make_pair(first, last);
    };

    std::vector<int> parentCell;
    std::vector<int> faceNumber;
    std::vector<std::size_t> faces;
    for (std::size_t b = 0; b < conditions.size(); ++b) {
        const BoundaryConditionRecord& condition = conditions[b];
        bool triangles = false, quads = false;
        faces.clear();
        for (std::size_t r : zoneFaceRecords) {
            if (!condition.holdsPatch(records.patchId(r))) continue;
            const ElementRecord record = records[r];
            faces.push_back(r);
            triangles = triangles || record.kind == ELEM_TRIANGLE;
            quads = quads || record.kind == ELEM_QUAD;
        }
        // A condition with no face in this zone gets no section, no number range and no zone
        // entry.
        if (faces.empty()) continue;
        const int type = triangles && quads ? mixedType
                                            : (triangles ? CGNS_ENUMV(TRI_3) : CGNS_ENUMV(QUAD_4));
        connectivity.clear();
        offsets.clear();
        if (type == mixedType) offsets.push_back(0);
        parentCell.assign(faces.size(), 0);
        faceNumber.assign(faces.size(), 0);
        const int first = next;
        for (std::size_t f = 0; f < faces.size(); ++f) {
            const ElementRecord& face = records[faces[f]];
            if (type == mixedType) connectivity.push_back(cgnsKindInfo(face.kind).cgnsType);
            appendNodes(face, connectivity);
            if (type == mixedType) offsets.push_back(static_cast<int>(connectivity.size()));

            int parent = -1;
            const auto range = cellsOf(face.nodes[0]);
            // Stops at the first cell that holds all nodes of the face, in whatever order. A face
            // between two cells thus gets the one with the lower record index.
            for (auto c = range.first; c != range.second && parent < 0; ++c) {
                const ElementRecord& cell = records[static_cast<std::size_t>(c->second)];
                bool all = true;
                for (int n = 0; n < face.numNodes && all; ++n) {
                    bool found = false;
                    for (int m = 0; m < cell.numNodes && !found; ++m) found = cell.nodes[m] == face.nodes[n];
                    all = found;
                }
                if (all) parent = c->second;
            }
            // Not fatal: the face is still written, and its parent and face number keep the 0
            // assigned above.
            if (parent < 0) {
                std::printf("CGNSWriter - Cannot find parentID for surface cell\n");
            } else {
                const ElementRecord& cell = records[static_cast<std::size_t>(parent)];
                int faceNodes[4] = {face.nodes[0], face.nodes[1], face.nodes[2],
                                    face.numNodes > 3 ? face.nodes[3] : -1};
                parentCell[f] = recordElementNumber_[static_cast<std::size_t>(parent)] + 1;
                faceNumber[f] = parentFaceNumber(face.numNodes, cell.kind, faceNodes, cell.nodes);
            }
            recordElementNumber_[faces[f]] = next++ - 1;
        }
        int section = 0;
        int status = writeSection(base, zone, condition.name, type, first, next - 1,
                                  connectivity.data(), offsets.data(), &section);
        if (status == 0) {
            const std::size_t n = faces.size();
            // The library expects four columns of n values: two for parents, then two for face
            // numbers. With n = 3, parents fill entries 0 to 2 and face numbers 6 to 8; the second
            // parent's entries, 3 to 5 and 9 to 11, stay 0.
            std::vector<int> parentData(4 * n, 0);
            for (std::size_t f = 0; f < n; ++f) {
                parentData[f] = parentCell[f];
                parentData[2 * n + f] = faceNumber[f];
            }
            status = cg_parent_data_write(fileIndex_, base, zone, section, parentData.data());
        }
        if (status != 0) {
            queueLibraryError();
            return status;
        }
        // Set only after the section and its parent data are both written, so a condition that
        // fails records no range.
        bcZoneMap_[b] = zone;
        boundarySectionRanges_[condition.name] = std::make_pair(first, next - 1);
    }
    return 0;
}

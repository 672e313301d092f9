/*
 * Walks the #13 sections in file order: a header with zone 0 declares the face id range and sizes
 * the face table, and the sections after it fill that table. readFaces checks a section against
 * the declaration and hands its body to readFacesData, which decodes one record per id for
 * storeFace to check, orient and store. Outside read modes 2 and 4, attachFace then adds the face
 * id to its cells. The node and cell ranges must be known beforehand, because faces are checked
 * against them. Polygonal files take two passes that share polyNodeTotal_: one counts node ids,
 * the other stores them.
 */
#include <cstdio>
#include <string>

#include "FLUENTReader.h"
#include "FluentBodyCursor.h"
#include "FluentReaderLimits.h"

// Face sections: face records, zone types and lists, and each face attached
// to the cells on both of its sides.

namespace {

// The entries follow the member order of IdRangeTexts. With 10 bytes as the smallest face, a file
// of 1000 bytes can declare at most 100 faces.
constexpr fluent_limits::IdRangeTexts kFaceIds = {
    "ERROR: readFaces - Error, multiple face headers ( #13 header section",
    "ERROR: readFaces - face declaration ( #13 header section ) with an id range that does not fit the file",
    "ERROR: readFaces - face section before the face declaration ( #13 header section",
    "ERROR: readFaces - face section outside the declared face range",
    fluent_limits::kMinFaceBytes,
};

}  // namespace

// Grows both zone tables so that zone is a valid index in each; zone 70 needs 71 entries. The id
// is checked before the resize, so a wild header value cannot ask for a huge table.
bool FLUENTReader::coverZone(std::int64_t zone) {
    if (zone < 0 || zone > fluent_limits::kMaxZoneId) return false;
    const std::size_t need = static_cast<std::size_t>(zone) + 1;
    if (definedZones_.size() < need) definedZones_.resize(need, false);
    if (zoneRecords_.size() < need) zoneRecords_.resize(need);
    return true;
}

int FLUENTReader::readFaces() {
    if (verbose_) std::printf("    FLUENTReader: Reading faces\n");
    static const char* const kNoFaces =
        "ERROR: Unable to find face sections in .CAS file.  ( section #13 ).";
    // nextSectionOf searches after the given index, so -1 starts at section 0. It also finds the
    // binary forms 2013 and 3013.
    int current = nextSectionOf(-1, 13);
    if (current < 0) {
        faceCount_ = 0;
        return fail(kNoFaces);
    }
    const bool secondPolyPass = polygonal_ && polySecondPass_;
    bool declared = false;
    int zoneSections = 0;
    std::int64_t total = 0;
    int status = 0;
    for (; current >= 0; current = nextSectionOf(current, 13)) {
        const std::string& header = sections_[static_cast<std::size_t>(current)].header;
        std::int32_t zone, first, last, bcType;
        if (parseHexHeader(current, &zone, &first, &last, &bcType) != 0) {
            status = 1;
            break;
        }
        if (zone == 0) {
            if (const char* problem = fluent_limits::declarationProblem(kFaceIds, declared, first, last, fileSize_)) {
                status = fail(problem);
                break;
            }
            // declarationProblem has already held the count to 1 through 0x7fffffff, so the cast
            // to int loses nothing.
            const std::int64_t count = fluent_limits::rangeCount(first, last);
            declared = true;
            firstFaceId_ = first;
            faceCount_ = declaredFaceCount_ = static_cast<int>(count);
            // The second polygonal pass allocates nothing here: it writes into the table that the
            // first pass sized.
            if (!polygonal_)
                faces_.assign(static_cast<std::size_t>(count), FluentFaceRecord());
            else if (!secondPolyPass)
                polyFaces_.assign(static_cast<std::size_t>(count), FluentPolyFaceRecord());
            continue;
        }
        // The face type is the fifth number, which parseHexHeader does not return, so the header
        // is scanned again.
        unsigned v[5];
        if (std::sscanf(header.c_str(), "%x %x %x %x %x", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5) {
            status = 1;
            break;
        }
        const std::int32_t faceType = static_cast<std::int32_t>(v[4]);
        // One entry per section: a zone split over two sections is listed twice here, while
        // interiorZoneIds_ holds it once.
        faceZoneIds_.push_back(zone);
        ++zoneSections;
        // This keeps every id minus firstFaceId_ inside the face table. With 1 to 100 declared, a
        // section 90 to 101 is refused because 101 - 1 reaches the count of 100.
        if (const char* problem =
                fluent_limits::sectionRangeProblem(kFaceIds, declared, first, last, firstFaceId_, declaredFaceCount_)) {
            status = fail(problem);
            break;
        }
        if (!coverZone(zone)) {
            status = fail("ERROR: readFaces - zone id " + std::to_string(zone) + " out of range");
            break;
        }
        const std::size_t z = static_cast<std::size_t>(zone);
        // Differing types for one zone only cause a warning; the type of the later section
        // replaces the earlier one.
        if (definedZones_[z] && zoneRecords_[z].bcType != bcType)
            std::printf("FLUENTReader - Warning - ZoneID BC incoherence (two face sections "
                        "defined onto a same zoneId share different BC #)\n");
        definedZones_[z] = true;
        zoneRecords_[z].id = zone;
        zoneRecords_[z].bcType = bcType;
        total += fluent_limits::rangeCount(first, last);
        // Modes 2 and 4 do not read the bodies of interior sections. Their records get the
        // boundary type and nothing else, and the size tests pass over whichever of the two tables
        // is not in use.
        if ((readMode_ == 2 || readMode_ == 4) && bcType == FLUENT_ZONE_INTERIOR) {
            for (std::int64_t id = first; id <= last; ++id) {
                const std::size_t at = static_cast<std::size_t>(id - firstFaceId_);
                if (at < faces_.size()) faces_[at].bcType = FLUENT_ZONE_INTERIOR;
                if (at < polyFaces_.size()) polyFaces_[at].bcType = FLUENT_ZONE_INTERIOR;
            }
            continue;
        }
        zoneTypes_[zone] = bcType;
        std::unique_ptr<char[]> storage;
        FluentBodyCursor body;
        if (!openBody(current, "ERROR: Empty faces data section", storage, body)) return 2;
        if (bcType == FLUENT_ZONE_PERIODIC) hasShadowFaces_ = 1;
        status = readFacesData(body, first, last, zone, bcType, faceType);
        // Leaving the loop rather than the method lets faceCount_ be set below on failure too.
        if (status != 0) break;
    }
    // A face count that no declaration bounds would index nothing.
    faceCount_ = static_cast<int>(total < declaredFaceCount_ ? total : declaredFaceCount_);
    if (status != 0) return status;
    // A file that has a declaration but no zone section ends with the same message as one without
    // any #13 section.
    if (zoneSections > 0) return 0;
    return fail(kNoFaces);
}

// Face ids are not in the records; they follow from the position, counting up from first. A record
// holds k node ids and then two cell ids, and mixed sections put k in front: "3 1 2 3 1 0" is a
// triangle on nodes 1, 2, 3 with cell 1 on its first side and none on the other.
int FLUENTReader::readFacesData(FluentBodyCursor& body, std::int64_t first, std::int64_t last,
                                std::int32_t zone, std::int32_t bcType, std::int32_t faceType) {
    // Skipping counts as success and leaves the records of these ids as they were. In a text
    // section the same type is refused just below.
    if (body.binary() && faceType == 2) {
        std::printf("Ignored linear face section\n");
        return 0;
    }
    if (faceType != 0 && faceType != 3 && faceType != 4 && faceType != 5)
        return fail("ERROR: readFacesData - Unsupported face type (" + std::to_string(faceType) + ")");
    if (bcType == FLUENT_ZONE_INTERIOR) {
        bool listed = false;
        for (std::int32_t z : interiorZoneIds_) listed = listed || z == zone;
        if (!listed) interiorZoneIds_.push_back(zone);
    }
    const bool mixed = faceType == 0 || faceType == 5;
    // Room for the largest polygon and its two cell ids. The range test on k below is what keeps
    // the read loop inside this array.
    std::int64_t words[fluent_limits::kMaxFaceNodes + 2];
    for (std::int64_t id = first; id <= last; ++id) {
        if (!body.nextRecord())
            return fail("ERROR: readFacesData - face data section shorter than its id range");
        // In a section of type 3 or 4 the type is itself the node count; in a mixed one the first
        // word of the record replaces it.
        std::int64_t k = faceType;
        if (mixed && !body.nextInt(k)) return 1;
        if (k < 3 || k > fluent_limits::kMaxFaceNodes)
            return fail("ERROR: readFacesData - Error reading mixed faces ( " + std::to_string(k) +
                        " ) connectivities");
        bool complete = true;
        for (int j = 0; j < k + 2 && complete; ++j) complete = body.nextInt(words[j]);
        if (!complete) {
            if (!mixed)
                return fail("ERROR: readFacesData - Error reading faces ( " + std::to_string(k) +
                            " ) connectivities");
            if (k == 4) return fail("ERROR: Error reading mixed faces ( 4 ) connectivities");
            return fail("ERROR: readFacesData - Error reading mixed faces ( " + std::to_string(k) +
                        " ) connectivities");
        }
        const int status = storeFace(id, zone, bcType, static_cast<int>(k), words, words[k],
                                     words[k + 1]);
        if (status != 0) return status;
    }
    // Only text bodies are tested for leftover records.
    if (!body.binary() && body.nextRecord())
        return fail("ERROR: readFacesData - face data section longer than its id range");
    return 0;
}

// Both range checks come before the first write, so a refused face leaves the tables and cell
// lists unchanged.
int FLUENTReader::storeFace(std::int64_t faceId, std::int32_t zone, std::int32_t bcType, int k,
                            const std::int64_t* nodes, std::int64_t c0, std::int64_t c1) {
    // The sum is done in 64 bits because first id plus count can exceed an int. First id 1 and 8
    // nodes give a last id of 8.
    const std::int64_t lastNode = static_cast<std::int64_t>(firstNodeId_) + nodeCount_ - 1;
    for (int j = 0; j < k; ++j)
        if (nodes[j] < firstNodeId_ || nodes[j] > lastNode || nodeCount_ == 0)
            return fail("ERROR: readFacesData - face " + std::to_string(faceId) +
                        " names a node outside the declared node range");
    const std::int64_t lastCell = static_cast<std::int64_t>(firstCellId_) + cellCount_ - 1;
    // Cell id 0 means that there is no cell on that side, so it skips the range test.
    for (std::int64_t c : {c0, c1})
        if (c != 0 && (c < firstCellId_ || c > lastCell))
            return fail("ERROR: readFacesData - face " + std::to_string(faceId) +
                        " names a cell outside the declared cell range");
    // Slots beyond the node count stay -1, so a triangle ends with -1. Only the fixed-size records
    // use this copy.
    std::int32_t n[4] = {-1, -1, -1, -1};
    for (int j = 0; j < k && j < 4; ++j) n[j] = static_cast<std::int32_t>(nodes[j]);
    // A face with a cell on its first side only is turned to face that cell.
    if (c0 != 0 && c1 == 0) {
        // Swapping these two reverses the winding but keeps the first node: 1 2 3 becomes 1 3 2,
        // and 1 2 3 4 becomes 1 4 3 2. Polygon node lists keep the file order.
        if (k == 3) std::swap(n[1], n[2]);
        if (k == 4) std::swap(n[1], n[3]);
    }
    const std::size_t at = static_cast<std::size_t>(faceId - firstFaceId_);
    if (!polygonal_) {
        FluentFaceRecord& f = faces_[at];
        f.nodeCount = k;
        f.zone = zone;
        f.bcType = bcType;
        for (int j = 0; j < 4; ++j) f.nodes[j] = n[j];
        f.cell1 = static_cast<std::int32_t>(c1);
        f.cell0 = static_cast<std::int32_t>(c0);
    } else {
        FluentPolyFaceRecord& f = polyFaces_[at];
        f.nodeCount = k;
        f.zone = zone;
        f.bcType = bcType;
        f.cell1 = static_cast<std::int32_t>(c1);
        f.cell0 = static_cast<std::int32_t>(c0);
        // The first pass returns before attachFace, so a face is not entered in its cells once per
        // pass.
        if (!polySecondPass_) {
            polyNodeTotal_ += k;
            return 0;
        }
        if (polyNodeTotal_ + k > static_cast<std::int64_t>(polyFaceNodes_.size()))
            return fail("ERROR: readFacesData - polygonal faces changed between the two passes");
        // In the second pass polyNodeTotal_ is the next free place in polyFaceNodes_. Faces of 5
        // and 6 nodes stored in id order give the offsets 0, 5, 11, so the offset table needs one
        // entry more than there are faces.
        polyFaceOffsets_[at] = static_cast<std::int32_t>(polyNodeTotal_);
        // This points into polyFaceNodes_, so that vector must not be resized once faces have been
        // stored.
        f.nodes = polyFaceNodes_.data() + polyNodeTotal_;
        for (int j = 0; j < k; ++j) polyFaceNodes_[static_cast<std::size_t>(polyNodeTotal_ + j)] =
            static_cast<std::int32_t>(nodes[j]);
        polyNodeTotal_ += k;
        polyFaceOffsets_[at + 1] = static_cast<std::int32_t>(polyNodeTotal_);
    }
    if (readMode_ == 2 || readMode_ == 4) return 0;
    if (c0 != 0 && attachFace(faceId, c0) != 0) return 1;
    if (c1 != 0 && attachFace(faceId, c1) != 0) return 1;
    return 0;
}

// Appends the face in order of arrival, so a cell's list follows the order of the face sections. A
// cell beyond the table is passed over without an error, which also covers a table that was never
// sized.
int FLUENTReader::attachFace(std::int64_t faceId, std::int64_t cell) {
    const std::size_t at = static_cast<std::size_t>(cell - firstCellId_);
    if (!polygonal_) {
        if (at >= cells_.size()) return 0;
        FluentCellRecord& c = cells_[at];
        // Tested before the write because a fixed-size cell takes 8 faces; the ninth is an error.
        if (c.faceCount >= 8)
            return fail("ERROR: readFacesData - cell " + std::to_string(cell) +
                        " has more than 8 faces");
        c.faceIds[c.faceCount++] = static_cast<std::int32_t>(faceId);
        return 0;
    }
    if (at >= polyCells_.size()) return 0;
    FluentPolyCellRecord& c = polyCells_[at];
    if (c.faceCount >= kFluentPolyMaxFaces)
        return fail("ERROR: readFacesData - cell " + std::to_string(cell) + " has more than " +
                    std::to_string(kFluentPolyMaxFaces) + " faces");
    c.faceIds[static_cast<std::size_t>(c.faceCount++)] = static_cast<std::int32_t>(faceId);
    return 0;
}

/*
 * Reads the cell sections of a case into per-cell type and zone records, then derives each cell's
 * node order from the faces attached to it. The sections come first: a zone 0 section sizes the
 * records, and later sections fill ranges of them. Building needs the coordinates and the face
 * lists of the cells in place, because each shape is found by matching face node slots and then
 * oriented by geometry. A cell that cannot be built is either fatal at once or counted and
 * reported at the end. The zone border edges are a separate step that uses the faces alone.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "FLUENTReader.h"
#include "FluentBodyCursor.h"
#include "FluentReaderLimits.h"
#include "elembasis.h"

// Cell sections, and the node order of every cell deduced from its faces.

namespace {

// One table serves both the declaration check and the section check in readCells. The last entry
// is the least number of bytes a cell may take, which goes with the file size given to the
// declaration check.
constexpr fluent_limits::IdRangeTexts kCellIds = {
    "ERROR: multiple cell headers ( #12 header section",
    "ERROR: readCells - cell declaration ( #12 header section ) with an id range that does not fit the file",
    "ERROR: readCells - cell section before the cell declaration ( #12 header section",
    "ERROR: readCells - cell section outside the declared cell range",
    fluent_limits::kMinCellBytes,
};

bool contains(const std::int32_t* values, int n, std::int32_t v) {
    for (int i = 0; i < n; ++i)
        if (values[i] == v) return true;
    return false;
}

// Number of the face's first three node slots equal to a or b, and the slot
// value that is neither.
int sharedWithEdge(const FluentFaceRecord& f, std::int32_t a, std::int32_t b, std::int32_t* other) {
    // Face 7 12 9 against edge 7, 9 gives 2 and sets other to 12. With fewer than two matches,
    // other is just the last slot that did not match, so callers must test the count before they
    // use it.
    int shared = 0;
    *other = -1;
    for (int i = 0; i < 3; ++i) {
        if (f.nodes[i] == a || f.nodes[i] == b)
            ++shared;
        else
            *other = f.nodes[i];
    }
    return shared;
}

// The output must not overlap either input: out[0] is written while a[0] and b[0] are still to be
// read.
void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// (X1 - X0) x (X2 - X0) . (X3 - X0 - shift * (X2 - X0))
double orientation(const double* x0, const double* x1, const double* x2, const double* x3,
                   double shift) {
    // Positive when x3 lies on the side that the normal of x0, x1, x2 points to by the right-hand
    // rule. For the origin and the unit points on x, y and z it gives 1. The normal is
    // perpendicular to x2 - x0, so shift moves the reference point along that line without
    // changing the exact result.
    double a[3], b[3], c[3], n[3];
    for (int d = 0; d < 3; ++d) {
        a[d] = x1[d] - x0[d];
        b[d] = x2[d] - x0[d];
        c[d] = x3[d] - x0[d] - shift * b[d];
    }
    cross(a, b, n);
    return n[0] * c[0] + n[1] * c[1] + n[2] * c[2];
}

// Faces of nodeCount into `matching`, the others into `rest`, each in list
// order; the number of matching faces.
int splitFaces(const FluentFaceRecord* const* faces, int n, int nodeCount,
               const FluentFaceRecord** matching, const FluentFaceRecord** rest) {
    // Either output can receive every face, so both arrays need room for n entries.
    int m = 0, r = 0;
    for (int i = 0; i < n; ++i) {
        if (faces[i]->nodeCount == nodeCount)
            matching[m++] = faces[i];
        else
            rest[r++] = faces[i];
    }
    return m;
}

// The six faces of a hexahedron among its n listed faces: all of them when
// there are six, otherwise (hanging nodes) the faces whose four node slots are
// each shared by more than two faces; the number taken (at most six).
int selectHexaFaces(const FluentFaceRecord* const* faces, int n, const FluentFaceRecord* six[6]) {
    // A result below six means that the cell cannot be treated as a hexahedron, and the caller
    // must then leave the array unused. Six listed faces are taken in list order without counting
    // nodes.
    if (n == 6) {
        for (int i = 0; i < 6; ++i) six[i] = faces[i];
        return 6;
    }
    std::int32_t values[32];
    int uses[32];
    int distinct = 0;
    // Gives the position of a value in the table, or distinct when it is not there yet; the
    // callers tell the two cases apart by comparing with distinct.
    auto slot = [&](std::int32_t v) {
        int at = 0;
        while (at < distinct && values[at] != v) ++at;
        return at;
    };
    for (int i = 0; i < n; ++i)
        for (int s = 0; s < 4; ++s) {
            const std::int32_t v = faces[i]->nodes[s];
            const int at = slot(v);
            if (at == distinct) {
                // Eight faces of four slots fill the table exactly. A further value is left out,
                // so neither array is written past its end.
                if (distinct == 32) continue;
                values[distinct] = v;
                uses[distinct++] = 0;
            }
            ++uses[at];
        }
    int taken = 0;
    for (int i = 0; i < n && taken < 6; ++i) {
        bool corner = true;
        for (int s = 0; s < 4 && corner; ++s) {
            const int at = slot(faces[i]->nodes[s]);
            // Each corner of a hexahedron belongs to three of its faces, so a node used only once
            // or twice marks a subdivided face. The bound is tested first because a value left out
            // of the table has no use count.
            corner = at < distinct && uses[at] > 2;
        }
        if (corner) six[taken++] = faces[i];
    }
    return taken;
}

// The element library must be set up before a prism volume means anything.
void ensureElementLibrary() {
    // A zero entry is taken as the sign that the tables are not filled yet, so calling this for
    // every prism runs the setup only when it is needed.
    if (elemlib_tables().npvol[2] == 0) elemlib_init();
}

}  // namespace

// Gives the three coordinates of a node by its file id, or null when the id is outside the loaded
// range or no coordinates are held. With firstNodeId_ 1, id 5 has offset 4 and starts at
// coords_[12]. The subtraction is done in 64 bits so that no id can overflow it. The pointer lasts
// only as long as coords_ is not resized.
const double* FLUENTReader::nodeXyz(std::int32_t id) const {
    const std::int64_t at = static_cast<std::int64_t>(id) - firstNodeId_;
    if (at < 0 || at >= nodeCount_ || coords_.empty()) return nullptr;
    return &coords_[3 * static_cast<std::size_t>(at)];
}

// Walks the cell sections in file order and stops at the first failure. The result is 0 on success
// and 2 when the body of a mixed section cannot be opened; other failures return 1 or the value of
// fail.
int FLUENTReader::readCells() {
    if (verbose_) std::printf("    FLUENTReader: Reading cells\n");
    static const char* const kNoCells =
        "ERROR: readCells - Unable to find cell sections in .CAS file.  ( section #12 ).";
    // Modes 2 and 4 gather zone ids only, so for them a file with no cell section is not an error.
    const bool zonesOnly = readMode_ == 2 || readMode_ == 4;
    int current = nextSectionOf(-1, 12);
    if (current < 0) return zonesOnly ? 0 : fail(kNoCells);
    bool declared = false;
    int dataSections = 0;
    int status = 0;
    for (; current >= 0 && status == 0; current = nextSectionOf(current, 12)) {
        std::int32_t zone, first, last, type;
        if (parseHexHeader(current, &zone, &first, &last, &type) != 0) {
            status = 1;
            break;
        }
        if (zone == 0) {
            // The range is checked before the records are allocated, so a refused declaration
            // costs no memory.
            if (const char* problem = fluent_limits::declarationProblem(kCellIds, declared, first, last, fileSize_)) {
                status = fail(problem);
                break;
            }
            declared = true;
            cellCount_ = static_cast<int>(fluent_limits::rangeCount(first, last));
            firstCellId_ = first;
            cells_.assign(static_cast<std::size_t>(cellCount_), FluentCellRecord());
            continue;
        }
        // The header is scanned again because the element type is its fifth number and
        // parseHexHeader hands back four values. Zone 0 has already been dealt with above, so five
        // numbers can be demanded here.
        unsigned v[5];
        if (std::sscanf(sections_[static_cast<std::size_t>(current)].header.c_str(),
                        "%x %x %x %x %x", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5) {
            status = 1;
            break;
        }
        const std::int32_t elementType = static_cast<std::int32_t>(v[4]);
        // The zone id must be accepted before it is recorded anywhere.
        if (!coverZone(zone)) {
            status = fail("ERROR: readCells - zone id " + std::to_string(zone) + " out of range");
            break;
        }
        // A zone may be spread over several sections; it is listed once, at the place where it
        // first appears.
        if (std::find(cellZoneIds_.begin(), cellZoneIds_.end(), zone) == cellZoneIds_.end())
            cellZoneIds_.push_back(zone);
        if (zonesOnly) continue;
        ++dataSections;
        // This check must come before the offsets below, which index the records directly.
        if (const char* problem =
                fluent_limits::sectionRangeProblem(kCellIds, declared, first, last, firstCellId_, cellCount_)) {
            status = fail(problem);
            break;
        }
        // Both ends are inclusive. With firstCellId_ 1, a section for cells 101 to 200 fills
        // records 100 to 199, hence the test c <= to in the loops.
        const std::size_t from = static_cast<std::size_t>(first - firstCellId_);
        const std::size_t to = static_cast<std::size_t>(last - firstCellId_);
        // Types 1 to 6 hold for the whole section. A value that is neither in this range nor the
        // polyhedron type means that the body lists one type per cell.
        if (elementType >= 1 && elementType <= 6) {
            for (std::size_t c = from; c <= to; ++c) {
                cells_[c].zone = zone;
                cells_[c].sectionType = type;
                cells_[c].type = elementType;
            }
        } else if (elementType == FLUENT_CELL_POLYHEDRON) {
            // Sized once, for all declared cells and not just this section, so that an offset
            // means the same cell in polyCells_ and in cells_.
            if (polyCells_.empty()) {
                polyCells_.resize(static_cast<std::size_t>(cellCount_));
                polyCellCount_ = cellCount_;
            }
            polygonal_ = 1;
            for (std::size_t c = from; c <= to; ++c) {
                polyCells_[c].zone = zone;
                polyCells_[c].sectionType = type;
                polyCells_[c].type = FLUENT_CELL_POLYHEDRON;
            }
        } else {
            std::unique_ptr<char[]> storage;
            FluentBodyCursor body;
            if (!openBody(current, "ERROR: Empty mixed cell section", storage, body)) return 2;
            status = readMixedCellsData(body, first, last, zone);
        }
    }
    // A declaration with no data section after it counts as having no cells. If an earlier failure
    // stopped the loop, its status is kept and no second message is added.
    if (dataSections > 0 || zonesOnly) return status;
    if (status == 0) messages_.add(kNoCells);
    return status != 0 ? status : 1;
}

// Reads one type per cell and succeeds only when the body holds exactly as many as the id range
// asks for. The range must already lie within the declared cells.
int FLUENTReader::readMixedCellsData(FluentBodyCursor& body, std::int64_t first,
                                     std::int64_t last, std::int32_t zone) {
    const std::int64_t expected = fluent_limits::rangeCount(first, last);
    std::int64_t count = 0;
    std::int64_t type = 0;
    // Binary words follow one another; text numbers may span any lines.
    while (body.nextInt(type, 10)) {
        // The count is raised and tested before the record is touched, so a surplus number can
        // never be stored beyond the section's range.
        if (++count > expected)
            return fail("ERROR: readMixedCellsData - Error too much mixed cells definition");
        if (type == FLUENT_CELL_POLYHEDRON)
            std::printf("FLUENTReader : Warning : Polygonal Cell detected. Support for polygonal "
                        "cell is incomplete.\n");
        // The count already includes this cell, hence the - 1. With firstCellId_ 1 and first 11,
        // the third type goes to record 12, which is cell 13.
        FluentCellRecord& c = cells_[static_cast<std::size_t>(first - firstCellId_ + count - 1)];
        c.type = static_cast<std::int32_t>(type);
        c.zone = zone;
        // A binary body stops at the expected count, so bytes after the last type are not taken
        // for more cells. Text is read to its end, which lets surplus numbers be reported.
        if (body.binary() && count == expected) break;
    }
    if (count != expected)
        return fail("ERROR: readMixedCellsData - Error wrong number of mixed cells definition");
    return 0;
}

// Resolves the face ids of each cell and hands the faces to the builder for its type. A wrong face
// count or an unsupported type ends the work at once, while cells with incoherent nodes are
// counted so that one message can cover them all.
int FLUENTReader::buildCellsFromFaces() {
    if (verbose_) std::printf("    FLUENTReader: Deducing cells\n");
    if (cellCount_ < 1) return 0;
    for (std::size_t ci = 0; ci < cells_.size(); ++ci) {
        FluentCellRecord& cell = cells_[ci];
        // A polygonal case attaches its faces to the polyhedral records only:
        // its other cells have no faces to be built from.
        if (polygonal_) {
            // These cells count as unbuilt, so a polygonal case that has any of them ends with the
            // error below.
            if (cell.type >= 1) ++unbuiltCells_;
            continue;
        }
        const int nf = cell.faceCount;
        const FluentFaceRecord* faces[8];
        for (int i = 0; i < nf; ++i)
            faces[i] = &faces_[static_cast<std::size_t>(cell.faceIds[i] - firstFaceId_)];
        int status = 0;
        switch (cell.type) {
            case FLUENT_CELL_HEXA: {
                const FluentFaceRecord* six[6];
                // The flag limits the warning to one, however many cells have extra faces.
                if (nf != 6 && !hangingNodeWarned_) {
                    hangingNodeWarned_ = 1;
                    warnings_.push_back("The mesh has hanging nodes, those are not supported by TALVEN");
                }
                if (selectHexaFaces(faces, nf, six) < 6)
                    return fail("ERROR: buildCellsFromFaces - Hexa - missing facets");
                status = buildHexa(six, cell.nodes);
                break;
            }
            case FLUENT_CELL_TETRA:
                if (nf != 4) return fatal("Bad facet count for tetra cell\n\n");
                status = buildTetra(faces, cell.nodes);
                break;
            case FLUENT_CELL_WEDGE: {
                if (nf != 5) return fatal("Bad facet count for prism cell (hanging nodes?)\n\n");
                const FluentFaceRecord* quads[5];
                const FluentFaceRecord* tris[5];
                // Three quadrilaterals among five faces leave two others, which become the two
                // ends of the prism.
                if (splitFaces(faces, 5, 4, quads, tris) != 3)
                    return fail("ERROR: buildCellsFromFaces - Prism - Error, wrong number of 4sided "
                                "faces & 3 sided faces");
                status = buildPrism(quads, tris, cell.nodes);
                break;
            }
            case FLUENT_CELL_PYRAMID: {
                if (nf != 5) return fatal("Bad facet count for pyramid cell\n\n");
                const FluentFaceRecord* tris[5];
                const FluentFaceRecord* quads[5];
                // Here the triangles are the faces asked for, so they go to the first array. Four
                // of them leave one face, the base, in quads[0].
                if (splitFaces(faces, 5, 3, tris, quads) != 4)
                    return fail("ERROR: buildCellsFromFaces - Pyra - Error, wrong number of 4sided "
                                "faces & 3 sided faces");
                status = buildPyramid(quads[0], tris, cell.nodes);
                break;
            }
            default:
                return fail("ERROR: buildCellsFromFaces - Unsupported cell type " +
                            std::to_string(cell.type) +
                            ".  Only meshes with  tetra, hexa or prisms ( wedges ) are supported");
        }
        // A fatal status leaves at once; other nonzero values mark only this cell and the loop
        // goes on.
        if (status == kStatusFatal) return status;
        if (status != 0) ++unbuiltCells_;
        if (verbose_ >= 3 && ci % 1000 == 0) std::printf("%zu %d\n", ci, cell.nodes[0]);
    }
    if (unbuiltCells_ > 0)
        return fail("ERROR: buildCellsFromFaces - " + std::to_string(unbuiltCells_) +
                    " cells could not be built from their faces");
    return 0;
}

// Takes the first face as the base and looks for another face on its edge a-b, whose remaining
// node is the apex. With base 1 2 3 and a face 1 4 2, the apex is 4 and the order is 1 2 3 4.
int FLUENTReader::buildTetra(const FluentFaceRecord* const faces[4], std::int32_t nodes[8]) {
    const std::int32_t a = faces[0]->nodes[0], b = faces[0]->nodes[1], c = faces[0]->nodes[2];
    std::int32_t apex = -1;
    bool found = false;
    for (int i = 1; i < 4 && !found; ++i) found = sharedWithEdge(*faces[i], a, b, &apex) == 2;
    // An apex of -1 means that no third node was found, and a negative base node is not a usable
    // id.
    if (!found || apex == -1 || a < 0 || b < 0 || c < 0) return fatal("Tetra base connectivity error\n");
    nodes[0] = a;
    nodes[1] = b;
    nodes[2] = c;
    nodes[3] = apex;
    // Exchanging two base nodes reverses the base normal, so that it points towards the apex.
    if (orientation(nodeXyz(a), nodeXyz(b), nodeXyz(c), nodeXyz(apex), 0.0) < 0) std::swap(nodes[1], nodes[2]);
    return 0;
}

// Works as for the tetrahedron, with the quadrilateral as base: the triangle on the edge q[0]-q[1]
// supplies the apex. Incoherent faces return 1, so the cell is counted and the others are still
// built.
int FLUENTReader::buildPyramid(const FluentFaceRecord* quad, const FluentFaceRecord* const tris[4],
                               std::int32_t nodes[8]) {
    const std::int32_t* q = quad->nodes;
    std::int32_t apex = -1;
    bool found = false;
    for (int i = 0; i < 4 && !found; ++i) found = sharedWithEdge(*tris[i], q[0], q[1], &apex) == 2;
    if (!found || apex == -1 || q[0] < 0 || q[1] < 0 || q[2] < 0 || q[3] < 0) {
        std::printf("   *FLUENTReader - Pyra - Incoherent data\n");
        return 1;
    }
    for (int i = 0; i < 4; ++i) nodes[i] = q[i];
    nodes[4] = apex;
    // Swapping the second and fourth nodes turns 0 1 2 3 into 0 3 2 1, the same outline walked the
    // other way. Swapping two neighbours instead would make the sides cross.
    if (orientation(nodeXyz(q[0]), nodeXyz(q[1]), nodeXyz(q[2]), nodeXyz(apex), 0.5) < 0)
        std::swap(nodes[1], nodes[3]);
    return 0;
}

// Takes the first face as base and finds, for each of its edges, the two far nodes of the side
// face on that edge. Two side faces that meet at a base corner share the node above it. With base
// 1 2 3 4 under 5 6 7 8, the pairs are 5-6, 6-7, 7-8 and 8-5, so the node above 1 is common to the
// first and last pair.
int FLUENTReader::buildHexa(const FluentFaceRecord* faces[6], std::int32_t nodes[8]) {
    const std::int32_t* b = faces[0]->nodes;
    std::int32_t pairs[4][2];
    for (int e = 0; e < 4; ++e) {
        pairs[e][0] = pairs[e][1] = -1;
        const std::int32_t u = b[e], w = b[(e + 1) % 4];
        for (int f = 1; f < 6; ++f) {
            const std::int32_t* n = faces[f]->nodes;
            int shared = 0;
            for (int s = 0; s < 4; ++s) shared += (n[s] == u || n[s] == w) ? 1 : 0;
            // The side face on this edge holds both of its nodes; the other side faces hold at
            // most one and the opposite face none.
            if (shared != 2) continue;
            int k = 0;
            for (int s = 0; s < 4; ++s)
                if (n[s] != u && n[s] != w) {
                    // Only two values fit in a pair, so the index is tested before the store.
                    if (k < 2) pairs[e][k] = n[s];
                    ++k;
                }
        }
    }
    bool missing = false;
    for (auto& p : pairs) missing = missing || p[0] == -1 || p[1] == -1;
    // This only prints what was found; the checks below decide whether the cell fails.
    if (missing) {
        std::printf("hexa %d %d %d %d %d %d %d %d \n", pairs[0][0], pairs[0][1], pairs[1][0],
                    pairs[1][1], pairs[2][0], pairs[2][1], pairs[3][0], pairs[3][1]);
        for (int f = 0; f < 6; ++f)
            std::printf("  face %d %d %d %d\n", faces[f]->nodes[0], faces[f]->nodes[1],
                        faces[f]->nodes[2], faces[f]->nodes[3]);
    }
    // The entry of pair p that pair q also holds.
    auto common = [&](int p, int q, std::int32_t* out) {
        for (int k = 0; k < 2; ++k)
            if (contains(pairs[q], 2, pairs[p][k])) {
                *out = pairs[p][k];
                return true;
            }
        return false;
    };
    std::int32_t top[4];
    if (!common(0, 3, &top[0]) || !common(0, 1, &top[1]) || !common(1, 2, &top[2]) ||
        !common(2, 3, &top[3]))
        return fatal("bad match\n");
    for (std::int32_t t : top)
        if (t == -1 || !nodeXyz(t)) {
            std::printf("  ABORT\n");
            return 1;
        }
    for (int i = 0; i < 4; ++i)
        if (!nodeXyz(b[i])) {
            std::printf("  ABORT\n");
            return 1;
        }
    // Sums over the edges of the base, so all four corners count even when the face is not flat.
    // The unit square 0,0 1,0 1,1 0,1 at z = 0 gives 0, 0, 2, which points along +z.
    double normal[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const double* p = nodeXyz(b[i]);
        const double* q = nodeXyz(b[(i + 1) % 4]);
        normal[0] += (p[1] - q[1]) * (p[2] + q[2]);
        normal[1] += (p[0] + q[0]) * (p[2] - q[2]);
        normal[2] += (p[0] - q[0]) * (p[1] + q[1]);
    }
    const double length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
    // A base without area has no direction. Its normal stays zero, side becomes 0 and the nodes
    // keep the order in which they were found.
    if (length > 0)
        for (double& v : normal) v /= length;
    const double* x0 = nodeXyz(b[0]);
    const double* x4 = nodeXyz(top[0]);
    const double side = normal[0] * (x4[0] - x0[0]) + normal[1] * (x4[1] - x0[1]) +
                        normal[2] * (x4[2] - x0[2]);
    // When the base normal points away from the other face, the two faces trade places and 1 2 3 4
    // 5 6 7 8 becomes 5 6 7 8 1 2 3 4. Each node keeps its partner four places further on.
    for (int i = 0; i < 4; ++i) {
        nodes[i] = side < 0 ? top[i] : b[i];
        nodes[4 + i] = side < 0 ? b[i] : top[i];
    }
    return 0;
}

// Takes the first triangle as one end and uses the quadrilateral on its edge a-b to find the nodes
// opposite a and b; the last node comes from the second triangle. The order is then settled by the
// computed volume.
int FLUENTReader::buildPrism(const FluentFaceRecord* quads[3], const FluentFaceRecord* tris[2],
                             std::int32_t nodes[8]) {
    const std::int32_t a = tris[0]->nodes[0], b = tris[0]->nodes[1], c = tris[0]->nodes[2];
    const FluentFaceRecord* side = nullptr;
    for (int i = 0; i < 3 && !side; ++i) {
        int shared = 0;
        for (int s = 0; s < 4; ++s) shared += (quads[i]->nodes[s] == a || quads[i]->nodes[s] == b) ? 1 : 0;
        if (shared == 2) side = quads[i];
    }
    if (!side || a < 0 || b < 0 || c < 0) {
        std::printf("   *FLUENTReader - Prism - Incoherent data\n");
        return 1;
    }
    nodes[0] = a;
    nodes[1] = b;
    nodes[2] = c;
    int e = -1, f = -1;
    for (int s = 3; s >= 0; --s) {
        if (side->nodes[s] == a) e = s;
        if (side->nodes[s] == b) f = s;
    }
    if (e < 0 || f < 0) {
        std::printf(" FLUENTReader - Incoherant data, connectivity not in face\n");
        return 1;
    }
    // The step from a to b around the quadrilateral, continued past b and backwards from a, leads
    // to the nodes joined to them. For 1 2 5 4 with a = 1 and b = 2, d is 1, g is 4 and o is 5.
    // The added 4 is needed because % gives a negative result for a negative operand.
    const int d = f - e;
    const std::int32_t g = side->nodes[((e - d) % 4 + 4) % 4];
    const std::int32_t o = side->nodes[((f + d) % 4 + 4) % 4];
    const std::int32_t* t = tris[1]->nodes;
    std::int32_t h = -1;
    // Both nodes must belong to the second triangle; otherwise h stays -1 and the cell is
    // rejected.
    if (contains(t, 3, g) && contains(t, 3, o))
        for (int s = 0; s < 3; ++s)
            if (t[s] != g && t[s] != o) h = t[s];
    if (h == -1 || g < 0 || o < 0) {
        std::printf("   *FLUENTReader - Prism - Incoherent data (2)\n");
        return 1;
    }
    nodes[3] = g;
    nodes[4] = o;
    nodes[5] = h;
    ensureElementLibrary();
    // The second attempt exchanges two nodes in both triangles alike, so 1 2 3 4 5 6 becomes 1 3 2
    // 4 6 5 and each node stays opposite its partner. A volume that is still not positive is
    // fatal.
    for (int attempt = 0; attempt < 2; ++attempt) {
        double xyz[18];
        for (int i = 0; i < 6; ++i)
            for (int k = 0; k < 3; ++k) xyz[3 * i + k] = nodeXyz(nodes[i])[k];
        const int local[6] = {1, 2, 3, 4, 5, 6};
        double detmin = 1.0, volume = 0.0;
        elemvol(xyz, 6, local, 3, 6, detmin, volume);
        if (volume > 0) return 0;
        if (attempt == 0) {
            std::swap(nodes[1], nodes[2]);
            std::swap(nodes[4], nodes[5]);
        }
    }
    std::string text = "ERROR: Prism with negative volume at:\n_PRISM ";
    char number[96];
    for (int i = 0; i < 6; ++i) {
        const double* x = nodeXyz(nodes[i]);
        std::snprintf(number, sizeof number, "%lg %lg %lg  ", x[0], x[1], x[2]);
        text += number;
    }
    return fatal(text + "\n");
}

// Finds the edges shared by boundary faces of different zones. Each edge is stored with its
// smaller node first, so that two faces which walk it in opposite directions give equal keys and
// sorting brings them together.
int FLUENTReader::computeBCBoundaries() {
    if (verbose_) std::printf("    FLUENTReader: Computing BCs boundaries\n");
    // (edge, face index) of every boundary face edge, grouped by edge.
    std::vector<std::pair<std::pair<std::int32_t, std::int32_t>, std::int32_t>> edges;
    // A negative face count is taken as 0 before the conversion, which would otherwise turn it
    // into a huge unsigned number.
    const std::size_t n = std::min(faces_.size(), static_cast<std::size_t>(faceCount_ < 0 ? 0 : faceCount_));
    for (std::size_t i = 0; i < n; ++i) {
        const FluentFaceRecord& f = faces_[i];
        if (f.bcType == FLUENT_ZONE_INTERIOR || f.nodeCount < 3) continue;
        // An empty fourth slot marks a triangle. Face 7 9 12 then gives the edges 7-9, 9-12 and
        // 7-12, the last one by wrapping at 3.
        const int k = f.nodes[3] == -1 ? 3 : 4;
        for (int s = 0; s < k; ++s) {
            const std::int32_t u = f.nodes[s], w = f.nodes[(s + 1) % k];
            edges.push_back({{std::min(u, w), std::max(u, w)}, static_cast<std::int32_t>(i)});
        }
    }
    std::sort(edges.begin(), edges.end());
    // Each turn handles one group of equal edges and compares every zone with that of the first
    // face. Zones 3, 3 give no border and zones 3, 5 do; an edge with a single face never does.
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i + 1;
        bool border = false;
        const std::int32_t zone = faces_[static_cast<std::size_t>(edges[i].second)].zone;
        for (; j < edges.size() && edges[j].first == edges[i].first; ++j)
            border = border || faces_[static_cast<std::size_t>(edges[j].second)].zone != zone;
        if (border) zoneBorderEdges_.insert(edges[i].first);
        i = j;
    }
    return 0;
}

#include "TALVENReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "FileF77.h"
#include "TALVENReaderInternal.h"

// The grid side of the reader: header, nodes, cells, boundary faces and what
// they are asked for.

using talven_reader::release;

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Nodes per cell of the TALVEN element-type codes (0: not a volume type).
int cellNodeCount(int type) {
    if (type == ELEM_HEXA || type == ELEM_TETRA || type == ELEM_PRISM || type == ELEM_PYRAMID)
        return elementNodeCount[type];
    return 0;
}

// Local faces of each volume kind: node positions within the cell, in face order.
struct FaceRow {
    int count;
    int pos[4];
};
struct KindFaces {
    int rows;
    FaceRow row[6];
};
const KindFaces kFaceTable[6] = {
    {0, {}},
    {6, {{4, {0, 3, 2, 1}}, {4, {0, 4, 7, 3}}, {4, {3, 7, 6, 2}}, {4, {1, 2, 6, 5}}, {4, {0, 1, 5, 4}}, {4, {4, 5, 6, 7}}}},
    {4, {{3, {1, 2, 3}}, {3, {0, 3, 2}}, {3, {0, 1, 3}}, {3, {0, 2, 1}}}},
    {5, {{4, {1, 2, 5, 4}}, {4, {2, 0, 3, 5}}, {4, {0, 1, 4, 3}}, {3, {0, 2, 1}}, {3, {3, 4, 5}}}},
    {0, {}},
    {5, {{4, {0, 3, 2, 1}}, {3, {0, 1, 4}}, {3, {1, 2, 4}}, {3, {2, 3, 4}}, {3, {3, 0, 4}}}},
};

// The grid read announces its stages here; nothing is shown.
void progressHook(std::uint32_t, std::uint32_t) {}

std::string numbered(const char* what, std::int64_t number) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %lld", what, static_cast<long long>(number));
    return text;
}


// After a failed binary read into v that began at file offset `from` (the
// record's leading marker) and stopped at `to`: the payload bytes the read did
// not reach are zeroed, so no element is left as the allocation made it.
template <class T>
void zeroUnread(UninitVector<T>& v, std::int64_t from, std::int64_t to) {
    const std::size_t bytes = v.size() * sizeof(T);
    const std::int64_t got = std::max<std::int64_t>(0, to - from - 4);
    const std::size_t kept = std::min(bytes, std::size_t(got));
    if (kept == bytes) return;
    std::memset(reinterpret_cast<char*>(v.data()) + kept, 0, bytes - kept);
}

// Turns cell i's node numbers, read into the block's own record storage, into
// its CellRecord; false when a number lies outside 1..nnode.
template <int N, int Columns>
bool unpackCell(char* region, int i, int type, std::uint32_t limit, int* materials) {
    int local[Columns];
    std::memcpy(local, region + 4 * Columns * std::size_t(i), 4 * Columns);
    CellRecord record;
    record.kind = std::uint8_t(type);
    record.numNodes = std::uint8_t(N);
    bool ok = true;
    for (int j = 0; j < N; ++j) {
        ok &= std::uint32_t(local[j]) - 1u < limit;
        record.nodes[j] = std::int32_t(std::uint32_t(local[j]) - 1u);  // no overflow on a damaged number
    }
    if (!ok) return false;
    if constexpr (Columns > N) materials[i] = local[N];
    std::memcpy(region + sizeof(CellRecord) * std::size_t(i), &record, sizeof(CellRecord));
    return true;
}

// Unpacks a block's cells in place, from the back, so that no second copy of
// the connectivity is needed: a record (36 bytes) is at least as long as one
// cell's numbers, so a record never lands on numbers of cells not yet done.
// The cells whose records lie wholly past the numbers still unread go at once
// on all threads, in rounds that shrink towards the front; the last few go in
// order. Returns the index of the last cell with a node number outside
// 1..nnode (the one an unpacking from the back meets first), or -1.
template <int N, int Columns>
int unpackCellsOf(char* region, int nelem, int type, int nnode, int* materials) {
    constexpr std::int64_t kRecord = sizeof(CellRecord), kNumbers = 4 * Columns;
    static_assert(kRecord >= kNumbers, "a record must hold its cell's numbers");
    constexpr int kSerialCells = 4096;
    const std::uint32_t limit = std::uint32_t(nnode);
    int hi = nelem;
    while (hi > kSerialCells) {
        // Records of cells lo..hi-1 start at or past the end of the numbers of
        // cells 0..hi-1 (or, with equal sizes, each replaces only its own numbers).
        const int lo = kRecord == kNumbers ? 0 : int((std::int64_t(hi) * kNumbers + kRecord - 1) / kRecord);
        int bad = -1;
#pragma omp parallel for schedule(static) reduction(max : bad)
        for (int i = lo; i < hi; ++i)
            if (!unpackCell<N, Columns>(region, i, type, limit, materials)) bad = std::max(bad, i);
        if (bad >= 0) return bad;
        hi = lo;
    }
    for (int i = hi - 1; i >= 0; --i)
        if (!unpackCell<N, Columns>(region, i, type, limit, materials)) return i;
    return -1;
}

template <int N>
int unpackCellsWith(char* region, int nelem, int type, int columns, int nnode, int* materials) {
    if (columns > N) return unpackCellsOf<N, N + 1>(region, nelem, type, nnode, materials);
    return unpackCellsOf<N, N>(region, nelem, type, nnode, materials);
}

int unpackCells(char* region, int nelem, int type, int columns, int nnode, int* materials) {
    switch (cellNodeCount(type)) {
    case 4: return unpackCellsWith<4>(region, nelem, type, columns, nnode, materials);
    case 5: return unpackCellsWith<5>(region, nelem, type, columns, nnode, materials);
    case 6: return unpackCellsWith<6>(region, nelem, type, columns, nnode, materials);
    default: return unpackCellsWith<8>(region, nelem, type, columns, nnode, materials);
    }
}

}  // namespace

int TALVENReader::readGridFile(const char* path, int options) {
    (void)options;  // every caller gets the same whole-grid read
    FileF77 file(-2);
    if (file.open(path)) return fail("TALVENReader - Cannot open mesh file", path);
    file.detectFormat(12);
    gridFormat_ = file.modeCode();

    bool materialsRead = false;
    int status = readGridHeader(file);
    if (!status) status = readNodes(file);
    if (!status) status = readCells(file);
    if (!status) {
        materialsRead = !materials_.empty();  // the material column of a text grid
        if (solid_ && file.isBinary()) {
            // A material record between the cells and the faces.
            const std::int64_t at = file.tell();
            materials_.assign(std::size_t(cellCount_), 0);
            if (file.readInts(materials_.data(), cellCount_)) {
                file.seek(at);
                materials_.clear();
            } else {
                materialsRead = true;
            }
        }
        status = readBoundaryFaces(file, materialsRead);
    }
    if (!status && !materialsRead) {
        // Trailing material record; optional, but a record that is there must be whole.
        const bool more = file.remaining() > 0;
        materials_.assign(std::size_t(cellCount_), 0);
        if (cellCount_ == 0 || file.readInts(materials_.data(), cellCount_)) {
            release(materials_);
            if (more) status = fail("TALVENReader - Error reading cell materials", "material record incomplete");
        }
    }
    if (!materials_.empty()) {
        smallestMaterial_ = materials_[0];
        for (int m : materials_) smallestMaterial_ = std::min(smallestMaterial_, m);
    }
    file.close();
    return status;
}

int TALVENReader::readGridHeader(FileF77& file) {
    int head[3] = {0, 0, 0};
    if (file.readInts(head, 3))
        return fail("TALVENReader - Error reading file header", "nnode, nelemb,cosys");
    cosys_ = head[2];
    if (cosys_ != 1 && cosys_ != 9) return fail("TALVENReader - Unsupported coordinate system");
    if (head[0] < 0 || head[1] < 0)
        return fail("TALVENReader - Error reading file header", "nnode, nelemb,cosys: negative count");
    nnodeHeader_ = head[0];
    nelembHeader_ = head[1];

    int neltype = 0;
    if (file.readInts(&neltype, 1)) return fail("TALVENReader - Error reading file header", "neltype");
    if (neltype < 0) return fail("TALVENReader - Error reading file header", "neltype: negative count");
    const bool binary = file.isBinary();
    cellTotal_ = 0;
    if (neltype >= 1) {
        // Every pair takes at least 3 characters of text ("2*1") or 8 bytes of a record.
        const std::int64_t need = binary ? 8 * std::int64_t(neltype) + 8 : 3 * std::int64_t(neltype) - 1;
        if (need > file.remaining() || (binary && 8 * std::int64_t(neltype) > kIntMax))
            return fail("TALVENReader - Error reading element type definition",
                        "element type count does not fit the file");
        elementTypes_.assign(2 * std::size_t(neltype), 0);
        if (binary) {
            if (file.readInts(elementTypes_.data(), 2 * neltype))
                return fail("TALVENReader - Error reading element type definition", "ielgeom nelem");
        } else {
            for (int b = 0; b < neltype; ++b)
                if (file.readInts(&elementTypes_[2 * std::size_t(b)], 2))
                    return fail("TALVENReader - Error reading element type definition", "ielgeom nelem");
        }
        for (int b = 0; b < neltype; ++b) {
            const int type = elementTypes_[2 * std::size_t(b)];
            const int nelem = elementTypes_[2 * std::size_t(b) + 1];
            if (cellNodeCount(type) == 0) return fail("TALVENReader - Error - Unknown element type");
            if (nelem < 0)
                return fail("TALVENReader - Error reading element type definition",
                            "ielgeom nelem: negative cell count");
            cellTotal_ += nelem;
        }
        if (cellTotal_ > kIntMax)
            return fail("TALVENReader - Error reading element type definition", "cell count too large");
    }

    // Counts no record can hold; whether the records fit the file is checked
    // before each array is allocated.
    for (int b = 0; b < neltype; ++b) {
        const std::int64_t n = cellNodeCount(elementTypes_[2 * std::size_t(b)]);
        const std::int64_t nelem = elementTypes_[2 * std::size_t(b) + 1];
        if ((binary ? 4 * n : n + 1) * nelem > kIntMax)
            return fail("TALVENReader - Error reading element type definition", "cell block too large");
    }
    // Boundary faces are distinct faces of the cells.
    const std::int64_t nelemb = nelembHeader_;
    if (nelemb > 6 * cellTotal_ || 12 * nelemb > kIntMax)
        return fail("TALVENReader - Error reading file header", "boundary face count does not fit the cells");

    double ref[2] = {0.0, 0.0};
    if (file.readDoubles(ref, 2)) return fail("TALVENReader - Error reading header", "charlen arearef");
    charlen_ = ref[0];
    arearef_ = ref[1];

    char text[81];
    std::memset(text, 0, sizeof text);
    if (file.readChars(text, 80)) return fail("TALVENReader - Error reading header", "descriptor (char[80])");
    // A text descriptor line longer than the field: the rest of the line is not data.
    if (!binary && !file.lastLineComplete()) file.skipLine();
    descriptor_ = text;
    return 0;
}

int TALVENReader::readNodes(FileF77& file) {
    const int n = nnodeHeader_;
    if (n == 0 && !file.isBinary()) return 0;
    const std::int64_t left = file.remaining();
    if (file.isBinary()) {
        if (24 * std::int64_t(n) > kIntMax)
            return fail("TALVENReader - Error reading node coordinates", "node count too large for a record");
        if (24 * std::int64_t(n) + 8 > left)
            return fail("TALVENReader - Error reading node coordinates", "node count does not fit the file");
        if (28 * std::int64_t(n) + 16 > left)
            return fail("TALVENReader - Error reading node boundary ids", "node count does not fit the file");
    } else if (8 * std::int64_t(n) - 1 > left) {  // "0 0 0 0" and a line end per node
        messages_.add("TALVENReader - Error reading node boundary ids");
        return fail("TALVENReader - Error reading node coordinates & boundary id", "node count does not fit the file");
    }
    // Both arrays are filled by the reads below; what a failed read leaves
    // unread is zeroed.
    coords_.resize(3 * std::size_t(n));
    touchPages(coords_.data(), coords_.size());
    ibound_.resize(std::size_t(n));
    nnode_ = n;
    if (file.isBinary()) {
        file.setProgress(progressHook, 4 * n);
        int status = 0;
        std::int64_t at = file.tell();
        if (file.readDoubles(coords_.data(), 3 * n)) {
            zeroUnread(coords_, at, file.tell());
            zeroUnread(ibound_, 0, 0);
            status = fail("TALVENReader - Error reading node coordinates");
        } else if (at = file.tell(), file.readInts(ibound_.data(), n)) {
            zeroUnread(ibound_, at, file.tell());
            status = fail("TALVENReader - Error reading node boundary ids");
        }
        file.setProgress(nullptr, 100);
        if (status) return status;
    } else {
        for (int i = 0; i < n; ++i) {
            double x = 0.0, y = 0.0, z = 0.0;
            int id = 0;
            const int status = file.readPoint(x, y, z, id);
            double* p = &coords_[3 * std::size_t(i)];
            p[0] = x;
            p[1] = y;
            p[2] = z;
            ibound_[std::size_t(i)] = id;
            if (status) {
                std::fill(coords_.begin() + 3 * std::ptrdiff_t(i) + 3, coords_.end(), 0.0);
                std::fill(ibound_.begin() + std::ptrdiff_t(i) + 1, ibound_.end(), 0);
                return fail("TALVENReader - Error reading node boundary ids",
                            "TALVENReader - Error reading node coordinates & boundary id");
            }
        }
    }

    if (cosys_ == 9) {
        for (int i = 0; i < n; ++i) {
            double* p = &coords_[3 * std::size_t(i)];
            const double r = p[0];
            const double t = p[1];
            p[0] = r * std::cos(t);
            p[1] = r * std::sin(t);
        }
    }

    for (int i = 0; i < n; ++i) {
        const std::int64_t b = ibound_[std::size_t(i)];
        if (b >= 0) continue;  // positive values are nodal boundary data, not supported
        if (-b > n) {
            release(periodicNodes_);
            release(periodicPartners_);
            return fail("TALVENReader - Error reading node boundary ids",
                        numbered("periodic partner out of range at node", i + 1));
        }
        periodicNodes_.push_back(i);
        periodicPartners_.push_back(int(-b - 1));
    }
    // The node ids serve the periodic lists only: their pages go before the cells are read.
    release(ibound_);
    return 0;
}

int TALVENReader::readCells(FileF77& file) {
    const int total = int(cellTotal_);
    const std::size_t blocks = elementTypes_.size() / 2;
    if (blocks == 0) return 0;
    const bool binary = file.isBinary();
    std::int64_t need = 0;
    std::int64_t progressTotal = 0;  // node numbers of all cells
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::int64_t numbers = cellNodeCount(elementTypes_[2 * b]) * std::int64_t(elementTypes_[2 * b + 1]);
        need += binary ? 4 * numbers + 8 : 2 * numbers;  // a text cell line holds n numbers and n separators
        progressTotal += numbers;
    }
    if (need > file.remaining())
        return fail("TALVENReader - Error reading element connectivity", "cell counts do not fit the file");
    // Every record is written whole by its block's unpacking; a failed read drops the array.
    cells_.resize(std::size_t(total));
    touchPages(cells_.data(), cells_.size());
    if (solid_ && !binary) materials_.assign(std::size_t(total), 0);

    file.setProgress(progressHook, int(std::min<std::int64_t>(progressTotal, kIntMax)));

    int extra = solid_ && !binary ? 1 : 0;
    bool detecting = !solid_ && !binary;
    int status = 0;
    std::size_t start = 0;
    for (std::size_t b = 0; b < blocks && !status; ++b) {
        const int type = elementTypes_[2 * b];
        const int nelem = elementTypes_[2 * b + 1];
        const int n = cellNodeCount(type);
        if (nelem == 0) {
            // No text lines; in a binary file the empty record of the block.
            int marker = -1;
            if (binary && (file.peekMarker(marker) || marker != 0 || file.skipRecord())) {
                status = fail("TALVENReader - Error reading element connectivity");
                break;
            }
            continue;
        }
        int columns = n + extra;
        // The block's numbers are read into the block's own records and unpacked
        // from the back, so no second copy of the connectivity is needed.
        char* region = reinterpret_cast<char*>(cells_.data() + start);
        int* numbers = reinterpret_cast<int*>(region);
        const std::int64_t at = file.tell();
        int readStatus = file.readIntsPerLine(numbers, columns * nelem, columns);
        if (readStatus && detecting) {
            // One more column on the first cell line: a material id per cell.
            file.seek(at);
            readStatus = file.readIntsPerLine(numbers, (columns + 1) * nelem, columns + 1);
            if (!readStatus) {
                solid_ = true;
                extra = 1;
                ++columns;
                materials_.assign(std::size_t(total), 0);
            }
        }
        detecting = false;
        if (readStatus) {
            status = fail("TALVENReader - Error reading element connectivity");
            break;
        }
        int* blockMaterials = columns > n ? materials_.data() + start : nullptr;
        const int bad = unpackCells(region, nelem, type, columns, nnode_, blockMaterials);
        if (bad >= 0) {
            status = fail("TALVENReader - Error reading element connectivity",
                          numbered("node number out of range in cell", std::int64_t(start) + bad + 1));
            break;
        }
        start += std::size_t(nelem);
    }
    file.setProgress(nullptr, 100);
    if (status) {
        release(cells_);
        release(materials_);
        return status;
    }
    cellCount_ = total;
    return 0;
}

int TALVENReader::readBoundaryFaces(FileF77& file, bool& materialsRead) {
    const int count = nelembHeader_;
    if (count == 0) return 0;
    if (file.isBinary() && 12 * std::int64_t(count) + 8 > file.remaining())
        return fail("TALVENReader - Error reading boundary face info", "boundary face count does not fit the file");
    // Every record is written whole below; a failed read drops the array.
    faces_.resize(std::size_t(count));
    char* region = reinterpret_cast<char*>(faces_.data());
    int* numbers = reinterpret_cast<int*>(region);
    const std::int64_t at = file.tell();
    int status = file.readInts(numbers, 3 * count);
    if (status && !solid_ && file.isBinary() && cellCount_ > 0) {
        // A material record before the faces.
        materials_.assign(std::size_t(cellCount_), 0);
        file.seek(at);
        if (file.readInts(materials_.data(), cellCount_)) {
            materials_.clear();
        } else {
            solid_ = true;
            materialsRead = true;
            status = file.readInts(numbers, 3 * count);
        }
    }
    if (status) {
        release(faces_);
        return fail("TALVENReader - Error reading boundary face info",
                    "TALVENReader - Error reading boundary face information");
    }

    const char* problem = nullptr;
    int bad = 0;
    for (int i = count - 1; i >= 0 && !problem; --i) {
        int triple[3];
        std::memcpy(triple, region + 12 * std::size_t(i), 12);
        const int id = triple[0];
        const int q = triple[1];
        const int e = triple[2];
        bad = i + 1;
        if (id < 0 || id > 65535) {
            problem = "boundary id outside 0..65535 at face";
            break;
        }
        if (e < 1 || e > cellCount_) {
            problem = "cell number out of range at face";
            break;
        }
        const CellRecord& cell = cells_[std::size_t(e - 1)];
        const KindFaces& table = kFaceTable[cell.kind];
        if (q < 1 || q > table.rows) {
            problem = "local face number out of range at face";
            break;
        }
        const FaceRow& row = table.row[q - 1];
        BoundaryFaceRecord face;
        face.kind = row.count == 3 ? ELEM_TRIANGLE : ELEM_QUAD;
        face.numNodes = std::uint8_t(row.count);
        face.tag = std::uint16_t(id);
        for (int j = 0; j < row.count; ++j) face.nodes[j] = cell.nodes[row.pos[j]];
        std::memcpy(region + sizeof(BoundaryFaceRecord) * std::size_t(i), &face, sizeof face);
    }
    if (problem) {
        release(faces_);
        return fail("TALVENReader - Error reading boundary face info", numbered(problem, bad));
    }
    for (const BoundaryFaceRecord& face : faces_) boundaryIdSet_.insert(face.tag);
    boundaryFaceCount_ = count;
    return 0;
}

int TALVENReader::openGrid(const char* path) { return readGridFile(path, 0); }

double* TALVENReader::coordinates() { return coords_.empty() ? nullptr : coords_.data(); }

const CellRecord* TALVENReader::cells() const { return cells_.empty() ? nullptr : cells_.data(); }

const BoundaryFaceRecord* TALVENReader::boundaryFaces() const {
    return faces_.empty() ? nullptr : faces_.data();
}

const std::vector<int>& TALVENReader::periodicNodes(int side) const {
    return side == 0 ? periodicNodes_ : periodicPartners_;
}

std::vector<int> TALVENReader::boundaryIds() const {
    return std::vector<int>(boundaryIdSet_.begin(), boundaryIdSet_.end());
}

std::string TALVENReader::boundaryName(int id) const {
    const char* format = "BC_%d";
    if (id == 2 || (id >= 20 && id <= 29) || (id >= 2000 && id <= 2999))
        format = "Wall_%d";
    else if (id == 1 || (id >= 10 && id <= 19) || (id >= 1000 && id <= 1999))
        format = "Inlet_%d";
    else if (id == 3 || (id >= 30 && id <= 39) || (id >= 3000 && id <= 3999))
        format = "Exit_%d";
    else if (id == 4 || (id >= 40 && id <= 49) || (id >= 4000 && id <= 4999))
        format = "Symm_%d";
    char text[50];
    std::snprintf(text, sizeof text, format, id);
    return text;
}

int TALVENReader::elementCount() { return cellCount_ + boundaryFaceCount_; }

void TALVENReader::elementCountsByKind(int* nodes, int* bars, int* triangles, int* quads, int* tetras,
                                       int* pyramids, int* prisms, int* hexas) {
    *nodes = *bars = *triangles = *quads = *tetras = *pyramids = *prisms = *hexas = 0;
    for (const CellRecord& c : cells_) {
        if (c.kind == ELEM_HEXA) ++*hexas;
        else if (c.kind == ELEM_TETRA) ++*tetras;
        else if (c.kind == ELEM_PRISM) ++*prisms;
        else if (c.kind == ELEM_PYRAMID) ++*pyramids;
    }
    for (const BoundaryFaceRecord& f : faces_) {
        if (f.kind == ELEM_TRIANGLE) ++*triangles;
        else if (f.kind == ELEM_QUAD) ++*quads;
    }
}

void TALVENReader::getElement(int index, int* kind, int nodes[8], int* tag) {
    if (index < 0) return;
    // Indices follow the counts; what close released is no longer handed out.
    const std::size_t i = std::size_t(index);
    if (i < std::size_t(cellCount_)) {
        if (i >= cells_.size()) return;
        const CellRecord& c = cells_[i];
        *kind = c.kind;
        for (int j = 0; j < 8; ++j) nodes[j] = c.nodes[j];
        *tag = 0;
        return;
    }
    const std::size_t f = i - std::size_t(cellCount_);
    if (f < std::size_t(boundaryFaceCount_) && f < faces_.size()) {
        const BoundaryFaceRecord& r = faces_[f];
        *kind = r.kind;
        for (int j = 0; j < 4; ++j) nodes[j] = r.nodes[j];
        *tag = r.tag;
    }
}

int TALVENReader::materialIndex(int cell) {
    if (cell < 0 || std::size_t(cell) >= materials_.size()) return 0;
    return materials_[std::size_t(cell)] - smallestMaterial_;
}

int TALVENReader::periodicPairCount(int* count) {
    *count = int(periodicNodes_.size());
    return 0;
}

int TALVENReader::periodicPairs(int* nodes, int* partners) {
    for (std::size_t i = 0; i < periodicNodes_.size(); ++i) {
        nodes[i] = periodicNodes_[i];
        partners[i] = periodicPartners_[i];
    }
    return 0;
}

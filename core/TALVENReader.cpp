#include "TALVENReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "FileF77.h"
#include "TextUtils.h"

#ifndef TALVEN_CHECK_ADDEND
#define TALVEN_CHECK_ADDEND 0
#endif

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

// Positional names of the global values of a five-integer solution header.
const char* const kGlobalNames[24] = {
    "RGAS", "GAMMA", "TINF", "PINF", "MACHINF", "VELX", "VELY", "VELZ",
    "VELINF", "HINF", "XKEINF", "RHOINF", "P0INF", "ZMUINF", "REINF", "PRINFND",
    "ENTRINF", "LENINF", "RPMX", "RPMY", "RPMZ", "RTCAVCL", "CVISC3L", "VSCLOG"};

std::string numbered(const char* what, std::int64_t number) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %lld", what, static_cast<long long>(number));
    return text;
}

bool warnedTimeBlock = false;

// Field passes of millions of values run on all threads; both results are
// sums, so they do not depend on how the values are shared out.
constexpr std::ptrdiff_t kParallelValues = std::ptrdiff_t(1) << 16;

std::uint32_t wordSum(const double* values, std::size_t count) {
    std::uint32_t sum = 0;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(count);
#pragma omp parallel for schedule(static) reduction(+ : sum) if (n >= kParallelValues)
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        std::uint32_t w[2];
        std::memcpy(w, values + i, 8);
        sum += w[0] + w[1];
    }
    return sum;
}

int replaceNaN(UninitVector<double>& values) {
    int count = 0;
    double* v = values.data();
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(values.size());
#pragma omp parallel for schedule(static) reduction(+ : count) if (n >= kParallelValues)
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        if (std::isnan(v[i])) {
            v[i] = 0.0;
            ++count;
        }
    }
    return count;
}

template <class T, class A>
void release(std::vector<T, A>& v) {
    std::vector<T, A>().swap(v);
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

TALVENReader::TALVENReader() = default;

TALVENReader::~TALVENReader() { close(); }

int TALVENReader::fail(const char* message, const std::string& detail) {
    messages_.add(message);
    if (!detail.empty()) messages_.add(detail);
    return 1;
}

int TALVENReader::failFieldData(const FieldRecord& field) {
    messages_.add("TALVENReader - Solution -  Error reading field nodal data");
    messages_.add(field.key);
    messages_.add(solutionPath_);
    return 1;
}

// ---------------------------------------------------------------- grid side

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

int TALVENReader::close() {
    release(coords_);
    release(ibound_);
    release(cells_);
    release(faces_);
    release(elementTypes_);
    release(periodicNodes_);
    release(periodicPartners_);
    release(fields_);
    return 0;
}

std::string TALVENReader::errorText() { return messages_.joined(); }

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

// ------------------------------------------------------------ solution side

int TALVENReader::readSolutionFile(const char* path, bool cellSolution, bool headerOnly) {
    solutionPath_ = path;
    FileF77 file(-2);
    if (file.open(path)) return fail("TALVENReader - Cannot open solution file", path);

    // The length of the first record tells the kind.
    struct Layout {
        int bytes;
        int ints;
        const char* kind;
    };
    static const Layout kLayouts[3] = {{20, 5, "talven"}, {16, 4, "bead"}, {8, 2, "pondrel_old"}};
    int headerInts = 5;
    bool known = false;
    for (const Layout& layout : kLayouts) {
        file.detectFormat(layout.bytes);
        if (file.isBinary()) {
            headerInts = layout.ints;
            solutionKind_ = layout.kind;
            known = true;
            break;
        }
    }
    if (!known && !headerOnly) std::puts("ERROR: file format cannot be determined");
    solutionFileFormat_ = file.modeCode();
    solutionGlobals_["TALVENReader_binaryFormat"] = solutionFileFormat_;
    solutionGlobals_["TALVENReader_headerFormat"] = headerInts;

    const int status = readSolutionBody(file, cellSolution, headerOnly, headerInts);
    file.close();
    return status;
}

int TALVENReader::readSolutionBody(FileF77& file, bool cellSolution, bool headerOnly, int headerInts) {
    const std::string& path = solutionPath_;
    int head[5] = {0, 0, 0, 0, 0};
    const char* headerText = "TALVENReader - Solution - Error reading solution header (nnode, nfields, goveqns...)";
    if (file.readInts(head, headerInts)) return fail(headerText, path);
    const int entities = head[0];
    const int fieldTotal = head[1];
    if (entities < 0 || fieldTotal < 0) return fail(headerText, path);
    const bool bead = solutionKind_ == "bead" && headerInts == 4;
    const int headerLevels = bead ? head[2] : head[4];
    if (headerLevels < 0) return fail(headerText, path);

    if (cellSolution) cellCount_ = entities;
    if (nnode_ == 0) {
        nnode_ = entities;
    } else if (!cellSolution && entities != nnode_) {
        return fail("TALVENReader - Solution - Error number of nodes differing from read mesh file", path);
    }
    entityCount_ = entities;
    if (bead) {
        solutionGlobals_["LVLTIME"] = head[2];
        solutionGlobals_["KTURB"] = head[3];
        if (head[3] == 2) solutionKind_ = "bead_uns";
    } else {
        solutionGlobals_["GOVEQNS"] = head[2];
        solutionGlobals_["KTURB"] = head[3];
        solutionGlobals_["LVLTIME"] = head[4];
    }
    lvltime_ = headerLevels;

    const bool binary = file.isBinary();
    for (int i = 0; i < fieldTotal; ++i) {
        char record[36];
        std::memset(record, 0, sizeof record);
        int readStatus;
        if (binary) {
            readStatus = file.readChars(record, 34);
        } else {
            // A text line of up to 34 characters; nothing left means no record.
            readStatus = file.remaining() == 0 ? 1 : file.readChars(record, 35);
            if (!readStatus && !file.lastLineComplete()) file.skipLine();
        }
        if (readStatus) return fail("TALVENReader - Solution -  Error reading field key/descriptor", path);
        const std::string text(record);
        FieldRecord field;
        field.key = text.substr(0, 4);
        if (text.size() > 4) {
            field.descriptor = trim(text.substr(4));
            if (field.key[3] == ' ') field.key.resize(3);
        }
        field.values.resize(1);
        fields_.push_back(std::move(field));
    }
    if (!fields_.empty() && headerInts == 5 && fields_[0].key == "BETA") solutionKind_ = "pondrel";

    if (headerInts == 5) {
        int nvar = 0;
        if (file.readInts(&nvar, 1) || nvar > 64 || nvar < 0)
            return fail("TALVENReader - Solution -  Error reading nvar (max number)", path);
        nvar_ = nvar;
        if (nvar == 0) {
            // The empty record of globals; a file without it keeps its position.
            const std::int64_t at = file.tell();
            double none = 0.0;
            if (file.readDoubles(&none, 0)) file.seek(at);
        } else {
            double values[64] = {};
            if (file.readDoubles(values, nvar))
                return fail("TALVENReader - Solution -  Error reading global variables", path);
            for (int v = 0; v < nvar; ++v) {
                char key[16];
                std::snprintf(key, sizeof key, "VAR_%02d", v + 1);
                solutionGlobals_[key] = values[v];
            }
            const int named = nvar > 23 ? 24 : nvar > 17 ? 18 : 0;
            for (int v = 0; v < named; ++v) solutionGlobals_[kGlobalNames[v]] = values[v];
        }
    }

    int levels = int(solutionGlobals_["LVLTIME"]);
    if (levels == 0) levels = 1;

    if (headerInts == 5 || solutionKind_ == "bead_uns") {
        std::memset(times_, 0, sizeof times_);
        const int expected = nvar_ == 14 ? 2 : (lvltime_ != 0 ? lvltime_ : 1);
        int count = expected;  // text files have no marker to go by
        if (binary) {
            int marker = 0;
            file.peekMarker(marker);
            count = marker / 8;
        }
        if (count != expected && !warnedTimeBlock) {
            warnedTimeBlock = true;
            std::printf("WARNING: invalid block size for time values, reading anyway (%d vs %d)\n", expected,
                        count);
        }
        const int status = count <= 16 ? file.readDoubles(times_, count) : file.readDoublesPrefix(times_, 16, count);
        if (status) return fail("TALVENReader - Solution -  Error reading time 0 value", path);
        solutionGlobals_["TIME0"] = times_[0];
        if (count == 2) solutionGlobals_["TIME1"] = times_[1];
        solutionGlobals_["LVLTIME"] = 1;
    }

    dataOffset_ = file.tell();
    if (headerOnly) return 0;
    return readFieldData(file, levels);
}

int TALVENReader::readFieldData(FileF77& file, int levels) {
    // Each binary record read is bounded by the bytes left, so a short file stops
    // the loop at the record that is missing.
    if (!fields_.empty() && !file.isBinary() && entityCount_ == 0)
        levels = 1;  // empty records take no text: nothing more to read
    std::uint32_t sum = 0;
    UninitVector<double> later;  // values beyond the first level only feed the check
    if (!fields_.empty()) {
        for (int level = 0; level < levels; ++level) {
            for (FieldRecord& field : fields_) {
                UninitVector<double>& values = level == 0 ? field.values[0] : later;
                if (file.readDoubles(values, entityCount_)) {
                    if (level == 0) release(values);
                    return failFieldData(field);
                }
                sum += wordSum(values.data(), values.size());
                if (level == 0) {
                    field.loaded = true;
                    const int nan = replaceNaN(values);
                    if (nan > 0)
                        std::printf("WARNING : %d NaN value detected in field %s\n", nan, field.descriptor.c_str());
                }
            }
        }
    }

    int trailer[2] = {0, 0};
    const bool more = file.remaining() > 0;
    if (file.readInts(trailer, 2)) {
        trailerState_ = 0;
        // No trailer is fine; a damaged one is not.
        if (more) return fail("TALVENReader - Solution - Error reading trailer", solutionPath_);
        return 0;
    }
    if (trailer[0] != 1) {
        std::puts("WARNING: unsupported solution mid-header format - skipping");
        return 0;
    }
    trailerState_ = 1;
    const std::uint32_t addend = static_cast<std::uint32_t>(TALVEN_CHECK_ADDEND);
    const std::uint32_t check = sum ^ (std::uint32_t(trailer[0]) + std::uint32_t(nnode_) + addend);
    if (check != std::uint32_t(trailer[1])) {
        trailerState_ = -1;
        std::puts("ERROR: invalid mid-header format - invalid format or corrupted file");
        return 1;
    }
    return 0;
}

int TALVENReader::openSolution(const char* path) { return readSolutionFile(path, false, false); }

int TALVENReader::openCellSolution(const char* path, bool headerOnly) {
    return readSolutionFile(path, true, headerOnly);
}

int TALVENReader::openSolutionHeader(const char* path, bool headerOnly) {
    return readSolutionFile(path, false, headerOnly);
}

int TALVENReader::fieldCount() { return int(fields_.size()); }

int TALVENReader::fieldName(int index, std::string& key, std::string& descriptor) {
    if (index < 0 || index >= fieldCount())
        return fail("TALVENReader - Solution - Field index out of bounds");
    key = fields_[std::size_t(index)].key;
    descriptor = fields_[std::size_t(index)].descriptor;
    return 0;
}

// Opens the solution in the encoding the header read found and places it at
// the record of field index, level.
int TALVENReader::openFieldAt(FileF77& file, int index, int level) {
    if (file.open(solutionPath_.c_str())) return fail("TALVENReader - Cannot open solution file", solutionPath_);
    const std::int64_t records = std::int64_t(index) + std::int64_t(fields_.size()) * level;
    if (file.isBinary()) {
        // A record beyond the end of the file is missing; its offset need not be formed.
        const std::int64_t recordBytes = 8 * std::int64_t(entityCount_) + 8;
        if (records <= (file.remaining() - dataOffset_) / recordBytes &&
            file.seek(dataOffset_ + recordBytes * records) == 0)
            return 0;
    } else if (file.seek(dataOffset_) == 0) {
        // Records of no values take no text: nothing to pass.
        if (entityCount_ == 0) return 0;
        // Text has no fixed record length: read past the fields before.
        UninitVector<double> skipped;
        std::int64_t r = 0;
        for (; r < records; ++r)
            if (file.readDoubles(skipped, entityCount_)) break;
        if (r == records) return 0;
    }
    return failFieldData(fields_[std::size_t(index)]);
}

int TALVENReader::loadField(int index, double* array, int level) {
    if (index < 0 || index >= fieldCount() || level < 0)
        return fail("TALVENReader - Solution - Field index out of bounds");
    FileF77 file(solutionFileFormat_);
    if (openFieldAt(file, index, level)) return 1;
    if (file.readDoubles(array, entityCount_)) return failFieldData(fields_[std::size_t(index)]);
    return 0;
}

int TALVENReader::fieldValues(int index, double** values) {
    if (index < 0 || index >= fieldCount())
        return fail("TALVENReader - Solution - Field index out of bounds");
    FieldRecord& field = fields_[std::size_t(index)];
    if (!field.loaded) {
        FileF77 file(solutionFileFormat_);
        if (openFieldAt(file, index, 0)) return 1;
        if (file.readDoubles(field.values[0], entityCount_)) {
            release(field.values[0]);
            return failFieldData(field);
        }
        replaceNaN(field.values[0]);
        field.loaded = true;
    }
    *values = field.values[0].data();
    return 0;
}

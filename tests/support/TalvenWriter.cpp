/*
 * Writes TALVEN grid and solution files as text or as binary records in either byte order, and
 * builds the box grids and solutions that fill them. writeGrid and writeSolution each open an
 * Output, pick an Emitter for the encoding and send it the items in file order. The encodings
 * differ inside the emitters, apart from where material numbers go and how the trailer check
 * treats a NaN. Write failures collect in the Output and surface as the result of finish.
 * Overrides and flags in the specs go into the file as given, so a spec can describe a file that
 * contradicts itself.
 */
#include "TalvenWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>

#ifndef TALVEN_CHECK_ADDEND
// The build can define another value ahead of this; checkAddend brings it into the trailer check.
#define TALVEN_CHECK_ADDEND 0
#endif

namespace talven_test {

namespace {

// Buffered file output that remembers the first failure.
class Output {
public:
    // A failed open leaves file_ null. Later writes then do nothing, and finish reports the
    // failure, so callers needn't check after construction.
    explicit Output(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {
        buffer_.reserve(kBufferSize);
    }
    ~Output() { finish(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(const char* data, std::size_t n) {
        // Bytes already buffered must go out first to keep the file in order. A block larger than
        // the whole buffer always triggers this flush, so it can then be written directly.
        if (buffer_.size() + n > kBufferSize) flush();
        if (n > kBufferSize) {
            write(data, n);
            return;
        }
        buffer_.insert(buffer_.end(), data, data + n);
    }
    void put(char c) {
        if (buffer_.size() == kBufferSize) flush();
        buffer_.push_back(c);
    }
    void fail() { ok_ = false; }
    // Closing is part of the result because fclose may be the first call to report a full disk.
    // Use the result of the first call: a later one, such as the destructor's, finds file_ null
    // and returns false.
    bool finish() {
        if (file_) {
            flush();
            if (std::fclose(file_) != 0) ok_ = false;
            file_ = nullptr;
        } else {
            ok_ = false;
        }
        return ok_;
    }

private:
    static constexpr std::size_t kBufferSize = 1 << 20;
    void flush() {
        if (!buffer_.empty()) write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }
    void write(const char* data, std::size_t n) {
        if (file_ && std::fwrite(data, 1, n, file_) != n) ok_ = false;
    }

    std::FILE* file_;
    std::vector<char> buffer_;
    // Only ever changes from true to false, so one early failure survives any number of later
    // writes that succeed.
    bool ok_ = true;
};

// Copying the bytes is the defined way to see a double's bits; reading it through a converted
// pointer would break the aliasing rules.
std::uint64_t doubleBits(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Adds the low and high halves of every value modulo 2^32. The sum works on values, not file
// bytes, so both binary byte orders give the same result. For example, 1.0 has the bits
// 0x3FF0000000000000 and adds 0x3FF00000; two of them give 0x7FE00000.
std::uint32_t wordSum(const std::vector<double>& values) {
    std::uint32_t sum = 0;
    for (double v : values) {
        const std::uint64_t bits = doubleBits(v);
        sum += static_cast<std::uint32_t>(bits) + static_cast<std::uint32_t>(bits >> 32);
    }
    return sum;
}

// What a text reader gets back from the shortest form: finite values and
// infinities exactly, a NaN as the plain quiet NaN of its sign.
double asciiRoundTrip(double v) {
    if (!std::isnan(v)) return v;
    return std::copysign(std::numeric_limits<double>::quiet_NaN(), v);
}

// The item sequence of a TALVEN file in one encoding. Every call is one item
// that the reader consumes with one read.
class Emitter {
public:
    explicit Emitter(Output& out) : out_(out) {}
    virtual ~Emitter() = default;
    // A list-directed item: one binary record, or text lines of perLine values.
    virtual void ints(const int* v, std::size_t n, std::size_t perLine) = 0;
    virtual void doubles(const double* v, std::size_t n, std::size_t perLine) = 0;
    // A character item of the given width: a record of exactly width bytes
    // (text cut or filled with pad; longer text whole when keepLonger), or one
    // text line of at most width - 1 characters.
    virtual void text(const std::string& s, std::size_t width, char pad, bool keepLonger) = 0;
    // Node coordinates and ibound.
    virtual void nodes(const std::vector<double>& xyz, const std::vector<int>& ibound) = 0;
    // One cell block, with an optional material column (text files only).
    virtual void cells(const int* v, std::size_t n, int perCell, const int* material) = 0;
    virtual bool carriesMaterialColumn() const = 0;

    // These overloads forward to the virtual ones. Overrides in a derived class hide them there,
    // so code inside an emitter has to name Emitter:: to reach them.
    void ints(const std::vector<int>& v, std::size_t perLine) { ints(v.data(), v.size(), perLine); }
    void doubles(const std::vector<double>& v, std::size_t perLine) {
        doubles(v.data(), v.size(), perLine);
    }

protected:
    Output& out_;
};

// Frames every item as a Fortran unformatted sequential record: the byte length, the data, then
// the length again. The perLine arguments have no meaning here and are ignored.
class BinaryEmitter : public Emitter {
public:
    BinaryEmitter(Output& out, bool bigEndian) : Emitter(out), big_(bigEndian) {}

    void ints(const int* v, std::size_t n, std::size_t) override {
        if (!marker(n, 4)) return;
        for (std::size_t i = 0; i < n; ++i) put32(static_cast<std::uint32_t>(v[i]));
        // The result needs no check, as the same count passed before the data was written.
        marker(n, 4);
    }
    void doubles(const double* v, std::size_t n, std::size_t) override {
        if (!marker(n, 8)) return;
        for (std::size_t i = 0; i < n; ++i) put64(doubleBits(v[i]));
        marker(n, 8);
    }
    void text(const std::string& s, std::size_t width, char pad, bool keepLonger) override {
        std::string payload = s;
        // With width 34, a text of 11 characters gains 23 pad characters. One of 40 is cut to 34,
        // or stays at 40 when keepLonger is set, and the markers then say 40.
        if (payload.size() < width) payload.append(width - payload.size(), pad);
        else if (!keepLonger) payload.resize(width);
        if (!marker(payload.size(), 1)) return;
        out_.put(payload.data(), payload.size());
        marker(payload.size(), 1);
    }
    void nodes(const std::vector<double>& xyz, const std::vector<int>& ibound) override {
        // The qualified name reaches the vector overload hidden by the override above, which still
        // dispatches back to this class. Coordinates and ibound become two records.
        Emitter::doubles(xyz, 3);
        Emitter::ints(ibound, 1);
    }
    void cells(const int* v, std::size_t n, int perCell, const int*) override {
        ints(v, n, static_cast<std::size_t>(perCell));
    }
    bool carriesMaterialColumn() const override { return false; }

private:
    // The length must fit a signed 32-bit integer. Dividing the limit keeps the test itself from
    // overflowing: for doubles the largest count is 2147483647 / 8 = 268435455. Anything above
    // marks the output as failed and writes nothing of the record.
    bool marker(std::size_t count, std::size_t size) {
        if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) / size) {
            out_.fail();
            return false;
        }
        put32(static_cast<std::uint32_t>(count * size));
        return true;
    }
    void put32(std::uint32_t v) {
        char b[4];
        // Shifting makes the result independent of the host's byte order. The value 1 becomes 01
        // 00 00 00 in little endian and 00 00 00 01 in big endian.
        for (int i = 0; i < 4; ++i) b[big_ ? 3 - i : i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        out_.put(b, 4);
    }
    void put64(std::uint64_t v) {
        char b[8];
        for (int i = 0; i < 8; ++i) b[big_ ? 7 - i : i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        out_.put(b, 8);
    }

    bool big_;
};

// Writes items as lines of numbers that a list-directed read accepts. With repeats on, equal
// neighbours are shortened to the count*value form.
class AsciiEmitter : public Emitter {
public:
    AsciiEmitter(Output& out, bool repeats) : Emitter(out), repeats_(repeats) {}

    void ints(const int* v, std::size_t n, std::size_t perLine) override {
        listLines(v, n, perLine);
    }
    void doubles(const double* v, std::size_t n, std::size_t perLine) override {
        listLines(v, n, perLine);
    }
    void text(const std::string& s, std::size_t width, char, bool) override {
        // Text stops at the first zero byte, so zero padding doesn't reach the file. An 80-wide
        // descriptor leaves at most 79 characters, and a 34-wide field record 33.
        std::string line = s.substr(0, s.find('\0'));
        if (width > 0 && line.size() > width - 1) line.resize(width - 1);
        out_.put(line.data(), line.size());
        out_.put('\n');
    }
    void nodes(const std::vector<double>& xyz, const std::vector<int>& ibound) override {
        const std::size_t n = xyz.size() / 3;
        for (std::size_t i = 0; i < n; ++i) {
            for (int c = 0; c < 3; ++c) {
                number(xyz[3 * i + c]);
                out_.put(' ');
            }
            // Nodes past the end of ibound get 0, so every line has its four values.
            number(i < ibound.size() ? ibound[i] : 0);
            out_.put('\n');
        }
    }
    void cells(const int* v, std::size_t n, int perCell, const int* material) override {
        // A type without a known node count gives perCell 0; its whole block then goes on one
        // line. The lower bound of 1 keeps the step from being zero.
        const std::size_t per = perCell > 0 ? static_cast<std::size_t>(perCell) : std::max<std::size_t>(n, 1);
        for (std::size_t start = 0, cell = 0; start < n; start += per, ++cell) {
            const std::size_t end = std::min(n, start + per);
            for (std::size_t i = start; i < end; ++i) {
                if (i > start) out_.put(' ');
                number(v[i]);
            }
            if (material) {
                out_.put(' ');
                // The pointer starts at this block's first cell, so the index counts cells within
                // the block.
                number(material[cell]);
            }
            out_.put('\n');
        }
    }
    bool carriesMaterialColumn() const override { return true; }

private:
    template <typename T>
    void listLines(const T* v, std::size_t n, std::size_t perLine) {
        // An empty solution header passes its own size as perLine; a step of 0 would never
        // advance.
        if (perLine == 0) perLine = 1;
        for (std::size_t start = 0; start < n; start += perLine) {
            const std::size_t end = std::min(n, start + perLine);
            for (std::size_t i = start; i < end;) {
                std::size_t run = 1;
                if (repeats_) {
                    while (i + run < end && same(v[i + run], v[i])) ++run;
                }
                if (i > start) out_.put(' ');
                if (run > 1) {
                    number(static_cast<int>(run));
                    out_.put('*');
                }
                number(v[i]);
                i += run;
            }
            out_.put('\n');
        }
    }
    static bool same(int a, int b) { return a == b; }
    // Comparing bits keeps 0.0 and -0.0 apart, which == would merge and so lose a sign. It also
    // lets identical NaNs form a run, which == never would.
    static bool same(double a, double b) { return doubleBits(a) == doubleBits(b); }

    void number(int v) {
        char b[16];
        const auto r = std::to_chars(b, b + sizeof b, v);
        out_.put(b, static_cast<std::size_t>(r.ptr - b));
    }
    void number(double v) {
        // Only the sign of a NaN is written, which is the loss asciiRoundTrip reproduces for the
        // trailer check.
        if (std::isnan(v)) {
            const char* t = std::signbit(v) ? "-nan" : "nan";
            out_.put(t, std::strlen(t));
            return;
        }
        char b[32];
        // Without a precision argument, to_chars writes the shortest digits that read back as the
        // same double. That takes at most 24 characters, so 32 are enough.
        const auto r = std::to_chars(b, b + sizeof b, v);
        out_.put(b, static_cast<std::size_t>(r.ptr - b));
    }

    bool repeats_;
};

std::unique_ptr<Emitter> makeEmitter(Output& out, Encoding enc, bool repeats) {
    if (enc == Encoding::Ascii) return std::make_unique<AsciiEmitter>(out, repeats);
    return std::make_unique<BinaryEmitter>(out, enc == Encoding::BinaryBig);
}

// The place of the level count depends on the header length: the fifth value when there are five
// or more, the third when there are exactly four. A shorter header counts as 0.
int levelCount(const SolutionSpec& s) {
    int lvltime = 0;
    if (s.header.size() >= 5) lvltime = s.header[4];
    else if (s.header.size() == 4) lvltime = s.header[2];
    return lvltime;
}

bool hasTimeRecord(const SolutionSpec& s) {
    return s.header.size() == 5 || (s.header.size() == 4 && s.header[3] == 2);
}

// Times given in the spec are written unchanged, whatever their number. Otherwise zeros stand in:
// two for a five-value header with 14 globals, else one per level, and a single one when the level
// count isn't positive. A four-value header with 3 in third place thus gets three zeros.
std::vector<double> timeValues(const SolutionSpec& s) {
    if (!s.times.empty()) return s.times;
    std::size_t expected = 1;
    if (s.header.size() == 5 && s.writeNvar && s.globals.size() == 14) expected = 2;
    else if (levelCount(s) > 0) expected = static_cast<std::size_t>(levelCount(s));
    return std::vector<double>(expected, 0.0);
}

}  // namespace

const std::vector<Encoding>& allEncodings() {
    static const std::vector<Encoding> all = {Encoding::Ascii, Encoding::BinaryLittle,
                                              Encoding::BinaryBig};
    return all;
}

const char* encodingName(Encoding e) {
    switch (e) {
    case Encoding::Ascii: return "ascii";
    case Encoding::BinaryLittle: return "le";
    case Encoding::BinaryBig: return "be";
    }
    return "?";
}

// GoogleTest finds this function by argument-dependent lookup, so parameterised tests and failure
// messages show "le" and not raw bytes. It has to stay in the namespace of Encoding.
void PrintTo(Encoding e, std::ostream* os) { *os << encodingName(e); }

int nodesPerCell(int type) {
    // Indexed by cell type. Types 0 and 4 and anything outside the table give 0, which callers
    // must handle before dividing or stepping by it.
    static const std::array<int, 6> table = {0, 8, 4, 6, 0, 5};
    return type >= 0 && type < static_cast<int>(table.size()) ? table[type] : 0;
}

// An override of zero or more is taken as it is, even if it disagrees with the node list.
// Otherwise the division drops an incomplete last cell: 19 nodes of type 1, at 8 per cell, count
// as 2 cells.
static int blockCellCount(const CellBlock& b) {
    if (b.nelemOverride >= 0) return b.nelemOverride;
    const int n = nodesPerCell(b.type);
    return n > 0 ? static_cast<int>(b.nodes.size() / n) : 0;
}

int GridSpec::cellCount() const {
    int count = 0;
    for (const CellBlock& b : blocks) count += blockCellCount(b);
    return count;
}

// The key fills exactly four characters, cut or padded with blanks, and the descriptor follows up
// to 34 in total. "KAY" with "nutilde" becomes "KAY nutilde" and 23 blanks.
std::string fieldRecord(const std::string& key, const std::string& descriptor) {
    std::string record = key.substr(0, 4);
    record.resize(4, ' ');
    record += descriptor;
    record.resize(34, ' ');
    return record;
}

std::uint32_t checkAddend() { return static_cast<std::uint32_t>(TALVEN_CHECK_ADDEND); }

// The check covers the values a reader will hold, not the ones in the spec. In text files a NaN
// loses its payload, so its bits are replaced by those of the plain NaN first. As an example, a
// single value 1.0 sums to 0x3FF00000; with trailerFormat 1, 8 nodes and addend 0 the mix is 9,
// giving 0x3FF00009.
std::uint32_t trailerCheck(const SolutionSpec& s, int nodeCount, Encoding enc) {
    std::uint32_t sum = 0;
    for (const std::vector<double>& values : s.data) {
        if (enc == Encoding::Ascii) {
            std::vector<double> read(values.size());
            std::transform(values.begin(), values.end(), read.begin(), asciiRoundTrip);
            sum += wordSum(read);
        } else {
            sum += wordSum(values);
        }
    }
    const std::uint32_t mix = static_cast<std::uint32_t>(s.trailerFormat) +
                              static_cast<std::uint32_t>(nodeCount) + checkAddend();
    return sum ^ mix;
}

bool writeGrid(const std::string& path, const GridSpec& grid, Encoding enc) {
    Output out(path);
    std::unique_ptr<Emitter> e = makeEmitter(out, enc, grid.asciiRepeats);

    // Negative overrides mean "use the real count". The numbers of nodes and faces in the head can
    // therefore differ from the lists written further down.
    const int nnode = grid.nnodeOverride >= 0 ? grid.nnodeOverride : grid.nodeCount();
    const int nelemb = grid.nelembOverride >= 0 ? grid.nelembOverride
                                                : static_cast<int>(grid.jbound.size() / 3);
    e->ints({nnode, nelemb, grid.cosys}, 3);
    e->ints({static_cast<int>(grid.blocks.size())}, 1);
    if (!grid.blocks.empty()) {
        std::vector<int> types;
        for (const CellBlock& b : grid.blocks) {
            types.push_back(b.type);
            // This is the same count that advances firstCell below, so the table and the material
            // slices agree even under an override.
            types.push_back(blockCellCount(b));
        }
        e->ints(types, 2);
    }
    e->doubles({grid.charlen, grid.arearef}, 2);
    e->text(grid.descriptor, 80, grid.descriptorPad, false);

    std::vector<int> ibound = grid.ibound;
    // Exactly one value per node is written: a short list is filled with 0 and a long one is cut.
    ibound.resize(static_cast<std::size_t>(grid.nodeCount()), 0);
    e->nodes(grid.xyz, ibound);

    const std::size_t cells = static_cast<std::size_t>(grid.cellCount());
    // Only text files can hold the material as a column beside the cells. For binary files the
    // same setting gives a separate record after the last block.
    const bool column = grid.materialPlace == MaterialPlace::AfterCells && e->carriesMaterialColumn();
    // Too few materials make the result false, but writing goes on without the column.
    if (column && grid.materials.size() < cells) out.fail();
    std::size_t firstCell = 0;
    for (const CellBlock& b : grid.blocks) {
        const int* m = column && grid.materials.size() >= cells ? grid.materials.data() + firstCell
                                                                : nullptr;
        e->cells(b.nodes.data(), b.nodes.size(), nodesPerCell(b.type), m);
        firstCell += static_cast<std::size_t>(blockCellCount(b));
    }
    if (grid.materialPlace == MaterialPlace::AfterCells && !column) e->ints(grid.materials, 1);
    // A face count above zero with no faces still asks for the item. In a binary file that gives a
    // record of length 0, its two markers alone; in a text file it gives nothing.
    if (nelemb > 0 || !grid.jbound.empty()) e->ints(grid.jbound, 3);
    if (grid.materialPlace == MaterialPlace::AfterFaces) e->ints(grid.materials, 10);
    return out.finish();
}

bool writeSolution(const std::string& path, const SolutionSpec& sol, Encoding enc) {
    Output out(path);
    std::unique_ptr<Emitter> e = makeEmitter(out, enc, sol.asciiRepeats);

    e->ints(sol.header, sol.header.size());
    // Field records longer than 34 characters are kept whole in binary files, and shorter ones are
    // filled with zero bytes, not blanks.
    for (const std::string& record : sol.fieldRecords) e->text(record, 34, '\0', true);
    // The count and the globals belong to five-value headers only. The count is written even when
    // there are no globals, followed by an empty item.
    if (sol.header.size() == 5 && sol.writeNvar) {
        e->ints({static_cast<int>(sol.globals.size())}, 1);
        e->doubles(sol.globals, 4);
    }
    if (sol.writeTime && hasTimeRecord(sol)) e->doubles(timeValues(sol), 4);
    for (const std::vector<double>& values : sol.data) e->doubles(values, 4);
    if (sol.writeTrailer) {
        const int entities = sol.header.empty() ? 0 : sol.header[0];
        // A negative checkNodeCount takes the node count from the first header value; any other
        // value goes into the check without changing the header.
        const int nodes = sol.checkNodeCount >= 0 ? sol.checkNodeCount : entities;
        std::uint32_t check = trailerCheck(sol, nodes, enc);
        // Flipping two bits always yields a different number, so the stored check can't match by
        // chance.
        if (sol.corruptCheck) check ^= 0x00010001u;
        // The cast keeps the 32 bits. A check with its top bit set shows as a negative number in
        // text files: 0xFFFFFFFF is written as -1.
        e->ints({sol.trailerFormat, static_cast<int>(check)}, 2);
    }
    return out.finish();
}

// ---------------------------------------------------------------------------
// Box grids

namespace {

// Hexahedron corner offsets (x, y, z) in TALVEN node order.
constexpr int kCorner[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// Local faces of each kind, as the grid file numbers them (row q-1 for face q).
struct FaceRows {
    // Zero for an unknown type, which makes loops over its faces do nothing.
    int count;
    int size[6];
    // Local node numbers from 0. Rows of triangles leave the fourth place at 0, which is also a
    // real node number, so loops must stop at size.
    int node[6][4];
};
const FaceRows& faceRows(int type) {
    static const FaceRows hexa = {6, {4, 4, 4, 4, 4, 4},
                                  {{0, 3, 2, 1}, {0, 4, 7, 3}, {3, 7, 6, 2}, {1, 2, 6, 5}, {0, 1, 5, 4}, {4, 5, 6, 7}}};
    // Each tetrahedron face leaves out one node, in order: face 1 lacks node 0 and face 4 lacks
    // node 3.
    static const FaceRows tetra = {4, {3, 3, 3, 3}, {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}}};
    static const FaceRows prism = {5, {4, 4, 4, 3, 3},
                                   {{1, 2, 5, 4}, {2, 0, 3, 5}, {0, 1, 4, 3}, {0, 2, 1}, {3, 4, 5}}};
    static const FaceRows pyramid = {5, {4, 3, 3, 3, 3},
                                     {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}};
    static const FaceRows none = {0, {}, {}};
    switch (type) {
    case 1: return hexa;
    case 2: return tetra;
    case 3: return prism;
    case 5: return pyramid;
    default: return none;
    }
}

// Cube splits, as corner numbers (8 = the cube's centre node).
struct Piece {
    int type;
    std::vector<int> corners;
};
// The list is a function-local static, as in the other splits, so its address never changes and
// makeBoxGrid can recognise a split by pointer.
const std::vector<Piece>& hexaSplit() {
    static const std::vector<Piece> s = {{1, {0, 1, 2, 3, 4, 5, 6, 7}}};
    return s;
}
// Two prisms along z; the cut runs through corners 0-2 (and 4-6 on top).
const std::vector<Piece>& prismSplit() {
    static const std::vector<Piece> s = {{3, {0, 1, 2, 4, 5, 6}}, {3, {0, 2, 3, 4, 6, 7}}};
    return s;
}
// Six pyramids on the cube's faces around its centre; the bottom and top ones
// are cut into two tetrahedra along the same diagonals as the prisms.
const std::vector<Piece>& pyramidSplit() {
    static const std::vector<Piece> s = {
        {2, {0, 1, 2, 8}}, {2, {0, 2, 3, 8}},  // bottom
        {2, {4, 7, 6, 8}}, {2, {4, 6, 5, 8}},  // top
        {5, {3, 7, 4, 0, 8}}, {5, {2, 6, 7, 3, 8}}, {5, {5, 6, 2, 1, 8}}, {5, {4, 5, 1, 0, 8}}};
    return s;
}
// Six tetrahedra around the diagonal 0-6, one per path of axis steps; the cuts
// of opposite cube sides match, so neighbouring and periodic cubes conform.
const std::vector<Piece>& tetraSplit() {
    static const std::vector<Piece> s = {{2, {0, 1, 2, 6}}, {2, {0, 2, 3, 6}}, {2, {0, 3, 7, 6}},
                                         {2, {0, 7, 4, 6}}, {2, {0, 4, 5, 6}}, {2, {0, 5, 1, 6}}};
    return s;
}

// Maps a cell type to its place in the block order. It must match blockType in makeBoxGrid, or
// cells would end up in a block of another type.
int kindSlot(int type) {
    switch (type) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return 3;
    }
}

}  // namespace

// Builds the nodes, sorts the cells into blocks by kind, then finds the boundary faces from the
// finished blocks. Faces come last because cell numbers follow the block order, which is known
// only once all cubes are split.
GridSpec makeBoxGrid(const BoxOptions& o) {
    GridSpec g;
    g.descriptor = "box grid";
    const int nx = std::max(o.nx, 1), ny = std::max(o.ny, 1), nz = std::max(o.nz, 1);
    // Gives a lattice node's number from 1, with i running fastest, then j, then k. With nx = 2
    // and ny = 1, the node at (1, 1, 1) is 1 + 1 + 3 * (1 + 2 * 1) = 11.
    auto lattice = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
    for (int k = 0; k <= nz; ++k)
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                g.xyz.push_back(i);
                g.xyz.push_back(j);
                g.xyz.push_back(k);
            }

    // Cells per kind, in block order hexa, tetra, prism, pyramid.
    const int blockType[4] = {1, 2, 3, 5};
    std::vector<int> blockNodes[4];
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const std::vector<Piece>* split = &hexaSplit();
                if (o.mixed) {
                    // The choice leaves out k, so cubes stacked along z share a split and their
                    // cut tops and bottoms match. Sideways any two splits fit, since all three
                    // leave the upright cube sides as whole quadrilaterals. A 3 by 1 layer holds
                    // one cube of each.
                    const int column = (i + nx * j) % 3;
                    split = column == 0 ? &hexaSplit() : column == 1 ? &prismSplit() : &pyramidSplit();
                } else if (o.tetra) {
                    split = &tetraSplit();
                }
                int corner[9];
                for (int c = 0; c < 8; ++c)
                    corner[c] = lattice(i + kCorner[c][0], j + kCorner[c][1], k + kCorner[c][2]);
                // A placeholder only: corner 8 is used by the pyramid split alone, which replaces
                // it below.
                corner[8] = 0;
                if (split == &pyramidSplit()) {
                    g.xyz.push_back(i + 0.5);
                    g.xyz.push_back(j + 0.5);
                    g.xyz.push_back(k + 0.5);
                    // Centre nodes are appended after the whole lattice, so lattice numbers stay
                    // valid. The count after adding the node is its number, as numbering starts at
                    // 1.
                    corner[8] = g.nodeCount();
                }
                for (const Piece& p : *split)
                    for (int c : p.corners) blockNodes[kindSlot(p.type)].push_back(corner[c]);
            }
    for (int b = 0; b < 4; ++b) {
        // Kinds that don't occur get no block. A mixed 3 by 1 by 1 box has 1 hexahedron, 4
        // tetrahedra, 2 prisms and 4 pyramids, so its first prism is cell 6.
        if (blockNodes[b].empty()) continue;
        CellBlock block;
        block.type = blockType[b];
        block.nodes = std::move(blockNodes[b]);
        g.blocks.push_back(std::move(block));
    }

    // Boundary faces: every local face whose nodes all lie on one side of the box.
    const int extent[3] = {nx, ny, nz};
    std::vector<int> sideFaces[6];
    // Runs on through all blocks without a reset, since faces refer to cells by their number in
    // the whole grid.
    int cellNumber = 0;
    for (const CellBlock& b : g.blocks) {
        const int n = nodesPerCell(b.type);
        const FaceRows& rows = faceRows(b.type);
        for (std::size_t c = 0; c + n <= b.nodes.size(); c += n) {
            ++cellNumber;
            for (int q = 0; q < rows.count; ++q) {
                for (int side = 0; side < 6; ++side) {
                    const int axis = side / 2;
                    // Sides go x low, x high, y low, y high, z low, z high; side 3 is axis 1 at
                    // ny. Exact comparison works because lattice coordinates are whole numbers and
                    // centre nodes end in .5, so a centre is never on a side.
                    const double plane = side % 2 == 0 ? 0.0 : extent[axis];
                    bool on = true;
                    for (int v = 0; v < rows.size[q] && on; ++v) {
                        const int node = b.nodes[c + rows.node[q][v]] - 1;
                        on = g.xyz[3 * node + axis] == plane;
                    }
                    if (on) {
                        // Each face is a triple of side id, local face number from 1 and cell
                        // number. For a single hexahedron, the x low side is matched by row 1,
                        // nodes 0, 4, 7, 3, giving (ids[0], 2, 1).
                        sideFaces[side].insert(sideFaces[side].end(), {o.ids[side], q + 1, cellNumber});
                        break;
                    }
                }
            }
        }
    }
    // Faces are joined side by side, not in cell order, so all faces of a side are contiguous.
    for (const std::vector<int>& faces : sideFaces)
        g.jbound.insert(g.jbound.end(), faces.begin(), faces.end());

    if (o.periodicZ) {
        g.ibound.assign(static_cast<std::size_t>(g.nodeCount()), 0);
        // Each node of the top layer stores the negated number of the node below it in the bottom
        // layer. In a 1 by 1 by 1 box node 5 gets -1. Other nodes stay at 0, centre nodes
        // included.
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) g.ibound[lattice(i, j, nz) - 1] = -lattice(i, j, 0);
    }
    return g;
}

// ---------------------------------------------------------------------------
// Solutions

namespace {

struct KeyName {
    const char* key;
    const char* descriptor;
};
// Long names a flow solver writes beside its usual keys.
const KeyName kDescriptors[] = {
    {"PRES", "Pressure"},          {"DENS", "Density"},           {"XVEL", "X-Velocity"},
    {"YVEL", "Y-Velocity"},        {"ZVEL", "Z-Velocity"},        {"TEMP", "Temperature"},
    {"KAY", "nutilde"},            {"WLDS", "Wall distance"},     {"VISL", "Laminar viscosity"},
    {"VIST", "Turbulent viscosity"}, {"YPLS", "Y plus"},          {"UPLS", "U plus"},
    {"XSFO", "X-Skin friction"},   {"YSFO", "Y-Skin friction"},   {"ZSFO", "Z-Skin friction"},
    {"CLAS", "Heat flux"},         {"EPSI", "Dissipation rate"},  {"OMEG", "Specific dissipation"},
    {"BETA", "Collection efficiency"},
};

// The key must match in full. One that isn't listed, say "ABCD", gets "ABCD field", so a
// descriptor is never empty.
std::string descriptorOf(const std::string& key) {
    for (const KeyName& k : kDescriptors)
        if (key == k.key) return k.descriptor;
    return key + " field";
}

}  // namespace

// The node index starts at 0 here, unlike the numbers in the cell lists. The coefficients are
// exact in binary, so small box grids give exact values that can be compared without a tolerance.
// Field 1 at (1, 1, 1) is 2 + 0.5 - 0.5 + 0.125 = 2.125.
double solutionValue(const GridSpec& grid, int field, int node) {
    const double x = grid.xyz[3 * static_cast<std::size_t>(node)];
    const double y = grid.xyz[3 * static_cast<std::size_t>(node) + 1];
    const double z = grid.xyz[3 * static_cast<std::size_t>(node) + 2];
    return 1.0 + field + 0.25 * (field + 1) * x - 0.5 * y + 0.125 * z * z;
}

SolutionSpec makeSolution(const GridSpec& grid, const std::vector<std::string>& keys) {
    SolutionSpec s;
    const int nodes = grid.nodeCount();
    const int govEqns = 3, kTurb = 1, levels = 1;
    // Five values select the header form with a globals count and a time record; the last one, the
    // level count, matches the single time below.
    s.header = {nodes, static_cast<int>(keys.size()), govEqns, kTurb, levels};
    for (const std::string& key : keys) s.fieldRecords.push_back(fieldRecord(key, descriptorOf(key)));
    s.times = {0.0};
    for (int f = 0; f < static_cast<int>(keys.size()); ++f) {
        std::vector<double> values(static_cast<std::size_t>(nodes));
        // Values are stored per field over all nodes, in the same order as fieldRecords, so the
        // position of a key is also the field number for solutionValue.
        for (int n = 0; n < nodes; ++n) values[static_cast<std::size_t>(n)] = solutionValue(grid, f, n);
        s.data.push_back(std::move(values));
    }
    return s;
}

}  // namespace talven_test

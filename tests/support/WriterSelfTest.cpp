// Checks of the fixture writer itself: record framing, byte order, text layout
// and the geometry of the box grids that every other test builds on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <unistd.h>

#include "TalvenWriter.h"

using namespace talven_test;

namespace {

// The process id keeps parallel runs of this binary from overwriting one another's files. Names
// must still differ within a run, so the parameterised tests append the encoding name. The caller
// removes the file.
std::string tempPath(const std::string& name) {
    return ::testing::TempDir() + "writer_selftest_" + std::to_string(::getpid()) + "_" + name;
}

// A file that cannot be opened yields an empty string, which then fails the caller's comparison.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the value from the most significant byte down: offsets 0 to 3 for big-endian, 3 to 0 for
// little-endian. Little-endian bytes 0C 00 00 00 are read as 00, 00, 00, 0C and give 12. The
// caller must make sure that four bytes exist at the offset.
std::uint32_t word(const std::string& bytes, std::size_t at, bool big) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // Without the unsigned cast a byte of 0x80 or above could sign-extend and overwrite the
        // higher bits already gathered.
        const auto b = static_cast<unsigned char>(bytes[at + (big ? i : 3 - i)]);
        v = (v << 8) | b;
    }
    return v;
}

// Splits a record file into payloads; fails the test on a framing error.
std::vector<std::string> records(const std::string& bytes, bool big) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        EXPECT_LE(at + 4, bytes.size());
        // ASSERT macros need a void function, so the condition is tested again here to stop before
        // reading past the end. The records gathered so far are still returned.
        if (at + 4 > bytes.size()) break;
        const std::uint32_t len = word(bytes, at, big);
        EXPECT_LE(at + 8 + len, bytes.size()) << "record at " << at;
        if (at + 8 + len > bytes.size()) break;
        EXPECT_EQ(word(bytes, at + 4 + len, big), len) << "trailing marker at " << at;
        out.push_back(bytes.substr(at + 4, len));
        // A record takes its payload plus two 4-byte markers, so a 12-byte header fills offsets 0
        // to 19 and the next record starts at 20.
        at += 8 + len;
    }
    return out;
}

// Leftover bytes that do not fill a whole integer are dropped, so a test that cares about the
// exact payload length has to check it separately.
std::vector<int> ints(const std::string& payload, bool big) {
    std::vector<int> v;
    for (std::size_t i = 0; i + 4 <= payload.size(); i += 4)
        v.push_back(static_cast<int>(word(payload, i, big)));
    return v;
}

std::vector<double> doubles(const std::string& payload, bool big) {
    std::vector<double> v;
    for (std::size_t i = 0; i + 8 <= payload.size(); i += 8) {
        // The byte order also decides which half comes first: the high word is at offset 0 in
        // big-endian and at offset 4 in little-endian. For 1.5 the high word is 0x3FF80000 and the
        // low word 0.
        std::uint64_t hi = word(payload, i + (big ? 0 : 4), big);
        std::uint64_t lo = word(payload, i + (big ? 4 : 0), big);
        const std::uint64_t bits = (hi << 32) | lo;
        double d;
        std::memcpy(&d, &bits, sizeof d);
        v.push_back(d);
    }
    return v;
}

// One tetrahedron with two of its four faces on the boundary. The face ids are deliberately not in
// ascending order, so the layout tests also show that triples are written in the order given. Node
// 4 carries ibound -1, and its z of 1.5 gives the text layout a fraction to print.
GridSpec tinyGrid() {
    GridSpec g;
    g.descriptor = "tiny";
    g.xyz = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1.5};
    g.ibound = {0, 0, 0, -1};
    g.blocks = {CellBlock{2, {1, 2, 3, 4}}};
    g.jbound = {2000, 4, 1, 1000, 1, 1};
    return g;
}

class BinaryGridLayout : public ::testing::TestWithParam<Encoding> {};

TEST_P(BinaryGridLayout, RecordsInFileOrderAndByteOrder) {
    const bool big = GetParam() == Encoding::BinaryBig;
    GridSpec g = tinyGrid();
    g.materials = {7};
    g.materialPlace = MaterialPlace::AfterFaces;
    const std::string path = tempPath(std::string("grid_") + encodingName(GetParam()));
    ASSERT_TRUE(writeGrid(path, g, GetParam()));
    const std::string bytes = slurp(path);
    // Header marker at offset 0 and 16, neltype markers at 20 and 28.
    EXPECT_EQ(word(bytes, 0, big), 12u);
    EXPECT_EQ(word(bytes, 16, big), 12u);
    EXPECT_EQ(word(bytes, 20, big), 4u);
    EXPECT_EQ(word(bytes, 28, big), 4u);
    const auto r = records(bytes, big);
    // Ten records: header, neltype, type with cell count, reference values, descriptor,
    // coordinates, ibound, cells, faces, materials. The header holds the node, boundary face and
    // cell counts in that order.
    ASSERT_EQ(r.size(), 10u);
    EXPECT_EQ(ints(r[0], big), (std::vector<int>{4, 2, 1}));
    EXPECT_EQ(ints(r[1], big), (std::vector<int>{1}));
    EXPECT_EQ(ints(r[2], big), (std::vector<int>{2, 1}));
    EXPECT_EQ(doubles(r[3], big), (std::vector<double>{1.0, 1.0}));
    ASSERT_EQ(r[4].size(), 80u);
    // The explicit length of 5 keeps the NUL in the expected string; built from the literal alone,
    // it would end after "tiny" and never match five bytes.
    EXPECT_EQ(r[4].substr(0, 5), std::string("tiny\0", 5));
    EXPECT_EQ(doubles(r[5], big), g.xyz);
    EXPECT_EQ(ints(r[6], big), g.ibound);
    EXPECT_EQ(ints(r[7], big), g.blocks[0].nodes);
    EXPECT_EQ(ints(r[8], big), g.jbound);
    EXPECT_EQ(ints(r[9], big), g.materials);
    std::remove(path.c_str());
}

TEST_P(BinaryGridLayout, MaterialsAfterCellsAndNoFaceRecord) {
    const bool big = GetParam() == Encoding::BinaryBig;
    GridSpec g = tinyGrid();
    // With no faces the header's second count becomes 0 and the materials move up to index 8,
    // right behind the cells at index 7.
    g.jbound.clear();
    g.materials = {3};
    g.materialPlace = MaterialPlace::AfterCells;
    g.descriptorPad = ' ';
    const std::string path = tempPath(std::string("solid_") + encodingName(GetParam()));
    ASSERT_TRUE(writeGrid(path, g, GetParam()));
    const auto r = records(slurp(path), big);
    ASSERT_EQ(r.size(), 9u);  // no jbound record when there are no faces
    EXPECT_EQ(ints(r[0], big), (std::vector<int>{4, 0, 1}));
    EXPECT_EQ(r[4], "tiny" + std::string(76, ' '));
    EXPECT_EQ(ints(r[8], big), (std::vector<int>{3}));
    std::remove(path.c_str());
}

// ASCII is left out because these checks rely on record markers, which the text form does not
// have.
INSTANTIATE_TEST_SUITE_P(Encodings, BinaryGridLayout,
                         ::testing::Values(Encoding::BinaryLittle, Encoding::BinaryBig),
                         [](const auto& info) { return std::string(encodingName(info.param)); });

TEST(AsciiGridLayout, ItemsLineByLine) {
    GridSpec g = tinyGrid();
    g.materials = {5};
    g.materialPlace = MaterialPlace::AfterCells;
    const std::string path = tempPath("grid_ascii");
    ASSERT_TRUE(writeGrid(path, g, Encoding::Ascii));
    // The text form merges what binary keeps in separate records: ibound is the fourth column of a
    // node line, and the material is the fifth column of the tetrahedron's line.
    EXPECT_EQ(slurp(path),
              "4 2 1\n1\n2 1\n1 1\ntiny\n"
              "0 0 0 0\n1 0 0 0\n0 1 0 0\n0 0 1.5 -1\n"
              "1 2 3 4 5\n"
              "2000 4 1\n1000 1 1\n");
    std::remove(path.c_str());
}

TEST(AsciiSolutionLayout, RepeatsTrailerAndRoundTrip) {
    SolutionSpec s;
    // The two trailing ones form a run and print as 2*1, while the separate threes stay as they
    // are. The data line does the same with 2*7 before 0.1.
    s.header = {3, 1, 3, 1, 1};
    s.fieldRecords = {fieldRecord("P", "Pressure")};
    s.globals = {};
    s.data = {{7.0, 7.0, 0.1}};
    s.asciiRepeats = true;
    const std::string path = tempPath("sol_ascii");
    ASSERT_TRUE(writeSolution(path, s, Encoding::Ascii));
    const std::uint32_t check = trailerCheck(s, 3, Encoding::Ascii);
    // The check value is printed as a signed integer, so one of 2^31 or more appears negative. The
    // two zero lines are nvar, with no globals after it, and the single default time.
    std::string expected = "3 1 3 2*1\nP   Pressure" + std::string(21, ' ') + "\n0\n0\n2*7 0.1\n1 " +
                           std::to_string(static_cast<int>(check)) + "\n";
    EXPECT_EQ(slurp(path), expected);
    std::remove(path.c_str());
}

TEST(SolutionLayout, BinaryRecordsAndCheckValue) {
    GridSpec g = makeBoxGrid({});
    SolutionSpec s = makeSolution(g, {"PRES", "KAY"});
    // Fourteen globals together with empty times make the writer choose two time values instead of
    // one, which the record at index 5 confirms.
    s.globals = std::vector<double>(14, 2.5);
    s.times.clear();
    const std::string path = tempPath("sol_be");
    ASSERT_TRUE(writeSolution(path, s, Encoding::BinaryBig));
    const auto r = records(slurp(path), true);
    // Header, two field records, nvar, globals, times, two data arrays and the trailer. The
    // default box has 3 x 3 x 3 = 27 nodes, the entity count in the header.
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(ints(r[0], true), (std::vector<int>{27, 2, 3, 1, 1}));
    EXPECT_EQ(r[1], fieldRecord("PRES", "Pressure"));
    EXPECT_EQ(r[2].substr(0, 11), "KAY nutilde");
    EXPECT_EQ(ints(r[3], true), (std::vector<int>{14}));
    EXPECT_EQ(doubles(r[4], true).size(), 14u);
    EXPECT_EQ(doubles(r[5], true), (std::vector<double>{0.0, 0.0}));  // nvar 14: two times
    EXPECT_EQ(doubles(r[6], true), s.data[0]);
    EXPECT_DOUBLE_EQ(doubles(r[7], true)[5], solutionValue(g, 1, 5));
    const auto trailer = ints(r[8], true);
    ASSERT_EQ(trailer.size(), 2u);
    EXPECT_EQ(trailer[0], 1);
    // Independent sum of the data words, mixed with format + node count + addend.
    std::uint32_t sum = 0;
    // Each double adds its two 32-bit halves, and the unsigned sum wraps modulo 2^32. Order does
    // not affect the sum, so the big-endian file must agree with trailerCheck called with its
    // little-endian default.
    for (const std::string& rec : {r[6], r[7]})
        for (int w : ints(rec, true)) sum += static_cast<std::uint32_t>(w);
    EXPECT_EQ(static_cast<std::uint32_t>(trailer[1]), sum ^ (1u + 27u + checkAddend()));
    EXPECT_EQ(static_cast<std::uint32_t>(trailer[1]), trailerCheck(s, 27));
    std::remove(path.c_str());
}

// --- box grids ---

struct V {
    double x, y, z;
};
// Ids are 1-based, so id 1 reads xyz[0] to xyz[2]. An id of 0 would index before the start of the
// array.
V node(const GridSpec& g, int id) { return {g.xyz[3 * (id - 1)], g.xyz[3 * (id - 1) + 1], g.xyz[3 * (id - 1) + 2]}; }
// Signed volume, u · (v × w) / 6. The corner tetrahedron with unit edges along x, y and z gives
// 1/6; swapping two of its vertices gives -1/6.
double tetVolume(V a, V b, V c, V d) {
    const V u{b.x - a.x, b.y - a.y, b.z - a.z}, v{c.x - a.x, c.y - a.y, c.z - a.z},
        w{d.x - a.x, d.y - a.y, d.z - a.z};
    return (u.x * (v.y * w.z - v.z * w.y) - u.y * (v.x * w.z - v.z * w.x) + u.z * (v.x * w.y - v.y * w.x)) / 6.0;
}

// Faces of each kind with outward order, as the grid file numbers them.
const std::map<int, std::vector<std::vector<int>>>& faceTable() {
    // Keyed by element type code. Entries are 0-based positions in the cell's node list, and row q
    // is local face q + 1. Tetrahedron face 4 is {0, 2, 1}, the side opposite the last node.
    // Reordering rows or nodes breaks both the jbound lookup and the outward normals.
    static const std::map<int, std::vector<std::vector<int>>> t = {
        {2, {{1, 2, 3}, {0, 3, 2}, {0, 1, 3}, {0, 2, 1}}},
        {1, {{0, 3, 2, 1}, {0, 4, 7, 3}, {3, 7, 6, 2}, {1, 2, 6, 5}, {0, 1, 5, 4}, {4, 5, 6, 7}}},
        {3, {{1, 2, 5, 4}, {2, 0, 3, 5}, {0, 1, 4, 3}, {0, 2, 1}, {3, 4, 5}}},
        {5, {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}}}};
    return t;
}

// Volume from the outward faces: a tetrahedron from the cell centre to each
// face triangle (quads split through their centre).
double cellVolume(const GridSpec& g, int type, const int* n) {
    // The outward face order makes the pieces of a well-oriented convex cell positive, so an
    // inverted cell shows up as a negative volume. A unit cube has 6 faces with 4 triangles each,
    // giving 24 pieces of 1/24.
    const int count = nodesPerCell(type);
    V c{0, 0, 0};
    for (int i = 0; i < count; ++i) {
        V p = node(g, n[i]);
        c = {c.x + p.x / count, c.y + p.y / count, c.z + p.z / count};
    }
    double vol = 0;
    for (const auto& f : faceTable().at(type)) {
        V fc{0, 0, 0};
        for (int i : f) {
            V p = node(g, n[i]);
            fc = {fc.x + p.x / f.size(), fc.y + p.y / f.size(), fc.z + p.z / f.size()};
        }
        // The modulo closes the loop, pairing the last node of the face with the first.
        for (std::size_t i = 0; i < f.size(); ++i)
            vol += tetVolume(c, fc, node(g, n[f[i]]), node(g, n[f[(i + 1) % f.size()]]));
    }
    return vol;
}

struct BoxCase {
    const char* name;
    BoxOptions options;
    // Compared with the number of blocks, so a box must put all cells of one type into a single
    // block.
    int kinds;  // number of distinct element types
};

void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoxGrid : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoxGrid, ConformingPositiveAndBoundaryComplete) {
    const BoxOptions& o = GetParam().options;
    const GridSpec g = makeBoxGrid(o);
    ASSERT_EQ(static_cast<int>(g.blocks.size()), GetParam().kinds);
    // Each face is shared by two cells, or lies on the box boundary and is
    // listed once in jbound with the id of its side.
    std::map<std::vector<int>, int> faces;
    // Node order is kept here because the normals need it. The other map uses sorted ids, since
    // two neighbouring cells list their common face in opposite directions and must reach the same
    // entry.
    std::map<std::pair<int, int>, std::vector<int>> faceOf;  // (cell, local face) -> nodes
    double volume = 0;
    int cell = 0;
    for (const CellBlock& b : g.blocks) {
        const int n = nodesPerCell(b.type);
        for (std::size_t c = 0; c < b.nodes.size(); c += n) {
            // Cell numbers start at 1 and run on across blocks, matching the cell numbers in
            // jbound.
            ++cell;
            const double v = cellVolume(g, b.type, &b.nodes[c]);
            EXPECT_GT(v, 1e-9) << "cell " << cell;
            volume += v;
            const auto& rows = faceTable().at(b.type);
            for (std::size_t q = 0; q < rows.size(); ++q) {
                std::vector<int> key;
                for (int i : rows[q]) key.push_back(b.nodes[c + i]);
                faceOf[{cell, static_cast<int>(q) + 1}] = key;
                std::sort(key.begin(), key.end());
                ++faces[key];
            }
        }
    }
    EXPECT_EQ(cell, g.cellCount());
    EXPECT_NEAR(volume, o.nx * o.ny * o.nz, 1e-9);
    std::map<std::vector<int>, int> boundary;
    double area = 0;
    for (std::size_t i = 0; i < g.jbound.size(); i += 3) {
        std::vector<int> key = faceOf.at({g.jbound[i + 2], g.jbound[i + 1]});
        const V a = node(g, key[0]), b = node(g, key[1]), c = node(g, key[2]);
        // The position in ids encodes the side: side / 2 is the axis and an odd side is the
        // maximum. Id 2001 is at index 3, so its plane is y = ny and its normal must point to +y.
        // An unknown id gives 6 and must stop here, before it indexes past the normal's three
        // components.
        const int side = static_cast<int>(std::find(o.ids, o.ids + 6, g.jbound[i]) - o.ids);
        ASSERT_LT(side, 6);
        const double plane = side % 2 ? (side < 2 ? o.nx : side < 4 ? o.ny : o.nz) : 0.0;
        for (int id : key) {
            const V p = node(g, id);
            EXPECT_EQ(side < 2 ? p.x : side < 4 ? p.y : p.z, plane);
        }
        // Outward order: the face normal points away from the box.
        const V u{b.x - a.x, b.y - a.y, b.z - a.z}, w{c.x - a.x, c.y - a.y, c.z - a.z};
        const double normal[3] = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        EXPECT_GT(normal[side / 2] * (side % 2 ? 1 : -1), 0);
        // Boundary quads are unit squares and boundary triangles are halves of them.
        area += key.size() == 4 ? 1.0 : 0.5;
        std::sort(key.begin(), key.end());
        EXPECT_EQ(faces[key], 1);
        ++boundary[key];
    }
    for (const auto& [key, count] : faces) {
        if (count == 1) EXPECT_EQ(boundary.count(key), 1u);
        else EXPECT_EQ(count, 2);
    }
    // The presence check above cannot see a face listed twice, but the total area would then be
    // too large. The 2 x 3 x 2 box must give 2 * (6 + 6 + 4) = 32.
    EXPECT_NEAR(area, 2.0 * (o.nx * o.ny + o.ny * o.nz + o.nx * o.nz), 1e-9);
}

TEST(BoxGridPeriodic, ZmaxNodesPointAtTheirZminTwins) {
    BoxOptions o;
    o.nx = 3;
    o.mixed = true;
    o.periodicZ = true;
    const GridSpec g = makeBoxGrid(o);
    ASSERT_EQ(static_cast<int>(g.ibound.size()), g.nodeCount());
    int pairs = 0;
    for (int i = 0; i < g.nodeCount(); ++i) {
        // Zero means no partner, and negating it would give node id 0, which is not valid.
        if (g.ibound[i] == 0) continue;
        ++pairs;
        const V p = node(g, i + 1), q = node(g, -g.ibound[i]);
        EXPECT_EQ(p.z, o.nz);
        EXPECT_EQ(q.z, 0);
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
    }
    // Catches zmax nodes left without a partner: 3 x 2 columns have 4 * 3 = 12 nodes on that side.
    EXPECT_EQ(pairs, (o.nx + 1) * (o.ny + 1));
}

BoxOptions box(int nx, int ny, int nz, bool mixed, bool tetra) {
    BoxOptions o;
    o.nx = nx;
    o.ny = ny;
    o.nz = nz;
    o.mixed = mixed;
    o.tetra = tetra;
    return o;
}

// The 2 x 2 mixed box has columns 0 to 3, which take splits 0, 1, 2, 0, just enough for all four
// element types. Unequal side lengths in the other boxes expose swapped axes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BoxGrid,
    ::testing::Values(BoxCase{"hexa", box(2, 3, 2, false, false), 1},
                      BoxCase{"mixed", box(2, 2, 2, true, false), 4},
                      BoxCase{"mixedWide", box(5, 3, 2, true, false), 4},
                      BoxCase{"tetra", box(3, 2, 2, false, true), 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

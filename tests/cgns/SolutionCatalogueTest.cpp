// Solution catalogue of the CGNS reader on files written here with the CGNS library:
// vertex and cell-centre solutions, several solutions, the three-base layout with a
// solid-data base whose values reach the grid through the nearest node, and
// files whose arrays do not fit what they describe.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CgnsTestSupport.h"
#include "StructuredBlockFiles.h"

namespace {

using cgns_test::tempBase;

// The values carry no location or size of their own. Their number has to match the location of the
// Solution that holds the field, because the library call that writes them takes only a pointer.
struct Field {
    std::string name;
    std::vector<double> values;
};

struct Solution {
    std::string name;
    // Decides how many values each field must supply: for kGrid, 36 at Vertex and 12 at
    // CellCenter.
    CGNS_ENUMT(GridLocation_t) location;
    std::vector<Field> fields;
};

// A lattice of nx x ny x nz unit hexahedra; node i + (nx+1)(j + (ny+1)k) sits at (i, j, k).
struct Lattice {
    int nx, ny, nz;
    int nodeCount() const { return (nx + 1) * (ny + 1) * (nz + 1); }
    int cellCount() const { return nx * ny * nz; }
    // Zero-based, with i running fastest. In kGrid, node(1, 0, 1) is 1 + 4 * (0 + 3 * 1) = 13. The
    // tests compute expected positions with this formula, so latticeZone has to push its
    // coordinates in the same order.
    int node(int i, int j, int k) const { return i + (nx + 1) * (j + (ny + 1) * k); }
};

// Each entry is computed from its index rather than by adding the step repeatedly, so rounding
// does not build up. The tests compare what they read back with ==, and a step of 0 gives a
// constant field.
std::vector<double> ramp(int count, double start, double step) {
    std::vector<double> v(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) v[static_cast<std::size_t>(i)] = start + step * i;
    return v;
}

// Writes a file through the CGNS library and checks every call.
class FileWriter {
public:
    // The file type is a setting of the whole library, so it is set before each open; otherwise an
    // HDF5 file written earlier would decide the format of the next one. EXPECT is used because
    // the ASSERT macros return from the function and cannot stand in a constructor, nor in the
    // methods below that return an index.
    explicit FileWriter(const std::string& path, int storage = CG_FILE_ADF) {
        EXPECT_EQ(cg_set_file_type(storage), 0);
        EXPECT_EQ(cg_open(path.c_str(), CG_MODE_WRITE, &fn_), 0) << cg_get_error();
    }
    // Closing in the destructor lets a test end the writer's scope and then hand the finished file
    // to the reader. The inner braces in the tests are there for this: the file has to be closed
    // before readFile opens it.
    ~FileWriter() { close(); }
    void close() {
        if (fn_) {
            EXPECT_EQ(cg_close(fn_), 0) << cg_get_error();
        }
        // Clearing the handle makes a second close do nothing, so an explicit close followed by
        // the destructor closes the file once.
        fn_ = 0;
    }
    int fn() const { return fn_; }

    int base(const char* name) {
        int b = 0;
        EXPECT_EQ(cg_base_write(fn_, name, 3, 3, &b), 0) << cg_get_error();
        return b;
    }
    // An unstructured zone of hexahedra over the lattice.
    int latticeZone(int b, const char* name, const Lattice& g) {
        // For an unstructured zone the library expects the vertex count, the cell count and the
        // number of sorted boundary vertices, here none. kGrid gives {36, 12, 0}.
        cgsize_t size[3] = {g.nodeCount(), g.cellCount(), 0};
        int z = 0, index = 0;
        EXPECT_EQ(cg_zone_write(fn_, b, name, size, CGNS_ENUMV(Unstructured), &z), 0) << cg_get_error();
        std::vector<double> xyz[3];
        // The loops run i innermost so that the position in each axis array equals
        // Lattice::node(i, j, k). The connectivity below relies on that.
        for (int k = 0; k <= g.nz; ++k)
            for (int j = 0; j <= g.ny; ++j)
                for (int i = 0; i <= g.nx; ++i) {
                    xyz[0].push_back(i);
                    xyz[1].push_back(j);
                    xyz[2].push_back(k);
                }
        coordinates(b, z, xyz);
        // Each hexahedron lists its lower face going round, then the upper face in the same order,
        // as HEXA_8 requires. CGNS numbers nodes from 1, hence the + 1 on each corner. The first
        // cell of kGrid has nodes 0, 1, 5, 4, 12, 13, 17, 16 and is stored as 1, 2, 6, 5, 13, 14,
        // 18, 17. Cells follow with i fastest, which is also the order of cell-centre values.
        std::vector<cgsize_t> hexa;
        for (int k = 0; k < g.nz; ++k)
            for (int j = 0; j < g.ny; ++j)
                for (int i = 0; i < g.nx; ++i)
                    for (int c : {g.node(i, j, k), g.node(i + 1, j, k), g.node(i + 1, j + 1, k), g.node(i, j + 1, k),
                                  g.node(i, j, k + 1), g.node(i + 1, j, k + 1), g.node(i + 1, j + 1, k + 1),
                                  g.node(i, j + 1, k + 1)})
                        hexa.push_back(c + 1);
        EXPECT_EQ(cg_section_write(fn_, b, z, "Hexa", CGNS_ENUMV(HEXA_8), 1, g.cellCount(), 0, hexa.data(), &index), 0)
            << cg_get_error();
        return z;
    }
    // A zone holding only vertices, as a solid-data base stores them.
    int pointZone(int b, const char* name, const std::vector<double> xyz[3]) {
        // The vertex count comes from the x array alone, so y and z must be at least as long. The
        // zone declares one cell, but no element section is written for it.
        cgsize_t size[3] = {static_cast<cgsize_t>(xyz[0].size()), 1, 0};
        int z = 0;
        EXPECT_EQ(cg_zone_write(fn_, b, name, size, CGNS_ENUMV(Unstructured), &z), 0) << cg_get_error();
        coordinates(b, z, xyz);
        return z;
    }
    // The lengths are not passed to the library, which takes them from the zone's size. Each array
    // must therefore hold at least as many values as the zone has vertices.
    void coordinates(int b, int z, const std::vector<double> xyz[3]) {
        const char* axes[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
        for (int a = 0; a < 3; ++a) {
            int index = 0;
            EXPECT_EQ(cg_coord_write(fn_, b, z, CGNS_ENUMV(RealDouble), axes[a], xyz[a].data(), &index), 0)
                << cg_get_error();
        }
    }
    // Returns the solution's index within the zone. The library works out each field's length from
    // the zone size and the location, so a vector that is too short would be read past its end;
    // arrays with a wrong length go through rawArray instead.
    int solution(int b, int z, const Solution& s) {
        int sol = 0;
        EXPECT_EQ(cg_sol_write(fn_, b, z, s.name.c_str(), s.location, &sol), 0) << cg_get_error();
        for (const Field& f : s.fields) {
            int index = 0;
            EXPECT_EQ(cg_field_write(fn_, b, z, sol, CGNS_ENUMV(RealDouble), f.name.c_str(), f.values.data(), &index), 0)
                << cg_get_error();
        }
        return sol;
    }
    // A data array of any length under a node, bypassing the library's size rules.
    void rawArray(const char* name, const std::vector<double>& values) {
        const cgsize_t n = static_cast<cgsize_t>(values.size());
        EXPECT_EQ(cg_array_write(name, CGNS_ENUMV(RealDouble), 1, &n, values.data()), 0) << cg_get_error();
    }

private:
    int fn_ = 0;
};

// Values handed out by fieldValues, freed at scope end.
struct Values {
    double* data = nullptr;
    // The array belongs to the caller once fieldValues has returned it, and it is released with
    // delete[]. After a refused read the pointer is still null and the delete does nothing.
    ~Values() { delete[] data; }
    // The array does not know its length, so n must not exceed what the reader allocated. A null
    // pointer gives an empty vector, so a comparison then fails as a test result and nothing is
    // dereferenced.
    std::vector<double> copy(int n) const { return data ? std::vector<double>(data, data + n) : std::vector<double>(); }
};

class SolutionCatalogue : public ::testing::Test {
protected:
    // Runs even when an ASSERT has left the test early. The reader is closed before the files are
    // deleted so that none is removed while still open. The result of remove is ignored, so a path
    // that was never written causes no failure.
    void TearDown() override {
        reader.close();
        for (const std::string& p : paths) std::remove(p.c_str());
    }
    // Registers the name for deletion before the file exists, so a file left half written by a
    // failing test is removed too.
    std::string path(const std::string& tag) {
        paths.push_back(tempBase(tag) + ".cgns");
        return paths.back();
    }
    CGNSReader reader;
    std::vector<std::string> paths;
};

// Gives 4 x 3 x 3 = 36 nodes and 3 x 2 x 2 = 12 cells. The different counts make a mix-up of
// vertex and cell data show, and the longer x side does the same for swapped axes.
const Lattice kGrid{3, 2, 2};

TEST_F(SolutionCatalogue, VertexFieldsListedNamedAndRead) {
    const std::string file = path("vertex");
    const std::vector<double> pressure = ramp(kGrid.nodeCount(), 100.0, 1.0);
    const std::vector<double> density = ramp(kGrid.nodeCount(), 1.0, 0.5);
    {
        FileWriter w(file);
        const int b = w.base("Base");
        const int z = w.latticeZone(b, "Zone", kGrid);
        w.solution(b, z, {"FlowSolution", CGNS_ENUMV(Vertex), {{"Pressure", pressure}, {"Density", density}}});
    }
    ASSERT_EQ(reader.readFile(file, false), 0) << reader.errorText();
    ASSERT_EQ(reader.fieldCount(), 2);
    EXPECT_EQ(reader.solutionNames, std::vector<std::string>{"FlowSolution"});

    std::string key = "untouched", descriptor = "untouched";
    EXPECT_EQ(reader.fieldName(1, key, descriptor), 0);
    EXPECT_EQ(key, "Density");
    EXPECT_EQ(descriptor, "Density");

    // Index 2 is one past the last of the two entries. The odd starting values prove that a
    // refused call leaves both outputs alone, before the same variables are used for a call that
    // succeeds.
    int location = -7;
    char name[33];
    std::memset(name, 'x', sizeof name);
    EXPECT_EQ(reader.nodalFieldName(2, &location, name), 1);
    EXPECT_EQ(location, -7);
    EXPECT_EQ(name[0], 'x');
    EXPECT_EQ(reader.nodalFieldName(0, &location, name), 0);
    EXPECT_EQ(location, CGNS_ENUMV(Vertex));
    EXPECT_STREQ(name, "Pressure");
    // "Pressure" fills positions 0 to 7, and everything after it must be zero, not only the
    // terminator. The buffer was filled with 'x' above, so any byte the reader leaves unwritten is
    // caught. Its 33 bytes hold a CGNS name of 32 characters and the terminator.
    for (int i = 8; i < 33; ++i) EXPECT_EQ(name[i], '\0') << i;

    Values p, d;
    ASSERT_EQ(reader.fieldValues(0, &p.data), 0);
    ASSERT_EQ(reader.fieldValues(1, &d.data), 0);
    EXPECT_EQ(p.copy(kGrid.nodeCount()), pressure);
    EXPECT_EQ(d.copy(kGrid.nodeCount()), density);

    // The catalogue is built afresh on every call.
    EXPECT_EQ(reader.fieldCount(), 2);
    EXPECT_EQ(reader.solutionNames.size(), 1u);
}

// A cell-centred entry counts in the catalogue and its values can be read, yet both name queries
// answer 1 and leave their outputs as they were. The 12 values come back in the order of the
// hexahedra in the section.
TEST_F(SolutionCatalogue, CellCentreFieldReadPerVolumeCellButNotNodal) {
    const std::string file = path("cell");
    const std::vector<double> temperature = ramp(kGrid.cellCount(), 300.0, 2.5);
    {
        FileWriter w(file);
        const int b = w.base("Base");
        const int z = w.latticeZone(b, "Zone", kGrid);
        w.solution(b, z, {"CellData", CGNS_ENUMV(CellCenter), {{"Temperature", temperature}}});
    }
    ASSERT_EQ(reader.readFile(file, false), 0) << reader.errorText();
    ASSERT_EQ(reader.fieldCount(), 1);
    std::string key = "k", descriptor = "d";
    EXPECT_EQ(reader.fieldName(0, key, descriptor), 1);
    EXPECT_EQ(key, "k");
    int location = -1;
    char name[33] = "n";
    EXPECT_EQ(reader.nodalFieldName(0, &location, name), 1);
    EXPECT_EQ(location, -1);
    Values t;
    ASSERT_EQ(reader.fieldValues(0, &t.data), 0) << reader.errorText();
    EXPECT_EQ(t.copy(kGrid.cellCount()), temperature);
}

// Values at a location that has no place on the reader's grid are refused, not
// reported as read.
TEST_F(SolutionCatalogue, FaceCentreFieldIsListedButItsValuesRefused) {
    const std::string file = path("face");
    structured_test::BlockFile blocks;
    blocks.blocks.push_back(structured_test::boxBlock("Box", 3, 0));
    // The block file is written and closed first, then opened again in modify mode to add the
    // solution to zone 1 of base 1.
    ASSERT_EQ(structured_test::writeBlockFile(file, blocks), "");
    {
        int fn = 0, sol = 0, index = 0;
        ASSERT_EQ(cg_open(file.c_str(), CG_MODE_MODIFY, &fn), 0);
        ASSERT_EQ(cg_sol_write(fn, 1, 1, "Faces", CGNS_ENUMV(IFaceCenter), &sol), 0) << cg_get_error();
        const std::vector<double> flux = ramp(3 * 2 * 2, 0, 1);  // i faces: 3 x 2 x 2
        ASSERT_EQ(cg_field_write(fn, 1, 1, sol, CGNS_ENUMV(RealDouble), "Flux", flux.data(), &index), 0)
            << cg_get_error();
        ASSERT_EQ(cg_close(fn), 0);
    }
    testing::internal::CaptureStdout();
    // The status is stored instead of asserted on the spot, so that the capture has ended before
    // an ASSERT can leave the test. GoogleTest allows one stdout capture at a time, and one left
    // running would break the next test that starts its own.
    const int status = reader.readFile(file, false);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << reader.errorText();
    ASSERT_EQ(reader.fieldCount(), 1);
    std::string key = "k", descriptor;
    EXPECT_EQ(reader.fieldName(0, key, descriptor), 1);
    Values v;
    // The refusal has to show in three ways: a failure status, a pointer that is still null, and
    // an error text naming the field.
    EXPECT_EQ(reader.fieldValues(0, &v.data), 1);
    EXPECT_EQ(v.data, nullptr);
    EXPECT_NE(reader.errorText().find("Flux"), std::string::npos) << reader.errorText();
}

TEST_F(SolutionCatalogue, SeveralSolutionsKeepEveryEntryInOrder) {
    const std::string file = path("several");
    const int n = kGrid.nodeCount();
    const std::vector<double> first = ramp(n, 1.0, 1.0), second = ramp(n, -5.0, -0.25), density = ramp(n, 9.0, 0.0);
    {
        FileWriter w(file);
        const int b = w.base("Base");
        const int z = w.latticeZone(b, "Zone", kGrid);
        w.solution(b, z, {"Start", CGNS_ENUMV(Vertex), {{"Pressure", first}, {"Density", density}}});
        w.solution(b, z, {"End", CGNS_ENUMV(Vertex), {{"Pressure", second}}});
        w.solution(b, z, {"Cells", CGNS_ENUMV(CellCenter), {{"Pressure", ramp(kGrid.cellCount(), 0.0, 1.0)}}});
    }
    ASSERT_EQ(reader.readFile(file, false), 0) << reader.errorText();
    EXPECT_EQ(reader.fieldCount(), 4);  // the repeated name counts each time
    EXPECT_EQ(reader.solutionNames, (std::vector<std::string>{"Start", "End", "Cells"}));
    // The entries run solution by solution: 0 and 1 from "Start", 2 from "End", 3 from "Cells".
    // Entries 0 and 2 share the name "Pressure", so only the index tells them apart; reading both
    // below shows that the second is not answered with the first one's values.
    const char* expected[] = {"Pressure", "Density", "Pressure"};
    for (int i = 0; i < 3; ++i) {
        std::string key, descriptor;
        EXPECT_EQ(reader.fieldName(i, key, descriptor), 0);
        EXPECT_EQ(key, expected[i]);
    }
    std::string key, descriptor;
    EXPECT_EQ(reader.fieldName(3, key, descriptor), 1);  // cell centred
    Values a, b;
    ASSERT_EQ(reader.fieldValues(0, &a.data), 0);
    ASSERT_EQ(reader.fieldValues(2, &b.data), 0);
    EXPECT_EQ(a.copy(n), first);
    EXPECT_EQ(b.copy(n), second);
}

// Bases "fluid_solution", "kelvaro" (the grid) and "kelvaro_solid_data" (vertices only).
class ThreeBaseFile {
public:
    // The solid base is left empty, and the writer stays open as a member so that the caller can
    // add zones to it. The file is complete only when this object is destroyed. The grid's
    // "Pressure" is always written, so it takes catalogue entry 0 and added content starts at
    // entry 1.
    explicit ThreeBaseFile(const std::string& file, int storage = CG_FILE_ADF) : w(file, storage) {
        w.base("fluid_solution");
        grid = w.base("kelvaro");
        const int z = w.latticeZone(grid, "Fluid", kGrid);
        gridPressure = ramp(kGrid.nodeCount(), 10.0, 1.0);
        w.solution(grid, z, {"Flow", CGNS_ENUMV(Vertex), {{"Pressure", gridPressure}}});
        solid = w.base("kelvaro_solid_data");
    }
    FileWriter w;
    int grid = 0, solid = 0;
    std::vector<double> gridPressure;
};

// Writes three solid zones, reads the file back and compares the "Temperature" that reaches each
// grid node. It returns void because the ASSERT macros need that; a failed ASSERT ends this call
// only, and the caller goes on to the next storage format.
void expectSolidFieldsOnNearestNodes(const std::string& file, int storage) {
    {
        ThreeBaseFile f(file, storage);
        // Zone 1: one vertex exactly on grid node 7, one just off node 3, one beyond any reach.
        const double off = 0.01;
        // Turns node 7 into its position with the strides 4 and 12: 7 % 4 = 3, (7 / 4) % 3 = 1 and
        // 7 / 12 = 0, so (3, 1, 0). Node 3 sits at (3, 0, 0), and the second vertex is moved from
        // it by 0.01 along each axis. The third, at x = 1e10, must leave its 999 nowhere on the
        // grid.
        const double n7[3] = {7 % 4, (7 / 4) % 3, 7 / 12}, n3[3] = {3, 0, 0};
        std::vector<double> a[3] = {{n7[0], n3[0] + off, 1e10}, {n7[1], n3[1] - off, 0}, {n7[2], n3[2] + off, 0}};
        const int z1 = f.w.pointZone(f.solid, "SolidA", a);
        f.w.solution(f.solid, z1, {"Heat", CGNS_ENUMV(Vertex),
                                   {{"Pressure", {-1, -2, -3}}, {"Temperature", {700, 300, 999}}}});
        // Zone 2: a later vertex on node 3 overwrites zone 1's value; another lands on the last node.
        std::vector<double> b[3] = {{3, 3}, {0, 2}, {0, 2}};
        const int z2 = f.w.pointZone(f.solid, "SolidB", b);
        f.w.solution(f.solid, z2, {"Heat", CGNS_ENUMV(Vertex), {{"Pressure", {0, 0}}, {"Temperature", {310, 55}}}});
        // Zone 3: a structured 2x2x2 block counts all eight vertices; it covers the cube at the origin.
        cgsize_t size[9] = {2, 2, 2, 1, 1, 1, 0, 0, 0};
        int z3 = 0;
        ASSERT_EQ(cg_zone_write(f.w.fn(), f.solid, "SolidC", size, CGNS_ENUMV(Structured), &z3), 0);
        std::vector<double> c[3] = {{0, 1, 0, 1, 0, 1, 0, 1}, {0, 0, 1, 1, 0, 0, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}};
        f.w.coordinates(f.solid, z3, c);
        f.w.solution(f.solid, z3, {"Heat", CGNS_ENUMV(Vertex),
                                   {{"Pressure", ramp(8, 0, 0)}, {"Temperature", ramp(8, 1, 1)}}});
    }
    CGNSReader r;
    testing::internal::CaptureStdout();
    ASSERT_EQ(r.readFile(file, false), 0) << r.errorText();
    EXPECT_EQ(r.solidBaseName, "kelvaro_solid_data");
    ASSERT_EQ(r.fieldCount(), 2);  // the solid "Pressure" is the grid's already
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(r.solutionNames, (std::vector<std::string>{"Flow", "Heat"}));
    std::string key, descriptor;
    EXPECT_EQ(r.fieldName(1, key, descriptor), 0);
    EXPECT_EQ(key, "Temperature");

    // Nodes that no solid vertex reaches are expected to hold 0, so comparing the whole vector
    // also catches values that land in the wrong place.
    std::vector<double> expected(static_cast<std::size_t>(kGrid.nodeCount()), 0.0);
    expected[7] = 700;
    expected[3] = 310;
    expected[static_cast<std::size_t>(kGrid.nodeCount() - 1)] = 55;
    // Same order as the vertices of zone 3, i fastest. On the grid these are nodes 0, 1, 4, 5, 12,
    // 13, 16 and 17, which receive the values 1 to 8.
    const int cube[8] = {kGrid.node(0, 0, 0), kGrid.node(1, 0, 0), kGrid.node(0, 1, 0), kGrid.node(1, 1, 0),
                         kGrid.node(0, 0, 1), kGrid.node(1, 0, 1), kGrid.node(0, 1, 1), kGrid.node(1, 1, 1)};
    for (int v = 0; v < 8; ++v) expected[static_cast<std::size_t>(cube[v])] = v + 1;
    for (int pass = 0; pass < 2; ++pass) {  // the second call reuses the tree
        Values t;
        ASSERT_EQ(r.fieldValues(1, &t.data), 0) << r.errorText();
        EXPECT_EQ(t.copy(kGrid.nodeCount()), expected) << "pass " << pass;
    }
    Values p;
    ASSERT_EQ(r.fieldValues(0, &p.data), 0);
    ASSERT_NE(p.data, nullptr);
    // The solid zones carry a "Pressure" as well, with -1, -2, -3 and zeros. The grid's own ramp
    // has to come back without any of them.
    EXPECT_EQ(p.copy(kGrid.nodeCount()), ramp(kGrid.nodeCount(), 10.0, 1.0));
    r.close();
}

TEST_F(SolutionCatalogue, SolidBaseFieldsReachTheNearestGridNode) {
    for (int storage : {CG_FILE_ADF, CG_FILE_HDF5}) {
        SCOPED_TRACE(storage == CG_FILE_ADF ? "ADF" : "HDF5");
        expectSolidFieldsOnNearestNodes(path(storage == CG_FILE_ADF ? "threebase_adf" : "threebase_hdf"), storage);
    }
}

TEST_F(SolutionCatalogue, AnyIndexAndAClosedReaderAnswerSafely) {
    const std::string file = path("closed");
    {
        FileWriter w(file);
        const int b = w.base("Base");
        const int z = w.latticeZone(b, "Zone", kGrid);
        w.solution(b, z, {"FlowSolution", CGNS_ENUMV(Vertex), {{"Pressure", ramp(kGrid.nodeCount(), 0, 1)}}});
    }
    ASSERT_EQ(reader.readFile(file, false), 0) << reader.errorText();
    ASSERT_EQ(reader.fieldCount(), 1);
    // The catalogue has one entry, so 1 is the first index past the end. The two extreme values
    // check that the range test itself does not overflow.
    for (int index : {-1, 1, INT_MAX, INT_MIN}) {
        std::string key = "k", descriptor = "d";
        int location = -3;
        char name[33] = "n";
        // An address that is not null and is never dereferenced. It shows that a refused
        // fieldValues leaves the caller's pointer as it was and does not reset it.
        double* sentinel = reinterpret_cast<double*>(&location);
        double* values = sentinel;
        EXPECT_EQ(reader.fieldName(index, key, descriptor), 1) << index;
        EXPECT_EQ(reader.nodalFieldName(index, &location, name), 1) << index;
        EXPECT_EQ(reader.fieldValues(index, &values), 1) << index;
        EXPECT_EQ(key, "k");
        EXPECT_EQ(location, -3);
        EXPECT_STREQ(name, "n");
        EXPECT_EQ(values, sentinel);
    }
    // TearDown closes this reader again, so closing twice has to work. After the close the
    // catalogue is empty, and index 0, valid until now, is refused by each query.
    EXPECT_EQ(reader.close(), 0);
    Values v;
    EXPECT_NE(reader.fieldValues(0, &v.data), 0);
    EXPECT_EQ(v.data, nullptr);
    EXPECT_EQ(reader.fieldCount(), 0);
    std::string key = "k", descriptor;
    EXPECT_EQ(reader.fieldName(0, key, descriptor), 1);
    EXPECT_EQ(key, "k");
}

// All zones read (dialect "TREMALD"): each zone's values land after the zones before
// it. A middle zone lacking the field gives zeros there and a failure status, even
// though the last zone reads fine.
TEST_F(SolutionCatalogue, EveryZoneReadAndAMissingFieldInAnyZoneFails) {
    const std::string file = path("zones");
    // Eight nodes per zone, and all three zones cover the same unit cube. The reader must still
    // report 24 nodes, so zones that merely coincide in space are not merged.
    const Lattice g{1, 1, 1};
    const int n = g.nodeCount();
    {
        FileWriter w(file);
        const int b = w.base("Base");
        for (const char* zone : {"A", "B", "C"}) {
            const int z = w.latticeZone(b, zone, g);
            // Makes the zones tell themselves apart: "Pressure" starts at 100 and 300 in zones 1
            // and 3, "Density" at -100, -200 and -300. Only zone 2 stores its first field as
            // "Other", and that name must not add a third entry to the catalogue.
            const double start = 100.0 * z;
            w.solution(b, z, {"Flow", CGNS_ENUMV(Vertex),
                              {{z == 2 ? "Other" : "Pressure", ramp(n, start, 1)}, {"Density", ramp(n, -start, 1)}}});
        }
    }
    // The dialect is chosen before readFile, since the number of nodes loaded already depends on
    // it.
    ASSERT_TRUE(reader.setFormatName("TREMALD"));
    ASSERT_EQ(reader.readFile(file, false), 0) << reader.errorText();
    ASSERT_EQ(reader.nodeCount(), 3 * n);
    ASSERT_EQ(reader.fieldCount(), 2);

    std::vector<double> density;
    for (int z = 1; z <= 3; ++z) {
        const std::vector<double> part = ramp(n, -100.0 * z, 1);
        density.insert(density.end(), part.begin(), part.end());
    }
    Values d;
    ASSERT_EQ(reader.fieldValues(1, &d.data), 0) << reader.errorText();
    EXPECT_EQ(d.copy(3 * n), density);

    std::vector<double> pressure = ramp(n, 100, 1), zeros(static_cast<std::size_t>(n), 0.0), last = ramp(n, 300, 1);
    pressure.insert(pressure.end(), zeros.begin(), zeros.end());
    pressure.insert(pressure.end(), last.begin(), last.end());
    Values p;
    // The status reports a failure, yet the array is delivered, unlike the refused reads elsewhere
    // that leave the pointer null. It holds 100 to 107, then eight zeros, then 300 to 307.
    EXPECT_NE(reader.fieldValues(0, &p.data), 0);
    EXPECT_EQ(p.copy(3 * n), pressure);
    EXPECT_NE(reader.errorText().find("Pressure of zone 2"), std::string::npos) << reader.errorText();
}

// Structured blocks whose shared face is merged: each node gets its value through the
// node renumbering, the last zone's value where two zones meet.
TEST_F(SolutionCatalogue, MergedBlockNodesTakeTheLastZonesValue) {
    using structured_test::BlockFile;
    const std::pair<const char*, BlockFile> layouts[] = {{"aligned", structured_test::twoBlocks(3)},
                                                         {"turned", structured_test::twoBlocksTurned(3)}};
    // Packs position and zone into one number, so a value that ends up on the wrong node or comes
    // from the wrong zone is visible at once. The point (2, 1, 0) gives 1012 from zone 1 and 2012
    // from zone 2.
    auto value = [](double x, double y, double z, int zone) { return x + 10 * y + 100 * z + 1000 * zone; };
    for (const auto& [label, blocks] : layouts) {
        SCOPED_TRACE(label);
        const std::string file = path(label);
        ASSERT_EQ(structured_test::writeBlockFile(file, blocks), "");
        {
            int fn = 0;
            ASSERT_EQ(cg_open(file.c_str(), CG_MODE_MODIFY, &fn), 0);
            for (int z = 1; z <= 2; ++z) {
                // Zones count from 1 in the file and blocks from 0 in the vector. The values are
                // computed in the block's own node order, which is the order the field is stored
                // in.
                const structured_test::Block& b = blocks.blocks[static_cast<std::size_t>(z - 1)];
                std::vector<double> v;
                for (int i = 0; i < b.nodeCount(); ++i) v.push_back(value(b.x[i], b.y[i], b.z[i], z));
                int sol = 0, index = 0;
                ASSERT_EQ(cg_sol_write(fn, 1, z, "Flow", CGNS_ENUMV(Vertex), &sol), 0);
                ASSERT_EQ(cg_field_write(fn, 1, z, sol, CGNS_ENUMV(RealDouble), "Pressure", v.data(), &index), 0);
            }
            ASSERT_EQ(cg_close(fn), 0);
        }
        CGNSReader r;
        ASSERT_TRUE(r.setFormatName("TREMALD"));
        testing::internal::CaptureStdout();
        const int status = r.readFile(file, false);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, 0) << r.errorText();
        ASSERT_EQ(r.nodeCount(), 45);  // 54 less the 9 shared
        ASSERT_EQ(r.fieldCount(), 1);
        Values p;
        ASSERT_EQ(r.fieldValues(0, &p.data), 0) << r.errorText();
        const double* xyz = r.coordinates();
        for (int n = 0; n < r.nodeCount(); ++n) {
            const double x = xyz[3 * n], y = xyz[3 * n + 1], z = xyz[3 * n + 2];
            // The expected value is derived from the coordinates the reader returns, so the check
            // does not depend on how merged nodes are numbered. The blocks meet at x = 2, and
            // nodes on that face must carry zone 2's value, hence >= and not >.
            EXPECT_EQ(p.data[n], value(x, y, z, x >= 2.0 ? 2 : 1)) << "node " << n;
        }
        r.close();
    }
}

// Files whose arrays or indices do not fit what they belong to: a failure status,
// never a crash. The library itself refuses wrong array sizes when it opens a file;
// what it lets through must fail when the values are read.
enum class RefusedBy { Open, Values };

struct CorruptCase {
    const char* name;
    // Runs while the file is still open for writing. An ASSERT inside one of these functions ends
    // that function only; the failure is recorded and the test goes on to read the file.
    std::function<void(ThreeBaseFile&)> write;  // adds the case's content to a three-base file
    RefusedBy refusedBy;
    // Used only by the cases refused at Values. Entry 0 is the grid's "Pressure", so 1 is the
    // solid "Temperature".
    int field;  // catalogue entry read
};

// Places the vertices on the x axis 0.5 apart, so a count of 3 gives x = 0, 0.5 and 1. The zone
// index comes back through the pointer, and the callers need it for the solution they add.
void solidVertices(ThreeBaseFile& f, int count, int* zone) {
    std::vector<double> xyz[3] = {ramp(count, 0, 0.5), ramp(count, 0, 0.0), ramp(count, 0, 0.0)};
    *zone = f.w.pointZone(f.solid, "Solid", xyz);
}

const CorruptCase kCorruptCases[] = {
    {"grid field shorter than the zone",
     [](ThreeBaseFile& f) {
         int sol = 0;
         ASSERT_EQ(cg_sol_write(f.w.fn(), f.grid, 1, "Short", CGNS_ENUMV(Vertex), &sol), 0);
         ASSERT_EQ(cg_goto(f.w.fn(), f.grid, "Zone_t", 1, "FlowSolution_t", sol, "end"), 0);
         // Five values where the zone has 36 vertices. The goto above makes the solution node the
         // current position, without which the array would be written elsewhere.
         f.w.rawArray("Thin", ramp(5, 0, 1));
     },
     RefusedBy::Open, 1},
    {"grid field longer than the zone",
     [](ThreeBaseFile& f) {
         int sol = 0;
         ASSERT_EQ(cg_sol_write(f.w.fn(), f.grid, 1, "Long", CGNS_ENUMV(Vertex), &sol), 0);
         ASSERT_EQ(cg_goto(f.w.fn(), f.grid, "Zone_t", 1, "FlowSolution_t", sol, "end"), 0);
         f.w.rawArray("Wide", ramp(kGrid.nodeCount() * 3, 0, 1));
     },
     RefusedBy::Open, 1},
    {"cell field shorter than the cells",
     [](ThreeBaseFile& f) {
         int sol = 0;
         ASSERT_EQ(cg_sol_write(f.w.fn(), f.grid, 1, "Cells", CGNS_ENUMV(CellCenter), &sol), 0);
         ASSERT_EQ(cg_goto(f.w.fn(), f.grid, "Zone_t", 1, "FlowSolution_t", sol, "end"), 0);
         f.w.rawArray("Few", ramp(2, 0, 1));
     },
     RefusedBy::Open, 1},
    {"solid field shorter than its zone",
     [](ThreeBaseFile& f) {
         int z = 0, sol = 0;
         solidVertices(f, 6, &z);
         ASSERT_EQ(cg_sol_write(f.w.fn(), f.solid, z, "Heat", CGNS_ENUMV(Vertex), &sol), 0);
         ASSERT_EQ(cg_goto(f.w.fn(), f.solid, "Zone_t", z, "FlowSolution_t", sol, "end"), 0);
         // Two values against the six vertices declared by the zone, so the size rule is tested in
         // the solid base as well as on the grid.
         f.w.rawArray("Temperature", ramp(2, 0, 1));
     },
     RefusedBy::Open, 1},
    {"solid zone claiming far more vertices than its coordinates hold",
     [](ThreeBaseFile& f) {
         // Only the declared count is huge; each array written below holds four values, so the
         // file stays small.
         cgsize_t size[3] = {1000000000, 1, 0};
         int z = 0, sol = 0;
         ASSERT_EQ(cg_zone_write(f.w.fn(), f.solid, "Huge", size, CGNS_ENUMV(Unstructured), &z), 0);
         ASSERT_EQ(cg_grid_write(f.w.fn(), f.solid, z, "GridCoordinates", &sol), 0);
         ASSERT_EQ(cg_goto(f.w.fn(), f.solid, "Zone_t", z, "GridCoordinates_t", 1, "end"), 0);
         for (const char* axis : {"CoordinateX", "CoordinateY", "CoordinateZ"}) f.w.rawArray(axis, ramp(4, 0, 1));
         ASSERT_EQ(cg_sol_write(f.w.fn(), f.solid, z, "Heat", CGNS_ENUMV(Vertex), &sol), 0);
         ASSERT_EQ(cg_goto(f.w.fn(), f.solid, "Zone_t", z, "FlowSolution_t", sol, "end"), 0);
         f.w.rawArray("Temperature", ramp(4, 0, 1));
     },
     RefusedBy::Open, 1},
    {"second solid zone without the solution that zone 1 names",
     [](ThreeBaseFile& f) {
         int z = 0;
         solidVertices(f, 3, &z);
         f.w.solution(f.solid, z, {"Heat", CGNS_ENUMV(Vertex), {{"Temperature", {1, 2, 3}}}});
         // Both points, (1, 1, 1) and (2, 1, 1), coincide with grid nodes. The failure therefore
         // comes from the lacking solution and not from vertices that are out of reach.
         std::vector<double> xyz[3] = {{1, 2}, {1, 1}, {1, 1}};
         f.w.pointZone(f.solid, "UnSolved", xyz);  // zones are listed by name: this is zone 2
     },
     RefusedBy::Values, 1},
    {"solid zone without grid coordinates",
     [](ThreeBaseFile& f) {
         cgsize_t size[3] = {3, 1, 0};
         int z = 0;
         ASSERT_EQ(cg_zone_write(f.w.fn(), f.solid, "Bare", size, CGNS_ENUMV(Unstructured), &z), 0);
         f.w.solution(f.solid, z, {"Heat", CGNS_ENUMV(Vertex), {{"Temperature", {1, 2, 3}}}});
     },
     RefusedBy::Values, 1},
    {"solid zone without CoordinateZ",
     [](ThreeBaseFile& f) {
         cgsize_t size[3] = {3, 1, 0};
         int z = 0, c = 0;
         ASSERT_EQ(cg_zone_write(f.w.fn(), f.solid, "Flat", size, CGNS_ENUMV(Unstructured), &z), 0);
         const double x[3] = {0, 1, 2};
         ASSERT_EQ(cg_coord_write(f.w.fn(), f.solid, z, CGNS_ENUMV(RealDouble), "CoordinateX", x, &c), 0);
         ASSERT_EQ(cg_coord_write(f.w.fn(), f.solid, z, CGNS_ENUMV(RealDouble), "CoordinateY", x, &c), 0);
         f.w.solution(f.solid, z, {"Heat", CGNS_ENUMV(Vertex), {{"Temperature", {1, 2, 3}}}});
     },
     RefusedBy::Values, 1},
    {"second solid zone whose solution lacks the field",
     [](ThreeBaseFile& f) {
         int z = 0;
         solidVertices(f, 3, &z);
         f.w.solution(f.solid, z, {"Heat", CGNS_ENUMV(Vertex), {{"Temperature", {1, 2, 3}}}});
         std::vector<double> xyz[3] = {{1, 2}, {1, 1}, {1, 1}};
         const int z2 = f.w.pointZone(f.solid, "Unheated", xyz);
         // This zone has a "Heat" solution, so finding the solution is not enough: the field has
         // to be looked up in every zone. Its "Pressure" adds no entry, since the grid already has
         // one of that name.
         f.w.solution(f.solid, z2, {"Heat", CGNS_ENUMV(Vertex), {{"Pressure", {1, 2}}}});
     },
     RefusedBy::Values, 1},
};

TEST_F(SolutionCatalogue, ArraysThatDoNotFitEndInAFailureStatus) {
    for (const CorruptCase& c : kCorruptCases) {
        SCOPED_TRACE(c.name);
        const std::string file = path("corrupt");
        {
            ThreeBaseFile f(file);
            c.write(f);
        }
        CGNSReader r;
        testing::internal::CaptureStdout();
        const int status = r.readFile(file, false);
        // The catalogue is asked for only after a successful open, and inside the capture so that
        // anything it prints is swallowed too.
        const int count = status == 0 ? r.fieldCount() : 0;
        testing::internal::GetCapturedStdout();
        if (c.refusedBy == RefusedBy::Open) {
            EXPECT_NE(status, 0);
        } else {
            ASSERT_EQ(status, 0) << r.errorText();
            // Two entries prove that "Temperature" was listed. Without this check the failure
            // below could come from an index out of range, which is refused with a failure status
            // as well.
            ASSERT_EQ(count, 2);
            Values v;
            EXPECT_NE(r.fieldValues(c.field, &v.data), 0);
            EXPECT_EQ(v.data, nullptr);
            EXPECT_NE(r.errorText().find("Solid-data field Temperature"), std::string::npos) << r.errorText();
        }
        r.close();
    }
}

}  // namespace

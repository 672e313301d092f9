// End-to-end conversions of test-written grids, judged by cgnscheck, cgnsdiff and
// by reading the files back through the CGNS library.
#include <cgnslib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "Fixtures.h"
#include "ProgramRunner.h"
#include "TALVENReader.h"

namespace talven2cgns_test {
namespace {

namespace fs = std::filesystem;
using talven_test::Encoding;

// The skipped field stands last so that output field f still lines up with source field f - 1 when
// values are compared. The descriptors hold parentheses and a caret on purpose, since the
// read-back test expects those characters to come out as blanks.
const std::vector<std::pair<std::string, std::string>> kFields = {
    {"PRES", "Pressure (Pa)"}, {"DENS", "Density"}, {"XVEL", "Velocity^X"}, {"NCND", "skip"}};
// Box faces: xmin inlet, xmax outlet, ymin/ymax walls, zmin/zmax periodic pair.
const std::vector<int> kIds = {1, 3, 2, 2001, 5, 55};

// Writes the box once per encoding into a directory shared through static members, then lets each
// test convert a file from it. GoogleTest runs the suite set-up once for this class and again for
// the derived parameterized suite, so the directory and grid are rebuilt rather than carried over.
class Conversion : public ::testing::Test {
protected:
    // The directory must exist before files go into it, and the grid must be built before
    // solutionFor lays fields over its nodes. The same grid goes out in each encoding, so
    // differences between conversions can only come from how the input was read.
    static void SetUpTestSuite() {
        dir_ = freshDirectory("conversion");
        // The two flags ask for mixed cells and for periodicity in z; the size is left at the
        // default 2 x 2 x 2.
        grid_ = boxGrid(kIds, true, true);
        for (Encoding e : talven_test::allEncodings()) {
            const std::string tag = talven_test::encodingName(e);
            writeFiles(dir_ + "/box_" + tag + ".grd", grid_, dir_ + "/box_" + tag + ".sol",
                       solutionFor(grid_, kFields), e);
        }
    }
    // Removes converted files along with the inputs, so no test may rely on output left by another
    // suite.
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Converts the box of one encoding; returns the CGNS path.
    static std::string convert(Encoding e, const std::string& storage, bool cfx,
                               const std::vector<std::string>& extra = {}) {
        const std::string tag = talven_test::encodingName(e);
        // The output name encodes the variant, so conversions in one directory do not overwrite
        // each other: big-endian input with HDF storage and extra arguments gives out_be_hdf_x.
        // Two different extra lists for the same variant would share a name.
        const std::string out = "out_" + tag + "_" + storage + (cfx ? "_cfx" : "") +
                                (extra.empty() ? "" : "_x");
        // File names are relative because the program is run with dir_ as its working directory.
        std::vector<std::string> args = {"box_" + tag + ".grd", "box_" + tag + ".sol",
                                         "-" + storage, "-out=" + out};
        if (cfx) args.push_back("-type=cfx");
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramResult r = runProgram(programPath(), args, dir_, {}, {"TALVEN2CGNS_STDFIELDS"});
        // EXPECT is needed here because GoogleTest's ASSERT macros return without a value, which a
        // function returning a string cannot do. After a failed conversion the path is still
        // returned, and the caller's own checks run on it.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        // The argument to -out carries no extension; the program is expected to append .cgns.
        return dir_ + "/" + out + ".cgns";
    }

    // These are static because SetUpTestSuite fills them before any test object exists, and each
    // test gets a new object.
    static std::string dir_;
    static talven_test::GridSpec grid_;
};
std::string Conversion::dir_;
talven_test::GridSpec Conversion::grid_;

using Variant = std::tuple<Encoding, std::string, bool>;

class ConversionVariants : public Conversion, public ::testing::WithParamInterface<Variant> {};

// Checks each variant against the CGNS checker first, then against the file format reported for
// it.
TEST_P(ConversionVariants, PassesCgnscheck) {
    const auto& [encoding, storage, cfx] = GetParam();
    const std::string path = convert(encoding, storage, cfx);
    // Comparing with an empty list, instead of testing for emptiness, makes a failure print the
    // checker's messages.
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());
    // The storage asked for is the one written.
    const std::string listing = commandOutput("cgnslist '" + path + "'");
    // The search is case-sensitive, so the lower-case adf or hdf in the file name cannot satisfy
    // it.
    EXPECT_NE(listing.find(storage == "hdf" ? "HDF5" : "ADF"), std::string::npos) << listing;
}

// Combine forms the full product: three encodings, two storages and two grid types give 3 x 2 x 2
// = 12 tests.
INSTANTIATE_TEST_SUITE_P(
    All, ConversionVariants,
    ::testing::Combine(::testing::ValuesIn(talven_test::allEncodings()),
                       ::testing::Values(std::string("adf"), std::string("hdf")),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<Variant>& info) {
        // GoogleTest accepts only letters, digits and underscores in these suffixes and needs them
        // unique, so all three parameters go into the name, as in le_hdf_cfx.
        return std::string(talven_test::encodingName(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param) + (std::get<2>(info.param) ? "_cfx" : "_talven");
    });

// The three encodings of one grid give the same file contents.
TEST_F(Conversion, EncodingsGiveIdenticalFiles) {
    for (const std::string storage : {"adf", "hdf"}) {
        for (bool cfx : {false, true}) {
            // The ASCII result is the reference for both binary ones, so two comparisons per
            // variant are enough to show that all three agree.
            const std::string ascii = convert(Encoding::Ascii, storage, cfx);
            for (Encoding e : {Encoding::BinaryLittle, Encoding::BinaryBig}) {
                const std::string other = convert(e, storage, cfx);
                // The -d option makes cgnsdiff compare the data of the nodes too, not just the
                // tree structure. Empty output means that no difference was found.
                const std::string diff = commandOutput("cgnsdiff -d '" + ascii + "' '" + other + "'");
                EXPECT_EQ(diff, "") << storage << (cfx ? " cfx " : " ") << other;
            }
        }
    }
}

// Reads the file back through the CGNS library and compares it with the grid as the
// TALVEN reader sees it.
class ReadBack {
public:
    // CGNS calls return 0 on success. The result is kept rather than asserted, because a
    // constructor cannot use the ASSERT macros; callers must check ok() before using fn().
    explicit ReadBack(const std::string& path) { ok_ = cg_open(path.c_str(), CG_MODE_READ, &fn_) == 0; }
    // Closes the file at the end of the scope, which also covers a test that leaves early through
    // a failed ASSERT. A file that never opened is not closed.
    ~ReadBack() {
        if (ok_) cg_close(fn_);
    }
    bool ok() const { return ok_; }
    int fn() const { return fn_; }

private:
    int fn_ = 0;
    bool ok_ = false;
};

std::vector<int> sortedNodesOfFaces(const TALVENReader& reader, int tag) {
    // Neighbouring faces share corners, so the set drops duplicates and also puts the nodes in
    // ascending order. Adding 1 turns the reader's zero-based index into a CGNS number. A tag
    // without faces gives an empty list.
    std::set<int> nodes;
    for (int i = 0; i < reader.boundaryFaceCount(); ++i) {
        const BoundaryFaceRecord& f = reader.boundaryFaces()[i];
        if (f.tag == tag)
            for (int j = 0; j < f.numNodes; ++j) nodes.insert(f.nodes[j] + 1);
    }
    return {nodes.begin(), nodes.end()};
}

TEST_F(Conversion, ReadBackOfPeriodicMixedGrid) {
    const std::string path =
        convert(Encoding::BinaryBig, "hdf", false, {"PressureReference=1.5e5", "AddedKey=7"});
    // The expected values come from reading the source grid again, independently of the
    // conversion. It must be the same encoding's file that was converted above.
    TALVENReader reader;
    ASSERT_EQ(reader.readGridFile((dir_ + "/box_be.grd").c_str(), 1), 0);
    const int n = reader.nodeCount();

    ReadBack file(path);
    ASSERT_TRUE(file.ok());
    const int fn = file.fn();
    int nbases = 0, nzones = 0;
    ASSERT_EQ(cg_nbases(fn, &nbases), 0);
    ASSERT_EQ(nbases, 1);
    ASSERT_EQ(cg_nzones(fn, 1, &nzones), 0);
    ASSERT_EQ(nzones, 1);
    // CGNS names have at most 32 characters, and one more is needed for the terminator. This
    // buffer is reused by the later calls, so each name has to be compared before the next read.
    char name[33];
    // For an unstructured zone the three sizes are the nodes, the cells and the boundary nodes.
    // The boundary faces also become elements, but they do not count in size[1].
    cgsize_t size[3];
    ASSERT_EQ(cg_zone_read(fn, 1, 1, name, size), 0);
    EXPECT_EQ(size[0], n);
    EXPECT_EQ(size[1], reader.cellCount());

    // Nodes.
    const char* axes[] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    // The library returns one axis at a time while the reader stores x, y, z interleaved: y of
    // node 2 is coordinates()[3 * 2 + 1], entry 7. The read range is inclusive and starts at 1.
    // Equality is exact, so rounding through single precision would fail here.
    for (int a = 0; a < 3; ++a) {
        std::vector<double> values(static_cast<std::size_t>(n));
        cgsize_t lo = 1, hi = n;
        ASSERT_EQ(cg_coord_read(fn, 1, 1, axes[a], RealDouble, &lo, &hi, values.data()), 0);
        for (int i = 0; i < n; ++i) EXPECT_EQ(values[i], reader.coordinates()[3 * i + a]);
    }

    // Sections: one per kind in ascending kind order, element numbers without gaps.
    struct Expected {
        // Compared with the kind of both cells and boundary faces, so one table covers volume and
        // surface sections.
        int kind;
        const char* name;
        ElementType_t type;
    };
    // The row order is part of the check: row k must describe section k + 1, and its first element
    // number depends on the rows before it.
    const Expected kinds[] = {{ELEM_HEXA, "Hexa", HEXA_8},       {ELEM_TETRA, "Tetra", TETRA_4},
                              {ELEM_PRISM, "Prism", PENTA_6},    {ELEM_PYRAMID, "Pyramid", PYRA_5},
                              {ELEM_TRIANGLE, "Triangle", TRI_3}, {ELEM_QUAD, "Square", QUAD_4}};
    int nsections = 0;
    ASSERT_EQ(cg_nsections(fn, 1, 1, &nsections), 0);
    int section = 0;
    // The first element number the coming section must have. If one section spans 1 to 4, the next
    // has to start at 5.
    cgsize_t next = 1;
    for (const Expected& k : kinds) {
        // Elements are gathered in reader order, so the comparison also requires the converter to
        // keep that order within a section, along with the node order inside each element.
        std::vector<int> connectivity;
        for (int i = 0; i < reader.cellCount(); ++i)
            if (reader.cells()[i].kind == k.kind)
                for (int j = 0; j < reader.cells()[i].numNodes; ++j)
                    connectivity.push_back(reader.cells()[i].nodes[j] + 1);
        for (int i = 0; i < reader.boundaryFaceCount(); ++i)
            if (reader.boundaryFaces()[i].kind == k.kind)
                for (int j = 0; j < reader.boundaryFaces()[i].numNodes; ++j)
                    connectivity.push_back(reader.boundaryFaces()[i].nodes[j] + 1);
        // Without this, a kind absent from the grid would still consume a section number and shift
        // every later comparison.
        ASSERT_FALSE(connectivity.empty()) << "the mixed box holds every kind: " << k.name;
        ++section;
        // Stops before a section that does not exist is read.
        ASSERT_LE(section, nsections);
        ElementType_t type;
        cgsize_t first, last;
        int nbndry, parent;
        ASSERT_EQ(cg_section_read(fn, 1, 1, section, name, &type, &first, &last, &nbndry, &parent), 0);
        EXPECT_STREQ(name, k.name);
        EXPECT_EQ(type, k.type);
        EXPECT_EQ(first, next);
        std::vector<cgsize_t> read(connectivity.size());
        // The null pointer says that no parent data is wanted.
        ASSERT_EQ(cg_elements_read(fn, 1, 1, section, read.data(), nullptr), 0);
        EXPECT_EQ(std::vector<int>(read.begin(), read.end()), connectivity) << k.name;
        next = last + 1;
    }
    // The loop proves that the expected sections exist; this proves that there are no others.
    EXPECT_EQ(section, nsections);

    // Boundary conditions: one per id, ascending, sorted node lists from 1.
    const std::vector<int> ids = reader.boundaryIds();
    // Indexed by the position of an id in ascending order, not by its place in kIds. The list 1,
    // 3, 2, 2001, 5, 55 sorts to 1, 2, 3, 5, 55, 2001, so the second wall comes last. A change to
    // kIds needs a matching change here.
    const BCType_t types[] = {BCInflow, BCWall, BCOutflow, BCTypeUserDefined, BCTypeUserDefined,
                              BCWall};  // ids 1, 2, 3, 5, 55, 2001
    int nbocos = 0;
    ASSERT_EQ(cg_nbocos(fn, 1, 1, &nbocos), 0);
    ASSERT_EQ(nbocos, static_cast<int>(ids.size()));
    for (int b = 1; b <= nbocos; ++b) {
        // CGNS counts conditions from 1 and the id list from 0, so condition 4 belongs to ids[3],
        // which is 5.
        const int id = ids[static_cast<std::size_t>(b - 1)];
        BCType_t bcType;
        PointSetType_t ptset;
        cgsize_t npnts, normalListSize;
        int normalIndex[3], ndataset;
        DataType_t normalType;
        ASSERT_EQ(cg_boco_info(fn, 1, 1, b, name, &bcType, &ptset, &npnts, normalIndex,
                               &normalListSize, &normalType, &ndataset), 0);
        EXPECT_EQ(name, reader.boundaryName(id));
        EXPECT_EQ(bcType, types[b - 1]) << id;
        EXPECT_EQ(ptset, PointList);
        std::vector<cgsize_t> points(static_cast<std::size_t>(npnts));
        ASSERT_EQ(cg_boco_read(fn, 1, 1, b, points.data(), nullptr), 0);
        EXPECT_EQ(std::vector<int>(points.begin(), points.end()), sortedNodesOfFaces(reader, id));
        GridLocation_t location;
        // cg_gridlocation_read takes no index and works on the current position, so the cg_goto to
        // this condition must come directly before it.
        ASSERT_EQ(cg_goto(fn, 1, "Zone_t", 1, "ZoneBC_t", 1, "BC_t", b, "end"), 0);
        ASSERT_EQ(cg_gridlocation_read(&location), 0);
        EXPECT_EQ(location, Vertex);
    }

    // Periodicity1: the node and partner lists, from 1.
    int nconns = 0;
    // Both periodic sides together make one connectivity, with one side as the points and the
    // other as the donors.
    ASSERT_EQ(cg_nconns(fn, 1, 1, &nconns), 0);
    ASSERT_EQ(nconns, 1);
    GridLocation_t location;
    GridConnectivityType_t connType;
    PointSetType_t ptset, donorPtset;
    cgsize_t npnts, ndata;
    char donor[33];
    ZoneType_t donorZoneType;
    DataType_t donorType;
    ASSERT_EQ(cg_conn_info(fn, 1, 1, 1, name, &location, &connType, &ptset, &npnts, donor,
                           &donorZoneType, &donorPtset, &donorType, &ndata), 0);
    EXPECT_STREQ(name, "Periodicity1");
    EXPECT_EQ(location, Vertex);
    EXPECT_EQ(connType, Abutting1to1);
    // The two lists run in parallel: entry i of the second is the partner of entry i of the first.
    // Comparing them index by index therefore checks the pairing as well as the membership.
    const std::vector<int>& nodes = reader.periodicNodes(0);
    const std::vector<int>& partners = reader.periodicNodes(1);
    // An empty list would let the comparison loop pass without checking anything.
    ASSERT_FALSE(nodes.empty());
    // Must hold before the read below, whose buffers are sized from the reader's list.
    ASSERT_EQ(npnts, static_cast<cgsize_t>(nodes.size()));
    std::vector<cgsize_t> pts(nodes.size()), donors(nodes.size());
    ASSERT_EQ(cg_conn_read(fn, 1, 1, 1, pts.data(), Integer, donors.data()), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(pts[i], nodes[i] + 1);
        EXPECT_EQ(donors[i], partners[i] + 1);
    }

    // Fields: every field but the skipped one, in order, with the grid's values.
    int nsols = 0, nfields = 0;
    ASSERT_EQ(cg_nsols(fn, 1, 1, &nsols), 0);
    ASSERT_EQ(nsols, 1);
    ASSERT_EQ(cg_nfields(fn, 1, 1, 1, &nfields), 0);
    // Each parenthesis and the caret become a blank, and a blank at the end is dropped. "Pressure
    // (Pa)" thus keeps two blanks in the middle, one original and one from the opening
    // parenthesis.
    const std::vector<std::string> names = {"Pressure  Pa", "Density", "Velocity X"};
    ASSERT_EQ(nfields, 3);
    for (int f = 1; f <= nfields; ++f) {
        DataType_t type;
        ASSERT_EQ(cg_field_info(fn, 1, 1, 1, f, &type, name), 0);
        EXPECT_EQ(name, names[static_cast<std::size_t>(f - 1)]);
        std::vector<double> values(static_cast<std::size_t>(n));
        cgsize_t lo = 1, hi = n;
        ASSERT_EQ(cg_field_read(fn, 1, 1, 1, name, RealDouble, &lo, &hi, values.data()), 0);
        // Field f is compared with source field f - 1, which also catches fields written under
        // each other's names.
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(values[static_cast<std::size_t>(i)], talven_test::solutionValue(grid_, f - 1, i));
    }

    // Reference state: the defaults in key order.
    ASSERT_EQ(cg_goto(fn, 1, "ReferenceState_t", 1, "end"), 0);
    int narrays = 0;
    ASSERT_EQ(cg_narrays(&narrays), 0);
    std::vector<std::string> keys;
    std::map<std::string, double> values;
    for (int a = 1; a <= narrays; ++a) {
        DataType_t type;
        int dim;
        cgsize_t len;
        ASSERT_EQ(cg_array_info(a, name, &type, &dim, &len), 0);
        keys.push_back(name);
        // The target is a single double, so each array must hold one value. Indexing the map
        // creates the entry that receives it.
        ASSERT_EQ(cg_array_read_as(a, RealDouble, &values[name]), 0);
    }
    // The count includes AddedKey, which comes from the command line.
    EXPECT_EQ(keys.size(), 12u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    EXPECT_EQ(keys.front(), "AddedKey");
    EXPECT_EQ(keys.back(), "WaterDensityReference");
    // A value given on the command line must win over the default, while keys not mentioned there
    // keep theirs, as the last two checks show.
    EXPECT_EQ(values["PressureReference"], 1.5e5);
    EXPECT_EQ(values["AddedKey"], 7.0);
    EXPECT_EQ(values["MedianVolumicDiamterGlobal"], 32.0);
    EXPECT_EQ(values["LiquidWaterContentGlobal"], 0.0025);
}

// The CFX variant: the cells in one section, then one section per condition with
// faces, named after it and carrying its faces' parent cells.
TEST_F(Conversion, CfxSectionsCarryParents) {
    const std::string path = convert(Encoding::Ascii, "adf", true);
    TALVENReader reader;
    ASSERT_EQ(reader.readGridFile((dir_ + "/box_ascii.grd").c_str(), 1), 0);
    ReadBack file(path);
    ASSERT_TRUE(file.ok());
    char name[33];
    int nsections = 0;
    ASSERT_EQ(cg_nsections(file.fn(), 1, 1, &nsections), 0);
    const std::vector<int> ids = reader.boundaryIds();
    // Section 1 holds the cells, and each boundary id adds one section, the periodic sides
    // included.
    ASSERT_EQ(nsections, 1 + static_cast<int>(ids.size()));
    ElementType_t type;
    cgsize_t first, last;
    int nbndry, parent;
    ASSERT_EQ(cg_section_read(file.fn(), 1, 1, 1, name, &type, &first, &last, &nbndry, &parent), 0);
    EXPECT_STREQ(name, "INTERNAL");
    EXPECT_EQ(type, MIXED);
    // Element ranges include both ends, hence the 1: elements 5 to 8 are four elements.
    EXPECT_EQ(last - first + 1, reader.cellCount());
    for (int s = 2; s <= nsections; ++s) {
        // Sections count from 1 and the cells take the first, so section 2 belongs to ids[0].
        const int id = ids[static_cast<std::size_t>(s - 2)];
        ASSERT_EQ(cg_section_read(file.fn(), 1, 1, s, name, &type, &first, &last, &nbndry, &parent), 0);
        EXPECT_EQ(name, reader.boundaryName(id));
        // A flag saying that parent data is stored; the reads below depend on it.
        EXPECT_EQ(parent, 1) << name;
        int faces = 0;
        for (int i = 0; i < reader.boundaryFaceCount(); ++i) faces += reader.boundaryFaces()[i].tag == id;
        EXPECT_EQ(last - first + 1, faces) << name;
        // Every parent is a cell of the volume section, every face number 1 to 6.
        std::vector<cgsize_t> parents(static_cast<std::size_t>(4 * faces));
        cgsize_t dataSize = 0;
        // The size is asked for because a MIXED section stores a type before each element's nodes,
        // so it cannot be derived from the node counts alone.
        ASSERT_EQ(cg_ElementDataSize(file.fn(), 1, 1, s, &dataSize), 0);
        std::vector<cgsize_t> connectivity(static_cast<std::size_t>(dataSize));
        if (type == MIXED) {
            // One offset per face plus a final one marking the end of the last face.
            std::vector<cgsize_t> offsets(static_cast<std::size_t>(faces + 1));
            ASSERT_EQ(cg_poly_elements_read(file.fn(), 1, 1, s, connectivity.data(), offsets.data(),
                                            parents.data()), 0);
        } else {
            ASSERT_EQ(cg_elements_read(file.fn(), 1, 1, s, connectivity.data(), parents.data()), 0);
        }
        // Only the first column of each pair is checked, as a boundary face has a cell on one
        // side. The limit of 6 is the face count of a hexahedron, the cell kind here with the most
        // faces.
        for (int f = 0; f < faces; ++f) {
            EXPECT_GE(parents[static_cast<std::size_t>(f)], 1);
            EXPECT_LE(parents[static_cast<std::size_t>(f)], reader.cellCount());
            EXPECT_GE(parents[static_cast<std::size_t>(2 * faces + f)], 1);
            EXPECT_LE(parents[static_cast<std::size_t>(2 * faces + f)], 6);
        }
    }
}

// A cylindrical grid is written as R, Theta, Z.
TEST_F(Conversion, CylindricalGridKeepsItsCoordinates) {
    auto grid = boxGrid({1, 3, 2, 2001, 4, 45}, true, false, 3, 2, 2);
    grid.cosys = 9;
    // The box coordinates are reinterpreted in place as r, theta and z. Moving r off zero keeps
    // cells from collapsing on the axis, and scaling y from 0 to 2 gives angles of 0 to 0.4, far
    // below a full turn.
    for (std::size_t i = 0; i < grid.xyz.size(); i += 3) {
        grid.xyz[i] = 1.0 + grid.xyz[i];  // r in [1, 4]
        grid.xyz[i + 1] = 0.2 * grid.xyz[i + 1];  // theta in radians
    }
    writeFiles(dir_ + "/cyl.grd", grid, dir_ + "/cyl.sol", solutionFor(grid, {{"PRES", "P"}}),
               Encoding::BinaryBig);
    const ProgramResult r = runProgram(programPath(), {"cyl.grd", "cyl.sol", "-out=cyl", "-hdf"}, dir_,
                                       {}, {"TALVEN2CGNS_STDFIELDS"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(cgnscheckErrors(dir_ + "/cyl.cgns"), std::vector<std::string>());
    ReadBack file(dir_ + "/cyl.cgns");
    ASSERT_TRUE(file.ok());
    const int n = grid.nodeCount();
    const char* axes[] = {"CoordinateR", "CoordinateTheta", "CoordinateZ"};
    for (int a = 0; a < 3; ++a) {
        std::vector<double> values(static_cast<std::size_t>(n));
        cgsize_t lo = 1, hi = n;
        ASSERT_EQ(cg_coord_read(file.fn(), 1, 1, axes[a], RealDouble, &lo, &hi, values.data()), 0) << axes[a];
        // Allows a difference of 1e-12 instead of the exact equality used for the Cartesian box.
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR(values[static_cast<std::size_t>(i)], grid.xyz[static_cast<std::size_t>(3 * i + a)], 1e-12);
    }
}

// -2d: the nodes twice, the upper half of each cell's nodes on the second copy,
// and every field twice.
TEST_F(Conversion, TwoDimensionalModeDoublesNodesAndFields) {
    // Three by two cells give 4 x 3 = 12 nodes, so the converted zone must have 24.
    const auto flat = flatGrid(3, 2);
    writeFiles(dir_ + "/flat.grd", flat, dir_ + "/flat.sol", solutionFor(flat, {{"PRES", "P"}}),
               Encoding::BinaryLittle);
    const ProgramResult r = runProgram(programPath(), {"flat.grd", "flat.sol", "-2d", "-type=cfx", "-out=flat"},
                                       dir_, {}, {"TALVEN2CGNS_STDFIELDS"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    TALVENReader reader;
    ASSERT_EQ(reader.readGridFile((dir_ + "/flat.grd").c_str(), 1), 0);
    const int n = reader.nodeCount();
    ReadBack file(dir_ + "/flat.cgns");
    ASSERT_TRUE(file.ok());
    char name[33];
    cgsize_t size[3];
    ASSERT_EQ(cg_zone_read(file.fn(), 1, 1, name, size), 0);
    EXPECT_EQ(size[0], 2 * n);
    std::vector<double> x(static_cast<std::size_t>(2 * n));
    cgsize_t lo = 1, hi = 2 * n;
    ASSERT_EQ(cg_coord_read(file.fn(), 1, 1, "CoordinateX", RealDouble, &lo, &hi, x.data()), 0);
    // Node i and its copy n + i must share the same x, so the extrusion may not run along x. With
    // n = 12, node 5 is repeated at index 17.
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(x[static_cast<std::size_t>(i)], reader.coordinates()[3 * i]);
        EXPECT_EQ(x[static_cast<std::size_t>(n + i)], reader.coordinates()[3 * i]);
    }
    std::vector<double> p(static_cast<std::size_t>(2 * n));
    ASSERT_EQ(cg_field_read(file.fn(), 1, 1, 1, "P", RealDouble, &lo, &hi, p.data()), 0);
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(p[static_cast<std::size_t>(i)], talven_test::solutionValue(flat, 0, i));
        EXPECT_EQ(p[static_cast<std::size_t>(n + i)], talven_test::solutionValue(flat, 0, i));
    }
    // The volume section: each hexahedron 0..3 on the first copy, 4..7 on the second.
    ElementType_t type;
    cgsize_t first, last;
    int nbndry, parent;
    ASSERT_EQ(cg_section_read(file.fn(), 1, 1, 1, name, &type, &first, &last, &nbndry, &parent), 0);
    ASSERT_EQ(type, HEXA_8);
    ASSERT_EQ(last - first + 1, reader.cellCount());
    std::vector<cgsize_t> conn(static_cast<std::size_t>(8 * reader.cellCount()));
    ASSERT_EQ(cg_elements_read(file.fn(), 1, 1, 1, conn.data(), nullptr), 0);
    std::vector<int> expected;
    // The source cell names its four nodes twice, so the upper four need the offset n to give the
    // cell a height. The first cell has nodes 1, 2, 6, 5 below and, with n = 12, must get 13, 14,
    // 18, 17 above.
    for (int i = 0; i < reader.cellCount(); ++i)
        for (int j = 0; j < 8; ++j) expected.push_back(reader.cells()[i].nodes[j] + 1 + (j >= 4 ? n : 0));
    EXPECT_EQ(std::vector<int>(conn.begin(), conn.end()), expected);
}

// Two fields that come out under one CGNS name are both kept.
TEST_F(Conversion, FieldsOfOneNameAreBothKept) {
    // The third descriptor differs only by a blank at its end, which is dropped, so all three
    // fields compete for one name.
    const auto sol = solutionFor(grid_, {{"PRES", "Pressure"}, {"PRS2", "Pressure"}, {"PRS3", "Pressure "}});
    ASSERT_TRUE(talven_test::writeSolution(dir_ + "/same.sol", sol, Encoding::BinaryLittle));
    const ProgramResult r = runProgram(programPath(), {"box_le.grd", "same.sol", "-out=same", "-hdf"},
                                       dir_, {}, {"TALVEN2CGNS_STDFIELDS"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("WARNING"), std::string::npos) << r.output;
    ReadBack file(dir_ + "/same.cgns");
    ASSERT_TRUE(file.ok());
    int nfields = 0;
    ASSERT_EQ(cg_nfields(file.fn(), 1, 1, 1, &nfields), 0);
    ASSERT_EQ(nfields, 3);
    std::set<std::string> names;
    for (int f = 1; f <= 3; ++f) {
        char name[33];
        DataType_t type;
        ASSERT_EQ(cg_field_info(file.fn(), 1, 1, 1, f, &type, name), 0);
        names.insert(name);
        const int n = grid_.nodeCount();
        std::vector<double> values(static_cast<std::size_t>(n));
        cgsize_t lo = 1, hi = n;
        ASSERT_EQ(cg_field_read(file.fn(), 1, 1, 1, name, RealDouble, &lo, &hi, values.data()), 0);
        // Comparing with source field f - 1 shows that no field replaced another and that their
        // order was kept.
        EXPECT_EQ(values[1], talven_test::solutionValue(grid_, f - 1, 1)) << name;
    }
    // CGNS tells sibling nodes apart by name, so all three must differ. One keeps the plain name;
    // how the others are altered is left open.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(names.count("Pressure"), 1u);
}

// Faces whose id is 9999 or more keep their condition.
TEST_F(Conversion, LargeBoundaryIdsKeepTheirFaces) {
    // The ids lie at and beyond 9999, the usual length of the flag table, and reach 65535, the
    // largest value 16 bits can hold.
    const auto grid = boxGrid({1, 3, 9999, 12000, 65535, 2}, false, false);
    writeFiles(dir_ + "/large.grd", grid, dir_ + "/large.sol", solutionFor(grid, {{"PRES", "P"}}),
               Encoding::BinaryLittle);
    const ProgramResult r = runProgram(programPath(), {"large.grd", "large.sol", "-out=large", "-adf"},
                                       dir_, {}, {"TALVEN2CGNS_STDFIELDS"});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    TALVENReader reader;
    ASSERT_EQ(reader.readGridFile((dir_ + "/large.grd").c_str(), 1), 0);
    ReadBack file(dir_ + "/large.cgns");
    ASSERT_TRUE(file.ok());
    int nbocos = 0;
    ASSERT_EQ(cg_nbocos(file.fn(), 1, 1, &nbocos), 0);
    const std::vector<int> ids = reader.boundaryIds();
    ASSERT_EQ(nbocos, static_cast<int>(ids.size()));
    for (int b = 1; b <= nbocos; ++b) {
        char name[33];
        BCType_t bcType;
        PointSetType_t ptset;
        cgsize_t npnts, normalListSize;
        int normalIndex[3], ndataset;
        DataType_t normalType;
        ASSERT_EQ(cg_boco_info(file.fn(), 1, 1, b, name, &bcType, &ptset, &npnts, normalIndex,
                               &normalListSize, &normalType, &ndataset), 0);
        const int id = ids[static_cast<std::size_t>(b - 1)];
        std::vector<cgsize_t> points(static_cast<std::size_t>(npnts));
        ASSERT_EQ(cg_boco_read(file.fn(), 1, 1, b, points.data(), nullptr), 0);
        // Faces that lost their condition would leave nodes missing from this list, even though
        // the condition itself was still written.
        EXPECT_EQ(std::vector<int>(points.begin(), points.end()), sortedNodesOfFaces(reader, id)) << id;
    }
    EXPECT_EQ(cgnscheckErrors(dir_ + "/large.cgns"), std::vector<std::string>());
}

}  // namespace
}  // namespace talven2cgns_test

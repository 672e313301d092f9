// Files written by the CGNS writer, judged by cgnscheck and read back through
// the CGNS library, in both storages and both variants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>

#include "CGNSWriter.h"
#include "CgnsTestSupport.h"

using namespace cgns_test;

namespace {

// Writes one small box mesh through CGNSWriter for each parameter row, then reopens the file and
// compares what the CGNS library returns with the input. The fixture builds the mesh and
// everything derived from it, writeCase hands these to the writer, and the test walks the file
// from base to zone, sections, conditions, connectivity and solution. Later steps lean on earlier
// ones: parent checks index the element list gathered from the sections, and many reads depend on
// the last cg_goto. Expectations come from the mesh records, not from a stored file, so a change
// to the mesh needs no new numbers here.
struct FileCase {
    const char* label;
    int storage;  // CG_FILE_ADF or CG_FILE_HDF5
    // Only "cfx" is told apart by the test; another value is checked against the layout with one
    // section per element kind.
    const char* type;
    // 9 makes the test expect CoordinateR and CoordinateTheta; other values mean CoordinateX and
    // CoordinateY.
    int coordinateSystem;
    bool periodic;
    bool fields;
};

// GoogleTest prints parameters through this operator, so a failure shows the label instead of a
// byte dump.
std::ostream& operator<<(std::ostream& out, const FileCase& c) { return out << c.label; }

// The two cylindrical rows also leave out the periodic pairs, and one of them the fields, so the
// tests cover files that must hold no connectivity or no solution.
const FileCase fileCases[] = {
    {"adf_tremald", CG_FILE_ADF, "tremald", 1, true, true},
    {"hdf_tremald", CG_FILE_HDF5, "tremald", 1, true, true},
    {"adf_cfx", CG_FILE_ADF, "cfx", 1, true, true},
    {"hdf_cfx", CG_FILE_HDF5, "cfx", 1, true, true},
    {"adf_tremald_cylindrical", CG_FILE_ADF, "tremald", 9, false, false},
    {"hdf_cfx_cylindrical", CG_FILE_HDF5, "cfx", 9, false, true},
};

// Corner positions of each SIDS face, by parent kind, in face-number order.
const std::vector<std::vector<int>>& sidsFaces(int cgnsType) {
    // Positions count from 0, and the row index plus 1 is the face number: tetra face 3 is row 2,
    // corners 1, 2, 3. Row order matters, while the order inside a row does not, because the test
    // compares corners as sets.
    static const std::vector<std::vector<int>> tetra = {{0, 1, 2}, {0, 1, 3}, {1, 2, 3}, {0, 2, 3}};
    static const std::vector<std::vector<int>> pyra = {
        {0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    static const std::vector<std::vector<int>> penta = {
        {0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}, {0, 2, 1}, {3, 4, 5}};
    static const std::vector<std::vector<int>> hexa = {{0, 3, 2, 1}, {0, 1, 5, 4}, {1, 2, 6, 5},
                                                       {2, 3, 7, 6}, {0, 4, 7, 3}, {4, 5, 6, 7}};
    switch (cgnsType) {
        case CGNS_ENUMV(TETRA_4): return tetra;
        case CGNS_ENUMV(PYRA_5): return pyra;
        case CGNS_ENUMV(PENTA_6): return penta;
        // The parents looked up here are volume cells, so HEXA_8 is the one kind left for the
        // default.
        default: return hexa;
    }
}

// Mesh records count nodes from 0 and CGNS from 1, so nodes 0, 4, 7 become 1, 5, 8. The order is
// kept because connectivity is compared as a sequence.
std::vector<int> recordNodes(const ElementRecord& r) {
    std::vector<int> nodes;
    for (int n = 0; n < r.numNodes; ++n) nodes.push_back(r.nodes[n] + 1);
    return nodes;
}

int cgnsTypeOf(int kind) {
    switch (kind) {
        case ELEM_HEXA: return CGNS_ENUMV(HEXA_8);
        case ELEM_TETRA: return CGNS_ENUMV(TETRA_4);
        case ELEM_PRISM: return CGNS_ENUMV(PENTA_6);
        case ELEM_PYRAMID: return CGNS_ENUMV(PYRA_5);
        case ELEM_TRIANGLE: return CGNS_ENUMV(TRI_3);
        // ELEM_QUAD lands here, as would any kind without a case of its own.
        default: return CGNS_ENUMV(QUAD_4);
    }
}

// GoogleTest builds a new fixture for each parameter, so no writer state, such as added fields,
// carries over from one case to the next.
class WriterFile : public ::testing::TestWithParam<FileCase> {
protected:
    // The mesh comes first, since the periodic pairs and the field sizes are taken from it.
    void SetUp() override {
        mesh = makeBoxMesh();
        conditions = boxConditions();
        boxPeriodicPairs(mesh, periodicNodes, periodicPartners);
        const int n = mesh.nodeCount();
        pressure.resize(n);
        density.resize(n);
        second.resize(n);
        for (int i = 0; i < n; ++i) {
            // Different weights per axis expose swapped coordinates: point (1, 2, 3) gives 1 + 4 +
            // 9 = 14, but (2, 1, 3) gives 13. The other two fields carry the node index with
            // opposite signs, so a shifted or reordered node shows up, and so does a mix-up of the
            // two.
            pressure[i] = mesh.xyz[3 * i] + 2 * mesh.xyz[3 * i + 1] + 3 * mesh.xyz[3 * i + 2];
            density[i] = i;
            second[i] = -i;
        }
        // Defaults must be set before the override, because setReferenceStateDefaults replaces the
        // values of its own keys and would put the default pressure back.
        setReferenceStateDefaults(reference);
        reference["PressureReference"] = "99000.5";
    }

    // Feeds the writer from the fixture and returns the status of write, where 0 means success.
    // The base path has no extension; the file appears at base + ".cgns".
    int writeCase(const FileCase& c, const std::string& base) {
        // The library keeps the file type as a global setting for files created later, so it is
        // set for every case, before write opens the file.
        cg_set_file_type(c.storage);
        writer.setType(c.type);
        writer.setReferenceValues(reference);
        writer.setCoordinateSystem(c.coordinateSystem);
        writer.setNodes(mesh.nodeCount(), mesh.xyz);
        writer.setDescription("Written by the tests");
        if (c.periodic) writer.setPeriodicNodes(periodicNodes, periodicPartners);
        writer.setBoundaryConditions(conditions);
        writer.setCells(mesh.records);
        if (c.fields) {
            // addField gets a bare pointer and no length, so the arrays must hold one value per
            // node, as SetUp sizes them.
            writer.addField("Pressure", pressure.data());
            writer.addField("Density (kg/m^3)", density.data());
            // Repeats the name of the first field on purpose, to see both arrays kept under
            // different names in the file.
            writer.addField("Pressure", second.data());
        }
        return writer.write(base);
    }

    BoxMesh mesh;
    std::vector<BoundaryConditionRecord> conditions;
    std::vector<int> periodicNodes, periodicPartners;
    std::vector<double> pressure, density, second;
    ReferenceState reference;
    CGNSWriter writer;
};

TEST_P(WriterFile, PassesCgnscheckAndReadsBack) {
    const FileCase& c = GetParam();
    const bool cfx = std::string(c.type) == "cfx";
    const std::string base = tempBase(c.label);
    // Without a written file nothing below can run, so this stops the test and prints the writer's
    // messages.
    ASSERT_EQ(writeCase(c, base), 0) << writer.errors().joined();
    EXPECT_TRUE(writer.errors().empty());
    const std::string path = base + ".cgns";

    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // reported errors.
    EXPECT_EQ(cgnscheckErrors(path), std::vector<std::string>());

    // Deletes the file on every way out from here on, including an ASSERT that returns early. It
    // is declared before ReadFile because locals are destroyed in reverse order, so the reader
    // goes first and the file is removed after it.
    struct Remove {
        std::string path;
        ~Remove() { std::remove(path.c_str()); }
    } removeAtEnd{path};
    ReadFile file(path);
    ASSERT_TRUE(file.ok());
    const int fn = file.index();
    int fileType = 0;
    cg_get_file_type(fn, &fileType);
    EXPECT_EQ(fileType, c.storage);

    // Base with its reference data.
    int nbases = 0;
    cg_nbases(fn, &nbases);
    ASSERT_EQ(nbases, 1);
    // CGNS names hold at most 32 characters, plus the terminator. The buffer is reused for the
    // names read below, so zoneName keeps its own copy of the expected zone name.
    char name[33];
    int cellDim = 0, physDim = 0;
    cg_base_read(fn, 1, name, &cellDim, &physDim);
    EXPECT_STREQ(name, cfx ? "Base" : "Base#1");
    EXPECT_EQ(cellDim, 3);
    EXPECT_EQ(physDim, 3);
    CGNS_ENUMT(SimulationType_t) simulation;
    if (cfx) {
        ASSERT_EQ(cg_simulation_type_read(fn, 1, &simulation), 0);
        EXPECT_EQ(simulation, CGNS_ENUMV(NonTimeAccurate));
    }
    // The data class, units and equation set are read from the current node, so the position must
    // be on the base before these calls.
    ASSERT_EQ(cg_goto(fn, 1, "end"), 0);
    CGNS_ENUMT(DataClass_t) dataClass;
    ASSERT_EQ(cg_dataclass_read(&dataClass), 0);
    EXPECT_EQ(dataClass, CGNS_ENUMV(Dimensional));
    CGNS_ENUMT(MassUnits_t) mass;
    CGNS_ENUMT(LengthUnits_t) length;
    CGNS_ENUMT(TimeUnits_t) time;
    CGNS_ENUMT(TemperatureUnits_t) temperature;
    CGNS_ENUMT(AngleUnits_t) angle;
    ASSERT_EQ(cg_units_read(&mass, &length, &time, &temperature, &angle), 0);
    EXPECT_EQ(mass, CGNS_ENUMV(Kilogram));
    EXPECT_EQ(length, CGNS_ENUMV(Meter));
    EXPECT_EQ(time, CGNS_ENUMV(Second));
    EXPECT_EQ(temperature, CGNS_ENUMV(Kelvin));
    EXPECT_EQ(angle, CGNS_ENUMV(Degree));
    int equationDim = 0, governingFlag = 0, gasFlag, viscFlag, condFlag, closureFlag, turbFlag,
        relaxFlag, chemFlag;
    ASSERT_EQ(cg_equationset_read(&equationDim, &governingFlag, &gasFlag, &viscFlag, &condFlag,
                                  &closureFlag, &turbFlag),
              0);
    EXPECT_EQ(equationDim, 3);
    // A flag of 1 says the governing equations node exists, which the reads after the next cg_goto
    // need.
    ASSERT_EQ(governingFlag, 1);
    (void)relaxFlag;
    (void)chemFlag;
    ASSERT_EQ(cg_goto(fn, 1, "FlowEquationSet_t", 1, "end"), 0);
    CGNS_ENUMT(GoverningEquationsType_t) governing;
    ASSERT_EQ(cg_governing_read(&governing), 0);
    EXPECT_EQ(governing, CGNS_ENUMV(NSTurbulent));

    // Goes back up to the base: the last position was inside FlowEquationSet_t, and cg_state_read
    // looks for the reference state under the current node.
    ASSERT_EQ(cg_goto(fn, 1, "end"), 0);
    char* stateText = nullptr;
    ASSERT_EQ(cg_state_read(&stateText), 0);
    EXPECT_STREQ(stateText, "Written by the tests");
    // The library allocated this text, so it has to be released with cg_free.
    cg_free(stateText);
    ASSERT_EQ(cg_goto(fn, 1, "ReferenceState_t", 1, "end"), 0);
    int narrays = 0;
    cg_narrays(&narrays);
    // Sorted by key, the order in which the arrays must appear in the file. The list runs parallel
    // to expectedValues, so a new key needs an entry at the same place in both.
    const std::vector<std::string> expectedKeys = {
        "AngleOfAttackReference",  "AngleOfSlipReference",     "DurationAccretion",
        "LengthReference",         "LiquidWaterContentGlobal", "MedianVolumicDiamterGlobal",
        "NumberDropletClass",      "PressureReference",        "TemperatureReference",
        "VelocityMagnitudeReference", "WaterDensityReference"};
    // Index 7 is the pressure overridden in SetUp; its string "99000.5" must come back as a
    // double.
    const double expectedValues[] = {0, 0, 1200, 1, 0.0025, 32, 0, 99000.5, 250, 85, 1000};
    ASSERT_EQ(narrays, static_cast<int>(expectedKeys.size()));
    for (int a = 1; a <= narrays; ++a) {
        CGNS_ENUMT(DataType_t) type;
        int dims = 0;
        cgsize_t vector[12];
        cg_array_info(a, name, &type, &dims, vector);
        EXPECT_EQ(name, expectedKeys[a - 1]);
        EXPECT_EQ(type, CGNS_ENUMV(RealDouble));
        EXPECT_EQ(dims, 1);
        EXPECT_EQ(vector[0], 1);
        // No expected value is negative, so a read that leaves this untouched fails the
        // comparison.
        double value = -1;
        cg_array_read(a, &value);
        EXPECT_DOUBLE_EQ(value, expectedValues[a - 1]) << name;
    }

    // Zone and coordinates: the cell count is the number of volume cells.
    int nzones = 0;
    cg_nzones(fn, 1, &nzones);
    ASSERT_EQ(nzones, 1);
    // An unstructured zone has three sizes: nodes, cells and boundary nodes. The last is 0, which
    // says that the nodes are not sorted with the boundary ones first.
    cgsize_t size[3];
    cg_zone_read(fn, 1, 1, name, size);
    const std::string zoneName = cfx ? "Default Domain" : "Zone#1";
    EXPECT_EQ(name, zoneName);
    EXPECT_EQ(size[0], mesh.nodeCount());
    EXPECT_EQ(size[1], mesh.volumeCount());
    EXPECT_EQ(size[2], 0);
    const int n = mesh.nodeCount();
    const char* const coordNames[2][3] = {{"CoordinateX", "CoordinateY", "CoordinateZ"},
                                          {"CoordinateR", "CoordinateTheta", "CoordinateZ"}};
    const int system = c.coordinateSystem == 9 ? 1 : 0;
    std::vector<std::vector<double>> coords(3, std::vector<double>(n));
    for (int k = 0; k < 3; ++k) {
        // The range is inclusive and counts from 1, so 1 to n covers all nodes.
        cgsize_t lo = 1, hi = n;
        ASSERT_EQ(cg_coord_read(fn, 1, 1, coordNames[system][k], CGNS_ENUMV(RealDouble), &lo, &hi,
                                coords[k].data()),
                  0)
            << coordNames[system][k];
    }
    for (int i = 0; i < n; ++i) {
        const double x = mesh.xyz[3 * i], y = mesh.xyz[3 * i + 1], z = mesh.xyz[3 * i + 2];
        if (system == 0) {
            EXPECT_EQ(coords[0][i], x);
            EXPECT_EQ(coords[1][i], y);
        } else {
            EXPECT_DOUBLE_EQ(coords[0][i], std::sqrt(x * x + y * y));
            // On the axis the angle is undefined, and the file must hold exactly 0.
            if (x == 0 && y == 0) {
                EXPECT_EQ(coords[1][i], 0.0);
            } else {
                // Angles must lie from 0 up to, but not including, a full turn. For x = 0, y = -2
                // the radius is 2 and the angle 3π/2, about 4.712, not -π/2; radius times cosine
                // and sine then gives back 0 and -2.
                EXPECT_GE(coords[1][i], 0.0);
                EXPECT_LT(coords[1][i], 6.2831853);
                EXPECT_NEAR(std::cos(coords[1][i]) * coords[0][i], x, 1e-6);
                EXPECT_NEAR(std::sin(coords[1][i]) * coords[0][i], y, 1e-6);
                if (y < 0) {
                    EXPECT_GT(coords[1][i], M_PI);
                }
            }
        }
        // Z is the same in both coordinate systems, so it is compared exactly.
        EXPECT_EQ(coords[2][i], z);
    }

    // Sections.
    const std::vector<SectionData> sections = readSections(fn, 1, 1);
    // Indexing by number - 1 works because the loop below expects the sections to follow one
    // another without gaps, starting at 1.
    std::vector<std::vector<int>> all;  // every element by number - 1, type first
    int next = 1;
    for (const SectionData& s : sections) {
        EXPECT_EQ(s.first, next) << s.name;
        // A section covering 1 to 10 makes the next one start at 11.
        next = s.last + 1;
        for (auto& e : splitElements(s)) all.push_back(e);
    }
    if (!cfx) {
        const std::vector<std::pair<std::string, int>> layout = {
            {"Hexa", ELEM_HEXA},         {"Tetra", ELEM_TETRA}, {"Prism", ELEM_PRISM},
            {"Pyramid", ELEM_PYRAMID}, {"Triangle", ELEM_TRIANGLE}, {"Square", ELEM_QUAD}};
        ASSERT_EQ(sections.size(), layout.size());
        for (std::size_t s = 0; s < layout.size(); ++s) {
            EXPECT_EQ(sections[s].name, layout[s].first);
            EXPECT_EQ(sections[s].type, cgnsTypeOf(layout[s].second));
            EXPECT_TRUE(sections[s].parentData.empty());
            // Connectivity here is a flat node list without type entries, in the order the records
            // of that kind have in the mesh.
            std::vector<int> expected;
            for (const ElementRecord& r : mesh.records)
                if (r.kind == layout[s].second)
                    for (int node : recordNodes(r)) expected.push_back(node);
            EXPECT_EQ(sections[s].connectivity, expected) << sections[s].name;
        }
    } else {
        ASSERT_EQ(sections.size(), 1 + conditions.size());
        EXPECT_EQ(sections[0].name, "INTERNAL");
        EXPECT_EQ(sections[0].type, CGNS_ENUMV(MIXED));
        // A MIXED section puts the type before the nodes of each element, so a tetrahedron on
        // nodes 0 to 3 reads TETRA_4, 1, 2, 3, 4. Surface records are skipped, as they belong to
        // the sections of their conditions.
        std::vector<int> expected;
        for (const ElementRecord& r : mesh.records) {
            if (elementDimension[r.kind] != 3) continue;
            expected.push_back(cgnsTypeOf(r.kind));
            for (int node : recordNodes(r)) expected.push_back(node);
        }
        EXPECT_EQ(sections[0].connectivity, expected);
        for (std::size_t b = 0; b < conditions.size(); ++b) {
            const SectionData& s = sections[b + 1];
            EXPECT_EQ(s.name, conditions[b].name);
            // Faces are gathered in record order, and the section must keep that order, since
            // entry f is compared with face f.
            std::vector<std::vector<int>> faces;
            for (const ElementRecord& r : mesh.records)
                if (elementDimension[r.kind] == 2 && conditions[b].holdsPatch(r.patchId))
                    faces.push_back(recordNodes(r));
            const std::vector<std::vector<int>> got = splitElements(s);
            ASSERT_EQ(got.size(), faces.size()) << s.name;
            // A condition whose faces share one type gets a section of that type; triangles and
            // quads together make it MIXED.
            std::set<int> types;
            for (const auto& e : got) types.insert(e[0]);
            const int expectedType = types.size() > 1 ? CGNS_ENUMV(MIXED) : *types.begin();
            EXPECT_EQ(s.type, expectedType) << s.name;
            // Parent data is four blocks of m entries: first parent, second parent, face number in
            // the first, face number in the second. With m = 3, face 1 has these at indexes 1, 4,
            // 7 and 10.
            ASSERT_EQ(s.parentData.size(), 4 * faces.size()) << s.name;
            const std::size_t m = faces.size();
            for (std::size_t f = 0; f < m; ++f) {
                EXPECT_EQ(std::vector<int>(got[f].begin() + 1, got[f].end()), faces[f]);
                const int parent = s.parentData[f];
                ASSERT_GE(parent, 1);
                ASSERT_LE(parent, mesh.volumeCount());
                // A boundary face borders one cell, so both entries for a second parent are 0.
                EXPECT_EQ(s.parentData[m + f], 0);
                EXPECT_EQ(s.parentData[3 * m + f], 0);
                // Volume cells fill the first section, so a parent number from 1 to volumeCount is
                // also the position in this list plus 1.
                const std::vector<int>& cellEntry = all[static_cast<std::size_t>(parent - 1)];
                const int faceNumber = s.parentData[2 * m + f];
                const auto& table = sidsFaces(cellEntry[0]);
                // Both bounds must hold before the number is used as an index below.
                ASSERT_GE(faceNumber, 1);
                ASSERT_LE(faceNumber, static_cast<int>(table.size()));
                // Entry 0 of a cell is its type, hence the 1 + corner. Tetra face 2 has corners 0,
                // 1, 3 and so takes entries 1, 2 and 4. Sets ignore the starting node and the
                // orientation.
                std::set<int> sidsFace;
                for (int corner : table[faceNumber - 1]) sidsFace.insert(cellEntry[1 + corner]);
                EXPECT_EQ(sidsFace, std::set<int>(faces[f].begin(), faces[f].end()))
                    << s.name << " face " << f;
            }
        }
    }

    // Boundary conditions as sorted 1-based node lists at Vertex.
    const std::vector<BocoData> bocos = readBocos(fn, 1, 1);
    ASSERT_EQ(bocos.size(), conditions.size());
    for (std::size_t b = 0; b < bocos.size(); ++b) {
        EXPECT_EQ(bocos[b].name, conditions[b].name);
        EXPECT_EQ(bocos[b].bcType, conditions[b].bcType);
        EXPECT_EQ(bocos[b].pointSetType, CGNS_ENUMV(PointList));
        EXPECT_EQ(bocos[b].location, CGNS_ENUMV(Vertex));
        // Finds the first patch the condition holds: flags {0, 0, 1} give 2. The loop needs at
        // least one flag set, and the expected nodes come from that single patch.
        int id = 0;
        while (!conditions[b].patchFlags[id]) ++id;
        EXPECT_EQ(bocos[b].points, expectedNodeList(mesh, {id})) << bocos[b].name;
        EXPECT_TRUE(bocos[b].surfacicList.empty());
    }

    // Periodic pairs.
    int nconns = 0;
    cg_nconns(fn, 1, 1, &nconns);
    ASSERT_EQ(nconns, c.periodic ? 1 : 0);
    if (c.periodic) {
        CGNS_ENUMT(GridLocation_t) location;
        CGNS_ENUMT(GridConnectivityType_t) connType;
        CGNS_ENUMT(PointSetType_t) ptset, donorPtset;
        CGNS_ENUMT(ZoneType_t) donorZoneType;
        CGNS_ENUMT(DataType_t) donorDataType;
        cgsize_t npts = 0, ndonor = 0;
        char donor[33];
        ASSERT_EQ(cg_conn_info(fn, 1, 1, 1, name, &location, &connType, &ptset, &npts, donor,
                               &donorZoneType, &donorPtset, &donorDataType, &ndonor),
                  0);
        EXPECT_STREQ(name, "Periodicity1");
        EXPECT_EQ(location, CGNS_ENUMV(Vertex));
        EXPECT_EQ(connType, CGNS_ENUMV(Abutting1to1));
        EXPECT_EQ(ptset, CGNS_ENUMV(PointList));
        // The donor is the zone itself, because both periodic sides lie in the same zone.
        EXPECT_EQ(donor, zoneName);
        EXPECT_EQ(donorZoneType, CGNS_ENUMV(Unstructured));
        ASSERT_EQ(npts, static_cast<cgsize_t>(periodicNodes.size()));
        ASSERT_EQ(ndonor, npts);
        std::vector<cgsize_t> points(npts), donors(npts);
        ASSERT_EQ(cg_conn_read(fn, 1, 1, 1, points.data(), CGNS_ENUMV(Integer), donors.data()), 0);
        // Point p is paired with donor p, so both lists must keep the order of the input pairs.
        for (std::size_t p = 0; p < periodicNodes.size(); ++p) {
            EXPECT_EQ(points[p], periodicNodes[p] + 1);
            EXPECT_EQ(donors[p], periodicPartners[p] + 1);
        }
    }

    // Nodal solution.
    int nsols = 0;
    cg_nsols(fn, 1, 1, &nsols);
    ASSERT_EQ(nsols, c.fields ? 1 : 0);
    if (c.fields) {
        CGNS_ENUMT(GridLocation_t) location;
        cg_sol_info(fn, 1, 1, 1, name, &location);
        EXPECT_STREQ(name, cfx ? "Flow Solution" : "Talven:Gas");
        EXPECT_EQ(location, CGNS_ENUMV(Vertex));
        int nfields = 0;
        cg_nfields(fn, 1, 1, 1, &nfields);
        // Characters such as brackets and slashes become blanks: " (" leaves two, and the one from
        // the closing bracket is dropped at the end. The repeated "Pressure" takes the suffix _2.
        const std::vector<std::string> names = {"Pressure", "Density  kg m 3", "Pressure_2"};
        const std::vector<const std::vector<double>*> values = {&pressure, &density, &second};
        ASSERT_EQ(nfields, 3);
        for (int f = 1; f <= nfields; ++f) {
            CGNS_ENUMT(DataType_t) type;
            cg_field_info(fn, 1, 1, 1, f, &type, name);
            EXPECT_EQ(name, names[f - 1]);
            EXPECT_EQ(type, CGNS_ENUMV(RealDouble));
            std::vector<double> read(n);
            cgsize_t lo = 1, hi = n;
            ASSERT_EQ(cg_field_read(fn, 1, 1, 1, name, CGNS_ENUMV(RealDouble), &lo, &hi, read.data()), 0);
            // The values are stored and read as doubles, so they must match exactly.
            EXPECT_EQ(read, *values[f - 1]) << name;
        }
        // Descriptors are counted and read under the current node, so the position must be on the
        // solution first.
        ASSERT_EQ(cg_goto(fn, 1, "Zone_t", 1, "FlowSolution_t", 1, "end"), 0);
        int ndescriptors = 0;
        cg_ndescriptors(&ndescriptors);
        ASSERT_EQ(ndescriptors, 2);
        for (int d = 1; d <= 2; ++d) {
            char* text = nullptr;
            cg_descriptor_read(d, name, &text);
            EXPECT_EQ(name, std::string("TurbulentScalars_") + std::to_string(d));
            // The text is the word "Null", not a missing string.
            EXPECT_STREQ(text, "Null");
            cg_free(text);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, WriterFile, ::testing::ValuesIn(fileCases),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                             // The label becomes part of the test name, so it must be unique and
                             // use letters, digits and underscores.
                             return std::string(info.param.label);
                         });

}  // namespace

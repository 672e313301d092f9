/*
 * Turns a FileSpec into a small CGNS file whose content is known node by node. writeFile creates
 * the bases, picks one of them, and passes it to writeBaseData and then to writeZone once per
 * ZoneSpec, before adding the optional iterative data. boxNode and boxNumbers hold the numbering
 * that connectivity, sections and boundary conditions share, so a change there moves them all
 * together. Library calls that write at a current position depend on the cg_goto before them, so
 * their order matters. A failing call wrapped in check ends the write with an exception.
 */
#pragma once
// CGNS templates built with the CGNS library for the reader and "-read" tests: a box
// of two hexahedra (3 x 2 x 2 nodes) per zone with its faces in three boundary
// sections, boundary conditions in the four stored forms, and optional base data,
// self-periodic connectivity, solutions and iterative data.
#include <cgnslib.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace template_box {

// Each value selects one branch of the switch in writeZone, which has its own fixed condition
// name: Inlet, Outlet, WallY or WallZ. List a value at most once per zone, because sibling nodes
// in a CGNS file need distinct names.
enum class BcForm { Range, List, Points, Surfacic };

struct ZoneSpec {
    std::string name = "Box";
    // Added to x of every node. The box is 2 long in x, so a second zone with shiftX = 2.0 touches
    // the first. With cylindrical set it moves the radius instead.
    double shiftX = 0.0;
    int firstElement = 1;          // number of the first element of the first section
    bool boundarySectionsFirst = false;  // boundary sections numbered before the cells
    bool mixedCells = false;       // cells in a MIXED section
    bool cylindrical = false;      // CoordinateR / CoordinateTheta / CoordinateZ
    bool periodic = false;         // x = 0 nodes paired with x = 2 nodes, donor itself
    std::vector<BcForm> bcs = {BcForm::Range, BcForm::List, BcForm::Points, BcForm::Surfacic};
    // An empty list leaves out the vertex solution altogether.
    std::vector<std::string> vertexFields = {"Pressure", "Density"};
    // Must not be "CellSolution" when cellFields is filled, since that name is taken by the cell
    // solution of the same zone.
    std::string solutionName = "FlowSolution";
    std::vector<std::string> cellFields;  // a second solution, at cell centres
};

struct FileSpec {
    int fileType = CG_FILE_ADF;
    // Every name becomes a base, but only the one chosen by gridBase receives content; the others
    // stay empty.
    std::vector<std::string> baseNames = {"Base"};
    int gridBase = 0;  // 1-based base that gets the data and zones, 0 for the last
    bool baseData = true;
    std::vector<ZoneSpec> zones = {ZoneSpec()};
    // Empty means no BaseIterativeData_t. The names are not compared with those in zones, and
    // characters past the 32nd are cut off.
    std::vector<std::string> iterativePointers;  // ZonePointers, one zone name per step
    int physicalDimension = 3;
};

// Node of the box at block indices (i, j, k), 0-based.
inline int boxNode(int i, int j, int k) { return i + 3 * j + 6 * k; }

// Element numbers of the box within its zone: cells, inlet, outlet, walls.
struct BoxNumbers {
    int cells, inlet, outlet, walls;  // first number of each section (walls: 8 faces)
};
// The box has 12 elements, numbered without gaps in either order. With firstElement = 1 the cells
// are 1-2, inlet 3, outlet 4 and walls 5-12; with boundarySectionsFirst the inlet is 1, outlet 2,
// walls 3-10 and cells 11-12.
inline BoxNumbers boxNumbers(const ZoneSpec& z) {
    if (z.boundarySectionsFirst)
        return {z.firstElement + 10, z.firstElement, z.firstElement + 1, z.firstElement + 2};
    return {z.firstElement, z.firstElement + 2, z.firstElement + 3, z.firstElement + 4};
}

// Wrap each library call directly: cg_get_error returns the text of the latest error, so another
// call in between could replace it.
inline void check(int status, const char* what) {
    if (status != 0) throw std::runtime_error(std::string(what) + ": " + cg_get_error());
}

// Needs an existing base B in an open file. Descriptors, units, models and arrays are written at
// the position set by the latest cg_goto, so moving a line across a cg_goto attaches its node to
// another parent.
inline void writeBaseData(int fn, int B) {
    check(cg_goto(fn, B, "end"), "goto base");
    check(cg_descriptor_write("Author", "template test"), "descriptor");
    check(cg_descriptor_write("Note", "second descriptor"), "descriptor");
    check(cg_dataclass_write(CGNS_ENUMV(Dimensional)), "dataclass");
    check(cg_units_write(CGNS_ENUMV(Kilogram), CGNS_ENUMV(Meter), CGNS_ENUMV(Second),
                         CGNS_ENUMV(Kelvin), CGNS_ENUMV(Radian)),
          "units");
    check(cg_equationset_write(3), "equation set");
    // The equation set has to exist before the position can move into it; the models below become
    // its children.
    check(cg_goto(fn, B, "FlowEquationSet_t", 1, "end"), "goto equations");
    check(cg_governing_write(CGNS_ENUMV(NSTurbulent)), "governing");
    check(cg_model_write("GasModel_t", CGNS_ENUMV(Ideal)), "gas");
    check(cg_model_write("ViscosityModel_t", CGNS_ENUMV(SutherlandLaw)), "viscosity");
    check(cg_model_write("ThermalConductivityModel_t", CGNS_ENUMV(ConstantPrandtl)), "conductivity");
    check(cg_model_write("TurbulenceClosure_t", CGNS_ENUMV(EddyViscosity)), "closure");
    check(cg_model_write("TurbulenceModel_t", CGNS_ENUMV(OneEquation_SpalartAllmaras)), "turbulence");
    // Back up to the base, otherwise the reference state would be written inside the equation set.
    check(cg_goto(fn, B, "end"), "goto base");
    check(cg_state_write("Free stream"), "state");
    check(cg_goto(fn, B, "ReferenceState_t", 1, "end"), "goto state");
    const cgsize_t one = 1;
    const double mach = 0.3, pressure = 101325.0;
    check(cg_array_write("Mach", CGNS_ENUMV(RealDouble), 1, &one, &mach), "mach");
    check(cg_array_write("Pressure", CGNS_ENUMV(RealDouble), 1, &one, &pressure), "pressure");
    const float gravity[3] = {0.0f, 0.0f, -9.81f};
    // Gravity and simulation type take file and base as arguments, so they do not depend on the
    // current position.
    check(cg_gravity_write(fn, B, gravity), "gravity");
    check(cg_simulation_type_write(fn, B, CGNS_ENUMV(NonTimeAccurate)), "simulation");
}

// Writes a section of one fixed element type, numbered first to first + count - 1: walls with
// first = 5 and count = 8 take 5-12. conn must hold count times the nodes per element, which is
// not checked here. The 0 passed to the library says that boundary elements are not sorted to the
// front.
inline void writeSection(int fn, int B, int Z, const char* name, CGNS_ENUMT(ElementType_t) type,
                         int first, const std::vector<cgsize_t>& conn, int count) {
    int S = 0;
    check(cg_section_write(fn, B, Z, name, type, first, first + count - 1, 0, conn.data(), &S),
          name);
}

// Writes one zone in dependency order: the zone, its coordinates, the sections, then connectivity,
// conditions and solutions, which refer to nodes and elements by number. Z, the index returned by
// the library, addresses the zone in all later calls.
inline void writeZone(int fn, int B, const ZoneSpec& spec) {
    // Unstructured zone size: 12 nodes, 2 cells, no sorted boundary nodes. The faces in the
    // boundary sections do not count as cells.
    cgsize_t size[3] = {12, 2, 0};
    int Z = 0;
    check(cg_zone_write(fn, B, spec.name.c_str(), size, CGNS_ENUMV(Unstructured), &Z), "zone");
    std::vector<double> x(12), y(12), z(12);
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 3; ++i) {
                const int n = boxNode(i, j, k);
                x[n] = i + spec.shiftX;
                y[n] = j;
                z[n] = k;
            }
    int C = 0;
    if (spec.cylindrical) {
        std::vector<double> r(12), t(12);
        // The block is reused as a cylinder sector: the radius starts at 1 for shiftX = 0, which
        // keeps nodes off the axis, and theta runs from 0 to 0.25. CoordinateZ is shared by both
        // branches.
        for (int n = 0; n < 12; ++n) {
            r[n] = 1.0 + x[n];
            t[n] = 0.25 * y[n];
        }
        check(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateR", r.data(), &C), "r");
        check(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateTheta", t.data(), &C), "t");
    } else {
        check(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateX", x.data(), &C), "x");
        check(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateY", y.data(), &C), "y");
    }
    check(cg_coord_write(fn, B, Z, CGNS_ENUMV(RealDouble), "CoordinateZ", z.data(), &C), "z");

    // CGNS numbers nodes from 1, boxNode from 0. For example p(2, 1, 1) is 11 + 1 = 12.
    auto p = [](int i, int j, int k) { return static_cast<cgsize_t>(boxNode(i, j, k) + 1); };
    std::vector<cgsize_t> cells;
    for (int c = 0; c < 2; ++c) {
        // In a MIXED section each element starts with its type, so a cell takes 9 entries instead
        // of 8.
        if (spec.mixedCells) cells.push_back(CGNS_ENUMV(HEXA_8));
        // HEXA_8 order: around the k = 0 face, then the k = 1 face in the same sense. Cell 0
        // becomes 1 2 5 4 7 8 11 10.
        for (cgsize_t n : {p(c, 0, 0), p(c + 1, 0, 0), p(c + 1, 1, 0), p(c, 1, 0), p(c, 0, 1),
                           p(c + 1, 0, 1), p(c + 1, 1, 1), p(c, 1, 1)})
            cells.push_back(n);
    }
    // Each quad goes around its perimeter: the inlet is 1 4 10 7, the outlet 3 6 12 9.
    const std::vector<cgsize_t> inlet = {p(0, 0, 0), p(0, 1, 0), p(0, 1, 1), p(0, 0, 1)};
    const std::vector<cgsize_t> outlet = {p(2, 0, 0), p(2, 1, 0), p(2, 1, 1), p(2, 0, 1)};
    // The order of these faces is relied on below: positions 0-1 are y = 0, 2-3 are y = 1, 4-5 are
    // z = 0 and 6-7 are z = 1. The Surfacic condition picks its faces by position.
    std::vector<cgsize_t> walls;
    for (int j = 0; j < 2; ++j)  // y sides
        for (int c = 0; c < 2; ++c)
            for (cgsize_t n : {p(c, j, 0), p(c + 1, j, 0), p(c + 1, j, 1), p(c, j, 1)}) walls.push_back(n);
    for (int k = 0; k < 2; ++k)  // z sides
        for (int c = 0; c < 2; ++c)
            for (cgsize_t n : {p(c, 0, k), p(c + 1, 0, k), p(c + 1, 1, k), p(c, 1, k)}) walls.push_back(n);

    const BoxNumbers numbers = boxNumbers(spec);
    auto writeCells = [&] {
        if (spec.mixedCells) {
            // Start of each cell in the connectivity plus the end: two cells of 9 entries give 0,
            // 9, 18.
            const std::vector<cgsize_t> offsets = {0, 9, 18};
            int S = 0;
            check(cg_poly_section_write(fn, B, Z, "Fluid", CGNS_ENUMV(MIXED), numbers.cells,
                                        numbers.cells + 1, 0, cells.data(), offsets.data(), &S),
                  "mixed");
        } else {
            writeSection(fn, B, Z, "Fluid", CGNS_ENUMV(HEXA_8), numbers.cells, cells, 2);
        }
    };
    // Cells are written before or after the faces to match boxNumbers, so the sections always
    // appear in the file in ascending element order.
    if (!spec.boundarySectionsFirst) writeCells();
    writeSection(fn, B, Z, "InletFaces", CGNS_ENUMV(QUAD_4), numbers.inlet, inlet, 1);
    writeSection(fn, B, Z, "OutletFaces", CGNS_ENUMV(QUAD_4), numbers.outlet, outlet, 1);
    writeSection(fn, B, Z, "WallFaces", CGNS_ENUMV(QUAD_4), numbers.walls, walls, 8);
    if (spec.boundarySectionsFirst) writeCells();

    if (spec.periodic) {
        // Entry n of a is paired with entry n of b, so both are filled in one loop: 1 4 7 10
        // against 3 6 9 12.
        std::vector<cgsize_t> a, b;
        for (int k = 0; k < 2; ++k)
            for (int j = 0; j < 2; ++j) {
                a.push_back(p(0, j, k));
                b.push_back(p(2, j, k));
            }
        int I = 0;
        check(cg_conn_write(fn, B, Z, "Periodicity1", CGNS_ENUMV(Vertex), CGNS_ENUMV(Abutting1to1),
                            CGNS_ENUMV(PointList), 4, a.data(), spec.name.c_str(),
                            CGNS_ENUMV(Unstructured), CGNS_ENUMV(PointListDonor),
                            CGNS_ENUMV(Integer), 4, b.data(), &I),
              "conn");
    }

    for (BcForm form : spec.bcs) {
        int BC = 0;
        switch (form) {
            case BcForm::Range: {
                // A range holds first and last element, both included; the inlet is a single face,
                // so they are equal.
                const cgsize_t range[2] = {numbers.inlet, numbers.inlet};
                check(cg_boco_write(fn, B, Z, "Inlet", CGNS_ENUMV(BCInflow), CGNS_ENUMV(ElementRange),
                                    2, range, &BC),
                      "inlet");
                break;
            }
            case BcForm::List: {
                const cgsize_t list[1] = {numbers.outlet};
                check(cg_boco_write(fn, B, Z, "Outlet", CGNS_ENUMV(BCOutflow),
                                    CGNS_ENUMV(ElementList), 1, list, &BC),
                      "outlet");
                break;
            }
            case BcForm::Points: {
                std::vector<cgsize_t> nodes;  // y = 0 side
                for (int k = 0; k < 2; ++k)
                    for (int i = 0; i < 3; ++i) nodes.push_back(p(i, 0, k));
                check(cg_boco_write(fn, B, Z, "WallY", CGNS_ENUMV(BCWall), CGNS_ENUMV(PointList),
                                    static_cast<cgsize_t>(nodes.size()), nodes.data(), &BC),
                      "wally");
                // The grid location belongs to the condition just written, so the position moves
                // there using the BC index returned by cg_boco_write.
                check(cg_goto(fn, B, "Zone_t", Z, "ZoneBC_t", 1, "BC_t", BC, "end"), "goto bc");
                check(cg_gridlocation_write(CGNS_ENUMV(Vertex)), "location");
                break;
            }
            case BcForm::Surfacic: {
                std::vector<cgsize_t> nodes;  // z = 0 side
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 3; ++i) nodes.push_back(p(i, j, 0));
                check(cg_boco_write(fn, B, Z, "WallZ", CGNS_ENUMV(BCWallViscous),
                                    CGNS_ENUMV(PointList), static_cast<cgsize_t>(nodes.size()),
                                    nodes.data(), &BC),
                      "wallz");
                check(cg_goto(fn, B, "Zone_t", Z, "ZoneBC_t", 1, "BC_t", BC, "end"), "goto bc");
                check(cg_gridlocation_write(CGNS_ENUMV(Vertex)), "location");
                // The face numbers go into a user-defined node beside the point list, so the
                // condition carries both its nodes and its faces.
                check(cg_user_data_write("SurfacicElementList"), "user data");
                check(cg_goto(fn, B, "Zone_t", Z, "ZoneBC_t", 1, "BC_t", BC, "UserDefinedData_t", 1,
                              "end"),
                      "goto user data");
                const cgsize_t dims[2] = {1, 2};
                // Declared as int because the array is written as Integer, which is 32 bits, while
                // cgsize_t may be wider. With walls = 5 the faces are 9 and 10.
                const int faces[2] = {numbers.walls + 4, numbers.walls + 5};  // z = 0 faces
                check(cg_array_write("List", CGNS_ENUMV(Integer), 2, dims, faces), "list");
                int D = 0;
                // The data set and its Dirichlet and Neumann parts must exist before cg_goto can
                // enter them. In the path below, BCData_t is selected by its type, not by a
                // running number.
                check(cg_dataset_write(fn, B, Z, BC, "WallData", CGNS_ENUMV(BCWall), &D), "dataset");
                check(cg_bcdata_write(fn, B, Z, BC, D, CGNS_ENUMV(Dirichlet)), "dirichlet");
                check(cg_bcdata_write(fn, B, Z, BC, D, CGNS_ENUMV(Neumann)), "neumann");
                const cgsize_t one = 1;
                const float temperature = 300.0f, flux = 2.5f;
                check(cg_goto(fn, B, "Zone_t", Z, "ZoneBC_t", 1, "BC_t", BC, "BCDataSet_t", D,
                              "BCData_t", CGNS_ENUMV(Dirichlet), "end"),
                      "goto dirichlet");
                check(cg_array_write("Temperature", CGNS_ENUMV(RealSingle), 1, &one, &temperature),
                      "temperature");
                check(cg_goto(fn, B, "Zone_t", Z, "ZoneBC_t", 1, "BC_t", BC, "BCDataSet_t", D,
                              "BCData_t", CGNS_ENUMV(Neumann), "end"),
                      "goto neumann");
                check(cg_array_write("HeatFlux", CGNS_ENUMV(RealSingle), 1, &one, &flux), "flux");
                break;
            }
        }
    }

    if (!spec.vertexFields.empty()) {
        int S = 0;
        check(cg_sol_write(fn, B, Z, spec.solutionName.c_str(), CGNS_ENUMV(Vertex), &S), "solution");
        std::vector<double> values(12, 1.0);
        for (const std::string& name : spec.vertexFields) {
            int F = 0;
            check(cg_field_write(fn, B, Z, S, CGNS_ENUMV(RealDouble), name.c_str(), values.data(), &F),
                  "field");
        }
    }
    // Written after the vertex solution, so it is solution 2 when both exist. It needs one value
    // per cell, hence 2 instead of 12.
    if (!spec.cellFields.empty()) {
        int S = 0;
        check(cg_sol_write(fn, B, Z, "CellSolution", CGNS_ENUMV(CellCenter), &S), "cell solution");
        std::vector<double> values(2, 2.0);
        for (const std::string& name : spec.cellFields) {
            int F = 0;
            check(cg_field_write(fn, B, Z, S, CGNS_ENUMV(RealDouble), name.c_str(), values.data(), &F),
                  "cell field");
        }
    }
}

// Files written by writeFile, removed when the test program ends.
struct WrittenFiles {
    std::vector<std::string> paths;
    // The result of remove is ignored, so a path listed twice or already deleted does no harm.
    ~WrittenFiles() {
        for (const std::string& path : paths) std::remove(path.c_str());
    }
};
inline WrittenFiles& writtenFiles() {
    // A local static in an inline function is one object for the whole program, so all source
    // files that include this header share the list.
    static WrittenFiles files;
    return files;
}

// Writes the file; throws std::runtime_error with the library's text on failure.
inline void writeFile(const std::string& path, const FileSpec& spec) {
    // Recorded before the file is opened, so a file left by a write that throws halfway is removed
    // too.
    writtenFiles().paths.push_back(path);
    // This setting is global in the library and applies to files created later, so it is set anew
    // for each file before cg_open.
    cg_set_file_type(spec.fileType);
    int fn = 0;
    check(cg_open(path.c_str(), CG_MODE_WRITE, &fn), "open");
    int B = 0;
    for (const std::string& name : spec.baseNames)
        check(cg_base_write(fn, name.c_str(), 3, spec.physicalDimension, &B), "base");
    // Without gridBase, B still holds the index of the last base written by the loop.
    if (spec.gridBase > 0) B = spec.gridBase;
    if (spec.baseData) writeBaseData(fn, B);
    for (const ZoneSpec& zone : spec.zones) writeZone(fn, B, zone);
    if (!spec.iterativePointers.empty()) {
        const int steps = static_cast<int>(spec.iterativePointers.size());
        check(cg_biter_write(fn, B, "TimeIterValues", steps), "biter");
        check(cg_goto(fn, B, "BaseIterativeData_t", 1, "end"), "goto biter");
        // One slot of 32 characters per step, with no separator: step 1 starts at byte 32. strncpy
        // fills short names with zero bytes and leaves a full 32-character name without
        // terminator, which the fixed width allows.
        std::vector<char> pointers(32 * static_cast<std::size_t>(steps), '\0');
        for (int s = 0; s < steps; ++s)
            std::strncpy(pointers.data() + 32 * s, spec.iterativePointers[s].c_str(), 32);
        // Name length, zones per step, steps; the 1 in the middle has to agree with the
        // NumberOfZones entries below.
        const cgsize_t dims[3] = {32, 1, steps};
        check(cg_array_write("ZonePointers", CGNS_ENUMV(Character), 3, dims, pointers.data()),
              "pointers");
        std::vector<double> times(static_cast<std::size_t>(steps));
        for (int s = 0; s < steps; ++s) times[s] = s;
        const cgsize_t count = steps;
        check(cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &count, times.data()), "times");
        const std::vector<int> zonesPerStep(static_cast<std::size_t>(steps), 1);
        check(cg_array_write("NumberOfZones", CGNS_ENUMV(Integer), 1, &count, zonesPerStep.data()),
              "zones per step");
    }
    check(cg_close(fn), "close");
}

}  // namespace template_box

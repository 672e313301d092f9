// Speed and memory of talven2cgns on a large mixed grid and on an all-tetrahedron
// grid, binary, with five fields, at one thread and at every core (OMP_NUM_THREADS),
// against two floors run in the same session:
//   - the floor program: a minimal program that reads the same TALVEN files and
//     writes the same CGNS content through the library (--floor below);
//   - `cat` of the two inputs plus `cp` of the output, one shell command.
// Every figure is a whole process against a whole process, best of five runs,
// the steps run in turns so that each meets the machine as the others do; the
// peak resident size (from wait4) belongs to that step alone.
//
//   bench_talven2cgns [cubes-per-side (default 112)] [directory (default /tmp)] [--keep]
//       (the tetrahedron box has 99/112 of the cubes per side: 1 M nodes, 5.8 M cells)
//   bench_talven2cgns --floor GRID SOLUTION adf|hdf OUTPUT   (the floor program, one run)
//   bench_talven2cgns --read GRID SOLUTION                   (the TALVEN reads alone, one run)
//
// Missed targets are printed verdicts: the program exits 0 whenever everything ran.
#include <cgnslib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "BenchMesh.h"
#include "BoundaryGrouping.h"
#include "ChildProcess.h"
#include "CGNSRecords.h"
#include "TALVENReader.h"
#include "TalvenWriter.h"


namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 5;
constexpr double kFloorTarget = 1.15;  // talven2cgns / the floor program
constexpr double kCopyTarget = 2.0;    // talven2cgns / cat of the inputs + cp of the output
constexpr double kMemoryTarget = 1.5;  // peak RSS / the grid and field arrays

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The floor program: the TALVEN read, then the same arrays written with the same
// library calls in the same storage as the conversion (base with its reference data,
// zone, three coordinates, one section per kind, one point-list condition per
// boundary id, one solution with the fields), in the plainest serial code. The
// parent times the whole process; its last line holds the seconds of its library
// calls from open to close, then those of its array building.
int floorRun(const char* gridPath, const char* solutionPath, const std::string& storage,
             const char* output) {
    TALVENReader reader;
    if (reader.readGridFile(gridPath, 1) != 0 || reader.openSolution(solutionPath) != 0) {
        std::fprintf(stderr, "cannot read %s / %s\n", gridPath, solutionPath);
        return 1;
    }
    const auto b0 = Clock::now();
    const int n = reader.nodeCount();
    std::vector<double> xyz[3];
    for (int a = 0; a < 3; ++a) {
        xyz[a].resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) xyz[a][static_cast<std::size_t>(i)] = reader.coordinates()[3 * i + a];
    }
    struct Section {
        int kind;
        const char* name;
        ElementType_t type;
        int nodes;
        std::vector<cgsize_t> connectivity;
        cgsize_t count = 0;
    };
    std::vector<Section> sections = {{ELEM_HEXA, "Hexa", HEXA_8, 8, {}},
                                     {ELEM_TETRA, "Tetra", TETRA_4, 4, {}},
                                     {ELEM_PRISM, "Prism", PENTA_6, 6, {}},
                                     {ELEM_PYRAMID, "Pyramid", PYRA_5, 5, {}},
                                     {ELEM_TRIANGLE, "Triangle", TRI_3, 3, {}},
                                     {ELEM_QUAD, "Square", QUAD_4, 4, {}}};
    Section* byKind[256] = {};
    for (Section& s : sections) byKind[s.kind] = &s;
    const CellRecord* cells = reader.cells();
    const BoundaryFaceRecord* faces = reader.boundaryFaces();
    for (int i = 0; i < reader.cellCount(); ++i) ++byKind[cells[i].kind]->count;
    for (int i = 0; i < reader.boundaryFaceCount(); ++i) ++byKind[faces[i].kind]->count;
    for (Section& s : sections) s.connectivity.reserve(static_cast<std::size_t>(s.count) * s.nodes);
    for (int i = 0; i < reader.cellCount(); ++i) {
        Section* s = byKind[cells[i].kind];
        for (int j = 0; j < cells[i].numNodes; ++j) s->connectivity.push_back(cells[i].nodes[j] + 1);
    }
    for (int i = 0; i < reader.boundaryFaceCount(); ++i) {
        Section* s = byKind[faces[i].kind];
        for (int j = 0; j < faces[i].numNodes; ++j) s->connectivity.push_back(faces[i].nodes[j] + 1);
    }
    // One sorted node list per boundary id, as the conversion writes them.
    // Names and types from the conversion's own grouping (which prints a line per id).
    struct Condition {
        std::string name;
        int bcType;
        std::vector<cgsize_t> nodes;
    };
    std::vector<Condition> conditions;
    std::vector<char> seen(static_cast<std::size_t>(n), 0);
    const std::vector<int> ids = reader.boundaryIds();
    std::vector<std::string> names;
    for (int id : ids) names.push_back(reader.boundaryName(id));
    std::vector<BoundaryConditionRecord> grouped;
    if (groupTalvenBoundaries(ids, names, grouped) != 0 || grouped.size() != ids.size()) return 1;
    for (std::size_t b = 0; b < ids.size(); ++b) {
        const int id = ids[b];
        Condition c{grouped[b].name, grouped[b].bcType, {}};
        for (int i = 0; i < reader.boundaryFaceCount(); ++i) {
            if (faces[i].tag != id) continue;
            for (int j = 0; j < faces[i].numNodes; ++j) {
                const int node = faces[i].nodes[j];
                if (!seen[static_cast<std::size_t>(node)]) c.nodes.push_back(node + 1);
                seen[static_cast<std::size_t>(node)] = 1;
            }
        }
        for (cgsize_t node : c.nodes) seen[static_cast<std::size_t>(node - 1)] = 0;
        std::sort(c.nodes.begin(), c.nodes.end());
        conditions.push_back(std::move(c));
    }
    std::vector<const double*> fields;
    for (int f = 0; f < reader.fieldCount(); ++f) {
        double* v = nullptr;
        reader.fieldValues(f, &v);
        fields.push_back(v);
    }
    ReferenceState reference;
    setReferenceStateDefaults(reference);
    const auto b1 = Clock::now();

    const auto t0 = Clock::now();
    int fn = 0, base = 0, zone = 0, index = 0;
    int status = cg_set_file_type(storage == "hdf" ? CG_FILE_HDF5 : CG_FILE_ADF);
    status = status ? status : cg_open(output, CG_MODE_WRITE, &fn);
    status = status ? status : cg_base_write(fn, "Base#1", 3, 3, &base);
    status = status ? status : cg_goto(fn, base, "end");
    status = status ? status : cg_dataclass_write(Dimensional);
    status = status ? status : cg_units_write(Kilogram, Meter, Second, Kelvin, Degree);
    status = status ? status : cg_equationset_write(3);
    status = status ? status : cg_goto(fn, base, "FlowEquationSet_t", 1, "end");
    status = status ? status : cg_governing_write(NSTurbulent);
    status = status ? status : cg_goto(fn, base, "end");
    status = status ? status : cg_state_write("Written by QVR talven2cgns");
    const cgsize_t one = 1;
    for (const auto& entry : reference) {
        const double value = std::strtod(entry.second.c_str(), nullptr);
        status = status ? status : cg_goto(fn, base, "ReferenceState_t", 1, "end");
        status = status ? status : cg_array_write(entry.first.c_str(), RealDouble, 1, &one, &value);
    }
    cgsize_t size[3] = {n, reader.cellCount(), 0};
    status = status ? status : cg_zone_write(fn, base, "Zone#1", size, Unstructured, &zone);
    const char* axes[] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int a = 0; a < 3 && status == 0; ++a)
        status = cg_coord_write(fn, base, zone, RealDouble, axes[a], xyz[a].data(), &index);
    cgsize_t first = 1;
    for (const Section& s : sections) {
        if (s.count == 0 || status) continue;
        status = cg_section_write(fn, base, zone, s.name, s.type, first, first + s.count - 1, 0,
                                  s.connectivity.data(), &index);
        first += s.count;
    }
    for (const Condition& c : conditions) {
        if (status) break;
        status = cg_boco_write(fn, base, zone, c.name.c_str(), static_cast<BCType_t>(c.bcType), PointList,
                               static_cast<cgsize_t>(c.nodes.size()), c.nodes.data(), &index);
        status = status ? status : cg_goto(fn, base, "Zone_t", zone, "ZoneBC_t", 1, "BC_t", index, "end");
        status = status ? status : cg_gridlocation_write(Vertex);
    }
    int solution = 0;
    status = status ? status : cg_sol_write(fn, base, zone, "Talven:Gas", Vertex, &solution);
    status = status ? status : cg_goto(fn, base, "Zone_t", zone, "FlowSolution_t", solution, "end");
    status = status ? status : cg_gridlocation_write(Vertex);
    status = status ? status : cg_descriptor_write("TurbulentScalars_1", "Null");
    status = status ? status : cg_descriptor_write("TurbulentScalars_2", "Null");
    for (std::size_t f = 0; f < fields.size() && status == 0; ++f) {
        const std::string name = "Field" + std::to_string(f + 1);
        status = cg_field_write(fn, base, zone, solution, RealDouble, name.c_str(), fields[f], &index);
    }
    if (fn) status = cg_close(fn) ? 1 : status;
    const auto t1 = Clock::now();
    if (status) {
        std::fprintf(stderr, "floor write failed: %s\n", cg_get_error());
        return 1;
    }
    std::printf("\n%.6f %.6f\n", seconds(t0, t1), seconds(b0, b1));
    return 0;
}

// The reads that a conversion makes: the grid, then the solution.
int readRun(const char* gridPath, const char* solutionPath) {
    TALVENReader grid;
    TALVENReader solution;
    return grid.readGridFile(gridPath, 1) != 0 || solution.openSolution(solutionPath) != 0 ? 1 : 0;
}

// Writes the grid and its five-field solution; nodes, cells and faces, or false.
bool writeInputs(const talven_test::GridSpec& grid, const std::string& gridPath,
                 const std::string& solutionPath, long long counts[3]) {
    counts[0] = grid.nodeCount();
    counts[1] = grid.cellCount();
    counts[2] = static_cast<long long>(grid.jbound.size() / 3);
    const talven_test::SolutionSpec solution =
        talven_test::makeSolution(grid, {"PRES", "DENS", "XVEL", "YVEL", "ZVEL"});
    return talven_test::writeGrid(gridPath, grid, talven_test::Encoding::BinaryLittle) &&
           talven_test::writeSolution(solutionPath, solution, talven_test::Encoding::BinaryLittle);
}

// The figures of one grid at one thread count; the number of runs that failed.
int benchGridAt(const char* self, const std::string& gridPath, const std::string& solutionPath,
                const std::string& stem, double arraysMb, bool keep) {
    int failures = 0;
    for (const std::string storage : {"adf", "hdf"}) {
        const std::string out = stem + "_" + storage;
        const std::string copy = out + "_copy.cgns";
        // The read alone, the conversion, the floor program and cat + cp in turns.
        const std::vector<StepRuns> steps = runInTurns(
            {{{self, "--read", gridPath, solutionPath}, {}},
             {{TALVEN2CGNS_PROGRAM, gridPath, solutionPath, "-" + storage, "-out=" + out}, {out + ".cgns"}},
             {{self, "--floor", gridPath, solutionPath, storage, out + "_floor.cgns"}, {out + "_floor.cgns"}},
             {{"/bin/sh", "-c",
               "cat '" + gridPath + "' '" + solutionPath + "' > /dev/null && cp '" + out + ".cgns' '" + copy + "'"},
              {copy}}},
            kRuns);
        const StepRuns& read = steps[0];
        const StepRuns& conversion = steps[1];
        const StepRuns& floorProgram = steps[2];
        const StepRuns& catCopy = steps[3];
        for (const StepRuns& step : steps)
            if (!step.ok) std::fprintf(stderr, "a step failed:\n%s\n", step.outputs.empty() ? "" : step.outputs.back().c_str());
        if (!read.ok || !conversion.ok || !floorProgram.ok || !catCopy.ok) {
            ++failures;
            continue;
        }
        std::printf("  TALVEN grid and solution read alone: %.3f s, peak RSS %.0f MiB\n", read.best,
                    read.peakKb / 1024.0);
        // The floor program's own split: library calls, and its array building.
        double librarySeconds = 1e30, buildSeconds = 1e30;
        for (const std::string& text : floorProgram.outputs) {
            double library = 0, build = 0;
            const std::size_t line = text.find_last_of('\n', text.size() > 1 ? text.size() - 2 : 0);
            const char* last = text.c_str() + (line == std::string::npos ? 0 : line + 1);
            if (std::sscanf(last, "%lf %lf", &library, &build) != 2) continue;
            librarySeconds = std::min(librarySeconds, library);
            buildSeconds = std::min(buildSeconds, build);
        }
        const double toFloor = conversion.best / floorProgram.best;
        const double toCopy = conversion.best / catCopy.best;
        const double memory = conversion.peakKb / 1024.0 / arraysMb;
        const auto verdict = [](bool met) { return met ? "met" : "MISSED"; };
        std::printf("  %s: talven2cgns %.3f s, peak RSS %.0f MiB\n", storage.c_str(), conversion.best,
                    conversion.peakKb / 1024.0);
        std::printf("       floor program %.3f s (its library calls %.3f s, its array building %.3f s),"
                    " peak RSS %.0f MiB\n",
                    floorProgram.best, librarySeconds, buildSeconds, floorProgram.peakKb / 1024.0);
        std::printf("       cat of the inputs + cp of the output %.3f s\n", catCopy.best);
        std::printf("       %.2f x the floor program (target <= %.2f: %s)\n", toFloor, kFloorTarget,
                    verdict(toFloor <= kFloorTarget));
        std::printf("       %.2f x cat + cp (target <= %.1f: %s)\n", toCopy, kCopyTarget,
                    verdict(toCopy <= kCopyTarget));
        std::printf("       peak RSS %.2f x the arrays (target <= %.1f: %s)\n", memory, kMemoryTarget,
                    verdict(memory <= kMemoryTarget));
        if (!keep) {
            std::remove((out + ".cgns").c_str());
            std::remove((out + "_floor.cgns").c_str());
        }
        std::remove(copy.c_str());
    }
    return failures;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 6 && std::strcmp(argv[1], "--floor") == 0) return floorRun(argv[2], argv[3], argv[4], argv[5]);
    if (argc == 4 && std::strcmp(argv[1], "--read") == 0) return readRun(argv[2], argv[3]);

    const BenchArgs args = benchArgs(argc, argv);
    const int cubes = args.cubes;
    const std::string& dir = args.dir;
    const bool keep = args.keep;
    ::mkdir(dir.c_str(), 0755);  // an existing directory stays as it is
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    int failures = 0;
    for (const bool tetra : {false, true}) {
        const std::string stem =
            dir + "/bench_talven2cgns_" + std::to_string(::getpid()) + (tetra ? "_tetra" : "_mixed");
        const std::string gridPath = stem + ".grd", solutionPath = stem + ".sol";
        long long counts[3] = {0, 0, 0};
        {
            const int side = tetra ? std::max(1, cubes * 99 / 112) : cubes;
            std::printf("writing %s box of %d^3 cubes...\n", tetra ? "an all-tetrahedron" : "a mixed", side);
            std::fflush(stdout);
            talven_test::GridSpec grid;
            if (tetra) {
                talven_test::BoxOptions o;
                o.nx = o.ny = o.nz = side;
                o.tetra = true;
                const int ids[6] = {1001, 3001, 2001, 2002, 4001, 4002};
                for (int i = 0; i < 6; ++i) o.ids[i] = ids[i];
                grid = talven_test::makeBoxGrid(o);
            } else {
                grid = benchGrid(side);
            }
            if (!writeInputs(grid, gridPath, solutionPath, counts)) {
                std::fprintf(stderr, "cannot write the grid under %s\n", dir.c_str());
                return 1;
            }
        }
        // The grid and fields as the reader holds them: coordinates, cell and face
        // records, five nodal fields.
        const double arraysMb =
            (24.0 * counts[0] + 36.0 * counts[1] + 20.0 * counts[2] + 5 * 8.0 * counts[0]) / 1048576.0;
        std::printf("%lld nodes, %lld cells, %lld boundary faces, 5 fields; arrays %.0f MiB\n", counts[0],
                    counts[1], counts[2], arraysMb);
        for (const unsigned threads : {1u, cores}) {
            ::setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1);
            std::printf("\n OMP_NUM_THREADS=%u\n", threads);
            std::fflush(stdout);
            failures += benchGridAt(argv[0], gridPath, solutionPath, stem, arraysMb, keep);
        }
        std::printf("\n");
        if (!keep) {
            std::remove(gridPath.c_str());
            std::remove(solutionPath.c_str());
        }
    }
    ::unsetenv("OMP_NUM_THREADS");
    if (failures) std::printf("%d runs FAILED\n", failures);
    // Missed targets are verdicts above; only a run that could not be made fails.
    return failures ? 1 : 0;
}

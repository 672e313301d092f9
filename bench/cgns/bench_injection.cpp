// Cost of injecting a flow solution of five fields into a CGNS target of about a
// million nodes (talven2cgns -m), against a minimal program's library calls that
// write the same five fields into a copy of the same file, in the same run.
//
//   bench_injection [cubes-per-side (default 91: 1.03 million nodes)] [directory (default /tmp)]
//
// Both sides run in this process on fresh copies of the target, best of three:
// the floor times cg_open (modify), cg_sol_write, five cg_field_write and
// cg_close; the injection times what modify mode does once the target is open
// (reference state, removal of the old solution, the new solution with its wall
// data sets, the five fields, the close). Of the close, the release of the grid
// arrays that the reader holds is shown apart, and so are the target's opening
// and the whole program run.
#include <cgnslib.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchMesh.h"
#include "CGNSReader.h"
#include "CGNSWriter.h"
#include "ChildProcess.h"
#include "TALVENReader.h"
#include "TalvenWriter.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;
constexpr double kTarget = 2.0;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Fields {
    std::vector<std::string> keys;
    std::vector<const double*> values;
    TALVENReader reader;  // owns the values
};

// The floor: the library calls that put the five fields into the file.
double floorRun(const std::string& path, const Fields& fields) {
    const auto t0 = Clock::now();
    int fn = 0, solution = 0, field = 0;
    if (cg_open(path.c_str(), CG_MODE_MODIFY, &fn) != 0) return -1;
    bool ok = cg_sol_write(fn, 1, 1, "Talven:Gas", CGNS_ENUMV(Vertex), &solution) == 0;
    for (std::size_t k = 0; ok && k < fields.keys.size(); ++k)
        ok = cg_field_write(fn, 1, 1, solution, CGNS_ENUMV(RealDouble), fields.keys[k].c_str(),
                            fields.values[k], &field) == 0;
    ok = cg_close(fn) == 0 && ok;
    return ok ? since(t0) : -1;
}

// What modify mode does with the open target; the opening is timed apart.
double injectionRun(const std::string& path, const Fields& fields, std::size_t nodes, double* open) {
    auto t0 = Clock::now();
    CGNSReader target;
    target.setKeepInterfaceNodes(true);
    target.setFormatName("TREMALD");
    if (target.readFile(path, true) != 0 || static_cast<std::size_t>(target.nodeCount()) != nodes) return -1;
    *open = since(t0);
    t0 = Clock::now();
    CGNSWriter writer;
    writer.setSourceReader(&target);
    ReferenceState reference;
    setReferenceStateDefaults(reference);
    std::vector<int> solutions;
    bool ok = writer.writeReferenceState(reference) == 0 && writer.removeSolutions(true, false, false) == 0 &&
              writer.addNewSolution("talven", solutions) == 0;
    for (std::size_t k = 0; ok && k < fields.keys.size(); ++k)
        ok = writer.injectField(fields.keys[k], solutions, fields.values[k], nodes) == 0;
    ok = target.close() == 0 && ok;
    return ok ? since(t0) : -1;
}

// The close of a reader that only read the target: the release of the grid arrays
// that the reader holds, a part of the injection's close that writes nothing.
double releaseRun(const std::string& path) {
    CGNSReader reader;
    reader.setKeepInterfaceNodes(true);
    reader.setFormatName("TREMALD");
    if (reader.readFile(path, false) != 0) return -1;
    const auto t0 = Clock::now();
    return reader.close() == 0 ? since(t0) : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int cubes = argc > 1 ? std::atoi(argv[1]) : 91;
    const fs::path dir = fs::path(argc > 2 ? argv[2] : "/tmp") / ("bench_injection_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string grid = (dir / "grid.grd").string(), flow = (dir / "flow.sol").string();
    {
        const talven_test::GridSpec g = talven_test::makeBoxGrid(benchBox(cubes));
        const talven_test::SolutionSpec s = talven_test::makeSolution(g, {"PRES", "DENS", "XVEL", "YVEL", "TEMP"});
        if (!talven_test::writeGrid(grid, g, talven_test::Encoding::BinaryLittle) ||
            !talven_test::writeSolution(flow, s, talven_test::Encoding::BinaryLittle)) {
            std::fprintf(stderr, "cannot write the inputs in %s\n", dir.c_str());
            return 1;
        }
    }
    Fields fields;
    if (fields.reader.openSolution(flow.c_str()) != 0) return 1;
    const std::size_t nodes = static_cast<std::size_t>(fields.reader.nodeCount());
    for (int i = 0; i < fields.reader.fieldCount(); ++i) {
        std::string key, descriptor;
        double* values = nullptr;
        fields.reader.fieldName(i, key, descriptor);
        if (fields.reader.fieldValues(i, &values) != 0) return 1;
        fields.keys.push_back(key);
        fields.values.push_back(values);
    }
    std::printf("target: %zu nodes, %zu fields of the flow solution\n\n", nodes, fields.keys.size());
    std::printf("%-8s %9s %12s %7s %11s %9s %9s %12s\n", "storage", "floor s", "injection s", "ratio",
                "of it rel s", "open s", "run s", "run / floor");

    bool allOk = true;
    for (const std::string storage : {"hdf", "adf"}) {
        const std::string target = (dir / ("target_" + storage)).string();
        const ChildOutcome made = runChild({TALVEN2CGNS_PROGRAM, grid, flow, "-" + storage, "-out=" + target});
        if (!made.succeeded) {
            std::fprintf(stderr, "talven2cgns could not write the %s target\n", storage.c_str());
            return 1;
        }
        const std::string copy = (dir / ("copy_" + storage + ".cgns")).string();
        double floor = 1e30, injection = 1e30, open = 1e30, whole = 1e30, release = 1e30;
        for (int run = 0; run < kRuns; ++run) {
            fs::copy_file(target + ".cgns", copy, fs::copy_options::overwrite_existing);
            const double f = floorRun(copy, fields);
            fs::copy_file(target + ".cgns", copy, fs::copy_options::overwrite_existing);
            double o = 0.0;
            // The writer's progress lines would break the table.
            std::fflush(stdout);
            const int saved = ::dup(1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, 1);
            const double i = injectionRun(copy, fields, nodes, &o);
            std::fflush(stdout);
            ::dup2(saved, 1);
            ::close(quiet);
            ::close(saved);
            fs::copy_file(target + ".cgns", copy, fs::copy_options::overwrite_existing);
            const ChildOutcome r = runChild({TALVEN2CGNS_PROGRAM, flow, "-m=" + copy});
            const double l = releaseRun(target + ".cgns");
            if (f < 0 || i < 0 || l < 0 || !r.succeeded) {
                std::fprintf(stderr, "%s: a run failed\n", storage.c_str());
                allOk = false;
                break;
            }
            floor = std::min(floor, f);
            injection = std::min(injection, i);
            open = std::min(open, o);
            whole = std::min(whole, r.seconds);
            release = std::min(release, l);
        }
        if (!allOk) break;
        std::printf("%-8s %9.3f %12.3f %7.2f %11.3f %9.3f %9.3f %12.2f   injection %s target (<= %.1fx floor)\n",
                    storage.c_str(), floor, injection, injection / floor, release, open, whole,
                    whole / floor, injection <= kTarget * floor ? "meets" : "MISSES", kTarget);
    }
    fs::remove_all(dir);
    return allOk ? 0 : 1;
}

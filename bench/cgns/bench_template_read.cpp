// Speed and memory of reading a talven2cgns output back as a "-read" template,
// against the CGNS library's own bulk reads of the same arrays in a minimal program.
//
//   bench_template_read [cubes-per-side (default 112)] [directory (default /tmp)] [--keep]
//   bench_template_read --reader TEMPLATE   (the reader's readFile alone, one run)
//   bench_template_read --floor TEMPLATE    (the library floor, one run)
//
// The template is the benchmark mesh converted by talven2cgns itself, in both
// storages. Each run is a child process of its own so that its peak resident
// size belongs to it alone; times are of the reads only (open to close), best of
// the runs. A talven2cgns "-read" run is timed whole beside a plain one.
#include <cgnslib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchArgs.h"
#include "BenchMesh.h"
#include "CGNSReader.h"
#include "ChildProcess.h"
#include "TalvenWriter.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 3;
constexpr double kSpeedTarget = 0.5;   // reader speed / floor speed, at least
constexpr double kMemoryTarget = 1.5;  // reader peak / arrays it holds, at most

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

// The last line of a child's output as numbers.
std::vector<double> lastLineNumbers(const std::string& text) {
    std::size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return {};
    const std::size_t start = text.find_last_of('\n', end);
    const std::string line = text.substr(start == std::string::npos ? 0 : start + 1, end + 1);
    std::vector<double> numbers;
    const char* p = line.c_str();
    char* next = nullptr;
    for (double v = std::strtod(p, &next); next != p; v = std::strtod(p, &next)) {
        numbers.push_back(v);
        p = next;
    }
    return numbers;
}

struct Runs {
    bool ok = false;
    double best = 1e30;  // best of the first number of each run's last line
    std::vector<double> last;
    long peakKb = 0;
    double wall = 1e30;
};

Runs runBest(const std::vector<std::string>& args, int runs) {
    Runs r;
    for (int i = 0; i < runs; ++i) {
        const ChildOutcome c = runChild(args);
        if (!c.started || !c.succeeded) {
            std::fprintf(stderr, "%s failed:\n%s\n", args[0].c_str(), c.output.c_str());
            r.ok = false;
            return r;
        }
        r.ok = true;
        r.last = lastLineNumbers(c.output);
        if (!r.last.empty()) r.best = std::min(r.best, r.last[0]);
        r.peakKb = std::max(r.peakKb, c.peakKb);
        r.wall = std::min(r.wall, c.seconds);
    }
    return r;
}

// The template read as "-read" makes it; last line: seconds, bytes of the arrays held.
int readerRun(const char* path) {
    const auto t0 = Clock::now();
    CGNSReader reader;
    const int status = reader.readFile(path, false);
    const auto t1 = Clock::now();  // the floor frees its arrays untimed too
    const int closeStatus = reader.close();  // counts stay; the arrays go
    if (status != 0 || closeStatus != 0) {
        std::fprintf(stderr, "template read failed (%d): %s\n", status, reader.errorText().c_str());
        return 1;
    }
    double bytes = 24.0 * reader.nodeCount() + sizeof(ElementRecord) * double(reader.elementCount());
    for (const BoundaryConditionRecord& c : reader.boundaryConditions()) bytes += 4.0 * c.patchFlags.size();
    std::printf("\n%.6f %.0f %d %d\n", seconds(t0, t1), bytes, reader.nodeCount(), reader.elementCount());
    return 0;
}

// The library's bulk reads of the same arrays: coordinates, every section's
// connectivity, every condition's points, the solution catalogue names.
int floorRun(const char* path) {
    const auto t0 = Clock::now();
    int fn = 0, status = cg_open(path, CG_MODE_READ, &fn);
    int bases = 0, zones = 0;
    status = status ? status : cg_nbases(fn, &bases);
    const int b = bases;
    status = status ? status : cg_nzones(fn, b, &zones);
    const int z = zones;
    char name[33];
    cgsize_t size[9] = {0};
    status = status ? status : cg_zone_read(fn, b, z, name, size);
    const cgsize_t n = size[0];
    std::vector<double> xyz[3];
    const char* axes[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int a = 0; a < 3 && status == 0; ++a) {
        xyz[a].resize(static_cast<std::size_t>(n));
        cgsize_t lo = 1, hi = n;
        status = cg_coord_read(fn, b, z, axes[a], CGNS_ENUMV(RealDouble), &lo, &hi, xyz[a].data());
    }
    int sections = 0;
    status = status ? status : cg_nsections(fn, b, z, &sections);
    std::vector<std::vector<cgsize_t>> connectivity;
    for (int s = 1; s <= sections && status == 0; ++s) {
        CGNS_ENUMT(ElementType_t) type;
        cgsize_t first = 0, last = 0, dataSize = 0;
        int boundary = 0, parents = 0;
        status = cg_section_read(fn, b, z, s, name, &type, &first, &last, &boundary, &parents);
        status = status ? status : cg_ElementDataSize(fn, b, z, s, &dataSize);
        connectivity.emplace_back(static_cast<std::size_t>(dataSize));
        status = status ? status : cg_elements_read(fn, b, z, s, connectivity.back().data(), nullptr);
    }
    int bocos = 0;
    status = status ? status : cg_nbocos(fn, b, z, &bocos);
    std::vector<std::vector<cgsize_t>> points;
    for (int c = 1; c <= bocos && status == 0; ++c) {
        CGNS_ENUMT(BCType_t) type;
        CGNS_ENUMT(PointSetType_t) setType;
        CGNS_ENUMT(DataType_t) normalType;
        cgsize_t count = 0, normalSize = 0;
        int normalIndex = 0, dataSets = 0;
        status = cg_boco_info(fn, b, z, c, name, &type, &setType, &count, &normalIndex, &normalSize, &normalType,
                              &dataSets);
        points.emplace_back(static_cast<std::size_t>(std::max<cgsize_t>(count, 1)));
        status = status ? status : cg_boco_read(fn, b, z, c, points.back().data(), nullptr);
    }
    int solutions = 0;
    status = status ? status : cg_nsols(fn, b, z, &solutions);
    for (int s = 1; s <= solutions && status == 0; ++s) {
        CGNS_ENUMT(GridLocation_t) location;
        int fields = 0;
        status = cg_sol_info(fn, b, z, s, name, &location);
        status = status ? status : cg_nfields(fn, b, z, s, &fields);
        for (int f = 1; f <= fields && status == 0; ++f) {
            CGNS_ENUMT(DataType_t) type;
            status = cg_field_info(fn, b, z, s, f, &type, name);
        }
    }
    if (fn) status = cg_close(fn) ? 1 : status;
    const auto t1 = Clock::now();
    if (status) {
        std::fprintf(stderr, "floor read failed: %s\n", cg_get_error());
        return 1;
    }
    double bytes = 24.0 * n;
    for (const auto& c : connectivity) bytes += sizeof(cgsize_t) * double(c.size());
    for (const auto& p : points) bytes += sizeof(cgsize_t) * double(p.size());
    std::printf("\n%.6f %.0f\n", seconds(t0, t1), bytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--reader") == 0) return readerRun(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--floor") == 0) return floorRun(argv[2]);

    const BenchArgs args = benchArgs(argc, argv);
    const int cubes = args.cubes;
    const std::string& dir = args.dir;
    const bool keep = args.keep;
    const std::string stem = dir + "/bench_template_read_" + std::to_string(::getpid());
    const std::string gridPath = stem + ".grd", solutionPath = stem + ".sol";
    {
        std::printf("writing a mixed box of %d^3 cubes...\n", cubes);
        std::fflush(stdout);
        const talven_test::GridSpec grid = benchGrid(cubes);
        const talven_test::SolutionSpec solution =
            talven_test::makeSolution(grid, {"PRES", "DENS", "XVEL", "YVEL", "ZVEL"});
        if (!talven_test::writeGrid(gridPath, grid, talven_test::Encoding::BinaryLittle) ||
            !talven_test::writeSolution(solutionPath, solution, talven_test::Encoding::BinaryLittle)) {
            std::fprintf(stderr, "cannot write the grid under %s\n", dir.c_str());
            return 0;
        }
    }
    std::vector<std::string> scratch = {gridPath, solutionPath};
    int missed = 0, ran = 0;
    for (const std::string storage : {"adf", "hdf"}) {
        const std::string templateBase = stem + "_" + storage + "_template";
        const ChildOutcome made =
            runChild({TALVEN2CGNS_PROGRAM, gridPath, solutionPath, "-" + storage, "-out=" + templateBase});
        const std::string templatePath = templateBase + ".cgns";
        scratch.push_back(templatePath);
        if (!made.succeeded) {
            std::fprintf(stderr, "talven2cgns could not write the template:\n%s\n", made.output.c_str());
            continue;
        }
        const Runs reader = runBest({argv[0], "--reader", templatePath}, kRuns);
        const Runs floor = runBest({argv[0], "--floor", templatePath}, kRuns);
        if (!reader.ok || !floor.ok || reader.last.size() < 4 || floor.last.size() < 2) continue;
        ++ran;
        const double speed = floor.best / reader.best;
        const double heldMb = reader.last[1] / 1048576.0;
        const double memory = reader.peakKb / 1024.0 / heldMb;
        std::printf("\n%s template: %.0f nodes, %.0f element records, arrays held %.1f MiB\n", storage.c_str(),
                    reader.last[2], reader.last[3], heldMb);
        std::printf("     reader readFile %.3f s; library bulk reads %.3f s (%.1f MiB of arrays)\n", reader.best,
                    floor.best, floor.last[1] / 1048576.0);
        std::printf("     speed %.2f x the library's (target >= %.2f)\n", speed, kSpeedTarget);
        std::printf("     reader peak RSS %.1f MiB = %.2f x arrays held (target <= %.1f); floor peak %.1f MiB\n",
                    reader.peakKb / 1024.0, memory, kMemoryTarget, floor.peakKb / 1024.0);
        if (speed < kSpeedTarget || memory > kMemoryTarget) ++missed;

        // The whole conversion with the template beside one without, for scale.
        const std::string withOut = stem + "_" + storage + "_with", plainOut = stem + "_" + storage + "_plain";
        const Runs plain =
            runBest({TALVEN2CGNS_PROGRAM, gridPath, solutionPath, "-" + storage, "-out=" + plainOut}, 1);
        const Runs with = runBest(
            {TALVEN2CGNS_PROGRAM, gridPath, solutionPath, "-" + storage, "-read=" + templatePath, "-out=" + withOut},
            1);
        scratch.push_back(withOut + ".cgns");
        scratch.push_back(plainOut + ".cgns");
        if (plain.ok && with.ok)
            std::printf("     talven2cgns whole run: %.2f s plain, %.2f s with -read (peak %.0f / %.0f MiB)\n",
                        plain.wall, with.wall, plain.peakKb / 1024.0, with.peakKb / 1024.0);
    }
    if (!keep)
        for (const std::string& p : scratch) std::remove(p.c_str());
    std::printf("\n%s\n", ran == 0 ? "NOTHING MEASURED" : missed ? "TARGETS MISSED" : "all targets met");
    return 0;
}

// Converts a large binary tetrahedral grid with five fields to binary and to
// ASCII Fluent files with the talven2fluent program, at one thread and at all
// cores, and sets each conversion against whole processes of the same run: a
// floor program that reads the same input through the project's reader and
// writes the same byte counts, `dd` writing the output's byte count, and `cat`
// of the inputs. Also the peak memory against the arrays. The conversion, its
// floor and dd run in turns, three times, and the best run of each counts (the
// machine is shared and drifts). Outputs are removed and dirty pages flushed
// before every timed step: on a disk-backed directory, writeback or truncation
// of earlier output otherwise lands in the next run's time. Missed targets are
// printed verdicts; the program exits 0 whenever the steps ran.
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTetGrid.h"
#include "ChildProcess.h"
#include "TalvenWriter.h"

namespace {

// The conversion's command line with absolute paths.
std::vector<std::string> conversionCommand(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> command = {TALVEN2FLUENT_PATH, dir + "/" + args[0], dir + "/" + args[1],
                                        "-out=" + dir + "/" + args[2]};
    command.insert(command.end(), args.begin() + 3, args.end());
    return command;
}

long long fileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// Best of kRuns wall times of a command (flushing dirty pages first); negative when it failed.
constexpr int kRuns = 3;
double bestSeconds(const std::vector<std::string>& command, std::string* output = nullptr) {
    double best = -1;
    for (int run = 0; run < kRuns; ++run) {
        std::fflush(stdout);
        sync();
        const ChildOutcome c = runChild(command);
        if (!c.succeeded) return -1;
        if (best < 0 || c.seconds < best) {
            best = c.seconds;
            if (output) *output = c.output;
        }
    }
    return best;
}

void setThreads(int threads) { setenv("OMP_NUM_THREADS", std::to_string(threads).c_str(), 1); }

const char* verdict(double ratio, double target) { return ratio >= 0 && ratio <= target ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string dir = argc > 2 ? argv[2] : "/tmp/bench_talven2fluent";
    const bool keepInputs = argc > 3 && std::string(argv[3]) == "keep";
    mkdir(dir.c_str(), 0755);

    std::printf("building %d^3-node tetrahedral grid...\n", n);
    const talven_test::GridSpec grid = makeTetGrid(n);
    const long long nodes = grid.nodeCount();
    const long long cells = grid.cellCount();
    const long long boundary = static_cast<long long>(grid.jbound.size() / 3);
    const long long faces = (4 * cells + boundary) / 2;
    const std::vector<std::string> keys = {"PRES", "DENS", "TEMP", "XVEL", "YVEL"};
    if (!talven_test::writeGrid(dir + "/grid", grid, talven_test::Encoding::BinaryLittle) ||
        !talven_test::writeSolution(dir + "/soln", talven_test::makeSolution(grid, keys),
                                    talven_test::Encoding::BinaryLittle)) {
        std::fprintf(stderr, "cannot write the input files in %s\n", dir.c_str());
        return 1;
    }
    std::printf("grid: %lld nodes, %lld tetrahedra, %lld boundary faces, %lld faces, %zu fields\n",
                nodes, cells, boundary, faces, keys.size());

    // Arrays the conversion cannot do without: coordinates, cells and boundary
    // faces as read, the face records, and the node values of the fields.
    const double arraysMb = (24.0 * nodes + 36.0 * cells + 20.0 * boundary + 36.0 * faces +
                             8.0 * keys.size() * nodes) /
                            1048576.0;
    std::printf("arrays of grid, faces and fields: %.0f MiB\n\n", arraysMb);

    struct Mode {
        const char* name;
        std::vector<std::string> args;
        double target;  // cells per second
    };
    const Mode modes[] = {{"binary", {"grid", "soln", "out_bin"}, 2.0e6},
                          {"ascii", {"grid", "soln", "out_asc", "-ascii"}, 1.0e6}};
    constexpr double kDdTarget = 1.5;  // conversion within this many times dd of its output size
    int missed = 0;
    struct statfs fs {};
    const bool tmpfs = statfs(dir.c_str(), &fs) == 0 && fs.f_type == 0x01021994;
    std::printf("output directory %s is on %s\n\n", dir.c_str(), tmpfs ? "tmpfs" : "a disk-backed file system");

    // Reading the inputs as a page-cache copy does, the bound of any reader.
    const double catSeconds =
        bestSeconds({"/bin/sh", "-c", "cat '" + dir + "/grid' '" + dir + "/soln' > /dev/null"});
    std::printf("cat of the inputs (%.0f MiB): %.3f s\n\n",
                (fileSize(dir + "/grid") + fileSize(dir + "/soln")) / 1048576.0, catSeconds);

    const int allCores = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
    for (const Mode& m : modes) {
        for (int threads : {1, allCores}) {
            setThreads(threads);
            const std::string base = dir + "/" + m.args[2];
            const std::vector<std::string> outputs = {base + ".cas", base + ".dat"};
            // One run first for the output sizes that the floor and dd write.
            std::fflush(stdout);
            const ChildOutcome first = runChild(conversionCommand(dir, m.args));
            const long long casBytes = fileSize(base + ".cas"), datBytes = fileSize(base + ".dat");
            const long long bytes = casBytes + datBytes;
            // The conversion, its floor and dd in turns.
            const std::vector<StepRuns> steps = runInTurns(
                {{conversionCommand(dir, m.args), outputs},
                 {{FLOOR_PATH, dir + "/grid", dir + "/soln", base + ".cas", std::to_string(casBytes), base + ".dat",
                   std::to_string(datBytes)},
                  outputs},
                 {{"/bin/dd", "if=/dev/zero", "of=" + dir + "/dd.tmp", "bs=4M", "count=" + std::to_string(bytes),
                   "iflag=count_bytes", "status=none"},
                  {dir + "/dd.tmp"}}},
                first.succeeded ? kRuns : 0);
            for (const std::string& path : outputs) std::remove(path.c_str());
            std::remove((dir + "/dd.tmp").c_str());
            ChildOutcome s;
            s.succeeded = first.succeeded && steps[0].ok;
            s.seconds = steps[0].best;
            s.peakKb = steps[0].peakKb;
            const double floor = steps[1].ok ? steps[1].best : -1;
            const std::string floorOutput = steps[1].ok && !steps[1].outputs.empty() ? steps[1].outputs[0] : "";
            const double dd = steps[2].ok ? steps[2].best : -1;

            const double rate = cells / s.seconds;
            const double memRatio = s.peakKb / 1024.0 / arraysMb;
            const double ddRatio = dd > 0 ? s.seconds / dd : -1;
            std::printf("%-6s %2d thread(s) best: %s, %.2f s, %.2f M cells/s (target %.1f M), output %.0f MiB\n",
                        m.name, threads, s.succeeded ? "ok" : "FAILED", s.seconds, rate / 1e6, m.target / 1e6,
                        bytes / 1048576.0);
            std::printf("       dd of the output size %.3f s: conversion = %.2f x dd (target <= %.1f: %s)\n", dd,
                        ddRatio, kDdTarget, verdict(ddRatio, kDdTarget));
            std::printf("       floor (reader + same byte counts) %.3f s [%s]: conversion = %.2f x floor\n", floor,
                        floorOutput.empty() ? "failed" : floorOutput.substr(0, floorOutput.find('\n')).c_str(),
                        floor > 0 ? s.seconds / floor : -1.0);
            std::printf("       peak RSS %.0f MiB = %.2f x arrays (target <= 3)\n\n", s.peakKb / 1024.0, memRatio);
            if (!s.succeeded || rate < m.target || memRatio > 3.0 || ddRatio < 0 || ddRatio > kDdTarget) ++missed;
        }
    }
    if (!keepInputs) {
        std::remove((dir + "/grid").c_str());
        std::remove((dir + "/soln").c_str());
    }
    std::printf("\n%s\n", missed ? "TARGETS MISSED" : "all targets met");
    return 0;
}

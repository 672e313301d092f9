// Converts a large binary tetrahedral grid with five fields to binary and to
// ASCII Fluent files with the talven2fluent program, and sets the speed against
// plain buffered writes of the same bytes and the peak memory against the arrays.
// Each mode runs three times and the best run counts (the machine is shared).
// Dirty pages are flushed before every timed step: on a disk-backed directory,
// writeback of earlier output otherwise lands in the next run's time.
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchTetGrid.h"
#include "ChildProcess.h"
#include "TalvenWriter.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// One timed conversion with absolute paths; dirty pages are flushed first.
ChildOutcome runConversion(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> command = {TALVEN2FLUENT_PATH, dir + "/" + args[0], dir + "/" + args[1],
                                        "-out=" + dir + "/" + args[2]};
    command.insert(command.end(), args.begin() + 3, args.end());
    std::fflush(stdout);
    sync();
    return runChild(command);
}

long long fileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// Time to fwrite the same number of bytes in 1 MiB blocks and close the file.
double plainWriteSeconds(const std::string& path, long long bytes) {
    std::vector<char> block(1 << 20, 'x');
    sync();
    const auto t0 = Clock::now();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return -1;
    for (long long left = bytes; left > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<long long>(left, block.size()));
        std::fwrite(block.data(), 1, n, f);
        left -= static_cast<long long>(n);
    }
    std::fclose(f);
    const double t = seconds(t0, Clock::now());
    std::remove(path.c_str());
    return t;
}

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
        double target;
    };
    const Mode modes[] = {{"binary", {"grid", "soln", "out_bin"}, 2.0e6},
                          {"ascii", {"grid", "soln", "out_asc", "-ascii"}, 1.0e6}};
    int failures = 0;
    struct statfs fs {};
    const bool tmpfs = statfs(dir.c_str(), &fs) == 0 && fs.f_type == 0x01021994;
    std::printf("output directory %s is on %s\n\n", dir.c_str(), tmpfs ? "tmpfs" : "a disk-backed file system");
    constexpr int kRuns = 3;
    for (const Mode& m : modes) {
        const std::string base = dir + "/" + m.args[2];
        ChildOutcome best;
        long long bytes = 0;
        double plain = 0;
        for (int run = 0; run < kRuns; ++run) {
            const ChildOutcome s = runConversion(dir, m.args);
            const long long b = fileSize(base + ".cas") + fileSize(base + ".dat");
            const double p = plainWriteSeconds(dir + "/plain.tmp", b);
            std::printf("%-6s run %d: %s, %.2f s, %.2f M cells/s, plain fwrite %.2f s\n", m.name, run + 1,
                        s.succeeded ? "ok" : "FAILED", s.seconds, cells / s.seconds / 1e6, p);
            if (run == 0 || !s.succeeded || (best.succeeded && s.seconds < best.seconds)) {
                best = s;
                bytes = b;
                plain = p;
            }
            std::remove((base + ".cas").c_str());
            std::remove((base + ".dat").c_str());
        }
        const ChildOutcome& s = best;
        const double rate = cells / s.seconds;
        const double memRatio = s.peakKb / 1024.0 / arraysMb;
        std::printf("%-6s best: %s, %.2f s, %.2f M cells/s (target %.1f M), output %.0f MiB, "
                    "plain fwrite of the same bytes %.2f s\n",
                    m.name, s.succeeded ? "ok" : "FAILED", s.seconds, rate / 1e6, m.target / 1e6, bytes / 1048576.0,
                    plain);
        std::printf("       peak RSS %.0f MiB = %.2f x arrays (target <= 3)\n\n", s.peakKb / 1024.0,
                    memRatio);
        if (!s.succeeded || rate < m.target || memRatio > 3.0) ++failures;
    }
    if (!keepInputs) {
        std::remove((dir + "/grid").c_str());
        std::remove((dir + "/soln").c_str());
    }
    std::printf("\n%s\n", failures ? "TARGETS MISSED" : "all targets met");
    return failures ? 1 : 0;
}

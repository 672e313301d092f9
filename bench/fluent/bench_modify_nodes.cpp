// "-modifyNodes" on the binary case of the benchmark mesh against a plain copy
// of that case file: the whole run (TALVEN grid, template case and the copy
// with new nodes) must reach at least a quarter of the copy's speed. Each step
// runs three times and the best run counts (the machine is shared). Prints the
// figures against the target and exits 0 whenever it ran.
#include <sys/stat.h>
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

long long fileSize(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : 0;
}

// Reads the file and writes it to another in 1 MiB blocks; seconds, or -1.
double copySeconds(const std::string& from, const std::string& to) {
    std::vector<char> block(1 << 20);
    sync();
    const auto t0 = Clock::now();
    std::FILE* in = std::fopen(from.c_str(), "rb");
    std::FILE* out = std::fopen(to.c_str(), "wb");
    bool ok = in && out;
    for (std::size_t n; ok && (n = std::fread(block.data(), 1, block.size(), in)) > 0;)
        ok = std::fwrite(block.data(), 1, n, out) == n;
    if (in) std::fclose(in);
    if (out && std::fclose(out) != 0) ok = false;
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    std::remove(to.c_str());
    return ok ? t : -1;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string dir = argc > 2 ? argv[2] : "/tmp/bench_modify_nodes";
    const bool keepInputs = argc > 3 && std::string(argv[3]) == "keep";
    mkdir(dir.c_str(), 0755);

    std::printf("building %d^3-node tetrahedral grid...\n", n);
    talven_test::GridSpec grid = makeTetGrid(n);
    const std::string gridPath = dir + "/grid", movedPath = dir + "/moved", base = dir + "/case";
    bool ok = talven_test::writeGrid(gridPath, grid, talven_test::Encoding::BinaryLittle);
    // The same mesh with every node moved: what a node-movement-only grid looks like.
    for (std::size_t i = 0; i < grid.xyz.size(); i += 3) {
        grid.xyz[i] += 0.1 * grid.xyz[i + 2];
        grid.xyz[i + 1] *= 1.01;
    }
    ok = ok && talven_test::writeGrid(movedPath, grid, talven_test::Encoding::BinaryLittle);
    if (!ok) {
        std::fprintf(stderr, "cannot write the grids in %s\n", dir.c_str());
        return 1;
    }
    const ChildOutcome made = runChild({TALVEN2FLUENT_PATH, gridPath, "-nosoln", "-out=" + base});
    const long long bytes = fileSize(base + ".cas");
    if (!made.succeeded || bytes == 0) {
        std::printf("the template case could not be written:\n%s\n", made.output.c_str());
        return 1;
    }
    std::printf("grid: %d nodes, %d tetrahedra; binary case %.0f MiB written in %.2f s\n\n", grid.nodeCount(),
                grid.cellCount(), bytes / 1048576.0, made.seconds);

    constexpr int kRuns = 3;
    double bestCopy = -1, bestRun = -1;
    bool allRan = true;
    for (int run = 0; run < kRuns; ++run) {
        const double copy = copySeconds(base + ".cas", dir + "/copy.cas");
        std::fflush(stdout);
        sync();
        const ChildOutcome m =
            runChild({TALVEN2FLUENT_PATH, movedPath, "-nosoln", "-modifyNodes=" + base + ".cas", "-out=" + dir + "/modified"});
        const bool done = m.succeeded && m.output.find("...done") != std::string::npos;
        allRan = allRan && done && copy > 0;
        std::printf("run %d: copy %.2f s (%.0f MiB/s), -modifyNodes %s %.2f s (%.0f MiB/s), peak RSS %.0f MiB\n",
                    run + 1, copy, bytes / 1048576.0 / copy, done ? "ok" : "FAILED", m.seconds,
                    bytes / 1048576.0 / m.seconds, m.peakKb / 1024.0);
        if (!done) std::printf("%s\n", m.output.c_str());
        if (copy > 0 && (bestCopy < 0 || copy < bestCopy)) bestCopy = copy;
        if (done && (bestRun < 0 || m.seconds < bestRun)) bestRun = m.seconds;
        std::remove((dir + "/modified.cas").c_str());
    }
    if (bestRun > 0 && bestCopy > 0) {
        const double ratio = bestCopy / bestRun;
        std::printf("\nbest: copy %.2f s, -modifyNodes %.2f s: %.2f of the copy's speed (target >= 0.25): %s\n",
                    bestCopy, bestRun, ratio, ratio >= 0.25 ? "met" : "MISSED");
    } else {
        std::printf("\n-modifyNodes did not complete: no figure\n");
    }
    if (!allRan) std::printf("some runs failed\n");
    if (!keepInputs) {
        std::remove(gridPath.c_str());
        std::remove(movedPath.c_str());
        std::remove((base + ".cas").c_str());
    }
    return 0;
}

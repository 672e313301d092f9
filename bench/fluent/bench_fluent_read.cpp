// Reading the binary case that talven2fluent writes for the benchmark mesh,
// cells built from their faces, against the time talven2fluent takes to write
// it in the same run: the read must cost no more than twice the write, with a
// peak resident size within three times the reader's arrays. Each step runs
// three times and the best run counts (the machine is shared). Prints the
// figures against the targets and exits 0 whenever it ran.
//
// Run by hand: bench_fluent_read [nodes-per-edge] [directory] [keep].
// The read runs in a child process of its own (this program with --read).
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchTetGrid.h"
#include "ChildProcess.h"
#include "FLUENTReader.h"
#include "TalvenWriter.h"
#include "elembasis.h"

namespace {

// The child: reads the case and prints its counts and the size of its arrays.
int readCase(const char* path) {
    elemlib_init();
    FLUENTReader r;
    r.setVerbose(0);
    const int status = r.read(path, 0);
    const double arrays = 24.0 * r.nodeCount() + sizeof(FluentCellRecord) * double(r.cellRecordCount()) +
                          sizeof(FluentFaceRecord) * double(r.faceRecordCount());
    std::printf("status %d nodes %d cells %d faces %d arrays %.0f\n", status, r.nodeCount(),
                r.cellRecordCount(), r.faceRecordCount(), arrays);
    if (status != 0) std::printf("%s\n", r.errorText().c_str());
    return status == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--read") return readCase(argv[2]);
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string dir = argc > 2 ? argv[2] : "/tmp/bench_fluent_read";
    const bool keepInputs = argc > 3 && std::string(argv[3]) == "keep";
    mkdir(dir.c_str(), 0755);

    std::printf("building %d^3-node tetrahedral grid...\n", n);
    const talven_test::GridSpec grid = makeTetGrid(n);
    const std::string gridPath = dir + "/grid", base = dir + "/case";
    if (!talven_test::writeGrid(gridPath, grid, talven_test::Encoding::BinaryLittle)) {
        std::fprintf(stderr, "cannot write the grid in %s\n", dir.c_str());
        return 1;
    }
    std::printf("grid: %d nodes, %d tetrahedra\n\n", grid.nodeCount(), grid.cellCount());

    constexpr int kRuns = 3;
    double bestWrite = -1, bestRead = -1, arrays = 0;
    long bestPeakKb = 0;
    bool allRan = true;
    for (int run = 0; run < kRuns; ++run) {
        std::fflush(stdout);
        sync();
        const ChildOutcome w = runChild({TALVEN2FLUENT_PATH, gridPath, "-nosoln", "-out=" + base});
        sync();
        const ChildOutcome r = runChild({argv[0], "--read", base + ".cas"});
        double runArrays = 0;
        int nodes = 0, cells = 0, faces = 0, status = -1;
        std::sscanf(r.output.c_str(), "status %d nodes %d cells %d faces %d arrays %lf", &status, &nodes,
                    &cells, &faces, &runArrays);
        const bool ok = w.succeeded && r.succeeded && status == 0 && cells == grid.cellCount();
        allRan = allRan && ok;
        std::printf("run %d: talven2fluent write %s %.2f s; read %s %.2f s (%d nodes, %d cells, %d faces), "
                    "peak RSS %.0f MiB\n",
                    run + 1, w.succeeded ? "ok" : "FAILED", w.seconds, ok ? "ok" : "FAILED", r.seconds, nodes,
                    cells, faces, r.peakKb / 1024.0);
        if (!ok) std::printf("%s\n", r.output.c_str());
        if (w.succeeded && (bestWrite < 0 || w.seconds < bestWrite)) bestWrite = w.seconds;
        if (ok && (bestRead < 0 || r.seconds < bestRead)) {
            bestRead = r.seconds;
            bestPeakKb = r.peakKb;
            arrays = runArrays;
        }
    }
    if (bestRead > 0 && bestWrite > 0 && arrays > 0) {
        const double ratio = bestRead / bestWrite;
        const double memory = bestPeakKb * 1024.0 / arrays;
        std::printf("\nbest: write %.2f s, read %.2f s = %.2f x the write (target <= 2): %s\n", bestWrite,
                    bestRead, ratio, ratio <= 2.0 ? "met" : "MISSED");
        std::printf("      read peak RSS %.0f MiB = %.2f x the arrays of %.0f MiB (target <= 3): %s\n",
                    bestPeakKb / 1024.0, memory, arrays / 1048576.0, memory <= 3.0 ? "met" : "MISSED");
    } else {
        std::printf("\nthe read did not complete: no figure\n");
    }
    if (!allRan) std::printf("some runs failed\n");
    if (!keepInputs) {
        std::remove(gridPath.c_str());
        std::remove((base + ".cas").c_str());
    }
    return 0;
}

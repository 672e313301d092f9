// Read speed and memory of the TALVEN grid reader on a large tetrahedral grid,
// binary and ASCII, against a plain sequential read of the same files.
//
//   bench_talven_read [cubes-per-side (default 100)] [directory (default /tmp)] [--keep]
//   bench_talven_read --child FILE     (one timed read, as the runs below make)
//
// With --keep the two grid files stay for profiling the child read by hand.
// Each reader run happens in a child process of its own, so that its peak
// resident size belongs to that read alone.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchMesh.h"
#include "ChildProcess.h"
#include "TALVENReader.h"
#include "TalvenWriter.h"

namespace {

using Clock = std::chrono::steady_clock;
// Shared by the plain reads, the child reads and the memory fills; each keeps its fastest run.
constexpr int kRuns = 3;

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Returns the number after "key:" in this process's status file, or -1 if the file or the key is
// missing. The kernel gives these sizes in kB.
long statusKb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long value = -1;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        // The colon test makes the whole key match, not just a prefix. For "VmHWM:   5120 kB",
        // strtol starts after the colon, skips the blanks and stops at the unit, giving 5120.
        if (std::strncmp(line, key, n) == 0 && line[n] == ':') {
            value = std::strtol(line + n + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return value;
}

long long fileSize(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Plain sequential read of the whole file into a fresh buffer of its size.
double plainRead(const std::string& path, bool reuse) {
    const long long size = fileSize(path);
    // Static, so the 8 MB buffer is allocated once and outside the timing; its pages stay resident
    // from one call to the next.
    static std::unique_ptr<char[]> chunk(new char[8 << 20]);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || size < 0) {
        if (f) std::fclose(f);
        return -1;
    }
    const auto t0 = Clock::now();
    std::size_t got = 0;
    if (reuse) {
        std::size_t n;
        while ((n = std::fread(chunk.get(), 1, 8 << 20, f)) > 0) got += n;
    } else {
        // Allocated after t0 and released before t1, so the time covers the page faults of fresh
        // memory as well as the copy. That is the cost the reuse branch leaves out.
        std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(size)]);
        got = std::fread(buffer.get(), 1, static_cast<std::size_t>(size), f);
    }
    const auto t1 = Clock::now();
    std::fclose(f);
    // A short read counts as a failure, since its time would not stand for the whole file.
    return got == static_cast<std::size_t>(size) ? seconds(t0, t1) : -1;
}

// Filling fresh memory of the reader's array size: the page-fault floor of any
// read that must hand out arrays of that size.
double freshFill(double bytes) {
    const std::size_t n = static_cast<std::size_t>(bytes);
    const auto t0 = Clock::now();
    std::unique_ptr<char[]> p(new char[n]);
    std::memset(p.get(), 1, n);
    const auto t1 = Clock::now();
    // Reading one byte back through a volatile keeps the optimiser from dropping the memset as a
    // dead store.
    volatile char sink = p[n / 2];
    (void)sink;
    return seconds(t0, t1);
}

// One failed read makes the whole result -1, which main counts as a failure of that case.
double bestPlainRead(const std::string& path, bool reuse) {
    double best = 1e30;
    for (int i = 0; i < kRuns; ++i) {
        const double t = plainRead(path, reuse);
        if (t < 0) return -1;
        best = std::min(best, t);
    }
    return best;
}

// Child: one readGridFile; prints status, seconds, counts and resident sizes.
int childRead(const char* path) {
    // Taken before the reader exists, so that the parent can subtract what the process already
    // held.
    const long before = statusKb("VmRSS");
    auto reader = std::make_unique<TALVENReader>();
    const auto t0 = Clock::now();
    const int status = reader->readGridFile(path, 1);
    const auto t1 = Clock::now();
    // VmHWM is the highest resident size over the life of the process, so it also catches buffers
    // the reader has already released. It never falls, which is why a second read in the same
    // process could not be measured this way.
    const long peak = statusKb("VmHWM");
    // The order and number of these nine fields must match the sscanf in spawnRead.
    std::printf("%d %.6f %d %d %d %zu %zu %ld %ld\n", status, seconds(t0, t1), reader->nodeCount(),
                reader->cellCount(), reader->boundaryFaceCount(), reader->periodicNodes(0).size(),
                reader->materials().size(), before, peak);
    if (status != 0) std::fprintf(stderr, "%s\n", reader->errorText().c_str());
    return status;
}

struct ReadResult {
    bool ok = false;
    double seconds = 1e30;
    int nodes = 0, cells = 0, faces = 0;
    long long periodic = 0, materials = 0;
    long beforeKb = 0, peakKb = 0;
};

// Runs this program again with --child, kRuns times. A run that fails ends the loop and whatever
// the earlier runs gave is returned, so ok stays false only when the first one fails.
ReadResult spawnRead(const std::string& self, const std::string& path) {
    ReadResult best;
    for (int run = 0; run < kRuns; ++run) {
        const ChildOutcome child = runChild({self, "--child", path});
        if (!child.started) return best;
        const std::string& out = child.output;
        ReadResult r;
        int status = -1;
        // All three must hold: nine fields parsed, a zero reader status and a clean exit. A child
        // that crashed before printing leaves status at -1.
        if (std::sscanf(out.c_str(), "%d %lf %d %d %d %lld %lld %ld %ld", &status, &r.seconds, &r.nodes,
                        &r.cells, &r.faces, &r.periodic, &r.materials, &r.beforeKb, &r.peakKb) != 9 ||
            status != 0 || !child.succeeded) {
            std::fprintf(stderr, "reader run on %s failed (status %d, output '%s')\n", path.c_str(), status,
                         out.c_str());
            return best;
        }
        r.ok = true;
        // The fastest run is kept as a whole record, so its memory figures and counts belong to
        // the same run as its time.
        if (!best.ok || r.seconds < best.seconds) best = r;
    }
    return best;
}

// A tetrahedral box whose coordinates are full-precision numbers, as a solver
// writes them, rather than short integers.
talven_test::GridSpec tetraBenchGrid(int n) {
    talven_test::BoxOptions o;
    o.nx = o.ny = o.nz = n;
    o.tetra = true;
    o.ids[0] = 1001;
    o.ids[1] = 3001;
    o.ids[2] = o.ids[3] = 2001;
    o.ids[4] = o.ids[5] = 4001;
    talven_test::GridSpec g = talven_test::makeBoxGrid(o);
    g.descriptor = "benchmark tetrahedral box";
    // Must get the same n as the box, because the cell size is derived from it.
    solverCoordinates(g, n);
    return g;
}

// Both limits must be met; a limit of 0 switches that one off.
struct Target {
    double minPlainRatio;  // reader speed / plain read speed
    double minMBps;
};

bool report(const char* name, const std::string& path, double plain, double plainReuse,
            const ReadResult& r, const Target& target) {
    const double mb = static_cast<double>(fileSize(path)) / 1e6;
    // Bytes the result arrays are reckoned to take, from the counts the child printed. For
    // example, 1000 nodes and 5000 cells give 28000 + 180000 bytes before faces, periodic nodes
    // and materials are added.
    const double arrays = 28.0 * r.nodes + 36.0 * r.cells + 24.0 * r.faces + 8.0 * r.periodic +
                          4.0 * r.materials;
    // Growth during the read, turned from kB into bytes to compare with arrays.
    const double used = (static_cast<double>(r.peakKb) - static_cast<double>(r.beforeKb)) * 1024.0;
    std::printf("%s: %.1f MB\n", name, mb);
    std::printf("  plain read into a buffer of the file's size: %8.1f MB/s (%.3f s)\n", mb / plain, plain);
    std::printf("  plain read through one 8 MB buffer:          %8.1f MB/s (%.3f s)\n", mb / plainReuse,
                plainReuse);
    std::printf("  readGridFile:                                %8.1f MB/s (%.3f s), %.2f of the plain read\n",
                mb / r.seconds, r.seconds, plain / r.seconds);
    std::printf("  read: %d nodes, %d cells, %d boundary faces\n", r.nodes, r.cells, r.faces);
    std::printf("  peak resident %.1f MB, %.1f MB above the %.1f MB before the read; arrays %.1f MB; "
                "ratio %.2f\n",
                r.peakKb / 1024.0, used / 1048576.0, r.beforeKb / 1024.0, arrays / 1048576.0, used / arrays);
    double fill = 1e30;
    for (int i = 0; i < kRuns; ++i) fill = std::min(fill, freshFill(arrays));
    std::printf("  filling fresh memory of the arrays' size:    %.3f s (%.0f%% of the read)\n", fill,
                100.0 * fill / r.seconds);
    // Times are inverse to speeds, so plain / r.seconds is the reader's share of the plain speed:
    // 0.2 s plain against 0.4 s gives 0.5, which just meets the binary target.
    const bool speed = plain / r.seconds >= target.minPlainRatio && mb / r.seconds >= target.minMBps;
    const bool memory = used / arrays <= 1.2;
    std::printf("  target speed (>= %.2f of the plain read, >= %.0f MB/s): %s; memory (<= 1.2): %s\n",
                target.minPlainRatio, target.minMBps, speed ? "met" : "MISSED", memory ? "met" : "MISSED");
    return speed && memory;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0) return childRead(argv[2]);

    // Arguments go by position, and --keep is recognised only as the third. Text that is not a
    // number becomes 0 and ends in the usage message.
    const int n = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string base = argc > 2 ? argv[2] : "/tmp";
    if (n < 1) {
        std::fprintf(stderr, "usage: %s [cubes-per-side] [directory]\n", argv[0]);
        return 1;
    }
    // mkdtemp overwrites the X's in place, so the string must be writable and dir is copied from
    // it only afterwards.
    std::string tmpl = base + "/bench_talven_read.XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = tmpl;
    const std::string binPath = dir + "/grid.bin.grd", asciiPath = dir + "/grid.ascii.grd";

    {
        // The block frees the grid before any measurement starts.
        const auto t0 = Clock::now();
        const talven_test::GridSpec g = tetraBenchGrid(n);
        const auto t1 = Clock::now();
        const bool ok = talven_test::writeGrid(binPath, g, talven_test::Encoding::BinaryLittle) &&
                        talven_test::writeGrid(asciiPath, g, talven_test::Encoding::Ascii);
        const auto t2 = Clock::now();
        std::printf("grid: %d nodes, %d tetrahedra, %zu boundary faces (built %.1f s, written %.1f s)\n",
                    g.nodeCount(), g.cellCount(), g.jbound.size() / 3, seconds(t0, t1), seconds(t1, t2));
        if (!ok) {
            std::fprintf(stderr, "cannot write the grids into %s\n", dir.c_str());
            return 1;
        }
    }

    char self[4096];
    // runChild does no PATH search, so a bare argv[0] might not be found; the link gives the full
    // path. readlink adds no terminator, hence the spare byte and the line that sets it.
    const ssize_t len = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return 1;
    self[len] = '\0';

    struct Case {
        const char* name;
        std::string path;
        Target target;
    };
    int failures = 0, missed = 0;
    // The binary grid is judged against the plain read, the ASCII grid by an absolute rate in
    // MB/s.
    for (const Case& c : {Case{"binary", binPath, {0.5, 0.0}}, Case{"ascii", asciiPath, {0.0, 100.0}}}) {
        const std::string& path = c.path;
        // The result is ignored on purpose. Without this pass the first timed read could pay for
        // the disk and the later ones not.
        plainRead(path, true);  // into the page cache
        const double plain = bestPlainRead(path, false);
        const double plainReuse = bestPlainRead(path, true);
        const ReadResult r = spawnRead(self, path);
        if (plain < 0 || !r.ok) {
            ++failures;
            continue;
        }
        if (!report(c.name, path, plain, plainReuse, r, c.target)) ++missed;
    }

    if (argc > 3 && std::strcmp(argv[3], "--keep") == 0) {
        std::printf("kept %s and %s\n", binPath.c_str(), asciiPath.c_str());
    } else {
        // The files go first, since rmdir removes only an empty directory.
        std::remove(binPath.c_str());
        std::remove(asciiPath.c_str());
        ::rmdir(dir.c_str());
    }
    if (missed) std::printf("%d of 2 reads missed a target\n", missed);
    // A missed target is only printed; the exit code reports reads that failed.
    return failures == 0 ? 0 : 1;
}

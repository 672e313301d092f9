// Block interface matching and node merging of a two-block structured file, at two block
// sizes; the time per node should stay near constant (target: O(n log n) or better).
// Run by hand: bench_block_matching [large edge (default 100)] [directory (default /tmp)].
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CGNSReader.h"
#include "StructuredBlockFiles.h"

namespace {

// Reaches the two steps that readFile runs, so that each can be timed alone.
class TimedReader : public CGNSReader {
public:
    int match() { return matchBlockInterfaces(structuredBase_, 1, 2); }
    void removeNodes() { removeInterfaceNodes(); }
};

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Figures {
    long nodes = 0;        // both blocks, before the merge
    long merged = 0;       // nodes left after the merge
    double read = 0;       // whole read, matching included, nodes kept
    double match = 0;      // matching alone
    double remove = 0;     // renumbering alone
};

bool measure(int edge, const std::string& directory, Figures& f) {
    const std::string path = directory + "/bench_blocks_" + std::to_string(edge) + ".cgns";
    const std::string fault = structured_test::writeBlockFile(path, structured_test::twoBlocks(edge));
    if (!fault.empty()) {
        std::printf("could not write %s: %s\n", path.c_str(), fault.c_str());
        return false;
    }
    TimedReader reader;
    reader.setFormatName("TREMALD");
    reader.setKeepInterfaceNodes(true);
    auto start = std::chrono::steady_clock::now();
    const int status = reader.readFile(path, false);
    f.read = secondsSince(start);
    if (status != 0) {
        std::printf("read of %s failed: %s\n", path.c_str(), reader.errorText().c_str());
        reader.close();
        std::remove(path.c_str());
        return false;
    }
    f.nodes = reader.nodeCount();
    start = std::chrono::steady_clock::now();
    const int matched = reader.match();
    f.match = secondsSince(start);
    start = std::chrono::steady_clock::now();
    reader.removeNodes();
    f.remove = secondsSince(start);
    f.merged = reader.nodeCount();
    reader.close();
    std::remove(path.c_str());
    return matched == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int large = argc > 1 ? std::atoi(argv[1]) : 100;
    const std::string directory = argc > 2 ? argv[2] : "/tmp";
    const int small = large / 2;
    if (small < 2) {
        std::printf("block edge too small\n");
        return 0;
    }
    Figures a, b;
    if (!measure(small, directory, a) || !measure(large, directory, b)) return 0;
    std::printf("%-10s %12s %12s %10s %10s %10s %12s\n", "edge", "nodes", "after", "read s",
                "match s", "remove s", "ns/node");
    for (const auto& row : {std::make_pair(small, a), std::make_pair(large, b)}) {
        const Figures& f = row.second;
        std::printf("%-10d %12ld %12ld %10.3f %10.3f %10.3f %12.1f\n", row.first, f.nodes, f.merged,
                    f.read, f.match, f.remove, 1e9 * (f.match + f.remove) / f.nodes);
    }
    const double perNodeRatio = ((b.match + b.remove) / b.nodes) / ((a.match + a.remove) / a.nodes);
    const double logRatio = std::log(double(b.nodes)) / std::log(double(a.nodes));
    std::printf("time per node, large over small: %.2f (n log n allows %.2f) -> %s\n", perNodeRatio,
                logRatio, perNodeRatio <= 1.5 * logRatio ? "within target" : "ABOVE target");
    return 0;
}

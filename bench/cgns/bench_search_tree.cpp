// Build and query time of the node search tree over the benchmark mesh's nodes:
// one nearest-node query per node, near (not on) the node, at about 0.1 and 1
// million nodes. n log n growth is the target; a sample is checked against brute force.
//
//   bench_search_tree [small-cubes (default 42)] [large-cubes (default 90)]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "BenchMesh.h"
#include "NodeSearchTree.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kGrowthTolerance = 1.5;  // measured growth / n log n growth, at most

double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Figures {
    long nodes = 0;
    double build = 0, query = 0;
    int wrong = 0;
};

Figures measure(int cubes) {
    const talven_test::GridSpec grid = benchGrid(cubes);
    const std::vector<double>& xyz = grid.xyz;
    const long n = static_cast<long>(xyz.size() / 3);
    // Queries off the nodes by a fraction of the cell size, in varying directions.
    const double h = benchCellSize(cubes);
    std::vector<double> queries(xyz.size());
    for (long i = 0; i < n; ++i)
        for (int a = 0; a < 3; ++a)
            queries[3 * i + a] = xyz[3 * i + a] + 0.3 * h * std::sin(0.7 * static_cast<double>(i) + 2.1 * a);

    Figures f;
    f.nodes = n;
    NodeSearchTree tree;
    const auto t0 = Clock::now();
    tree.build(xyz.data(), static_cast<int>(n));
    const auto t1 = Clock::now();
    std::vector<int> found(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) found[static_cast<std::size_t>(i)] = tree.findClosest(&queries[3 * i], 9e9);
    const auto t2 = Clock::now();
    f.build = seconds(t0, t1);
    f.query = seconds(t1, t2);

    for (long i = 0; i < n; i += std::max(1L, n / 200)) {
        const double* p = &queries[3 * i];
        double best = INFINITY;
        for (long j = 0; j < n; ++j) {
            const double dx = xyz[3 * j] - p[0], dy = xyz[3 * j + 1] - p[1], dz = xyz[3 * j + 2] - p[2];
            best = std::min(best, dx * dx + dy * dy + dz * dz);
        }
        const int k = found[static_cast<std::size_t>(i)];
        const double dx = xyz[3 * k] - p[0], dy = xyz[3 * k + 1] - p[1], dz = xyz[3 * k + 2] - p[2];
        if (k < 0 || std::sqrt(dx * dx + dy * dy + dz * dz) != std::sqrt(best)) ++f.wrong;
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    const int small = argc > 1 ? std::max(2, std::atoi(argv[1])) : 42;
    const int large = argc > 2 ? std::max(2, std::atoi(argv[2])) : 90;
    std::printf("node search tree, leaf size %d\n", NodeSearchTree::leafSize());
    const Figures a = measure(small);
    const Figures b = measure(large);
    for (const Figures& f : {a, b})
        std::printf("%9ld nodes: build %.3f s, %ld queries %.3f s (%.2f us each), %d wrong of the sampled\n", f.nodes,
                    f.build, f.nodes, f.query, 1e6 * f.query / f.nodes, f.wrong);
    const double nlogn = (b.nodes * std::log2(double(b.nodes))) / (a.nodes * std::log2(double(a.nodes)));
    const double growth = (b.build + b.query) / (a.build + a.query);
    std::printf("growth %.1f x for %.1f x the nodes; n log n predicts %.1f x: ratio %.2f (target <= %.1f)\n", growth,
                double(b.nodes) / a.nodes, nlogn, growth / nlogn, kGrowthTolerance);
    std::printf("\n%s\n", growth / nlogn <= kGrowthTolerance && a.wrong + b.wrong == 0 ? "all targets met" : "TARGETS MISSED");
    return 0;
}

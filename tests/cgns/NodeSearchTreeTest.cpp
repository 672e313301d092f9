// Nearest-node search tree against brute force, on ordinary and degenerate point sets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "NodeSearchTree.h"

namespace {

using Points = std::vector<double>;

// Coordinates are packed as x, y, z triples, so i counts points, not doubles, and must lie below
// pts.size() / 3; nothing here checks it.
double squaredDistance(const Points& pts, int i, const double* p) {
    const double dx = pts[3 * i] - p[0], dy = pts[3 * i + 1] - p[1], dz = pts[3 * i + 2] - p[2];
    return dx * dx + dy * dy + dz * dz;
}

// Gives the smallest squared distance rather than an index, so callers need not care which of
// several tied points won. An empty set gives INFINITY.
double bruteNearest(const Points& pts, const double* p) {
    double best = INFINITY;
    for (int i = 0; i < static_cast<int>(pts.size() / 3); ++i) best = std::min(best, squaredDistance(pts, i, p));
    return best;
}

// The leaf size is process-wide: set it through the environment for one scope.
class LeafSizeScope {
public:
    explicit LeafSizeScope(const std::string& value) {
        ::setenv("QVR_OCTREE_NODE_SIZE", value.c_str(), 1);
        // The capture has to start before the tree is constructed, because the constructor is what
        // prints the size line. It ends before this constructor returns, since gtest allows only
        // one stdout capture at a time.
        testing::internal::CaptureStdout();
        NodeSearchTree reader;
        output_ = testing::internal::GetCapturedStdout();
    }
    // Constructs one more tree while the variable holds 25, which puts the process-wide size back
    // for later tests, and swallows the line that prints. Only then is the variable removed.
    ~LeafSizeScope() {
        ::setenv("QVR_OCTREE_NODE_SIZE", "25", 1);
        testing::internal::CaptureStdout();
        NodeSearchTree reset;
        testing::internal::GetCapturedStdout();
        ::unsetenv("QVR_OCTREE_NODE_SIZE");
    }
    const std::string& output() const { return output_; }

private:
    std::string output_;
};

// A plain function pointer, so each generator needs this exact signature, even lattice, which
// draws no random numbers.
struct PointSet {
    const char* name;
    Points (*make)(std::mt19937&);
};

Points uniformCube(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Points pts(3 * 5000);
    for (double& v : pts) v = u(rng);
    return pts;
}

// Dense clusters far apart with a few lone points: very uneven splits.
Points clusters(std::mt19937& rng) {
    // Points lie about 0.001 from their centre while centres are spread over 200 units per axis: 8
    // * 400 clustered points plus 30 lone ones, 3230 in all.
    std::normal_distribution<double> n(0.0, 1e-3);
    std::uniform_real_distribution<double> u(-100.0, 100.0);
    Points pts;
    for (int c = 0; c < 8; ++c) {
        const double cx = u(rng), cy = u(rng), cz = u(rng);
        // A braced list is evaluated left to right, so the order of the draws, and with it the
        // point set, is fixed for a given seed.
        for (int i = 0; i < 400; ++i) pts.insert(pts.end(), {cx + n(rng), cy + n(rng), cz + n(rng)});
    }
    for (int i = 0; i < 30; ++i) pts.insert(pts.end(), {u(rng), u(rng), u(rng)});
    return pts;
}

// Every point repeated many times, interleaved.
Points duplicates(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Points distinct(3 * 60);
    for (double& v : distinct) v = u(rng);
    Points pts;
    // Appending the whole list 40 times puts equal points 60 indices apart: 2400 points at 60
    // places.
    for (int copy = 0; copy < 40; ++copy) pts.insert(pts.end(), distinct.begin(), distinct.end());
    return pts;
}

Points onLine(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    Points pts;
    for (int i = 0; i < 3000; ++i) {
        const double t = u(rng);
        // A line through (1, 2, 0.5) along (1, -2, 3), so all three coordinates vary; t = 1 gives
        // (2, 0, 3.5).
        pts.insert(pts.end(), {1.0 + t, 2.0 - 2.0 * t, 0.5 + 3.0 * t});
    }
    return pts;
}

Points onAxisLine(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Points pts;
    // x and z are constant, so the box has no extent on two axes and only y can separate points.
    for (int i = 0; i < 3000; ++i) pts.insert(pts.end(), {0.25, u(rng), 0.25});
    return pts;
}

Points onFlatPlane(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Points pts;
    for (int i = 0; i < 4000; ++i) pts.insert(pts.end(), {u(rng), u(rng), 7.0});
    return pts;
}

Points onSlantedPlane(std::mt19937& rng) {
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    Points pts;
    for (int i = 0; i < 4000; ++i) {
        const double a = u(rng), b = u(rng);
        pts.insert(pts.end(), {a, b, 0.3 * a - 0.7 * b});
    }
    return pts;
}

// A lattice: many exact ties between neighbours.
Points lattice(std::mt19937&) {
    Points pts;
    for (int i = 0; i < 14; ++i)
        for (int j = 0; j < 14; ++j)
            for (int k = 0; k < 14; ++k) pts.insert(pts.end(), {0.1 * i, 0.1 * j, 0.1 * k});
    return pts;
}

// One generator runs through the sets in this order, so adding or moving an entry changes the
// random points of those after it.
const PointSet kPointSets[] = {
    {"uniform cube", uniformCube},   {"clusters", clusters},       {"duplicates", duplicates},
    {"slanted line", onLine},        {"axis line", onAxisLine},    {"flat plane", onFlatPlane},
    {"slanted plane", onSlantedPlane}, {"lattice", lattice},
};

// Queries near the points, on them, and well outside their box.
std::vector<double> queriesFor(const Points& pts, std::mt19937& rng, int count) {
    // Inverted infinite bounds let the first point replace both ends. The set must not be empty:
    // the bounds would stay infinite and the index range below would end at -1.
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = 0; i < pts.size(); ++i) {
        lo[i % 3] = std::min(lo[i % 3], pts[i]);
        hi[i % 3] = std::max(hi[i % 3], pts[i]);
    }
    std::vector<double> q;
    std::uniform_real_distribution<double> u(-0.3, 1.3);
    // Queries reach 30% of the extent beyond each side. The added 1e-3 keeps them off a flat axis:
    // with z = 7 throughout, they run from 6.9997 to 7.0013.
    for (int i = 0; i < count; ++i)
        for (int a = 0; a < 3; ++a) q.push_back(lo[a] + u(rng) * (hi[a] - lo[a] + 1e-3));
    std::uniform_int_distribution<int> pick(0, static_cast<int>(pts.size() / 3) - 1);
    // A quarter as many again sit exactly on a point, where the nearest distance is zero; count =
    // 400 gives 500 queries.
    for (int i = 0; i < count / 4; ++i) {
        const int k = pick(rng);
        q.insert(q.end(), {pts[3 * k], pts[3 * k + 1], pts[3 * k + 2]});
    }
    return q;
}

void expectMatchesBruteForce(const char* label, const Points& pts, std::mt19937& rng, int queries = 400) {
    NodeSearchTree tree;
    tree.build(pts.data(), static_cast<int>(pts.size() / 3));
    const std::vector<double> q = queriesFor(pts, rng, queries);
    int mismatches = 0;
    for (std::size_t i = 0; i < q.size(); i += 3) {
        const int found = tree.findClosest(&q[i], 9e9);
        // These checks must come before found is used as an index. A failure leaves only this
        // helper, and the calling test goes on with its next set.
        ASSERT_GE(found, 0) << label;
        ASSERT_LT(found, static_cast<int>(pts.size() / 3)) << label;
        // Distances are compared, not indices, so any of several tied points is accepted. There is
        // no tolerance, but the root can make squared values that differ in the last bit equal.
        if (std::sqrt(squaredDistance(pts, found, &q[i])) != std::sqrt(bruteNearest(pts, &q[i]))) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << label << " with leaf size " << NodeSearchTree::leafSize();
}

TEST(NodeSearchTree, NearestMatchesBruteForceOnEveryPointSet) {
    std::mt19937 rng(20261231);
    for (const PointSet& set : kPointSets) expectMatchesBruteForce(set.name, set.make(rng), rng);
}

TEST(NodeSearchTree, LeafSizeFromEnvironmentKeepsResultsExact) {
    // "abc" reads as 0: every node splits until the retry limit stops it.
    for (const char* size : {"1", "4", "abc", "-3", "100000"}) {
        LeafSizeScope scope(size);
        // Seeding again for each size gives every leaf size the same points and queries.
        std::mt19937 rng(7);
        for (const PointSet& set : kPointSets) expectMatchesBruteForce(set.name, set.make(rng), rng, 100);
    }
}

TEST(NodeSearchTree, LeafSizeLinePrintedAndLeavesBounded) {
    {
        LeafSizeScope scope("4");
        EXPECT_EQ(scope.output(), "USING NODE SIZE 4\n");
        EXPECT_EQ(NodeSearchTree::leafSize(), 4);
        std::mt19937 rng(3);
        const Points pts = uniformCube(rng);
        NodeSearchTree tree;
        tree.build(pts.data(), static_cast<int>(pts.size() / 3));
        EXPECT_LE(tree.shape().largestLeaf, 4);
    }
    {
        LeafSizeScope scope("junk");
        EXPECT_EQ(scope.output(), "USING NODE SIZE 0\n");
    }
    ::unsetenv("QVR_OCTREE_NODE_SIZE");
    // With the variable gone, a new tree is expected to print nothing and to keep the 25 that the
    // last scope put back.
    testing::internal::CaptureStdout();
    NodeSearchTree quiet;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(NodeSearchTree::leafSize(), 25);
}

TEST(NodeSearchTree, EmptyTreeAndRadiusRules) {
    NodeSearchTree tree;
    const double origin[3] = {0, 0, 0};
    EXPECT_EQ(tree.findClosest(origin, 9e9), -1);  // never built
    tree.build(nullptr, 0);
    EXPECT_EQ(tree.findClosest(origin, 9e9), -1);

    std::mt19937 rng(11);
    const Points pts = uniformCube(rng);
    tree.build(pts.data(), static_cast<int>(pts.size() / 3));
    EXPECT_GE(tree.findClosest(origin, 9e9), 0);
    EXPECT_EQ(tree.findClosest(origin, 0.0), -1);
    EXPECT_EQ(tree.findClosest(origin, -1.0), -1);
    // The box ends near x = 1, so it is almost 1e10 away, beyond the radius of 9e9.
    const double far[3] = {1e10, 0, 0};
    EXPECT_EQ(tree.findClosest(far, 9e9), -1);
    // The radius only gates against the box: a near-enough box gives the nearest even beyond r.
    const double outside[3] = {0, 0, 1.5};
    // The top of the cube is near z = 1, so the query is about 0.5 from the box: 0.6 reaches it,
    // 0.4 does not.
    EXPECT_GE(tree.findClosest(outside, 0.6), 0);
    EXPECT_EQ(tree.findClosest(outside, 0.4), -1);

    tree.clear();
    EXPECT_EQ(tree.findClosest(origin, 9e9), -1);
    EXPECT_EQ(tree.shape().leaves, 0);
}

TEST(NodeSearchTree, SmallSetIsOneLeafAndTiesGoToTheLowerIndex) {
    // Nodes 1 and 3 are both 1 away from the query; 0 and 2 farther.
    const Points pts = {5, 5, 5, 1, 0, 0, 0, 3, 0, -1, 0, 0};
    NodeSearchTree tree;
    tree.build(pts.data(), 4);
    const NodeSearchTree::Shape s = tree.shape();
    EXPECT_EQ(s.leaves, 1);
    EXPECT_EQ(s.splitNodes, 0);
    const double p[3] = {0, 0, 0};
    EXPECT_EQ(tree.findClosest(p, 9e9), 1);
}

// 100 points exceed the default leaf size of 25 but no split can part them, so the expected shape
// is a chain of three splits ending in one oversized leaf. All distances tie, hence index 0.
TEST(NodeSearchTree, CoincidentPointsEndInOneLeafAfterThreeLevels) {
    Points pts;
    for (int i = 0; i < 100; ++i) pts.insert(pts.end(), {0.5, -2.0, 3.0});
    NodeSearchTree tree;
    tree.build(pts.data(), 100);
    const NodeSearchTree::Shape s = tree.shape();
    EXPECT_EQ(s.splitNodes, 3);
    EXPECT_EQ(s.leaves, 1);
    EXPECT_EQ(s.depth, 3);
    EXPECT_EQ(s.largestLeaf, 100);
    const double p[3] = {0.4, -2.0, 3.1};
    EXPECT_EQ(tree.findClosest(p, 9e9), 0);
    EXPECT_EQ(tree.findClosest(&pts[0], 9e9), 0);
}

TEST(NodeSearchTree, TreeDeeperThanAFixedPathStillAnswersExactly) {
    // Points at 2^-i on a line: each split peels one point off, so the tree is
    // about as deep as there are points.
    Points pts;
    // Powers of two are exact, and the smallest, 2^-999, is still a normal double, so all 1000
    // points stay distinct.
    for (int i = 0; i < 1000; ++i) pts.insert(pts.end(), {std::ldexp(1.0, -i), 0.0, 0.0});
    LeafSizeScope scope("1");
    NodeSearchTree tree;
    tree.build(pts.data(), 1000);
    EXPECT_GT(tree.shape().depth, 300);  // variances underflow for the tiniest points
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    for (int i = 0; i < 300; ++i) {
        // The remainder keeps the sign of the dividend, so the exponent falls from 0 to -897 as i
        // reaches 299, and the queries follow the points towards zero.
        const double p[3] = {std::ldexp(std::fabs(u(rng)), -(i * 3) % 1000), u(rng) * 1e-3, 0.0};
        const int found = tree.findClosest(p, 9e9);
        ASSERT_GE(found, 0);
        EXPECT_EQ(std::sqrt(squaredDistance(pts, found, p)), std::sqrt(bruteNearest(pts, p)));
    }
    const double deepest[3] = {0.0, 0.0, 0.0};
    EXPECT_EQ(tree.findClosest(deepest, 9e9), 999);
}

// The query is nearest to point 1 of the first set, while the second has only index 0, so an
// answer of 1 would reveal leftovers of the first build.
TEST(NodeSearchTree, RebuildReplacesTheTree) {
    const Points a = {0, 0, 0, 1, 1, 1};
    const Points b = {10, 10, 10};
    NodeSearchTree tree;
    tree.build(a.data(), 2);
    tree.build(b.data(), 1);
    const double p[3] = {0.9, 0.9, 0.9};
    EXPECT_EQ(tree.findClosest(p, 9e9), 0);
    EXPECT_EQ(tree.shape().largestLeaf, 1);
}

}  // namespace

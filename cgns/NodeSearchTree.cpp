/*
 * Builds and queries a binary space-partitioning tree over 3-D points that the caller owns. The
 * build works through a stack of runs of one index array, cuts each run by a plane into two
 * adjacent parts, and turns small or inseparable runs into leaves. A node carries two boxes: the
 * cell left by the planes above it and the tight box of its points. A query descends to one leaf
 * for a first bound, then climbs back and searches the far sides that the bound still reaches. The
 * point array must stay in place from the build to the last query.
 */
#include "NodeSearchTree.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace {

// Stands for "unbounded": the root cell spans -kFar to kFar, and box minima start at kFar so that
// the first smaller coordinate replaces them.
constexpr double kFar = 9.9e99;
// Square of kFar, the starting bound where the query compares squared distances and takes a root
// only once.
constexpr double kFarSquared = 9.801e199;
constexpr int kMaxRetry = 3;

// Shared by all trees of the process; a change affects later builds, not trees already built.
int g_leafSize = 25;

// A stack that lives on the call stack while shallow and spills onto the heap
// only for trees deeper than its fixed part, so a query normally allocates nothing.
template <typename T>
class ShallowStack {
public:
    void push(const T& value) {
        if (size_ < kFixed) fixed_[size_] = value;
        else spill_.push_back(value);
        ++size_;
    }
    // Must not be called when empty. The size drops first and is then the index of the top
    // element: with 257 elements it becomes 256, not below kFixed, so the element comes from
    // spill_.
    T pop() {
        --size_;
        if (size_ < kFixed) return fixed_[size_];
        T value = spill_.back();
        spill_.pop_back();
        return value;
    }
    const T& operator[](std::size_t i) const { return i < kFixed ? fixed_[i] : spill_[i - kFixed]; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

private:
    static constexpr std::size_t kFixed = 256;
    T fixed_[kFixed];
    std::vector<T> spill_;
    std::size_t size_ = 0;
};

// Decimal text as an int; no number reads as 0, out-of-range values are clamped.
int parseLeafSize(const char* text) {
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace

NodeSearchTree::NodeSearchTree() {
    // Without the variable the size stays as it is, be it 25 or what an earlier constructor read.
    if (const char* text = std::getenv("QVR_OCTREE_NODE_SIZE")) {
        g_leafSize = parseLeafSize(text);
        std::printf("USING NODE SIZE %d\n", g_leafSize);
    }
}

int NodeSearchTree::leafSize() { return g_leafSize; }

// Points are not released, as they belong to the caller. points_ keeps its old value, but a query
// returns at the empty nodes_ before it reads a point.
void NodeSearchTree::clear() {
    nodes_.clear();
    nodes_.shrink_to_fit();
    indices_.clear();
    indices_.shrink_to_fit();
}

void NodeSearchTree::build(const double* points, int count) {
    clear();
    points_ = points;
    pointCount_ = count;
    if (count <= 0 || points == nullptr) return;

    indices_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) indices_[static_cast<std::size_t>(i)] = i;
    // Holds the right part of a run during the partition; no run is longer than count, so one
    // buffer serves every split.
    std::vector<std::int32_t> scratch(static_cast<std::size_t>(count));

    SearchTreeNode root;
    for (int a = 0; a < 3; ++a) {
        root.cellMin[a] = -kFar;
        root.cellMax[a] = kFar;
    }
    nodes_.push_back(root);

    // Each node splits its own run of indices_; children get the two parts in place.
    struct Task {
        std::int32_t node, begin, end, hint, retry;
    };
    std::vector<Task> tasks{{0, 0, count, 0, 0}};
    while (!tasks.empty()) {
        Task t = tasks.back();
        tasks.pop_back();
        const std::int32_t length = t.end - t.begin;
        // Stays valid for the whole task: indices_ is permuted below but not resized, unlike
        // nodes_.
        const std::int32_t* list = indices_.data() + t.begin;
        for (;;) {
            double lo[3] = {kFar, kFar, kFar}, hi[3] = {-kFar, -kFar, -kFar};
            double mean[3] = {0, 0, 0}, variance[3] = {0, 0, 0};
            for (std::int32_t k = 0; k < length; ++k) {
                const double* q = points + 3 * static_cast<std::size_t>(list[k]);
                for (int a = 0; a < 3; ++a) {
                    if (q[a] < lo[a]) lo[a] = q[a];
                    if (q[a] > hi[a]) hi[a] = q[a];
                    mean[a] += q[a];
                }
            }
            for (int a = 0; a < 3; ++a) mean[a] /= length;
            for (std::int32_t k = 0; k < length; ++k) {
                const double* q = points + 3 * static_cast<std::size_t>(list[k]);
                for (int a = 0; a < 3; ++a) variance[a] += (q[a] - mean[a]) * (q[a] - mean[a]);
            }
            for (int a = 0; a < 3; ++a) variance[a] /= length;

            // Fallback when no variance beats both others: the hinted axis, cut at the mean.
            // Variances (4, 1, 1) pick axis 0 and the middle of its range, while (4, 4, 1) have no
            // strict winner and keep the hint.
            int axis = t.hint;
            double split = mean[t.hint];
            for (int a = 0; a < 3; ++a) {
                if (variance[a] > variance[(a + 1) % 3] && variance[a] > variance[(a + 2) % 3]) {
                    axis = a;
                    split = 0.5 * (lo[a] + hi[a]);
                    break;
                }
            }

            SearchTreeNode& node = nodes_[static_cast<std::size_t>(t.node)];
            for (int a = 0; a < 3; ++a) {
                node.pointMin[a] = lo[a];
                node.pointMax[a] = hi[a];
            }
            // The retry bound ends runs that no plane separates. With leaf size 25, 30 equal
            // points go to one side in three splits in a row and then form a leaf of 30 at depth
            // 3. With leaf size 0 this bound is the only way to a leaf.
            if (length <= g_leafSize || t.retry == kMaxRetry) {
                node.count = length;
                node.first = t.begin;
                break;
            }
            // A flat box on the chosen axis: try the next axis, a bounded number of times.
            const double g = hi[axis] - lo[axis];
            const double m = hi[(axis + 1) % 3] - lo[(axis + 1) % 3];
            const double h = hi[(axis + 2) % 3] - lo[(axis + 2) % 3];
            // A zero extent never retries (0/0 and g/0 fail the ratio), so it is not divided by.
            if ((m > 0 && m < 1e-20 && g / m < 0.01) || (h > 0 && h < 1e-20 && g / h < 0.01)) {
                // Take extents 1e-23, 5e-21 and 5e-21, equal variances on the last two and hint 0:
                // the ratio is 0.002, so the hint becomes 1. The next round finds ratios 1 and 500
                // and splits on axis 1. If a variance picks the axis, the new hint changes nothing
                // and the retry bound ends the loop.
                t.hint = (axis + 1) % 3;
                ++t.retry;
                continue;
            }
            node.splitValue = split;
            node.axis = axis;

            // Stable partition: both parts keep the order of the list.
            std::int32_t leftCount = 0, rightCount = 0;
            std::int32_t* run = indices_.data() + t.begin;
            for (std::int32_t k = 0; k < length; ++k) {
                const std::int32_t index = run[k];
                // Points on the plane go left, the same rule as the descent in findClosest.
                // Writing into run while reading it works because leftCount never passes k.
                if (points[3 * static_cast<std::size_t>(index) + axis] <= split) run[leftCount++] = index;
                else scratch[static_cast<std::size_t>(rightCount++)] = index;
            }
            for (std::int32_t k = 0; k < rightCount; ++k) run[leftCount + k] = scratch[static_cast<std::size_t>(k)];

            const int next = (axis + 1) % 3;
            SearchTreeNode child;
            // A split that left all points on one side counts as a retry for that child; one that
            // separated points resets the count. The hint moves on, so a variance tie in the child
            // falls on another axis.
            Task leftTask{-1, t.begin, t.begin + leftCount, next, leftCount == length ? t.retry + 1 : 0};
            Task rightTask{-1, t.begin + leftCount, t.end, next, rightCount == length ? t.retry + 1 : 0};
            if (leftCount > 0) {
                for (int a = 0; a < 3; ++a) {
                    child.cellMin[a] = node.cellMin[a];
                    child.cellMax[a] = node.cellMax[a];
                }
                child.cellMax[axis] = split;
                leftTask.node = static_cast<std::int32_t>(nodes_.size());
                node.left = leftTask.node;
            }
            if (rightCount > 0) {
                // The left child is appended first and takes the current size as its index; the
                // right one follows it, or takes that place itself when the left part is empty.
                rightTask.node = static_cast<std::int32_t>(nodes_.size()) + (leftCount > 0 ? 1 : 0);
                node.right = rightTask.node;
            }
            // node is a reference into nodes_: take what the right child needs before growing it.
            double rightMin[3], rightMax[3];
            for (int a = 0; a < 3; ++a) {
                rightMin[a] = node.cellMin[a];
                rightMax[a] = node.cellMax[a];
            }
            rightMin[axis] = split;
            if (leftCount > 0) nodes_.push_back(child);
            if (rightCount > 0) {
                SearchTreeNode r;
                for (int a = 0; a < 3; ++a) {
                    r.cellMin[a] = rightMin[a];
                    r.cellMax[a] = rightMax[a];
                }
                nodes_.push_back(r);
                tasks.push_back(rightTask);
            }
            if (leftCount > 0) tasks.push_back(leftTask);  // left first, as a depth-first split goes
            break;
        }
    }
}

// best and d go in and out: only a strictly closer point replaces them, so an earlier find
// survives a tie. Roots are taken here because d is also compared with distances to planes and
// boxes.
void NodeSearchTree::nearestInLeaf(const SearchTreeNode& leaf, const double* p, int& best,
                                   double& d) const {
    const std::int32_t* list = indices_.data() + leaf.first;
    for (std::int32_t k = 0; k < leaf.count; ++k) {
        const double* q = points_ + 3 * static_cast<std::size_t>(list[k]);
        const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
        const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < d) {
            d = distance;
            best = list[k];
        }
    }
}

// The top node skips the reach test because findClosest has already compared d with its parent's
// plane. Nodes below it are tested when popped, with the bound that earlier leaves have tightened
// by then.
void NodeSearchTree::searchSubtree(std::int32_t top, const double* p, int& best, double& d) const {
    struct Visit {
        std::int32_t node;
        bool top;
    };
    ShallowStack<Visit> stack;
    stack.push({top, true});
    while (!stack.empty()) {
        const Visit v = stack.pop();
        const SearchTreeNode& n = nodes_[static_cast<std::size_t>(v.node)];
        if (!v.top) {
            // Reach test; z compares with equality included.
            bool reach = true;
            // The points' box decides whether the position lies outside, the wider cell how far
            // away the node is, so the test errs towards searching. With p = 2, pointMin = 6 and
            // cellMin = 5 the gap is 3: d = 4 reaches, while d = 3 reaches on z but not on x or y.
            for (int a = 0; a < 2 && reach; ++a) {
                if (p[a] >= n.pointMin[a] && p[a] <= n.pointMax[a]) continue;
                if (p[a] < n.pointMin[a]) reach = d > n.cellMin[a] - p[a];
                else reach = d > p[a] - n.cellMax[a];
            }
            if (reach) {
                if (p[2] <= n.pointMin[2]) reach = d >= n.cellMin[2] - p[2];
                else if (p[2] >= n.pointMax[2]) reach = d >= p[2] - n.cellMax[2];
            }
            if (!reach) continue;
        }
        if (!n.isLeaf()) {
            // Right goes in first so that left comes out first; the order settles which of two
            // equally near points is kept.
            if (n.right >= 0) stack.push({n.right, false});
            if (n.left >= 0) stack.push({n.left, false});
            continue;
        }
        if (v.top) {
            bool skip = false;
            // A top leaf came through untested, so it is measured here against its points' box.
            // Equality may skip it, since nearestInLeaf accepts only a strictly smaller distance.
            for (int a = 0; a < 3 && !skip; ++a)
                skip = (p[a] > n.cellMax[a] && d <= p[a] - n.pointMax[a]) ||
                       (p[a] < n.cellMin[a] && d <= n.pointMin[a] - p[a]);
            if (skip) continue;
        }
        nearestInLeaf(n, p, best, d);
    }
}

// The radius decides only whether to search, axis by axis against the root's box, and does not
// limit the result. For points (0,0,0) and (10,10,10), position (5,5,5) and radius 1, the answer
// is index 0, about 8.66 away.
int NodeSearchTree::findClosest(const double position[3], double radius) const {
    if (nodes_.empty() || radius <= 0) return -1;
    const double* p = position;
    const SearchTreeNode& root = nodes_[0];
    for (int a = 0; a < 3; ++a) {
        if (p[a] < root.cellMin[a] || p[a] > root.cellMax[a]) return -1;
        if (p[a] - root.pointMax[a] > radius || root.pointMin[a] - p[a] > radius) return -1;
    }

    // Descent to a leaf; the first nearest in list order wins among equal distances.
    struct Step {
        std::int32_t node, child;
    };
    ShallowStack<Step> path;
    std::int32_t at = 0;
    while (!nodes_[static_cast<std::size_t>(at)].isLeaf()) {
        const SearchTreeNode& n = nodes_[static_cast<std::size_t>(at)];
        std::int32_t child;
        // The position's own side is preferred; if that child is absent the other one exists,
        // because the node is not a leaf.
        if (p[n.axis] <= n.splitValue && n.left >= 0) child = n.left;
        else if (n.right >= 0) child = n.right;
        else child = n.left;
        path.push({at, child});
        at = child;
    }
    const SearchTreeNode& leaf = nodes_[static_cast<std::size_t>(at)];
    int best = -1;
    double bestSquared = kFarSquared;
    const std::int32_t* list = indices_.data() + leaf.first;
    for (std::int32_t k = 0; k < leaf.count; ++k) {
        const double* q = points_ + 3 * static_cast<std::size_t>(list[k]);
        const double dx = q[0] - p[0], dy = q[1] - p[1], dz = q[2] - p[2];
        const double squared = dx * dx + dy * dy + dz * dz;
        if (squared < bestSquared) {
            bestSquared = squared;
            best = list[k];
        }
    }
    if (path.empty()) return best;
    double d = std::sqrt(bestSquared);

    // Back up the path: the far side of a split is searched only when the
    // current distance reaches across the split plane.
    for (std::size_t i = path.size(); i-- > 0;) {
        const Step& step = path[i];
        const SearchTreeNode& n = nodes_[static_cast<std::size_t>(step.node)];
        // With the position at 3 and the plane at 5, d = 1.5 rules out the far side, while d = 2
        // still searches it. Starting at the deepest step lets nearby leaves shrink d before
        // larger subtrees come up.
        if (d < std::fabs(p[n.axis] - n.splitValue)) continue;
        const std::int32_t other = step.child == n.right ? n.left : n.right;
        if (other >= 0) searchSubtree(other, p, best, d);
    }
    return best;
}

NodeSearchTree::Shape NodeSearchTree::shape() const {
    Shape s;
    if (nodes_.empty()) return s;
    std::vector<std::pair<std::int32_t, int>> stack{{0, 0}};
    while (!stack.empty()) {
        const auto [index, level] = stack.back();
        stack.pop_back();
        const SearchTreeNode& n = nodes_[static_cast<std::size_t>(index)];
        // Split nodes are measured too, but the maximum falls on a leaf, since each split node has
        // a deeper child.
        if (level > s.depth) s.depth = level;
        if (n.isLeaf()) {
            ++s.leaves;
            if (n.count > s.largestLeaf) s.largestLeaf = n.count;
            continue;
        }
        ++s.splitNodes;
        if (n.left >= 0) stack.push_back({n.left, level + 1});
        if (n.right >= 0) stack.push_back({n.right, level + 1});
    }
    return s;
}

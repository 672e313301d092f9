#pragma once
// Nearest point of a fixed set of 3-D points: a binary space-partitioning tree
// with buckets of point indices in its leaves. The CGNS import uses it to carry
// values of a solid-data base onto the grid nodes.
#include <cstdint>
#include <vector>

class NodeSearchTree {
public:
    // Reads QVR_OCTREE_NODE_SIZE again: when set, it becomes the process-wide leaf size.
    NodeSearchTree();
    NodeSearchTree(const NodeSearchTree&) = delete;
    NodeSearchTree& operator=(const NodeSearchTree&) = delete;

    // Builds over points 0 to count - 1 (3 doubles each). The points are not
    // copied: the caller keeps them unchanged while the tree is used.
    void build(const double* points, int count);
    // Index of the nearest point, or -1 (empty tree, radius <= 0, or the position
    // farther than radius beyond the points' box on some axis).
    int findClosest(const double position[3], double radius) const;
    void clear();

    static int leafSize();

    // How the tree came out; lets tests see the splitting rules at work.
    struct Shape {
        int depth = 0;  // levels below the root of the deepest leaf
        int leaves = 0;
        int splitNodes = 0;
        int largestLeaf = 0;
    };
    Shape shape() const;

private:
    struct SearchTreeNode {
        double splitValue = 9.9e99;
        std::int32_t axis = 0;
        std::int32_t left = -1;   // index into nodes_, -1 when absent
        std::int32_t right = -1;
        std::int32_t count = 0;   // points held (leaves only)
        std::int32_t first = 0;   // their place in indices_
        double cellMin[3];
        double cellMax[3];
        double pointMin[3];
        double pointMax[3];
        bool isLeaf() const { return left < 0 && right < 0; }
    };

    void nearestInLeaf(const SearchTreeNode& leaf, const double* p, int& best, double& d) const;
    void searchSubtree(std::int32_t top, const double* p, int& best, double& d) const;

    std::vector<SearchTreeNode> nodes_;  // root first; empty when the tree is empty
    // Leaves own disjoint runs of this array, each run in index order.
    std::vector<std::int32_t> indices_;
    const double* points_ = nullptr;
    std::int32_t pointCount_ = 0;
};

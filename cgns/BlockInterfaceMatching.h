#pragma once
// Index arithmetic of structured blocks and their 1-to-1 interfaces, the classes of
// coincident nodes, and the renumbering that merges every class into one node.
// Plain data in, plain data out: the CGNS reader does the file access.
#include <cstdint>
#include <string>
#include <vector>

#include "CGNSRecords.h"

// Node map of a merge: 0 ordinary, -1 representative, k + 1 merged into node k.
using NodeMergeMap = std::vector<std::int32_t>;

// Tag of boundary faces that lie on a zone interface.
constexpr int kInterfaceFaceTag = 0x7fff;

// Vertex dimensions of a block and the reader's number of its first node.
struct BlockExtent {
    int ni = 0;
    int nj = 0;
    int nk = 0;
    int nodeOffset = 0;
    std::int64_t nodeCount() const {
        return static_cast<std::int64_t>(ni) * nj * nk;
    }
};

// Number of the node at 0-based block indices (i, j, k) within its block, i fastest.
inline std::int64_t structuredNodeIndex(std::int64_t i, std::int64_t j, std::int64_t k, int ni,
                                        int nj) {
    return i + (j + k * nj) * ni;
}

// One 1-to-1 connection: a point range of a block (1-based, inclusive), the donor range
// and the transform that maps the range's index directions onto the donor's.
struct BlockConnection {
    int begin[3] = {0, 0, 0};
    int end[3] = {0, 0, 0};
    int donorBegin[3] = {0, 0, 0};
    int donorEnd[3] = {0, 0, 0};
    int transform[3] = {1, 2, 3};
};

// M[r][c] = sign(T[c]) when |T[c]| = r + 1, else 0.
void transformMatrix(const int transform[3], int matrix[3][3]);

// Donor indices q = donor begin + M (p - begin), all 1-based.
void donorIndices(const BlockConnection& connection, const int matrix[3][3], const int p[3],
                  int q[3]);

// Empty when the connection can be walked without leaving either block; otherwise the
// reason, for a message.
std::string checkBlockConnection(const BlockConnection& connection, const BlockExtent& block,
                                 const BlockExtent& donor);

// Classes of coincident nodes, joined with union-find so that a node reached through
// several interfaces (block edges and corners) still ends in one class. The root of a
// class is always its smallest node.
class CoincidentNodes {
public:
    explicit CoincidentNodes(int nodeCount) : parent_(static_cast<std::size_t>(nodeCount), -1) {}
    void join(int a, int b);
    // Smallest node of the class of a node, the node itself when it is in no class.
    int representative(int node);
    int size() const { return static_cast<int>(parent_.size()); }

    // Seeds the classes from an existing map (entries k + 1 join node k).
    void addMergeMap(const NodeMergeMap& map);
    // The merge map of the classes: -1 for each smallest node, k + 1 for the others.
    NodeMergeMap mergeMap();

private:
    std::vector<std::int32_t> parent_;  // -1: in no class
};

// Joins each pair (nodes[i], partners[i]) into the map's classes; the map becomes one
// entry per node when it was empty. Pairs with a node outside 0..nodeCount-1 are
// ignored and counted in the result.
int joinNodePairs(NodeMergeMap& map, int nodeCount, const std::vector<std::int32_t>& nodes,
                  const std::vector<std::int32_t>& partners);

// Members of classes whose squared distance to their representative exceeds the
// precision limit; each gives one warning line of the reader.
std::vector<double> imprecisePairDistances(const NodeMergeMap& map, const double* xyz);

// New number of every node: ordinary nodes and representatives numbered in node order,
// merged nodes take the number of their representative. newCount gets the count.
std::vector<std::int32_t> mergedNodeNumbers(const NodeMergeMap& map, int* newCount);

// Inverse connectivity in compressed rows: the elements that hold each node.
struct NodeToCellRows {
    std::vector<std::int64_t> rowStart;  // node count + 1 offsets
    std::vector<std::int32_t> entries;   // element indices, -1 while a slot is free
    // Number of entries of the node, with first set to the first.
    int row(int node, const std::int32_t** first) const;
};

// Filter < 0: every element not of dimension 2, and the faces whose tag is -filter;
// filter >= 0: faces with tag 0 left out, the rest taken when filter is 0 or their
// dimension equals filter. False when a row runs out of slots.
bool NodeToCell(const ElementRecord* elements, int count, int nodeCount, int filter,
                NodeToCellRows& rows);

// Removes the boundary faces (not interface-tagged) all of whose nodes are interface
// nodes, keeping the order of the rest; returns the number kept.
int discardInterfaceFaces(ElementRecord* elements, int count,
                          const std::vector<char>& interfaceNode);

// Boundary groups that meet across an interface take the group of the face that
// reaches them. False when the inverse connectivity could not be built.
bool mergeInterfaceGroups(ElementRecord* elements, int count, int nodeCount,
                          const std::vector<char>& interfaceNode);

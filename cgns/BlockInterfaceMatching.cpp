/*
 * Ties structured blocks together where they touch. It checks index maps between blocks, gathers
 * coincident nodes into classes and tidies the boundary faces along the interface. Node pairs go
 * through joinNodePairs into a NodeMergeMap, which mergedNodeNumbers turns into compact numbering
 * and imprecisePairDistances measures. In that map 0 means an unmerged node, -1 the representative
 * of a class, and k > 0 a node merged into node k-1. Face work starts from node-to-element rows
 * that hold element indices, so rows built before discardInterfaceFaces compacts the array no
 * longer fit it.
 */
#include "BlockInterfaceMatching.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "ElementKind.h"

namespace {

// Kinds of 10 and above give -1 instead of indexing the dimension table, so they never count as
// faces.
int dimensionOf(const ElementRecord& record) {
    return record.kind < 10 ? elementDimension[record.kind] : -1;
}

bool isBoundaryFace(const ElementRecord& record) {
    return dimensionOf(record) == 2 && record.tag != kInterfaceFaceTag;
}

// Block indices are 1-based and both ends are allowed: size 5 accepts 1 to 5.
bool inside(int value, int size) { return value >= 1 && value <= size; }

std::string rangeText(const int a[3], const int b[3]) {
    return "(" + std::to_string(a[0]) + "," + std::to_string(a[1]) + "," + std::to_string(a[2]) +
           ")-(" + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," +
           std::to_string(b[2]) + ")";
}

}  // namespace

// Column c holds the sign of transform[c] in row |transform[c]|-1. Transform (2,-1,3) gives rows
// (0,-1,0), (1,0,0), (0,0,1): a step along the first index moves the donor's second index forward,
// and a step along the second moves its first index backward.
void transformMatrix(const int transform[3], int matrix[3][3]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            matrix[r][c] =
                std::abs(transform[c]) == r + 1 ? (transform[c] > 0 ? 1 : -1) : 0;
}

// Applies the matrix to the offset of p from begin and adds donorBegin. With transform (2,-1,3),
// begin (1,1,1) and donorBegin (4,1,1), the point (3,2,1) has offset (2,1,0) and maps to (3,3,1).
void donorIndices(const BlockConnection& connection, const int matrix[3][3], const int p[3],
                  int q[3]) {
    for (int r = 0; r < 3; ++r) {
        // Summed in 64 bits, so large offsets do not overflow before the final narrowing.
        long long value = connection.donorBegin[r];
        for (int c = 0; c < 3; ++c)
            value += static_cast<long long>(matrix[r][c]) * (p[c] - connection.begin[c]);
        q[r] = static_cast<int>(value);
    }
}

// Returns an empty string when the connection is usable, otherwise the reason for the first
// failure. The permutation test has to come first, because the matrix is built from the transform.
std::string checkBlockConnection(const BlockConnection& connection, const BlockExtent& block,
                                 const BlockExtent& donor) {
    bool seen[3] = {false, false, false};
    for (int c = 0; c < 3; ++c) {
        const int t = std::abs(connection.transform[c]);
        // Each donor axis may be used once, whatever its sign: (1,-1,3) is refused at its second
        // entry because axis 1 is already seen.
        if (t < 1 || t > 3 || seen[t - 1])
            return "transform (" + std::to_string(connection.transform[0]) + "," +
                   std::to_string(connection.transform[1]) + "," +
                   std::to_string(connection.transform[2]) + ") is not a permutation";
        seen[t - 1] = true;
    }
    const int sizes[3] = {block.ni, block.nj, block.nk};
    const int donorSizes[3] = {donor.ni, donor.nj, donor.nk};
    for (int c = 0; c < 3; ++c) {
        if (!inside(connection.begin[c], sizes[c]) || !inside(connection.end[c], sizes[c]))
            return "point range " + rangeText(connection.begin, connection.end) +
                   " outside the block";
        if (!inside(connection.donorBegin[c], donorSizes[c]) ||
            !inside(connection.donorEnd[c], donorSizes[c]))
            return "donor range " + rangeText(connection.donorBegin, connection.donorEnd) +
                   " outside the donor block";
    }
    // The map is affine, so the donor points of the range stay inside the donor block
    // when those of the range's corners do.
    int matrix[3][3];
    transformMatrix(connection.transform, matrix);
    for (int corner = 0; corner < 8; ++corner) {
        int p[3];
        // Bit c of the corner number picks end or begin on axis c, so corner 5 (binary 101) takes
        // end on axes 0 and 2 and begin on axis 1.
        for (int c = 0; c < 3; ++c)
            p[c] = (corner >> c) & 1 ? connection.end[c] : connection.begin[c];
        int q[3];
        donorIndices(connection, matrix, p, q);
        for (int r = 0; r < 3; ++r)
            if (!inside(q[r], donorSizes[r]))
                return "donor indices " + rangeText(q, q) + " of point " + rangeText(p, p) +
                       " outside the donor block";
    }
    return std::string();
}

// A negative parent marks a node that was never joined; it represents itself and stays unmarked.
// For other nodes the first loop finds the root and the second points the nodes passed on the way
// straight at it, which shortens later lookups.
int CoincidentNodes::representative(int node) {
    if (parent_[node] < 0) return node;
    int root = node;
    while (parent_[root] != root) root = parent_[root];
    while (parent_[node] != root) {  // path compression
        const int next = parent_[node];
        parent_[node] = root;
        node = next;
    }
    return root;
}

// Both nodes must be valid indices; the callers here check that. A node enters the structure as
// its own root before the classes are linked.
void CoincidentNodes::join(int a, int b) {
    if (parent_[a] < 0) parent_[a] = a;
    if (parent_[b] < 0) parent_[b] = b;
    const int ra = representative(a);
    const int rb = representative(b);
    if (ra == rb) return;
    // The smaller root leads, so every root is the smallest node of its class.
    if (ra < rb)
        parent_[rb] = ra;
    else
        parent_[ra] = rb;
}

// Feeds an earlier merge map back in, so that new pairs extend its classes. Entries of 0 and -1
// carry no link and are skipped, as are entries pointing outside the nodes or at the node itself.
void CoincidentNodes::addMergeMap(const NodeMergeMap& map) {
    const int n = static_cast<int>(std::min(map.size(), parent_.size()));
    for (int node = 0; node < n; ++node) {
        const int entry = map[node];
        if (entry > 0 && entry - 1 < size() && entry - 1 != node) join(node, entry - 1);
    }
}

// Writes each class flat, with members pointing directly at the smallest node. Joining 7 with 5
// and 5 with 3 gives map[3] = -1 and map[5] = map[7] = 4.
NodeMergeMap CoincidentNodes::mergeMap() {
    NodeMergeMap map(parent_.size(), 0);
    for (int node = 0; node < size(); ++node) {
        if (parent_[node] < 0) continue;
        const int root = representative(node);
        // A class of one node has only its root and so keeps entry 0, like a node never joined.
        if (root == node) continue;
        map[root] = -1;
        map[node] = root + 1;
    }
    return map;
}

// Merging is transitive across calls: if the map already ties 5 to 3 and a new pair is (5,7), all
// three end in one class. Returns the number of pairs with an index out of range. A node paired
// with itself is neither joined nor counted, and the surplus of a longer list is not looked at.
int joinNodePairs(NodeMergeMap& map, int nodeCount, const std::vector<std::int32_t>& nodes,
                  const std::vector<std::int32_t>& partners) {
    if (map.empty()) map.assign(static_cast<std::size_t>(nodeCount), 0);
    CoincidentNodes classes(nodeCount);
    classes.addMergeMap(map);
    int ignored = 0;
    const std::size_t n = std::min(nodes.size(), partners.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int a = nodes[i];
        const int b = partners[i];
        if (a < 0 || b < 0 || a >= nodeCount || b >= nodeCount) {
            ++ignored;
            continue;
        }
        if (a != b) classes.join(a, b);
    }
    map = classes.mergeMap();
    return ignored;
}

// Distances run from a merged node to its class representative, which need not be the partner it
// was paired with. xyz holds three coordinates per node.
std::vector<double> imprecisePairDistances(const NodeMergeMap& map, const double* xyz) {
    std::vector<double> distances;
    for (std::size_t node = 0; node < map.size(); ++node) {
        if (map[node] <= 0) continue;
        const double* a = xyz + 3 * node;
        const double* b = xyz + 3 * static_cast<std::size_t>(map[node] - 1);
        const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        const double squared = dx * dx + dy * dy + dz * dz;
        // Compares squares to spare the root: 1e-12 here is a distance of 1e-6 in the units of the
        // coordinates.
        if (squared > 1e-12) distances.push_back(std::sqrt(squared));
    }
    return distances;
}

// Numbers the surviving nodes from 0 without gaps and gives merged nodes their representative's
// number. Map {0,-1,2,0} yields {0,1,1,2} and a count of 3. One ascending pass suffices because
// the representative has its number by the time a member needs it.
std::vector<std::int32_t> mergedNodeNumbers(const NodeMergeMap& map, int* newCount) {
    std::vector<std::int32_t> numbers(map.size(), 0);
    std::int32_t next = 0;
    for (std::size_t node = 0; node < map.size(); ++node) {
        const std::int32_t entry = map[node];
        // A representative is always smaller than the nodes merged into it.
        if (entry > 0 && static_cast<std::size_t>(entry - 1) < node)
            numbers[node] = numbers[static_cast<std::size_t>(entry - 1)];
        else
            numbers[node] = next++;
    }
    *newCount = next;
    return numbers;
}

// Returns the row's length and points first into entries, so the pointer lasts only until entries
// is rebuilt. The node must be within the node count the rows were built for.
int NodeToCellRows::row(int node, const std::int32_t** first) const {
    const std::int64_t begin = rowStart[static_cast<std::size_t>(node)];
    *first = entries.data() + begin;
    return static_cast<int>(rowStart[static_cast<std::size_t>(node) + 1] - begin);
}

namespace {

// A negative filter takes everything that is not a face, plus the faces tagged -filter: -3 adds
// faces with tag 3. Otherwise faces with tag 0 are left out, and the filter is either 0 for any
// dimension or the one dimension wanted.
bool selectedForRows(const ElementRecord& record, int filter) {
    const int dimension = dimensionOf(record);
    if (filter < 0) return dimension != 2 || record.tag == -filter;
    if (dimension == 2 && record.tag == 0) return false;
    return filter == 0 || dimension == filter;
}

bool nodeInRange(int node, int nodeCount) { return node >= 0 && node < nodeCount; }

}  // namespace

// Builds the rows in two passes, counting and then filling. Counts are stored one slot late, so
// the running sum turns them into row starts: counts 2,0,1 become {0,2,2,3}, and row 1 is empty.
// Both passes must apply the same tests, or the fill would not match the counted space. Elements
// appear in ascending order within a row.
bool NodeToCell(const ElementRecord* elements, int count, int nodeCount, int filter,
                NodeToCellRows& rows) {
    rows.rowStart.assign(static_cast<std::size_t>(nodeCount) + 1, 0);
    for (int e = 0; e < count; ++e) {
        if (!selectedForRows(elements[e], filter)) continue;
        for (int s = 0; s < elements[e].numNodes && s < 8; ++s)
            if (nodeInRange(elements[e].nodes[s], nodeCount))
                ++rows.rowStart[static_cast<std::size_t>(elements[e].nodes[s]) + 1];
    }
    for (int node = 0; node < nodeCount; ++node)
        rows.rowStart[node + 1] += rows.rowStart[node];
    rows.entries.assign(static_cast<std::size_t>(rows.rowStart[nodeCount]), -1);
    std::vector<std::int64_t> fill(rows.rowStart.begin(), rows.rowStart.end() - 1);
    for (int e = 0; e < count; ++e) {
        if (!selectedForRows(elements[e], filter)) continue;
        for (int s = 0; s < elements[e].numNodes && s < 8; ++s) {
            const int node = elements[e].nodes[s];
            if (!nodeInRange(node, nodeCount)) continue;
            // Stops before an entry could spill into the next node's row.
            if (fill[node] >= rows.rowStart[node + 1]) return false;
            rows.entries[static_cast<std::size_t>(fill[node]++)] = e;
        }
    }
    return true;
}

// Removes boundary faces whose nodes all lie on the interface, closing the gaps in place and
// keeping the order. Cells, faces tagged as interface and faces without nodes stay. Only the first
// elements up to the returned count are meaningful afterwards.
int discardInterfaceFaces(ElementRecord* elements, int count,
                          const std::vector<char>& interfaceNode) {
    int kept = 0;
    for (int e = 0; e < count; ++e) {
        const ElementRecord& record = elements[e];
        bool allOnInterface = isBoundaryFace(record) && record.numNodes > 0;
        for (int s = 0; allOnInterface && s < record.numNodes && s < 8; ++s) {
            const int node = record.nodes[s];
            allOnInterface = node >= 0 && static_cast<std::size_t>(node) < interfaceNode.size() &&
                             interfaceNode[node];
        }
        if (!allOnInterface) elements[kept++] = record;
    }
    return kept;
}

namespace {

// Group labels that are renamed as a whole: each renamed label points at its new one.
class GroupAliases {
public:
    // Follows chains: after 5 is renamed to 3 and 3 to 2, label 5 resolves to 2. This ends only if
    // the renames form no cycle, so a label must be renamed to a different one that has no alias
    // itself.
    int resolve(int group) {
        auto it = alias_.find(group);
        while (it != alias_.end()) {
            group = it->second;
            it = alias_.find(group);
        }
        return group;
    }
    bool renamed(int group) const { return alias_.count(group) != 0; }
    void rename(int from, int to) { alias_[from] = to; }

private:
    std::unordered_map<int, int> alias_;
};

std::vector<int> interfaceNodesOf(const ElementRecord& record,
                                  const std::vector<char>& interfaceNode) {
    std::vector<int> nodes;
    for (int s = 0; s < record.numNodes && s < 8; ++s) {
        const int node = record.nodes[s];
        if (node >= 0 && static_cast<std::size_t>(node) < interfaceNode.size() &&
            interfaceNode[node])
            nodes.push_back(node);
    }
    return nodes;
}

}  // namespace

// Gives boundary faces one group where they meet along the interface. Renames are only collected
// during the scan and written to the boundary faces at the end, so groupIndex must be read through
// resolve until then. When the rows cannot be built it returns false with the elements unchanged.
bool mergeInterfaceGroups(ElementRecord* elements, int count, int nodeCount,
                          const std::vector<char>& interfaceNode) {
    NodeToCellRows rows;
    if (!NodeToCell(elements, count, nodeCount, 2, rows)) return false;
    // Renaming group o to g renames every face of o; aliases do that in one step each.
    GroupAliases groups;
    for (int e = 0; e < count; ++e) {
        if (!isBoundaryFace(elements[e])) continue;
        const int g = groups.resolve(elements[e].groupIndex);
        const std::vector<int> shared = interfaceNodesOf(elements[e], interfaceNode);
        // One shared node is only a point contact; at least two are needed to compare faces along
        // an edge.
        if (shared.size() < 2) continue;
        for (int node : shared) {
            const std::int32_t* first = nullptr;
            const int n = rows.row(node, &first);
            for (int r = 0; r < n; ++r) {
                const ElementRecord& other = elements[first[r]];
                // An interface face keeps its own group; once that label has been renamed
                // no boundary face carries it any more.
                const bool boundary = isBoundaryFace(other);
                if (!boundary && groups.renamed(other.groupIndex)) continue;
                const int o = boundary ? groups.resolve(other.groupIndex) : other.groupIndex;
                // Also skips the face itself, which appears in its own nodes' rows. Since o
                // differs from g and neither has an alias here, the rename below cannot create a
                // cycle.
                if (o == g) continue;
                std::size_t matched = 0;
                for (int candidate : interfaceNodesOf(other, interfaceNode)) {
                    bool inShared = false;
                    for (int s : shared) inShared = inShared || s == candidate;
                    if (!inShared) break;
                    ++matched;
                }
                // With shared nodes {4,9}, a face whose interface nodes are {9,4} counts 2 and its
                // group is renamed, while one with {9,12} stops at 1 and keeps its group.
                if (matched == shared.size()) groups.rename(o, g);
            }
        }
    }
    for (int e = 0; e < count; ++e)
        if (isBoundaryFace(elements[e]))
            elements[e].groupIndex = groups.resolve(elements[e].groupIndex);
    return true;
}

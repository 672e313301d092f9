// Structured zones: hexahedra and block-side faces, the 1-to-1 block interfaces and the
// removal of the nodes they make coincident.
#include <cgnslib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "BlockInterfaceMatching.h"
#include "CGNSReader.h"

namespace {

// nodeOffset is carried along so that indices built from the extent land in the numbering shared
// by the zones.
BlockExtent extentOf(const ZoneSizeRecord& size) {
    BlockExtent extent;
    extent.ni = size.ni;
    extent.nj = size.nj;
    extent.nk = size.nk;
    extent.nodeOffset = size.nodeOffset;
    return extent;
}

// One node in any direction leaves no room for a hexahedron: 5 x 4 x 1 nodes fail, 2 x 2 x 2 is
// the smallest block that passes. Cells and side faces both ask here, so they skip the same
// blocks.
bool hasCells(const BlockExtent& block) { return block.ni >= 2 && block.nj >= 2 && block.nk >= 2; }

// The default is finer than the spacing of doubles near 1 (about 2.2e-16), so coordinates of that
// size must agree exactly. A negative value turns the distance test in walkConnection off; text
// that atof cannot read counts as 0.
double matchTolerance() {
    const char* text = std::getenv("CGNS2TALVEN_BLOCK_MATCH_ACCURACY_CHECK");
    return text ? std::atof(text) : 1e-16;
}

ElementRecord sideFace(const BlockExtent& block, const int corners[4][3], int group) {
    ElementRecord face;
    face.kind = ELEM_QUAD;
    face.numNodes = 4;
    face.tag = 1;
    for (int n = 0; n < 4; ++n)
        face.nodes[n] = static_cast<std::int32_t>(
            structuredNodeIndex(corners[n][0], corners[n][1], corners[n][2], block.ni, block.nj) +
            block.nodeOffset);
    // Index 0 is a real node, so the unused slots get -1, which the renumbering in
    // removeInterfaceNodes passes over.
    for (int n = 4; n < 8; ++n) face.nodes[n] = -1;
    face.groupIndex = group;
    return face;
}

// The faces of one side: the fixed index f of direction d, the faces walking a (inner) and
// b (outer); corner offsets in the order of the side's node pattern.
void appendSide(const BlockExtent& block, int d, int f, int a, int b, int group,
                std::vector<ElementRecord>& faces) {
    const int sizes[3] = {block.ni, block.nj, block.nk};
    // The steps go round the quad, so consecutive corners share an edge. On the side i = 0 the
    // first face gets (0,0,0), (0,1,0), (0,1,1), (0,0,1).
    const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // A row of n nodes makes n - 1 faces: 4 by 3 nodes give 3 * 2 = 6 quads.
    for (int ob = 0; ob + 1 < sizes[b]; ++ob)
        for (int oa = 0; oa + 1 < sizes[a]; ++oa) {
            int corners[4][3];
            for (int n = 0; n < 4; ++n) {
                corners[n][d] = f;
                corners[n][a] = oa + steps[n][0];
                corners[n][b] = ob + steps[n][1];
            }
            faces.push_back(sideFace(block, corners, group));
        }
}

const double* nodeXyz(const double* xyz, std::int64_t node) { return xyz + 3 * node; }

void printPoint(const char* label, int i, int j, int k, const double* x) {
    std::printf("XYZTEXT %s%d_%d_%d %lg %lg %lg\n", label, i, j, k, x[0], x[1], x[2]);
}

// p counts from 1 as CGNS ranges do, structuredNodeIndex from 0, hence the subtraction.
const double* blockPoint(const double* xyz, const BlockExtent& block, const int p[3]) {
    return nodeXyz(xyz, structuredNodeIndex(p[0] - 1, p[1] - 1, p[2] - 1, block.ni, block.nj) +
                            block.nodeOffset);
}

// The lines of a point farther from its partner than the tolerance (indices from 0).
void printMissedPoint(const BlockConnection& c, const BlockExtent& block, const BlockExtent& donor,
                      const double* xyz, const int p[3], const int q[3], double distance) {
    const double* a = blockPoint(xyz, block, p);
    const double* b = blockPoint(xyz, donor, q);
    printPoint("l_p", p[0] - 1, p[1] - 1, p[2] - 1, a);
    printPoint("t_p", q[0] - 1, q[1] - 1, q[2] - 1, b);
    std::printf("_LINE %lg %lg %lg %lg %lg %lg\n", a[0], a[1], a[2], b[0], b[1], b[2]);
    printPoint("block_", c.begin[0] - 1, c.begin[1] - 1, c.begin[2] - 1,
               blockPoint(xyz, block, c.begin));
    printPoint("block_", c.end[0] - 1, c.end[1] - 1, c.end[2] - 1, blockPoint(xyz, block, c.end));
    printPoint("block2_", 0, 0, 0, nodeXyz(xyz, donor.nodeOffset));
    printPoint("block2_", donor.ni - 1, donor.nj - 1, donor.nk - 1,
               nodeXyz(xyz, donor.nodeOffset + donor.nodeCount() - 1));
    std::printf("ERR %lg\n", distance);
}

// Joins every point of a checked connection with its donor point, i outermost and k
// innermost; points farther apart than a non-negative tolerance are printed and left.
// False when a point is its own partner.
bool walkConnection(const BlockConnection& c, const BlockExtent& block, const BlockExtent& donor,
                    const double* xyz, double tolerance, CoincidentNodes& classes) {
    int matrix[3][3];
    transformMatrix(c.transform, matrix);
    int p[3];
    // Both ends belong to the range, so a direction whose begin equals its end still gets one
    // pass, as on a block side. A begin above its end would visit nothing.
    for (p[0] = c.begin[0]; p[0] <= c.end[0]; ++p[0])
        for (p[1] = c.begin[1]; p[1] <= c.end[1]; ++p[1])
            for (p[2] = c.begin[2]; p[2] <= c.end[2]; ++p[2]) {
                int q[3];
                donorIndices(c, matrix, p, q);
                const std::int64_t u =
                    structuredNodeIndex(p[0] - 1, p[1] - 1, p[2] - 1, block.ni, block.nj) +
                    block.nodeOffset;
                const std::int64_t v =
                    structuredNodeIndex(q[0] - 1, q[1] - 1, q[2] - 1, donor.ni, donor.nj) +
                    donor.nodeOffset;
                const double* a = nodeXyz(xyz, u);
                const double* b = nodeXyz(xyz, v);
                const double distance = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) +
                                                  (a[1] - b[1]) * (a[1] - b[1]) +
                                                  (a[2] - b[2]) * (a[2] - b[2]));
                // A missed pair is skipped, not an error: this connection leaves its two nodes
                // separate. A negative tolerance joins pairs at any distance.
                if (tolerance >= 0 && distance > tolerance) {
                    printMissedPoint(c, block, donor, xyz, p, q, distance);
                    continue;
                }
                // Possible when a block is connected to itself and the transform maps a point onto
                // itself. Pairs joined earlier remain in classes, so the caller has to drop the
                // result.
                if (u == v) return false;
                classes.join(static_cast<int>(u), static_cast<int>(v));
            }
    return true;
}

}  // namespace

// Records the fault and returns without ending the run, so the code after a call must leave or
// finish by itself. An exitCode of 0 would count as no fault.
void CGNSReader::setFatal(int exitCode, const std::string& message) {
    if (fatalExitCode_ != 0) return;  // the first fault is the one reported
    fatalExitCode_ = exitCode;
    fatalMessage_ = message;
}

// Returns 0 on success, 1 for a zone number out of range, 2 for a zone rejected here with a
// message, otherwise the status of the failing call. The zone sizes, nodeCount_ and the element
// buffer must be set up before.
int CGNSReader::readStructuredZone(int base, int zone) {
    if (zone < 1 || static_cast<std::size_t>(zone) > zoneSizes_.size()) return 1;
    CGNS_ENUMT(ZoneType_t) type = CGNS_ENUMV(ZoneTypeNull);
    int status = cg_zone_type(fileIndex_, base, zone, &type);
    if (status != 0) return status;
    if (type != CGNS_ENUMV(Structured)) {
        messages_.add("CGNSReader - Structured and unstructured zones in one base are not supported");
        return 2;
    }
    const BlockExtent block = extentOf(zoneSizes_[zone - 1]);
    // Element nodes are computed from these numbers without further checks, so a block reaching
    // past nodeCount_ would give elements that point outside the coordinates.
    if (block.ni < 1 || block.nj < 1 || block.nk < 1 ||
        block.nodeCount() != zoneSizes_[zone - 1].nodeCount ||
        block.nodeOffset + block.nodeCount() > nodeCount_) {
        messages_.add("CGNSReader - Structured zone sizes do not match its node count");
        return 2;
    }
    // matchStructuredBlocks takes no base argument and uses this one.
    structuredBase_ = base;

    // Hexahedra: k outer, j, i inner, in the CGNS HEXA_8 node order.
    if (hasCells(block)) {
        // Widened before multiplying so that large blocks do not overflow int; 4 x 3 x 2 nodes
        // give 3 * 2 * 1 = 6 cells.
        const std::int64_t cells = static_cast<std::int64_t>(block.ni - 1) * (block.nj - 1) *
                                   (block.nk - 1);
        // Tested for the whole block before the first write, so a refused zone leaves elements_ as
        // it was.
        if (runningElementOffset_ + cells > elementCapacity_ || !elements_) {
            messages_.add("CGNSReader - Structured zone has more cells than were counted");
            return 2;
        }
        const std::int64_t s = static_cast<std::int64_t>(block.ni) * block.nj;
        ElementRecord* out = elements_ + runningElementOffset_;
        for (int k = 0; k + 1 < block.nk; ++k)
            for (int j = 0; j + 1 < block.nj; ++j)
                for (int i = 0; i + 1 < block.ni; ++i) {
                    const std::int64_t m =
                        structuredNodeIndex(i, j, k, block.ni, block.nj) + block.nodeOffset;
                    // Lower quad first, then the same four corners one k layer (s nodes) up. With
                    // ni = 4, nj = 3 and m = 0, s is 12 and the nodes are 0, 1, 5, 4, 12, 13, 17,
                    // 16.
                    const std::int64_t nodes[8] = {m,         m + 1,         m + block.ni + 1,
                                                   m + block.ni, m + s,     m + s + 1,
                                                   m + s + block.ni + 1, m + s + block.ni};
                    ElementRecord& hexa = *out++;
                    hexa = ElementRecord();
                    hexa.kind = ELEM_HEXA;
                    hexa.numNodes = 8;
                    hexa.tag = 1;
                    for (int n = 0; n < 8; ++n) hexa.nodes[n] = static_cast<std::int32_t>(nodes[n]);
                }
        hexaCount_ += static_cast<int>(cells);
    }

    status = readPeriodicConnectivity(base, zone);
    // Status 1 does not stop the zone. Any other failure leaves before the side faces are added,
    // with the hexahedra already written and counted.
    if (status != 0 && status != 1) return status;
    addBlockSideFaces(zone);
    return 0;
}

// The faces wait in blockSideFaces_ with node numbers from before the merge, until
// matchStructuredBlocks appends them to elements_.
void CGNSReader::addBlockSideFaces(int zone) {
    const BlockExtent block = extentOf(zoneSizes_[zone - 1]);
    // A flat block has no cells and its opposite sides coincide: no faces.
    if (!hasCells(block)) return;
    // Each side gets its own group number, six in a row: from a count of 6 the sides are 6 to 11
    // and the count ends at 12.
    const int first = runningBoundaryCount_;
    // Side order: j = 0, j = nj-1, k = 0, k = nk-1, i = 0, i = ni-1.
    appendSide(block, 1, 0, 0, 2, first, blockSideFaces_);
    appendSide(block, 1, block.nj - 1, 0, 2, first + 1, blockSideFaces_);
    appendSide(block, 2, 0, 0, 1, first + 2, blockSideFaces_);
    appendSide(block, 2, block.nk - 1, 0, 1, first + 3, blockSideFaces_);
    appendSide(block, 0, 0, 1, 2, first + 4, blockSideFaces_);
    appendSide(block, 0, block.ni - 1, 1, 2, first + 5, blockSideFaces_);
    runningBoundaryCount_ = first + 6;
    boundaryConditions_.resize(static_cast<std::size_t>(runningBoundaryCount_));
    for (int index = first; index < runningBoundaryCount_; ++index) {
        char name[24];
        std::snprintf(name, sizeof name, "Side_%02d", index);
        BoundaryConditionRecord& record = boundaryConditions_[static_cast<std::size_t>(index)];
        // Without patch flags holdsPatch is false for these conditions; a face is tied to its side
        // through groupIndex, which equals the record's position here.
        record = BoundaryConditionRecord(name, CGNS_ENUMV(BCWall), CGNS_ENUMV(Vertex),
                                         CGNS_ENUMV(PointList), {});
        groupNames_[index] = name;
    }
}

// Call it after the zones have been read and before removeInterfaceNodes, which renumbers the
// faces appended here together with the cells.
int CGNSReader::matchStructuredBlocks() {
    if (zoneNumbers_.empty()) return 0;
    // The first and last entries serve as lower and upper limit, so zoneNumbers_ must be in
    // ascending order.
    int status = matchBlockInterfaces(structuredBase_, zoneNumbers_.front(), zoneNumbers_.back());
    if (status != 0) {
        blockSideFaces_.clear();
        return status;
    }
    if (!blockSideFaces_.empty()) {
        const std::size_t total = static_cast<std::size_t>(elementCount_) + blockSideFaces_.size();
        // The old array must live until its elements are copied. The new capacity equals the new
        // count, so no spare slots remain.
        ElementRecord* grown = allocateElements(total);
        for (int e = 0; e < elementCount_; ++e) grown[e] = elements_[e];
        std::size_t next = static_cast<std::size_t>(elementCount_);
        for (const ElementRecord& face : blockSideFaces_) {
            grown[next++] = face;
            if (face.kind == ELEM_QUAD) ++quadCount_;
            if (face.kind == ELEM_TRIANGLE) ++triangleCount_;
        }
        releaseArray(elements_);
        elements_ = grown;
        elementCount_ = static_cast<int>(total);
        elementCapacity_ = static_cast<std::int64_t>(total);
    }
    blockSideFaces_.clear();
    return 0;
}

// Fills nodeMergeMap_ from the 1-to-1 connections between the zones read. A failure empties the
// map, and an empty map makes removeInterfaceNodes do nothing.
int CGNSReader::matchBlockInterfaces(int base, int firstZone, int lastZone) {
    nodeMergeMap_.assign(static_cast<std::size_t>(nodeCount_), 0);
    CoincidentNodes classes(nodeCount_);

    // Zone numbers by name: the zones read, and the others of the base, whose
    // connections are left unmatched.
    std::map<std::string, int> readZones;
    std::map<int, std::string> namesRead;
    for (std::size_t index = 0; index < zoneNumbers_.size() && index < zoneNames.size(); ++index) {
        const int z = zoneNumbers_[index];
        if (z < firstZone || z > lastZone) continue;
        readZones.emplace(zoneNames[index], z);
        namesRead.emplace(z, zoneNames[index]);
    }
    std::map<std::string, int> baseZones;
    int zoneTotal = 0;
    // If the zone count cannot be read, baseZones stays empty and a donor that was not read is
    // then reported as a bad tag.
    if (cg_nzones(fileIndex_, base, &zoneTotal) == 0)
        for (int z = 1; z <= zoneTotal; ++z) {
            char name[33] = {0};
            cgsize_t size[9];
            if (cg_zone_read(fileIndex_, base, z, name, size) == 0) baseZones.emplace(name, z);
        }
    bool unmatchedReported = false;

    int status = 0;
    for (const auto& zoneRead : namesRead) {
        if (status != 0) break;
        const int z = zoneRead.first;
        const BlockExtent block = extentOf(zoneSizes_[z - 1]);
        int sets = 0;
        status = cg_nzconns(fileIndex_, base, z, &sets);
        for (int set = 1; set <= sets && status == 0; ++set) {
            // cg_n1to1 and cg_1to1_read work on the selected connectivity set, so the selection
            // must come first.
            status = cg_zconn_set(fileIndex_, base, z, set);
            int count = 0;
            if (status == 0) status = cg_n1to1(fileIndex_, base, z, &count);
            for (int c = 1; c <= count && status == 0; ++c) {
                char connectName[33] = {0};
                char donorName[33] = {0};
                cgsize_t range[6], donorRange[6];
                int transform[3];
                status = cg_1to1_read(fileIndex_, base, z, c, connectName, donorName, range,
                                      donorRange, transform);
                if (status != 0) break;
                auto donorIt = readZones.find(donorName);
                if (donorIt == readZones.end()) {
                    // A name unknown to the base is an error; a zone that exists but was not read
                    // only leaves its connection open.
                    if (baseZones.count(donorName) == 0) {
                        messages_.add("Error in GridConnectivity 1to1 - bad donor tag");
                        nodeMergeMap_.clear();
                        return 1;
                    }
                    if (!unmatchedReported)
                        std::printf("CGNSReader - Warning - 1-to-1 connections to zones that "
                                    "were not read are left unmatched as block sides\n");
                    unmatchedReported = true;
                    continue;
                }
                const BlockExtent donor = extentOf(zoneSizes_[donorIt->second - 1]);
                BlockConnection connection;
                // CGNS stores three begin indices, then three end indices: 1 1 1 1 5 3 is the
                // patch i = 1, j from 1 to 5, k from 1 to 3.
                for (int d = 0; d < 3; ++d) {
                    connection.begin[d] = static_cast<int>(range[d]);
                    connection.end[d] = static_cast<int>(range[d + 3]);
                    connection.donorBegin[d] = static_cast<int>(donorRange[d]);
                    connection.donorEnd[d] = static_cast<int>(donorRange[d + 3]);
                    connection.transform[d] = transform[d];
                }
                // Must precede the walk, which turns indices into coordinate offsets without a
                // bounds check.
                const std::string fault = checkBlockConnection(connection, block, donor);
                if (!fault.empty()) {
                    messages_.add("Error in GridConnectivity 1to1 \"" + std::string(connectName) +
                                  "\" of zone \"" + zoneRead.second + "\" - " + fault);
                    nodeMergeMap_.clear();
                    return 2;
                }
                if (!walkConnection(connection, block, donor, coordinates_, matchTolerance(),
                                    classes)) {
                    char text[64];
                    std::snprintf(text, sizeof text, "Internal error in CGNSReader (%d)", 4169);
                    setFatal(1, text);
                    nodeMergeMap_.clear();
                    return 1;
                }
            }
        }
    }
    if (status != 0) {
        nodeMergeMap_.clear();
        return status;
    }
    nodeMergeMap_ = classes.mergeMap();
    // Only a warning: the merge map is kept as it is.
    for (double distance : imprecisePairDistances(nodeMergeMap_, coordinates_))
        std::printf("CGNSReader interface connection precision warning %lg\n", distance);
    return 0;
}

// Run it once per match: node numbers are replaced in place and nodeMergeMap_ stays filled, so a
// second run would translate new numbers as if they were old.
void CGNSReader::removeInterfaceNodes() {
    if (nodeMergeMap_.empty()) return;
    std::printf("... Removing interface nodes\n");
    int newCount = 0;
    oldToNewNode_ = mergedNodeNumbers(nodeMergeMap_, &newCount);

    // Indexed by new node number, because the discard and group steps below see renumbered
    // elements.
    std::vector<char> interfaceNode(static_cast<std::size_t>(newCount), 0);
    double* compacted = coordinates_ && newCount > 0
                            ? allocateDoubles(3 * static_cast<std::size_t>(newCount))
                            : nullptr;
    // Merged nodes share one target, and the highest old number is written last: if nodes 3 and 7
    // both become 3, the coordinates of 7 remain.
    for (int node = 0; node < nodeCount_; ++node) {
        const std::size_t to = static_cast<std::size_t>(oldToNewNode_[node]);
        if (compacted)
            for (int c = 0; c < 3; ++c) compacted[3 * to + c] = coordinates_[3 * node + c];
        if (nodeMergeMap_[node] != 0) interfaceNode[to] = 1;
    }
    releaseArray(coordinates_);
    coordinates_ = compacted;
    // The range checks below are on old numbers, while nodeCount_ already holds the new count.
    const int oldCount = nodeCount_;
    nodeCount_ = newCount;

    for (int e = 0; e < elementCount_; ++e) {
        ElementRecord& record = elements_[e];
        for (int s = 0; s < record.numNodes && s < 8; ++s)
            if (record.nodes[s] >= 0 && record.nodes[s] < oldCount)
                record.nodes[s] = oldToNewNode_[record.nodes[s]];
    }

    // Quads and triangles are counted afresh because faces of either kind may be gone; hexaCount_
    // is kept.
    if (discardInterfaceFaces_ && elements_) {
        elementCount_ = discardInterfaceFaces(elements_, elementCount_, interfaceNode);
        quadCount_ = 0;
        triangleCount_ = 0;
        for (int e = 0; e < elementCount_; ++e) {
            if (elements_[e].kind == ELEM_QUAD) ++quadCount_;
            if (elements_[e].kind == ELEM_TRIANGLE) ++triangleCount_;
        }
    }
    // A failure is only recorded; the periodic lists below are still renumbered.
    if (mergeInterfaceGroups_ && elements_ &&
        !mergeInterfaceGroups(elements_, elementCount_, nodeCount_, interfaceNode))
        setFatal(1, "Internal error in NodeToCell");

    // These lists hold old node numbers too and would point at wrong nodes after the compaction;
    // entries outside the old range are left alone.
    for (std::vector<std::int32_t>* list : {&periodicNodes_, &periodicPartners_})
        for (std::int32_t& node : *list)
            if (node >= 0 && node < oldCount) node = oldToNewNode_[node];
}

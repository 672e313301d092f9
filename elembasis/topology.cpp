/*
 * Fills the shared structure returned by topology() with the node, face and edge numbering of the
 * supported element types. elembas hands the constant tables below to fillTopology, which checks
 * each face type before copying that face's nodes. Element types, faces and nodes are numbered
 * from 1, so table lookups subtract one. A failure queues a message and sets ierr to 2; success
 * leaves ierr as it was, so the caller must clear it beforehand.
 */
#include "elembasis_internal.h"

#include <cstring>

namespace elemlib {

// Nodes per face, indexed by face type minus one: type 2 is the triangle, kFaceTypeNodes[1] = 3.
const int kFaceTypeNodes[ELEMLIB_NFTYPES] = {4, 3, 8};

// Hexahedron edges; the twenty-node hexahedron lists its corner nodes only.
#define HEXA_EDGES \
    {{1, 4}, {2, 3}, {5, 8}, {6, 7}, {1, 2}, {4, 3}, {5, 6}, {8, 7}, {1, 5}, {2, 6}, {4, 8}, {3, 7}}

// Each entry gives node, face and edge counts, then the faces as {face type, nodes}, then the
// edges. Eight-node faces list the four corners first and the mid-edge nodes after them, in the
// same turn: in {1, 4, 3, 2, 12, 11, 10, 9} node 12 lies between 1 and 4.
const ElementDef kElementDefs[ELEMLIB_NTYPES] = {
    // 1: 8-node hexahedron
    {8, 6, 12,
     {{1, {1, 4, 3, 2}}, {1, {1, 5, 8, 4}}, {1, {4, 8, 7, 3}},
      {1, {2, 3, 7, 6}}, {1, {1, 2, 6, 5}}, {1, {5, 6, 7, 8}}},
     HEXA_EDGES},
    // 2: 4-node tetrahedron
    {4, 4, 6,
     {{2, {2, 3, 4}}, {2, {1, 4, 3}}, {2, {1, 2, 4}}, {2, {1, 3, 2}}},
     {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}}},
    // 3: 6-node prism
    {6, 5, 9,
     {{1, {2, 3, 6, 5}}, {1, {3, 1, 4, 6}}, {1, {1, 2, 5, 4}}, {2, {1, 3, 2}}, {2, {4, 5, 6}}},
     {{1, 4}, {2, 5}, {3, 6}, {1, 2}, {4, 5}, {1, 3}, {4, 6}, {2, 3}, {5, 6}}},
    // 4: 20-node hexahedron
    {20, 6, 12,
     {{3, {1, 4, 3, 2, 12, 11, 10, 9}}, {3, {1, 5, 8, 4, 13, 20, 16, 12}},
      {3, {4, 8, 7, 3, 16, 19, 15, 11}}, {3, {2, 3, 7, 6, 10, 15, 18, 14}},
      {3, {1, 2, 6, 5, 9, 14, 17, 13}}, {3, {5, 6, 7, 8, 17, 18, 19, 20}}},
     HEXA_EDGES},
    // 5: 5-node pyramid
    {5, 5, 8,
     {{1, {1, 4, 3, 2}}, {2, {1, 2, 5}}, {2, {2, 3, 5}}, {2, {3, 4, 5}}, {2, {4, 1, 5}}},
     {{1, 5}, {2, 5}, {3, 5}, {4, 5}, {1, 4}, {2, 3}, {1, 2}, {3, 4}}},
};

#undef HEXA_EDGES

void fillTopology(const ElementDef* defs, const int* faceTypeNodes, int& ierr) {
    ElemTopology& topo = topology();
    // Slots beyond an element's own faces, nodes or edges stay zero, and nothing survives from an
    // earlier call.
    std::memset(&topo, 0, sizeof topo);
    for (int ft = 0; ft < ELEMLIB_NFTYPES; ++ft) topo.ndperf[ft] = faceTypeNodes[ft];

    for (int t = 1; t <= ELEMLIB_NTYPES; ++t) {
        const ElementDef& def = defs[t - 1];
        topo.ndperl[t - 1] = def.nnodes;
        topo.nfaces[t - 1] = def.nfaces;
        for (int f = 1; f <= def.nfaces; ++f) {
            const int ft = def.faces[f - 1].type;
            topo.ifatyp[t - 1][f - 1] = ft;
            // Must come before the ndperf lookup, which ft indexes. Returning here leaves the
            // later element types zeroed.
            if (ft < 1 || ft > ELEMLIB_NFTYPES) {
                setLibmsg(composeMessage({{"elembas - face type not available: no. ", f},
                                          {" el. type ", t},
                                          {" face type ", ft},
                                          {" types available ", ELEMLIB_NFTYPES}}));
                ierr = 2;
                return;
            }
            const int n = topo.ndperf[ft - 1];
            // Bounds the writes to row, which take n + 2 slots.
            if (n < 1 || n > ELEMLIB_MAXNDF) {
                setLibmsg(composeMessage({{"elembas - no room for face no. ", f},
                                          {" el. tp ", t},
                                          {" face tp ", ft},
                                          {" nd/face ", n},
                                          {" max. nd/face ", ELEMLIB_MAXNDF}}));
                ierr = 2;
                return;
            }
            int* row = topo.ifanod[t - 1][f - 1];
            for (int k = 1; k <= n; ++k) row[k] = def.faces[f - 1].nodes[k - 1];
            // Slots 0 and n+1 close the cycle so that row[i-1], row[i+1] are neighbours.
            row[0] = row[n];
            // The tetrahedron face {2, 3, 4} is stored as 4, 2, 3, 4, 2.
            row[n + 1] = row[1];
        }
        topo.nedges[t - 1] = def.nedges;
        for (int e = 0; e < def.nedges; ++e) {
            topo.iednod[t - 1][e][0] = def.edges[e][0];
            topo.iednod[t - 1][e][1] = def.edges[e][1];
        }
    }
}

}  // namespace elemlib

void elembas(int& ierr) { elemlib::fillTopology(elemlib::kElementDefs, elemlib::kFaceTypeNodes, ierr); }

/*
 * Translates between element kind codes and CGNS type numbers, and finds which face of a cell a
 * given boundary face is. parentFaceNumber picks the corner table of the parent's kind through
 * faceTable, then compares node numbers as sets, so the orientation and the starting node of the
 * face play no part. The tables are constant and nothing is kept between calls.
 */
#include "CGNSElementTables.h"

#include <cstdio>

// CGNS ElementType_t values: NODE 2, BAR_2 3, TRI_3 5, QUAD_4 7, TETRA_4 10,
// PYRA_5 12, PENTA_6 14, HEXA_8 17.
const CGNSKindInfo cgnsKindTable[10] = {
    {nullptr, 0, 0},       {"Hexa", 17, 8},     {"Tetra", 10, 4}, {"Prism", 14, 6},
    {nullptr, 0, 0},       {"Pyramid", 12, 5},  {"Triangle", 5, 3}, {"Square", 7, 4},
    {"Bar", 3, 2},         {"PNode", 2, 1},
};

const int sectionKindOrder[8] = {ELEM_HEXA,     ELEM_TETRA, ELEM_PRISM, ELEM_PYRAMID,
                                 ELEM_TRIANGLE, ELEM_QUAD,  ELEM_BAR,   ELEM_NODE};

// Rows with cgnsType 0 are passed over, so a type of 0 falls through to the final 0 instead of
// matching a non-kind.
int kindOfCgnsType(int cgnsType) {
    for (int kind = 0; kind < 10; ++kind)
        if (cgnsKindTable[kind].cgnsType != 0 && cgnsKindTable[kind].cgnsType == cgnsType) return kind;
    return 0;
}

namespace {

// The position of a row is the result: row f stands for face f + 1, so rows must keep their order.
// Corners index the parent's node list from 0, and rows from count on hold only zeros and must not
// be read.
struct FaceTable {
    const char* name;
    int count;
    int corners[6][4];  // -1 marks the missing fourth corner of a triangle
};

const FaceTable tetraFaces = {"tetra", 4, {{0, 1, 2, -1}, {0, 1, 3, -1}, {1, 2, 3, -1}, {0, 2, 3, -1}}};
const FaceTable pyraFaces = {
    "pyra", 5, {{0, 1, 2, 3}, {0, 1, 4, -1}, {1, 2, 4, -1}, {2, 3, 4, -1}, {3, 0, 4, -1}}};
const FaceTable prismFaces = {
    "prism", 5, {{0, 1, 4, 3}, {1, 2, 5, 4}, {2, 0, 3, 5}, {0, 2, 1, -1}, {3, 4, 5, -1}}};
const FaceTable hexaFaces = {"hexa",
                             6,
                             {{0, 3, 2, 1},
                              {0, 1, 5, 4},
                              {1, 2, 6, 5},
                              {2, 3, 7, 6},
                              {0, 4, 7, 3},
                              {4, 5, 6, 7}}};

const FaceTable* faceTable(int kind) {
    switch (kind) {
        case ELEM_TETRA: return &tetraFaces;
        case ELEM_PYRAMID: return &pyraFaces;
        case ELEM_PRISM: return &prismFaces;
        case ELEM_HEXA: return &hexaFaces;
        default: return nullptr;
    }
}

bool occursIn(int node, const int* nodes, int count) {
    for (int i = 0; i < count; ++i)
        if (nodes[i] == node) return true;
    return false;
}
}  // namespace

bool quadFaceMatches(int a, int b, int c, int d, const int faceNodes[4]) {
    return occursIn(a, faceNodes, 4) && occursIn(b, faceNodes, 4) && occursIn(c, faceNodes, 4) &&
           occursIn(d, faceNodes, 4);
}

// Example: a tetra with nodes 10, 11, 12, 13 and the face 13, 11, 10. Row 0 needs node 12 and
// fails, row 1 needs 10, 11 and 13 and matches, so the result is 2.
int parentFaceNumber(int nodeCount, int parentKind, const int faceNodes[4],
                     const int parentNodes[8]) {
    const FaceTable* table = faceTable(parentKind);
    if (!table) {
        std::printf("Unsupported cell type for CGNS ParentData\n");
        return 0;
    }
    for (int f = 0; f < table->count; ++f) {
        const int* c = table->corners[f];
        bool match;
        // nodeCount is tested before the nodes are compared, so the fourth entry of a three-node
        // face is not read.
        if (c[3] >= 0) {
            // a quad face can only be a face of four nodes
            match = nodeCount == 4 && quadFaceMatches(parentNodes[c[0]], parentNodes[c[1]],
                                                      parentNodes[c[2]], parentNodes[c[3]],
                                                      faceNodes);
        } else {
            match = occursIn(parentNodes[c[0]], faceNodes, nodeCount) &&
                    occursIn(parentNodes[c[1]], faceNodes, nodeCount) &&
                    occursIn(parentNodes[c[2]], faceNodes, nodeCount);
        }
        if (match) return f + 1;
    }
    std::printf("Error finding %s face ID for CGNS ParentData\n", table->name);
    return 0;
}

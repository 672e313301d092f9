#pragma once
// CGNS element types and SIDS face numbering of the element kinds.
#include "ElementKind.h"

// Per element kind (indexed by the kind code 0..9): section name of the one-section-
// per-kind layout, CGNS ElementType_t value and code inside MIXED connectivity.
struct CGNSKindInfo {
    const char* sectionName;  // null for the two non-kinds
    int cgnsType;
    int nodes;
};
extern const CGNSKindInfo cgnsKindTable[10];  // indexed by kind; non-kinds have cgnsType 0
// Kinds in the order of their sections in the one-section-per-kind layout.
extern const int sectionKindOrder[8];
inline bool isElementKind(int kind) {
    return kind >= 0 && kind < 10 && cgnsKindTable[kind].cgnsType != 0;
}
inline const CGNSKindInfo& cgnsKindInfo(int kind) {
    return isElementKind(kind) ? cgnsKindTable[kind] : cgnsKindTable[0];
}
// Element kind of a CGNS ElementType_t value of the table, 0 for any other type.
int kindOfCgnsType(int cgnsType);

// 1-based SIDS face number of a face (nodeCount 3 or 4 nodes) within its parent
// cell of the given kind; 0 after a printed message when no face matches.
int parentFaceNumber(int nodeCount, int parentKind, const int faceNodes[4],
                     const int parentNodes[8]);
// True when each of a, b, c, d occurs among the four face nodes.
bool quadFaceMatches(int a, int b, int c, int d, const int faceNodes[4]);

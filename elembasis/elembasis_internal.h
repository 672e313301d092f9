// Library-internal tables and helpers shared by the element basis sources.
#pragma once

#include "elembasis.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace elemlib {

// One face of an element type: its face type and element-local nodes.
struct FaceDef {
    int type;
    int nodes[ELEMLIB_MAXNDF];
};

// Topology of one element type as elembas stores it.
struct ElementDef {
    int nnodes;
    int nfaces;
    int nedges;
    FaceDef faces[ELEMLIB_MAXFACE];
    int edges[ELEMLIB_MAXEDGE][2];
};

// The fixed topology of the five element types, and the node counts of the
// three face types.
extern const ElementDef kElementDefs[ELEMLIB_NTYPES];
extern const int kFaceTypeNodes[ELEMLIB_NFTYPES];

// Fills the topology tables from the given definitions (elembas uses the
// fixed ones); sets ierr to 2 and composes libmsg on a face that fails its check.
void fillTopology(const ElementDef* defs, const int* faceTypeNodes, int& ierr);

// Process-wide topology storage written by the fill.
ElemTopology& topology();

// A message line: each text followed by its integer in a two-character field.
std::string composeMessage(std::initializer_list<std::pair<const char*, int>> parts);
void printMessage(const std::string& line);
void setLibmsg(const std::string& line);

}  // namespace elemlib

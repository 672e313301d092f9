#pragma once
#include <cstdint>

#include "ElementKind.h"

// Writable Fluent cell types with their faces: positions in the cell's node
// list, each row's right-hand normal pointing into the cell.
struct FluentCellShape {
    std::int32_t type;
    ElementKind kind;  // the same cell as a volume element of the readers
    int nodeCount;
    int faceCount;
    int faceNodeCount[6];
    int faceNodes[6][4];
};

// Null for a type the writer cannot write.
const FluentCellShape* fluentCellShape(std::int32_t type);

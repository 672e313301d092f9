#pragma once
#include <cstdint>

// Element codes shared by every reader, the CGNS driver and the CGNS writer.
// The volume codes equal the TALVEN grid file's element-type codes, so 4 is no kind.
using ElementKind = std::uint8_t;

enum : ElementKind {
    ELEM_HEXA = 1,
    ELEM_TETRA = 2,
    ELEM_PRISM = 3,
    ELEM_PYRAMID = 5,
    ELEM_TRIANGLE = 6,
    ELEM_QUAD = 7,
    ELEM_BAR = 8,
    ELEM_NODE = 9,
};

// Indexed by the code 0..9; -1 marks the two non-kinds.
extern const int elementDimension[10];
extern const int elementNodeCount[10];

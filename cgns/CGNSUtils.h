#pragma once
// Small routines over the CGNS library that the CGNS import shares. They work on
// the open file and on the node the last cg_goto selected, and keep no state
// beyond the text of the last failure.
#include <cgnslib.h>

#include <string>
#include <vector>

// Name and shape of one array under the current node.
struct ArrayShape {
    char name[33] = {};
    int dimensions = 0;
    cgsize_t sizes[12] = {};
};

// Reads the name and shape of array number a (1-based); 0 or the library status.
int readArrayShape(int a, ArrayShape& shape);

// Reads the first array under the current node named exactly name; the buffer is
// sized from the library's own size query. 0, -1 when no array has that name, or
// the library status.
int findIntegerArray(const char* name, std::vector<int>& values);
int findCharacterArray(const char* name, std::vector<char>& text);

// Zone that BaseIterativeData names for the last time step: 0 with zone set (0 when
// the base has none), -1 when the data name no zone, or the library status.
int findIterativeZone(int file, int base, int* zone);

// Reads the first array under the current node with one dimension of exactly count
// entries as single precision into out; 0, -1 when there is none, or the library status.
int findSizedArray(long count, float* out);

// Text of the last failure of these routines.
const std::string& cgnsUtilsError();

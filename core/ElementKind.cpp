/*
 * Maps element codes to dimension and node count: quad gives 2 and 4.
 */
#include "ElementKind.h"

const int elementDimension[10] = {-1, 3, 3, 3, -1, 3, 2, 2, 1, 0};
const int elementNodeCount[10] = {-1, 8, 4, 6, -1, 5, 3, 4, 2, 0};

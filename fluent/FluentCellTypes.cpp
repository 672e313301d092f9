/*
 * Holds the node and face layout of four cell shapes and looks them up by type; the returned
 * pointers refer to static data.
 */
#include "FluentCellTypes.h"

#include "FluentRecords.h"

namespace {

// Unused slots are padded with 0, so faceNodeCount decides what counts: the last 0 of {0, 3, 1, 0}
// is padding, that of {3, 7, 4, 0} is node 0.
const FluentCellShape kShapes[] = {
    {FLUENT_CELL_TETRA, ELEM_TETRA, 4, 4, {3, 3, 3, 3, 0, 0},
     {{0, 1, 2, 0}, {0, 3, 1, 0}, {1, 3, 2, 0}, {0, 2, 3, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    {FLUENT_CELL_HEXA, ELEM_HEXA, 8, 6, {4, 4, 4, 4, 4, 4},
     {{0, 1, 2, 3}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}, {7, 6, 5, 4}}},
    {FLUENT_CELL_WEDGE, ELEM_PRISM, 6, 5, {3, 4, 4, 4, 3, 0},
     {{0, 1, 2, 0}, {0, 3, 4, 1}, {1, 4, 5, 2}, {2, 5, 3, 0}, {5, 4, 3, 0}, {0, 0, 0, 0}}},
    {FLUENT_CELL_PYRAMID, ELEM_PYRAMID, 5, 5, {4, 3, 3, 3, 3, 0},
     {{0, 1, 2, 3}, {1, 0, 4, 0}, {2, 1, 4, 0}, {3, 2, 4, 0}, {0, 3, 4, 0}, {0, 0, 0, 0}}},
};

}  // namespace

// The rows of kShapes are not in type order, so moving one means changing byType too.
const FluentCellShape* fluentCellShape(std::int32_t type) {
    // Indexed by type: 2 tetrahedron, 4 hexahedron, 5 pyramid, 6 wedge.
    static const FluentCellShape* const byType[8] = {nullptr,    nullptr,    &kShapes[0],
                                                     nullptr,    &kShapes[1], &kShapes[3],
                                                     &kShapes[2], nullptr};
    if (type < 0 || type > 7) return nullptr;
    return byType[type];
}

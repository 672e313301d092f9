#pragma once
// Records handed to the CGNS writer and kept by the CGNS reader.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ElementKind.h"

// One element as the talven2cgns driver hands it to the writer and as the
// CGNS reader keeps its element buffer. Fixed layout: arrays of these are
// handed around as plain vectors.
struct ElementRecord {
    std::uint8_t kind = 0;      // an ElementKind
    std::uint8_t numNodes = 0;  // meaningful entries of nodes
    std::uint16_t tag = 0;
    std::int32_t nodes[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // 0-based node indices
    std::int32_t groupIndex = 0;
    std::int32_t patchId = 0;   // boundary patch of a face (index into patchFlags)
    std::int32_t volumeId = 0;  // volume (material) number of a cell
    std::int32_t volumeGroup = 0;
};
static_assert(sizeof(ElementRecord) == 52, "ElementRecord layout");

// One BC data set of a condition as the CGNS import reads it.
struct BoundaryDataSetEntry {
    enum : int {
        DirichletPresent = 1,
        DirichletRead = 2,
        NeumannPresent = 8,
        NeumannRead = 16,
    };
    std::string name;
    int bcType = 0;  // BCType_t of the data set
    int flags = 0;
    float dirichletValue = 0.0f;
    float neumannValue = 0.0f;
};

// One boundary condition: the faces whose patchId has a non-zero flag.
struct BoundaryConditionRecord {
    std::string name;
    std::int32_t bcType = 0;        // BCType_t
    std::int32_t gridLocation = 2;  // GridLocation_t, 2 = Vertex
    std::int32_t pointSetType = 2;  // PointSetType_t, 2 = PointList
    std::vector<std::int32_t> patchFlags;
    std::vector<BoundaryDataSetEntry> dataSets;
    bool empty = false;

    BoundaryConditionRecord() = default;
    BoundaryConditionRecord(const std::string& name, int bcType, int gridLocation,
                            int pointSetType, std::vector<std::int32_t> patchFlags);

    // True when a face of this patch id belongs to the condition; any id is safe.
    bool holdsPatch(std::int32_t patchId) const {
        return patchId >= 0 && static_cast<std::size_t>(patchId) < patchFlags.size() &&
               patchFlags[static_cast<std::size_t>(patchId)] != 0;
    }
};

// Reference-value name -> value text, keys ascending as byte strings.
// The driver keeps the process-wide one; the writer works on copies.
using ReferenceState = std::map<std::string, std::string>;

// Enters the eleven default reference values (adds or replaces them).
void setReferenceStateDefaults(ReferenceState& state);

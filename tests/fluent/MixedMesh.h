#pragma once
// Small meshes fed straight to the writer: nodes, cells with Fluent cell types
// and 0-based node ids oriented as the writer's face table expects.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class FLUENTWriter;

struct TestCell {
    std::int32_t type = 0;
    std::array<std::int32_t, 8> nodes{};
};

struct TestMesh {
    std::vector<double> xyz;
    std::vector<TestCell> cells;
    std::int32_t nodeCount() const { return static_cast<std::int32_t>(xyz.size() / 3); }
};

// One hexahedron, six pyramids, two wedges and two tetrahedra, conforming.
TestMesh makeMixedMesh();
// One tetrahedron on the unit corner.
TestMesh makeTetMesh();
// nx x ny x nz unit cubes, as hexahedra or six tetrahedra each.
TestMesh makeBoxMesh(int nx, int ny, int nz, bool tetrahedra);

// Hands the mesh to the writer (zone offset per cell from offsets when given).
void feedWriter(FLUENTWriter& w, const TestMesh& m, const std::vector<int>& zoneOffsets = {});

// Boundary faces: zone 4 (type 4) on x = xmin, zone 5 (type 3) elsewhere; zone 2 interior.
void assignBoundaryZones(FLUENTWriter& w, const TestMesh& m);

// A path in this test process's scratch directory, which is removed at exit.
std::string scratchPath(const std::string& name);
// Whole content of a file (empty when it cannot be read).
std::string readFile(const std::string& path);
// Writes the text to the scratch file of that name; its path.
std::string writeText(const std::string& name, const std::string& text);

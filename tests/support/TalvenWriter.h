#pragma once
// Test-side writer of TALVEN grid and solution files in all three encodings,
// so one table of cases can run against every encoding.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace talven_test {

enum class Encoding { Ascii, BinaryLittle, BinaryBig };

// All encodings, for parameterised tests.
const std::vector<Encoding>& allEncodings();
const char* encodingName(Encoding e);  // "ascii", "le", "be"
// GoogleTest prints parameters with it (the encoding name).
void PrintTo(Encoding e, std::ostream* os);

struct CellBlock {
    int type = 1;            // 1 hexa, 2 tetra, 3 prism, 5 pyramid
    std::vector<int> nodes;  // 1-based, nodes-per-cell values per cell
    // When >= 0, written as the block's cell count instead of the real one.
    int nelemOverride = -1;
};

// Nodes per cell of a TALVEN element type code; 0 for unknown codes.
int nodesPerCell(int type);

enum class MaterialPlace { None, AfterCells, AfterFaces };

struct GridSpec {
    int cosys = 1;
    double charlen = 1.0;
    double arearef = 1.0;
    std::string descriptor = "test grid";
    std::vector<double> xyz;     // x, y, z per node (r, theta, z when cosys is 9)
    std::vector<int> ibound;     // per node; empty means all 0
    std::vector<CellBlock> blocks;
    std::vector<int> jbound;     // triples: boundary id, local face (1-based), cell (1-based)
    std::vector<int> materials;  // per cell; written where materialPlace says
    // ASCII grids carry materials as an extra cell column (AfterCells) or a trailing list.
    MaterialPlace materialPlace = MaterialPlace::None;
    // Fill of the binary 80-byte descriptor record after the text.
    char descriptorPad = '\0';
    // When >= 0, written in the header instead of the real counts.
    int nnodeOverride = -1;
    int nelembOverride = -1;
    // ASCII only: runs of equal values within a list-directed line as N*V.
    bool asciiRepeats = false;

    int nodeCount() const { return static_cast<int>(xyz.size() / 3); }
    int cellCount() const;
};

struct SolutionSpec {
    std::vector<int> header;  // 5 (talven/pondrel), 4 (bead) or 2 (pondrel_old) integers
    // Raw 34-character field records: key in the first 4 characters, descriptor after.
    std::vector<std::string> fieldRecords;
    bool writeNvar = true;         // five-integer headers: nvar record and globals
    std::vector<double> globals;   // nvar = globals.size()
    bool writeTime = true;         // five-integer header or bead_uns: time record
    // Empty: the count the reader expects (2 when nvar is 14, else LVLTIME or 1), zeros.
    std::vector<double> times;
    // Field data: levels x fields arrays of entity-count doubles, level-major.
    std::vector<std::vector<double>> data;
    bool writeTrailer = true;
    int trailerFormat = 1;
    bool corruptCheck = false;     // write a wrong check value
    int checkNodeCount = -1;       // node count in the check value; -1: the entity count
    bool asciiRepeats = false;     // ASCII only: runs of equal values as N*V
};

// Key + descriptor as one 34-character record ("P   " + "Pressure").
std::string fieldRecord(const std::string& key, const std::string& descriptor);

// Fixed addend of the trailer check value (build setting TALVEN_CHECK_ADDEND).
std::uint32_t checkAddend();

// Check value of a trailer, as the reader verifies it. ASCII counts the values
// as they read back from the text (a NaN loses its payload bits).
std::uint32_t trailerCheck(const SolutionSpec& s, int nodeCount,
                           Encoding enc = Encoding::BinaryLittle);

bool writeGrid(const std::string& path, const GridSpec& grid, Encoding enc);
bool writeSolution(const std::string& path, const SolutionSpec& sol, Encoding enc);

// An nx x ny x nz box of unit hexahedra on [0,nx]x[0,ny]x[0,nz]. With mixed set,
// the cells are split so that the grid holds hexahedra, prisms, tetrahedra and
// pyramids. Boundary faces on all six sides carry the ids xmin, xmax, ymin, ymax,
// zmin, zmax. With periodicZ the nodes of the z = nz side are periodic partners
// of the z = 0 side (ibound of each zmax node = -(its zmin twin)).
// Mixed boxes choose the split per column of cubes along z (column i + nx*j:
// 0 hexahedron, 1 two prisms, 2 six pyramids around a centre node with those on
// the z sides cut into two tetrahedra each, repeating), so they need at least
// three columns for all four kinds; the mesh is conforming. With tetra set (and
// mixed not) every cube is cut into six tetrahedra. All cells have positive volume.
struct BoxOptions {
    int nx = 2, ny = 2, nz = 2;
    bool mixed = false;
    bool tetra = false;
    int ids[6] = {1000, 3000, 2000, 2001, 4000, 4001};
    bool periodicZ = false;
};
GridSpec makeBoxGrid(const BoxOptions& options);

// A five-integer "talven" solution with the given field keys, each field
// value_i = f(field index, node) smooth over the grid's nodes, nvar 0.
SolutionSpec makeSolution(const GridSpec& grid, const std::vector<std::string>& keys);

// Value of field f at node n as makeSolution writes it.
double solutionValue(const GridSpec& grid, int field, int node);

}  // namespace talven_test

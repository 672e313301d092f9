#pragma once
// Helpers of the reader tests: fixture paths, a test-side re-encoder of ASCII
// Fluent files into binary sections, cell volumes from the reader's records.
#include <cstdint>
#include <string>
#include <vector>

class FLUENTReader;

std::string fixturePath(const std::string& name);

// FLUENTReader::read in the mode without the reader's progress lines (the
// element library set up for its prism check); the read's status.
int readQuietly(FLUENTReader& r, const std::string& path, int mode);

// The ASCII file with its node, cell and face bodies (and shadow-face pairs)
// turned into binary sections of the given precision (1 single, 2 double) and
// byte order, and a machine-configuration section stating that order.
std::string recodeBinary(const std::string& asciiText, int precision, bool bigEndian);

// Volume of a cell of a Fluent cell type from its points in the writer's
// node order (positive when oriented so).
double shapeVolume(std::int32_t type, const double* const points[8]);

// Volume of cell i from its nodes in the order the reader built them
// (positive for a correctly oriented cell).
double builtCellVolume(const FLUENTReader& r, int cell);

// A small ASCII case written from its parts: nodes (x, y, z each), cells of
// one element type (none when cellCount is 0), face zones with their faces
// (node ids and the two cell columns, 1-based) and shadow-face pairs.
struct CaseFace {
    std::vector<int> nodes;
    int c0 = 0, c1 = 0;
};
struct CaseFaceZone {
    int zone = 0, bcType = 0;
    std::vector<CaseFace> faces;
};
struct CaseShadowPairs {
    int zone = 0, shadowZone = 0;
    std::vector<std::pair<int, int>> pairs;  // face ids
};
struct CaseParts {
    std::vector<std::vector<double>> nodes;
    int cellCount = 0, cellType = 0;
    std::vector<CaseFaceZone> faceZones;
    std::vector<CaseShadowPairs> shadows;
    std::string extra;  // sections appended as they are
};
std::string caseText(const CaseParts& parts);

#pragma once
// Test-side parser of the Fluent case and data files that our writer produces
// (ASCII and binary sections), and a structural check of a parsed case.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace fluent_check {

struct Section {
    int id = 0;
    std::string header;   // text of the header group (or after the id)
    bool binary = false;  // id of 2000 or more
    std::string trailer;  // binary sections: "End of Binary Section..." up to the closing ")"
    bool closed = false;  // the header ran to the section's closing parenthesis
};

struct Face {
    int nodeCount = 0;
    int nodes[4] = {0, 0, 0, 0};  // 1-based
    int cellA = 0;                // first cell column
    int cellB = 0;                // second cell column (0 none)
    int zone = 0;
};

struct ZoneRange {
    int zone = 0;
    int first = 0;
    int last = 0;
    int type = 0;  // face zones: boundary type; cell zones: element type (0 mixed)
    int elementType = 0;  // face zones: face type (0 mixed)
};

struct CaseContent {
    std::vector<Section> sections;
    int bigEndian = -1;  // second number of section 4
    int dimension = 0;
    int declaredCells = 0, declaredFaces = 0, declaredNodes = 0;
    std::vector<double> xyz;    // 3 per node
    std::vector<int> cellType;  // per cell (1-based index - 1); 0 until declared
    std::vector<int> cellZone;
    std::vector<Face> faces;    // index = face number - 1
    std::vector<ZoneRange> cellZones, faceZones;
    std::map<int, int> zoneTypes;  // face zone -> boundary type
    // (periodic zone, shadow zone) -> (face number, shadow face number)
    std::map<std::pair<int, int>, std::vector<std::pair<int, int>>> shadowPairs;
    // "-msh" zone sections: zone -> (type text, name)
    std::map<int, std::pair<std::string, std::string>> zoneNames;
};

struct DataSection {
    int sectionId = 0;
    int variable = 0;
    int zone = 0;
    int components = 0;
    int first = 0, last = 0;
    std::vector<double> values;  // components per row, row after row
};

struct DataContent {
    std::vector<Section> sections;
    int bigEndian = -1;
    int cells = 0, faces = 0, nodes = 0;  // section 33
    std::vector<DataSection> data;
};

// Parse files written by our writer; false with a message on anything unexpected.
bool parseCase(const std::string& path, CaseContent& out, std::string& error);
bool parseData(const std::string& path, DataContent& out, std::string& error);

// Problems found in a parsed case (empty when sound): declared counts, face
// zones adding up, one cell on boundary faces and two on interior ones, every
// cell closed by its faces with positive volume (face normals point into the
// first cell column), binary trailers with three blanks, and periodic pairs
// whose nodes map onto each other through the node pairs (0-based, either
// direction).
std::vector<std::string> checkCaseStructure(const CaseContent& c,
                                            const std::vector<int>& periodicNodes = {},
                                            const std::vector<int>& periodicPartners = {});

// Volume of cell i (0-based) from its faces; 0 for an unknown cell.
double cellVolume(const CaseContent& c, int cell);

// Index of the ")" that closes the group whose "(" is at text[open]
// (quotation marks not special); npos when the group is not closed.
std::size_t groupEnd(const std::string& text, std::size_t open);

}  // namespace fluent_check

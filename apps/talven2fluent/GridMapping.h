#pragma once
#include <string>
#include <vector>

class TALVENReader;
class FLUENTReader;
class FLUENTWriter;

// Per-node facts the zone steps need.
struct NodeMaps {
    // 0 ordinary, 1 on the partner list, 2 on the node list (wins over 1).
    std::vector<int> periodicNodeClass;
    // Only with material ids: -1 unseen, the volume id, -2 shared between volumes.
    std::vector<int> nodeVolumeId;
    bool periodic = false;
};

// Empty when every node index and material id of the grid is usable, else the reason.
std::string checkGridIndices(TALVENReader& grid);

NodeMaps buildNodeClasses(TALVENReader& grid);

struct CellRecord;

enum CellHandOverStatus {
    kCellsDone = 0,
    kCellsBadKind = 1,    // *badKind: a kind without a Fluent cell type
    kCellsBadType = 2,    // *badType: a type the writer cannot write
    kCellsWriterFailed = 3,  // the writer's errorText tells why
};

// Hands every cell to the writer (materials: one volume id per cell, or empty).
int handOverCells(const CellRecord* cells, int cellCount, const std::vector<int>& materials,
                  int nodeCount, FLUENTWriter& writer, NodeMaps& maps, int* badKind,
                  int* badType);

// Template path with material ids: each cell takes the template cell zone at
// the position of its material id. Must run before the cells are sorted by
// zone. Empty, or the reason when a material id has no template cell zone.
std::string assignTemplateCellZones(TALVENReader& grid, FLUENTWriter& writer,
                                    const std::vector<int>& cellZoneIds);

// Keys (1-based) of the faces whose boundary code is a porous-jump code.
void handOverPorousJumpFaces(TALVENReader& grid, FLUENTWriter& writer);

void zonesFromTemplate(const FLUENTReader& tmpl, FLUENTWriter& writer, bool hasMaterials);

void zonesFromBoundaryIds(TALVENReader& grid, FLUENTWriter& writer, const NodeMaps& maps,
                          bool noPeriod);

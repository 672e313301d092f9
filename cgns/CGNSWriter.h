#pragma once
// Writer of one CGNS file from a grid, its boundary conditions, a reference
// state and nodal fields. All file access goes through the CGNS library.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BulkAllocator.h"
#include "CGNSRecords.h"
#include "Records.h"

class CGNSReader;

// Non-owning view of the element records: the caller's ElementRecords, or a
// TALVEN reader's boundary faces followed by its cells. Those become records as
// they are read, so that the grid is never copied into a second layout.
struct ElementRecordView {
    const ElementRecord* data = nullptr;
    const BoundaryFaceRecord* faces = nullptr;
    const CellRecord* cells = nullptr;
    std::size_t faceCount = 0;
    std::size_t count = 0;
    int cellNodeShift = 0;  // added to the second half of each cell's nodes

    std::size_t size() const { return count; }
    std::int32_t patchId(std::size_t i) const {
        if (data) return data[i].patchId;
        return i < faceCount ? faces[i].tag : 0;
    }
    ElementRecord operator[](std::size_t i) const {
        if (data) return data[i];
        ElementRecord e;
        if (i < faceCount) {
            const BoundaryFaceRecord& f = faces[i];
            e.kind = f.kind;
            e.numNodes = f.numNodes;
            e.tag = f.tag;
            for (int j = 0; j < 4; ++j) e.nodes[j] = j < f.numNodes ? f.nodes[j] : 0;
            e.patchId = f.tag;
            return e;
        }
        const CellRecord& c = cells[i - faceCount];
        e.kind = c.kind;
        e.numNodes = c.numNodes;
        const int half = c.numNodes / 2;
        for (int j = 0; j < 8; ++j)
            e.nodes[j] = j < c.numNodes ? c.nodes[j] + (j >= half ? cellNodeShift : 0) : 0;
        return e;
    }

    // Calls visit(index, kind, numNodes, nodes, volumeId) for the records first to
    // last - 1 without building them: the hot loops read the reader's arrays as they are.
    template <class Visit>
    void forEach(std::size_t first, std::size_t last, Visit&& visit) const {
        if (data) {
            for (std::size_t r = first; r < last; ++r)
                visit(r, data[r].kind, data[r].numNodes, data[r].nodes, data[r].volumeId);
            return;
        }
        std::size_t r = first;
        for (; r < last && r < faceCount; ++r)
            visit(r, faces[r].kind, faces[r].numNodes, faces[r].nodes, 0);
        for (; r < last; ++r) {
            const CellRecord& c = cells[r - faceCount];
            if (cellNodeShift == 0) {
                visit(r, c.kind, c.numNodes, c.nodes, 0);
                continue;
            }
            const ElementRecord e = (*this)[r];
            visit(r, e.kind, e.numNodes, e.nodes, 0);
        }
    }
};

// Counts of one output zone, filled by the zone partition.
struct WriterZoneInfo {
    std::int32_t nodeTotal = 0;
    std::int32_t elementTotal = 0;  // volume, surface, bar and point records together
    std::int32_t tetraCount = 0;
    std::int32_t hexaCount = 0;
    std::int32_t prismCount = 0;
    std::int32_t pyramidCount = 0;
    std::int32_t triangleCount = 0;
    std::int32_t quadCount = 0;
    std::int32_t barCount = 0;
    std::int32_t pointCount = 0;
    std::int32_t nodeOffset = 0;
    std::int32_t elementOffset = 0;
    std::string name;

    int volumeCount() const { return tetraCount + hexaCount + prismCount + pyramidCount; }
};

// HDF5's exit-time clean-up crashes on a file whose close failed (a full file
// system). Programs that write CGNS files call this before their first library
// call, so that a failed write still ends with its message and exit code.
void skipHdf5ExitCleanup();

class CGNSWriter {
public:
    CGNSWriter();
    ~CGNSWriter();
    CGNSWriter(const CGNSWriter&) = delete;
    CGNSWriter& operator=(const CGNSWriter&) = delete;

    // Inputs. Coordinates (3 doubles per node), elements and field values are kept
    // by reference: the caller keeps them alive and unchanged until write returns.
    void setNodes(int count, const std::vector<double>& coordinates);
    void setNodes(int count, const double* coordinates, std::size_t values);
    void setCells(const std::vector<ElementRecord>& elements);
    void setCells(const ElementRecord* records, std::size_t count);
    // The boundary faces (patch id and tag: the face's tag) then the cells (volume id 0)
    // of a TALVEN reader, kept by reference; cellNodeShift is added to the nodes of the
    // second half of each cell (the far side of an extruded 2D grid).
    void setTalvenElements(const BoundaryFaceRecord* faces, std::size_t faceCount,
                           const CellRecord* cells, std::size_t cellCount, int cellNodeShift);
    void setPeriodicNodes(const std::vector<int>& nodes, const std::vector<int>& partners);
    void setSourceReader(CGNSReader* reader);
    void setCoordinateSystem(int code);  // 1 Cartesian, 9 cylindrical
    void setType(const std::string& type);  // only "cfx" changes the output
    void setDescription(const std::string& text);
    void setReferenceValues(ReferenceState values);
    void setBoundaryConditions(std::vector<BoundaryConditionRecord> conditions);
    int addField(const char* name, const double* values);  // always 0
    MessageList& errors() { return errorList_; }

    // Writes name + ".cgns". 0 on success; 2 for an empty mesh or an inconsistency;
    // 1 for input the file cannot hold (reported before the file is created);
    // otherwise the status of the first failing step. Failure texts go to errors().
    int write(const std::string& name);
    // Writes the values under ReferenceState_t of base 1 of the open file (the source
    // reader's when one is set, else the writer's own).
    int writeReferenceState(ReferenceState values);
    // True when writeReferenceState can store every key; the texts of those it
    // cannot go to errors().
    bool checkReferenceState(const ReferenceState& values);

    // Injection into the file that the source reader holds open for modification:
    // base 1, zones firstZone to lastZone. Each returns 0 or the status of the first
    // failing library call (its text from cg_get_error), 1 for values that do not fit.
    // Deletes the zones' solutions named "Gas" (flow) or "DropletClass" (droplet);
    // ice solutions are never removed.
    int removeSolutions(bool flow, bool droplet, bool ice);
    // Creates the new solution of the kind ("talven" or "bead") in every zone, with
    // an empty icing-data set on each wall condition; solutions gets the index of
    // the solution to fill in each zone, by zone number (entry 0 unused).
    int addNewSolution(const std::string& kind, std::vector<int>& solutions);
    // Writes field name of each zone into its solution from addNewSolution; values
    // holds valueCount doubles, one per node of the target in zone order.
    int injectField(const std::string& name, const std::vector<int>& solutions,
                    const double* values, std::size_t valueCount);
    int dropletSolutionCount() const { return dropletSolutionCount_; }

    // Read-only views of the inputs.
    int nodeCount() const { return nodeCount_; }
    int elementCount() const { return elementCount_; }
    int volumeElementCount() const { return volumeElementCount_; }
    int coordinateSystem() const { return coordinateSystem_; }
    const std::string& type() const { return type_; }
    const std::string& description() const { return description_; }
    const ReferenceState& referenceValues() const { return referenceValues_; }
    const std::vector<std::string>& nodalFieldNames() const { return nodalFieldNames_; }
    const std::vector<BoundaryConditionRecord>& boundaryConditions() const {
        return boundaryConditions_;
    }
    const std::vector<WriterZoneInfo>& zoneInfos() const { return zoneInfos_; }

private:
    bool cfx() const { return type_ == "cfx"; }
    const std::vector<BoundaryConditionRecord>* conditionsInUse() const;
    int boundaryFormat() const;
    bool usesParentDataLayout() const;
    std::string baseName() const;
    std::string zoneNameFor(int zone) const;
    std::string solutionName() const;
    int zoneOfRecord(const ElementRecord& record) const;
    void countKinds();
    // Element number (0-based) of a surface, bar or point record after the partition.
    int elementNumberOf(std::size_t record) const;
    void appendNodes(const ElementRecord& record, BulkVector<int>& connectivity) const;
    std::vector<int> zoneVolumeIds(int zone) const;
    std::vector<std::string> volumeSectionNames(int zone, std::vector<int>& types) const;
    // Surface records of the zone, in record order.
    std::vector<std::size_t> zoneFaces(int zone, const std::vector<char>* inZone) const;
    bool checkName(const std::string& name, const char* what);
    std::string writtenName(const std::string& name, const char* what, bool warn);
    bool referenceArrayNames(const ReferenceState& values, bool warn, std::vector<std::string>& names);
    int checkInput();
    bool checkElements();
    bool checkConditions();
    void prepareFieldNames();

    int writeBase(int* base);
    int partitionZones(int* split = nullptr, std::size_t* invalid = nullptr,
                       long long* connectivitySize = nullptr);
    bool singleZoneSections() const;
    int partitionSingleZone(int* split, std::size_t* invalid, long long* connectivitySize);
    void fillBuiltSections();
    int placeOtherRecords(int* split);
    void finishPartition();
    int writeBuiltSections(int base, int zone);
    void releaseSections();
    int writeZone(int base, int zone);
    int writeCoordinates(int base, int zone);
    int writeElements(int base, int zone);
    int writeElementsWithParentData(int base, int zone);
    int writePeriodicity(int base, int zone);
    int writeBoundaryConditions(int base, int zone);
    int writeRangeBoundaryConditions(int base, int zone);
    int writeSolution(int base, int zone);
    int writeSection(int base, int zone, const std::string& name, int type, int first,
                     int last, const int* connectivity, const int* offsets, int* section);
    int writeKindSection(int base, int zone, int kind, int first, int last, const int* connectivity,
                         int* sections);
    void queueLibraryError();
    int writeReferenceArrays(const ReferenceState& values, const std::vector<std::string>& names);
    int createWallDataSets(int file, int base, int zone, const std::string& solution);

    int fileIndex_ = 0;
    std::string zoneName_;
    int nodeCount_ = 0;
    const double* coordinates_ = nullptr;
    std::size_t coordinateValues_ = 0;
    int coordinateSystem_ = 1;
    int baseIndex_ = 0;
    int elementCount_ = 0;
    int volumeElementCount_ = 0;
    int dropletSolutionCount_ = 0;  // droplet solutions created by addNewSolution
    ElementRecordView elements_;
    std::map<std::string, std::pair<int, int>> boundarySectionRanges_;
    ReferenceState referenceValues_;
    std::vector<int> periodicNodes_;
    std::vector<int> periodicPartners_;
    // Element number of each record; empty when the one-zone partition numbered the
    // other records alone (otherElementNumber_, beside otherRecords_).
    BulkVector<int> recordElementNumber_;
    std::vector<int> otherElementNumber_;
    std::vector<WriterZoneInfo> zoneInfos_;
    std::vector<int> volumeZoneMap_;
    // Zone of each node (-1: in none) and its number within the zone. A single
    // zone that holds every node needs neither: both maps stay empty.
    BulkVector<int> nodeLocalIndex_;
    BulkVector<int> nodeZoneMap_;
    bool everyNodeInZone1_ = false;
    int nodeZone(int node) const { return everyNodeInZone1_ ? 0 : nodeZoneMap_[static_cast<std::size_t>(node)]; }
    int localNode(int node) const {
        return everyNodeInZone1_ ? node : nodeLocalIndex_[static_cast<std::size_t>(node)];
    }
    std::vector<int> bcZoneMap_;
    CGNSReader* sourceReader_ = nullptr;
    std::vector<std::string> nodalFieldNames_;
    std::vector<const double*> nodalFieldValues_;
    std::vector<BoundaryConditionRecord> boundaryConditions_;
    bool boundaryConditionsSet_ = false;
    MessageList errorList_;
    std::string type_ = "talven";
    std::string description_ = "written by QVR CGNSWriter";
    std::vector<std::string> cgnsFieldNames_;  // names as written, unique after trimming
    bool partitioned_ = false;
    std::vector<std::size_t> otherRecords_;  // records that are no volume cells, in order
    std::size_t kindCounts_[10] = {};        // records of each kind in the current records
    // Sections of the one-zone layout: sized while the records are checked,
    // filled when they are written (fillBuiltSections).
    bool sectionsBuilt_ = false;
    // Filled once and written once: no zero-filling first.
    UninitVector<int> sectionConnectivity_[10];
    int sectionFirst_[10] = {};
    int sectionOtherFirst_[10] = {};  // first element number of the other records of each kind
    std::vector<std::array<int, 10>> sectionBlockStart_;  // per block of records: its first cell of each kind
    int sectionLast_[10] = {};
};

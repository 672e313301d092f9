#pragma once
// Reader of CGNS files: template of "-read" and target of modify mode.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AbstractReader.h"
#include "CGNSRecords.h"
#include "Records.h"

class NodeSearchTree;

// Size of one zone read; ni, nj, nk only mean something for structured zones.
struct ZoneSizeRecord {
    std::int32_t nodeCount = 0;
    std::int32_t cellCount = 0;
    std::int32_t boundaryVertexCount = 0;
    std::int32_t ni = 0;
    std::int32_t nj = 0;
    std::int32_t nk = 0;
    std::int32_t nodeOffset = 0;
};

// One periodic or interface boundary group of a zone.
struct BCGroupRecord {
    std::int32_t bcIndex = 0;  // condition number within the zone, from 1
    std::string name;
    std::int32_t pointCount = 0;
    std::int32_t nodeOffset = 0;
};

// One field of the solution catalogue.
struct SolutionFieldEntry {
    std::string name;
    std::int32_t location = 0;  // GridLocation_t of its FlowSolution
    std::int32_t base = 0;
    std::int32_t solution = 0;  // 1-based FlowSolution index in zone 1
    std::int32_t field = 0;     // 1-based field index in that FlowSolution
    bool fromSolidBase = false;
};

// One int per node: 0 ordinary, -1 representative, k + 1 merged into node k.
using NodeMergeMap = std::vector<std::int32_t>;

// Base-level data of the file read; the writer copies it into the base it writes.
struct CGNSBaseData {
    std::vector<std::pair<std::string, std::string>> descriptors;  // file order
    int dataClass = 0;
    int massUnits = 0;
    int lengthUnits = 0;
    int timeUnits = 0;
    int temperatureUnits = 0;
    int angleUnits = 0;
    int equationDimension = -1;  // -1: no FlowEquationSet
    int governingEquations = 0;
    // GasModel, ViscosityModel, ThermalConductivityModel, TurbulenceModel,
    // TurbulenceClosure, ThermalRelaxationModel, ChemicalKineticsModel,
    // EMElectricFieldModel, EMMagneticFieldModel, EMConductivityModel
    int models[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    int simulationType = 0;
    bool gravityRead = false;
    float gravity[3] = {0.0f, 0.0f, 0.0f};
    bool referenceStateRead = false;  // the base has a ReferenceState, described or not
    std::string referenceDescription;
    std::vector<std::pair<std::string, double>> referenceValues;  // file order
};

class CGNSReader : public AbstractReader {
public:
    CGNSReader();
    ~CGNSReader() override;
    CGNSReader(const CGNSReader&) = delete;
    CGNSReader& operator=(const CGNSReader&) = delete;

    // AbstractReader slots
    int openGrid(const char* path) override;  // readFile(path, false)
    int close() override;                     // cg_close status when a file was open, else 0
    std::string errorText() override;
    int nodeCount() override;
    double* coordinates() override;
    int elementCount() override;
    void elementCountsByKind(int* nodes, int* bars, int* triangles, int* quads, int* tetras,
                             int* pyramids, int* prisms, int* hexas) override;
    void getElement(int index, int* kind, int nodes[8], int* tag) override;
    int materialIndex(int cell) override;
    const char* groupName(int tag) override;
    int periodicPairCount(int* count) override;
    int periodicPairs(int* nodes, int* partners) override;
    int openSolution(const char* path) override;
    int fieldCount() override;
    int fieldName(int index, std::string& key, std::string& descriptor) override;
    int fieldValues(int index, double** values) override;

    // Opens (MODIFY when modify is true, else READ) and reads a file; 0 on success.
    int readFile(const std::string& path, bool modify);
    // Opens the file read last again (MODIFY or READ), keeping all that was read of it.
    int reopen(bool modify);
    // Name of catalogue entry index when it is a Vertex field: 0, location 2 and the
    // name as 32 characters zero-padded plus a terminating zero; 1 otherwise.
    int nodalFieldName(int index, int* location, char name[33]);

    int fileIndex() const { return fileIndex_; }
    bool setFormatName(const std::string& name);
    void setKeepInterfaceNodes(bool flag) { keepInterfaceNodes_ = flag; }
    std::vector<std::string> sectionNames(int zone) const;
    std::vector<int> sectionTypes(int zone) const;
    std::vector<BoundaryConditionRecord>& boundaryConditions() { return boundaryConditions_; }
    std::vector<ZoneSizeRecord>& zoneSizes() { return zoneSizes_; }
    int baseIndex() const { return 1; }  // solutions and reference values always go to base 1
    int firstZone() const { return firstZone_; }
    int lastZone() const { return lastZone_; }
    int mixedVolumeSectionCount(int zone) const;
    // True when the zone's section (numbered from 1) holds volume cells.
    bool isVolumeSection(int zone, int section) const;
    // Number of volume groups (materials) among the zone's sections once read, -1 when unknown.
    int volumeGroupCount(int zone) const;
    bool dialect() const { return dialect_; }
    bool keepInterfaceNodes() const { return keepInterfaceNodes_; }

    // Read directly by the writer.
    int boundaryFormat = 0;  // 1 surfacic list, 2 node list, 3 element range, 4 element list
    std::vector<std::string> zoneNames;
    std::vector<std::string> solutionNames;
    std::string gridBaseName;
    std::string solidBaseName;
    CGNSBaseData baseData;

    // Progress switches, set once from the environment before main runs.
    static bool verbose;   // MESHREADER_CGNS_VERBOSE
    static bool verbose2;  // MESHREADER_CGNS_VERBOSE2

    // structured blocks: an internal fault of the node merge that ends the program;
    // the read fails, and main prints the message after closing the file (0: none)
    int fatalExitCode() const { return fatalExitCode_; }
    const std::string& fatalMessage() const { return fatalMessage_; }

    // solution catalogue
    int readSolutionCatalogue();                      // fieldCount: builds it, returns the count
    // fieldValues of one catalogue entry. The array is new[]-allocated and the caller's
    // to delete[], also when the status reports a zone whose read failed.
    int readFieldValues(int index, double** values);

protected:
    void freeArrays();
    // The owned arrays: large ones sit on huge pages, so that first touching a grid
    // just read costs few page faults. Records come zeroed; all go with releaseArray.
    static ElementRecord* allocateElements(std::size_t count);
    static double* allocateDoubles(std::size_t count);
    static void releaseArray(void* array);

    // opening, base choice and zone table
    void detectBaseLayout();
    int findBase(int* base, const std::string& name);  // 0, 2 when a named base is missing
    int readBase(int base, int* first, int* last, std::int64_t totals[3]);
    int readZoneCoordinates(int base, int zone);
    void markEmptyConditions();

    // element sections of unstructured zones
    int countZoneElements(int base, int zone, std::int64_t* count);
    int readSections(int base, int zone);
    int addElements(std::int64_t dataSize, std::int64_t first, std::int64_t last,
                    const std::vector<int>& connectivity, int type, int zone, int section);
    // Buffer position (from 0) of a file element number of the zone, -1 when no section holds it.
    std::int64_t elementPosition(int zone, std::int64_t number) const;

    // boundary conditions and periodic connectivity of unstructured zones
    int readBoundaryConditions(int base, int zone);
    int readSurfacicList(const std::string& bcName, std::vector<int>& list);
    int readPeriodicConnectivity(int base, int zone);
    void detectTranslation();

    // structured blocks
    int readStructuredZone(int base, int zone);  // hexahedra, connectivity, block-side faces
    int matchStructuredBlocks();                 // after all zones: interfaces, side faces added
    int readZoneBCTopology();                    // periodic and interface groups paired
    void removeInterfaceNodes();
    int matchBlockInterfaces(int base, int firstZone, int lastZone);
    void addBlockSideFaces(int zone);
    // Nodes of different zones that are one node (cross-zone periodic pairs, interfaces).
    void joinCoincidentNodes(const std::vector<std::int32_t>& nodes,
                             const std::vector<std::int32_t>& partners);
    void setFatal(int exitCode, const std::string& message);
    int fatalExitCode_ = 0;
    std::string fatalMessage_;
    int structuredBase_ = 0;  // base of the structured zones read

    int fileIndex_ = 0;
    int base_ = 0;
    int firstZone_ = 0;
    int lastZone_ = 0;
    std::string fileName_;
    int nodeCount_ = 0;
    double* coordinates_ = nullptr;  // owned, 3 doubles per node
    int coordinateKind_ = 1;         // 1 Cartesian, 9 cylindrical, 0 none found
    int elementCount_ = 0;
    int volumeElementCount_ = 0;
    ElementRecord* elements_ = nullptr;  // owned, elementCount_ entries
    std::vector<ElementRecord> blockSideFaces_;
    std::vector<std::vector<std::string>> zoneSectionNames_;  // by zone number
    std::vector<std::vector<int>> zoneSectionTypes_;          // by zone number
    int zoneCounter_ = 0;
    std::map<int, int> mixedVolumeSections_;
    int prismCount_ = 0;
    int pyramidCount_ = 0;
    int tetraCount_ = 0;
    int triangleCount_ = 0;
    int quadCount_ = 0;
    int hexaCount_ = 0;
    int nodeElementCount_ = 0;
    int barCount_ = 0;
    std::map<int, std::vector<std::string>> sectionNameLists_;  // zone -> names, entry 0 unused
    bool zoneRangeFromIterativeData_ = false;
    int zoneType_ = 0;  // 2 Structured, 3 Unstructured
    std::vector<ZoneSizeRecord> zoneSizes_;
    int runningNodeOffset_ = 0;
    int runningElementOffset_ = 0;
    int runningBoundaryCount_ = 0;
    std::vector<BoundaryConditionRecord> boundaryConditions_;
    bool dialect_ = false;  // "TREMALD"
    bool discardInterfaceFaces_ = false;
    bool mergeInterfaceGroups_ = false;
    bool keepInterfaceNodes_ = false;
    std::vector<SolutionFieldEntry> solutionFields_;
    std::map<std::string, std::pair<int, int>> fieldsByName_;
    std::unique_ptr<NodeSearchTree> searchTree_;
    std::vector<std::int32_t> periodicNodes_;
    std::vector<std::int32_t> periodicPartners_;
    NodeMergeMap nodeMergeMap_;
    std::vector<std::int32_t> zoneNodeOffsets_;
    std::vector<std::int32_t> oldToNewNode_;
    std::map<int, std::vector<BCGroupRecord>> periodicGroups_;
    std::map<int, std::vector<BCGroupRecord>> interfaceGroups_;
    std::map<int, std::string> groupNames_;
    MessageList messages_;

    // One element section of a zone: its element numbers and where they sit in elements_.
    struct SectionRange {
        std::int64_t first = 0;
        std::int64_t last = -1;
        std::int64_t bufferStart = -1;  // -1 until the section is read
        bool volume = false;
        int volumeGroup = 0;  // of its volume cells, 0 for a section without any
    };
    std::map<int, std::vector<SectionRange>> zoneSectionRanges_;  // zone -> sections in order
    std::int64_t elementCapacity_ = 0;                            // records allocated in elements_
    std::vector<int> zoneNumbers_;  // file zone number of each entry of zoneNames
    void resetReadState();
    int openFile(bool modify);  // cg_open of fileName_; the reason kept in the messages on failure
    int checkCoordinateArrays(int base);
};

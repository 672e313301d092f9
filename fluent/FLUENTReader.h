#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AbstractReader.h"
#include "FluentRecords.h"
#include "Records.h"

class FluentBodyCursor;

// Reader of Fluent case and data files (ASCII or binary). Indexes the file into
// top-level sections and keeps it open so that bodies can be fetched later.
//
// Statuses: 0 success; 1 or 2 a failure whose texts errorText() joins;
// kStatusFatal a mesh error that ends the program: the caller prints
// fatalText() on standard output and exits with fatalExitCode().
class FLUENTReader : public AbstractReader {
public:
    static constexpr int kStatusFatal = 3;

    // Set to 0 by the constructor and by openSolution; binary words of a file
    // without a declared byte order are taken in this order.
    static std::uint8_t hostIsBigEndian;

    FLUENTReader();
    ~FLUENTReader() override;
    FLUENTReader(const FLUENTReader&) = delete;
    FLUENTReader& operator=(const FLUENTReader&) = delete;

    void setVerbose(int level) { verbose_ = level; }
    // Modes 0 to 5; 0 on success.
    int read(const char* path, int mode);
    // The section index, machine configuration and node sections without
    // their coordinates: all that a copy of the case with new node
    // coordinates needs, without the faces and cells no read mode skips.
    // Released like a mode-4 read; 0 on success.
    int readNodeLayout(const char* path);
    int releaseCaseData(bool closeFile);

    // AbstractReader.
    int openGrid(const char* path) override;
    int close() override;
    std::string errorText() override;
    int nodeCount() override { return nodeCount_; }
    double* coordinates() override { return coords_.empty() ? nullptr : coords_.data(); }
    int elementCount() override;
    void elementCountsByKind(int* nodes, int* bars, int* triangles, int* quads, int* tetras,
                             int* pyramids, int* prisms, int* hexas) override;
    // A cell without a full node list (not built) leaves the outputs untouched.
    void getElement(int index, int* kind, int nodes[8], int* tag) override;
    int materialIndex(int cell) override;
    // The name stays owned by the reader until the next call.
    const char* groupName(int tag) override;
    int periodicPairCount(int* count) override;
    int periodicPairs(int* nodes, int* partners) override;
    int openSolution(const char* path) override;
    // Data file of the read case; 0, 1 or 2.
    int openSolution(const char* path, bool indexOnly);

    // The mesh error that ended a read with kStatusFatal: the exact text to
    // print (line ends included) and the exit code.
    const std::string& fatalText() const { return fatalText_; }
    static constexpr int fatalExitCode() { return 1; }

    // Grid accessors; pointers stay valid until the data are released.
    const FluentFaceRecord* faceRecords() const {
        return faces_.empty() ? nullptr : faces_.data();
    }
    int faceRecordCount() const { return faceCount_; }
    int firstFaceId() const { return firstFaceId_; }
    const FluentCellRecord* cellRecords() const {
        return cells_.empty() ? nullptr : cells_.data();
    }
    int cellRecordCount() const { return cellCount_; }
    int firstCellId() const { return firstCellId_; }
    int firstNodeId() const { return firstNodeId_; }
    // Cells that could not be built from their faces (the read then failed).
    int unbuiltCellCount() const { return unbuiltCells_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    const ShadowFacePairMap& shadowFacePairs() const { return shadowFacePairs_; }
    const FluentCaseConfig& caseConfig() const { return caseConfig_; }
    const ZoneTypeMap& zoneTypes() const { return zoneTypes_; }
    // Indexed by zone id; entries of ids no section used hold id 0.
    const std::vector<FluentZoneRecord>& zoneRecords() const { return zoneRecords_; }
    int precision() const { return precision_; }
    const std::vector<std::int32_t>& faceZoneIds() const { return faceZoneIds_; }
    const std::vector<std::int32_t>& nodeZoneIds() const { return nodeZoneIds_; }
    const std::vector<std::int32_t>& cellZoneIds() const { return cellZoneIds_; }
    const std::vector<std::int32_t>& interiorZoneIds() const { return interiorZoneIds_; }
    const std::set<std::pair<std::int32_t, std::int32_t>>& zoneBorderEdges() const {
        return zoneBorderEdges_;
    }
    int dimension() const { return dimension_; }
    // Byte order of binary words: 0 little-endian, 1 big-endian, -1 undeclared
    // (the second number of the machine-configuration section 4).
    int byteOrder() const { return byteOrder_; }
    bool isBinary() const { return binary_ != 0; }
    bool isPolygonal() const { return polygonal_ != 0; }

    // Periodicity found from the shadow faces: 0 none, 1 translation, 2 rotation.
    bool hasShadowFaces() const { return hasShadowFaces_ != 0; }
    int periodicity() const { return periodicity_; }
    double periodicAngle() const { return periodicAngle_; }
    const double* periodicTranslation() const { return periodicTranslation_; }
    const std::vector<std::int32_t>& periodicNodes() const { return periodicNodes_; }
    const std::vector<std::int32_t>& periodicPartners() const { return periodicPartners_; }

    // Data file catalogue.
    const std::vector<FluentDataFieldRecord>& dataFields() const { return dataFields_; }
    const std::vector<std::int32_t>& dataVariableIds() const { return dataVariableIds_; }
    const std::map<std::int32_t, std::vector<std::int32_t>>& dataZonesByVariable() const {
        return dataZonesByVariable_;
    }
    const std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>>&
    dataRangesByVariableZone() const {
        return dataRangesByVariableZone_;
    }
    const std::set<std::int32_t>& faceZoneSet() const { return faceZoneSet_; }
    const std::set<std::int32_t>& cellZoneSet() const { return cellZoneSet_; }
    int registerDataField(const std::string& name, std::int32_t variableId,
                          std::int32_t valueCount, int component, int componentCount,
                          bool doublePrecision);
    int findDataField(const std::string& name, int component, int componentCount) const;
    // Zone ids of the case's face and cell sections; 0 or 1.
    int PreSolution();

    // Section index and access.
    int indexFile();
    const std::vector<FluentSection>& sections() const { return sections_; }
    int findSection(int start, std::int32_t id) const;
    // First section after index `after` of the ASCII id or its binary forms
    // (2000 + id, 3000 + id), in file order; -1 when none.
    int nextSectionOf(int after, std::int32_t asciiId) const;
    // Four hexadecimal integers of the header of section i; 0 when all read.
    int parseHexHeader(int i, std::int32_t* a, std::int32_t* b, std::int32_t* c,
                       std::int32_t* d) const;
    // Body bytes plus a terminating NUL, owned by the caller; null when the
    // section has no body or the read fails. Length: sectionBodyLength.
    std::unique_ptr<char[]> readSectionBody(int i);
    // The same bytes in blocks of at most `block` bytes, in order, each handed
    // to `take` (false stops): a large body is copied without being held
    // whole. A section without body gives no block. False when the read
    // fails or `take` stopped.
    bool readSectionBodyBlocks(int i, std::size_t block,
                               const std::function<bool(const char*, std::size_t)>& take);
    void sectionsByIds(const std::set<std::int32_t>& include,
                       const std::set<std::int32_t>& exclude,
                       std::vector<std::pair<std::int32_t, int>>& out) const;
    const std::string& sectionHeader(int i) const;
    std::int64_t sectionBodyLength(int i) const;

    // Header of the section whose "(" is at the file position.
    static void readSectionHeader(std::FILE* f, std::int32_t* id, std::string& header);

private:
    void closeFile();
    int openAndIndex(const char* path, int mode);
    void skipBinarySection();
    int checkDimension();
    int readCaseContent();
    void resetCaseState();
    // Body of section i as a cursor of its encoding; false (message queued
    // with missingText) when there is none.
    bool openBody(int i, const char* missingText, std::unique_ptr<char[]>& storage,
                  FluentBodyCursor& cursor);
    bool bigEndianWords() const;
    // Mesh error that ends the program; returns kStatusFatal.
    int fatal(const std::string& text);
    int fail(const std::string& text);

    // Machine configuration and nodes.
    int readMachineConfig();
    // Without coordinates: headers and ranges checked, bodies not read.
    int readNodes(bool coordinates = true);
    int readNodesData(FluentBodyCursor& body, std::int64_t first, std::int64_t last);

    // Faces.
    int readFaces();
    int readFacesData(FluentBodyCursor& body, std::int64_t first, std::int64_t last,
                      std::int32_t zone, std::int32_t bcType, std::int32_t faceType);
    int storeFace(std::int64_t faceId, std::int32_t zone, std::int32_t bcType, int k,
                  const std::int64_t* nodes, std::int64_t c0, std::int64_t c1);
    int attachFace(std::int64_t faceId, std::int64_t cell);
    bool coverZone(std::int64_t zone);

    // Cells.
    int readCells();
    int readMixedCellsData(FluentBodyCursor& body, std::int64_t first, std::int64_t last,
                           std::int32_t zone);
    int buildCellsFromFaces();
    int buildTetra(const FluentFaceRecord* const faces[4], std::int32_t nodes[8]);
    int buildPyramid(const FluentFaceRecord* quad, const FluentFaceRecord* const tris[4],
                     std::int32_t nodes[8]);
    int buildHexa(const FluentFaceRecord* faces[6], std::int32_t nodes[8]);
    int buildPrism(const FluentFaceRecord* quads[3], const FluentFaceRecord* tris[2],
                   std::int32_t nodes[8]);
    int computeBCBoundaries();
    const double* nodeXyz(std::int32_t id) const;

    // Zones and case configuration.
    int readCaseConfig();
    int readZones();

    // Shadow faces and periodicity.
    int readShadowFaces();
    int parseShadowPairs(FluentBodyCursor& body,
                         std::vector<std::pair<std::int32_t, std::int32_t>>& pairs);
    int detectPeriodicity();
    // Node-to-node test of one zone pair's faces turned about one axis.
    int matchRotatedPairs(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs,
                          int axisCode, std::map<std::int32_t, std::int32_t>& nodeMap,
                          bool& reversed);
    const FluentFaceRecord* faceByIndex(std::int32_t index) const;

    std::uint8_t polygonal_ = 0;
    int verbose_ = 1;
    int precision_ = 0;
    int readMode_ = 0;
    std::string path_;
    std::FILE* file_ = nullptr;
    std::int64_t fileSize_ = 0;
    int dimension_ = 0;
    std::vector<FluentSection> sections_;
    std::uint8_t binary_ = 0;
    int byteOrder_ = -1;
    int nodeCount_ = 0;
    std::vector<double> coords_;
    int firstNodeId_ = 0;
    int cellCount_ = 0;
    std::vector<FluentCellRecord> cells_;
    std::vector<FluentPolyCellRecord> polyCells_;
    int polyCellCount_ = 0;
    int firstCellId_ = 0;
    int faceCount_ = 0;
    int declaredFaceCount_ = 0;
    std::vector<FluentFaceRecord> faces_;
    std::vector<BoundaryFaceRecord> boundaryElements_;
    bool boundaryElementsBuilt_ = false;
    std::vector<FluentPolyFaceRecord> polyFaces_;
    int firstFaceId_ = 0;
    std::int64_t polyNodeTotal_ = 0;
    std::vector<std::int32_t> polyFaceOffsets_;
    std::vector<std::int32_t> polyFaceNodes_;
    bool polySecondPass_ = false;
    std::set<std::pair<std::int32_t, std::int32_t>> zoneBorderEdges_;
    ShadowFacePairMap shadowFacePairs_;
    std::vector<bool> definedZones_;
    std::vector<FluentZoneRecord> zoneRecords_;
    std::uint8_t dataFileMode_ = 0;
    std::set<std::int32_t> faceZoneSet_;
    std::vector<std::int32_t> faceZoneIds_;
    std::set<std::int32_t> cellZoneSet_;
    std::vector<FluentDataFieldRecord> dataFields_;
    ZoneTypeMap zoneTypes_;
    std::vector<std::int32_t> nodeZoneIds_, cellZoneIds_, interiorZoneIds_;
    FluentCaseConfig caseConfig_;
    std::uint8_t hasShadowFaces_ = 0;
    int periodicity_ = 0;
    double periodicAngle_ = 0.0;
    double periodicTranslation_[3] = {0.0, 0.0, 0.0};
    std::vector<std::int32_t> periodicNodes_, periodicPartners_;
    MessageList messages_;
    std::uint8_t hangingNodeWarned_ = 0;
    std::vector<std::string> warnings_;
    std::vector<std::int32_t> dataVariableIds_;
    std::map<std::int32_t, std::vector<std::int32_t>> dataZonesByVariable_;
    std::map<std::pair<std::int32_t, std::int32_t>, std::pair<std::int32_t, std::int32_t>>
        dataRangesByVariableZone_;
    std::string groupNameText_;
    std::string fatalText_;
    int unbuiltCells_ = 0;
};

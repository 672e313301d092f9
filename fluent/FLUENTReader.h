#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AbstractReader.h"
#include "FluentRecords.h"
#include "Records.h"

// Reader of Fluent case and data files (ASCII or binary). Indexes the file into
// top-level sections and keeps it open so that bodies can be fetched later.
class FLUENTReader : public AbstractReader {
public:
    // Set to 0 by the constructor and by openSolution; binary words are swapped
    // when it disagrees with the file's declared byte order.
    static std::uint8_t hostIsBigEndian;

    FLUENTReader();
    ~FLUENTReader() override;
    FLUENTReader(const FLUENTReader&) = delete;
    FLUENTReader& operator=(const FLUENTReader&) = delete;

    void setVerbose(int level) { verbose_ = level; }
    // Modes 0 to 5; 0 on success.
    int read(const char* path, int mode);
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
    void getElement(int index, int* kind, int nodes[8], int* tag) override;
    int materialIndex(int cell) override;
    // The name stays owned by the reader until the next call.
    const char* groupName(int tag) override;
    int periodicPairCount(int* count) override;
    int periodicPairs(int* nodes, int* partners) override;
    int openSolution(const char* path) override;
    // Data file of the read case; 0, 1 or 2.
    int openSolution(const char* path, bool indexOnly);

    // Grid accessors; pointers stay valid until the data are released.
    const FluentFaceRecord* faceRecords() const {
        return faces_.empty() ? nullptr : faces_.data();
    }
    int faceRecordCount() const { return faceCount_; }
    const ShadowFacePairMap& shadowFacePairs() const { return shadowFacePairs_; }
    const FluentCaseConfig& caseConfig() const { return caseConfig_; }
    const ZoneTypeMap& zoneTypes() const { return zoneTypes_; }
    int precision() const { return precision_; }
    const std::vector<std::int32_t>& faceZoneIds() const { return faceZoneIds_; }
    const std::vector<std::int32_t>& nodeZoneIds() const { return nodeZoneIds_; }
    const std::vector<std::int32_t>& cellZoneIds() const { return cellZoneIds_; }
    const std::vector<std::int32_t>& interiorZoneIds() const { return interiorZoneIds_; }
    int dimension() const { return dimension_; }
    int byteOrder() const { return byteOrder_; }
    bool isBinary() const { return binary_ != 0; }

    // Section index and access.
    int indexFile();
    const std::vector<FluentSection>& sections() const { return sections_; }
    int findSection(int start, std::int32_t id) const;
    // Four hexadecimal integers of the header of section i; 0 when all read.
    int parseHexHeader(int i, std::int32_t* a, std::int32_t* b, std::int32_t* c,
                       std::int32_t* d) const;
    // Body bytes plus a terminating NUL, owned by the caller; null when the
    // section has no body or the read fails. Length: sectionBodyLength.
    std::unique_ptr<char[]> readSectionBody(int i);
    void sectionsByIds(const std::set<std::int32_t>& include,
                       const std::set<std::int32_t>& exclude,
                       std::vector<std::pair<std::int32_t, int>>& out) const;
    const std::string& sectionHeader(int i) const;
    std::int32_t sectionBodyLength(int i) const;

    // Header of the section whose "(" is at the file position.
    static void readSectionHeader(std::FILE* f, std::int32_t* id, std::string& header);

private:
    void closeFile();
    void skipBinarySection();
    int checkDimension();
    // Steps of a case read that this build does not provide; they fail.
    int readCaseContent();

    std::uint8_t polygonal_ = 0;
    int verbose_ = 1;
    int precision_ = 0;
    int readMode_ = 0;
    std::string path_;
    std::FILE* file_ = nullptr;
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
    std::vector<FluentFaceRecord> faces_;
    std::vector<BoundaryFaceRecord> boundaryElements_;
    bool boundaryElementsBuilt_ = false;
    std::vector<FluentPolyFaceRecord> polyFaces_;
    int firstFaceId_ = 0;
    int polyNodeTotal_ = 0;
    std::vector<std::int32_t> polyFaceOffsets_;
    std::vector<std::int32_t> polyFaceNodes_;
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
    std::string groupNameText_;
};

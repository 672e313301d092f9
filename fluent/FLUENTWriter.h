#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "FaceKey.h"
#include "FluentRecords.h"
#include "UninitVector.h"

class FLUENTReader;
class FluentOutput;

// Writes a volume mesh as a Fluent case file and node fields as a Fluent data
// file. Statuses: 0 success; kStatusFailed for a failure the run reports with
// errorText() and exit code 1; kStatusFatalCellType from setCell, which the run
// reports with kUnexpectedCellTypeMessage and exit code 2.
class FLUENTWriter {
public:
    static constexpr int kStatusFailed = 1;
    static constexpr int kStatusFatalCellType = 2;
    // addDataField / writeDataSection: the data file could not be written.
    static constexpr int kStatusWriteFailed = 3;
    static constexpr const char* kUnexpectedCellTypeMessage =
        "FLUENTReader::setCell - unexpected cell type ";

    explicit FLUENTWriter(FLUENTReader* templateReader);
    ~FLUENTWriter();
    FLUENTWriter(const FLUENTWriter&) = delete;
    FLUENTWriter& operator=(const FLUENTWriter&) = delete;

    // Process-wide target byte order of binary numbers (1 big-endian).
    static std::int32_t targetBigEndian();
    static void setTargetBigEndian(std::int32_t bigEndian);

    void readTemplateByteOrder();
    void setFaceWarning(bool on) { faceWarning_ = on; }

    // Nodes and cells; ids given 0-based.
    int setNodeCount(std::int32_t n);
    int setNode(std::int32_t i, double x, double y, double z);
    int setCellCount(std::int32_t n);
    // 0, or kStatusFatalCellType for a type other than 2, 4, 5, 6.
    int setCell(std::int32_t i, std::int32_t type, const std::int32_t nodes[8],
                std::int32_t zoneOffset);
    void setCellZone(std::int32_t i, std::int32_t zone);
    // Stable: cells of one zone keep their order.
    void sortCellsByZone();

    // Zones and faces.
    int setZoneType(std::int32_t zone, std::int32_t type);
    void setZoneTypes(const ZoneTypeMap& types);
    void setPorousJumpFaces(const std::vector<FaceKey>& keys);
    // Adds shift to the key's ids in place; 0 found, 1 not found.
    int setFaceZoneId(FaceKey& key, std::int32_t zone, std::int32_t shift);
    // Derives the unique faces from the cells (once); 0, or kStatusFailed.
    int buildFaces(bool keyAllInteriorFaces);
    const UninitVector<FluentFaceRecord>& faces();
    // Index of the face with this key (1-based ids) among the keyed faces; -1.
    std::int32_t findFace(const FaceKey& key) const;

    // Shadow faces from the periodic node lists (0-based); 0, or
    // kStatusUnpairedPeriodic when a periodic face has no image face in another
    // zone (errorText() names the first such face).
    static constexpr int kStatusUnpairedPeriodic = 2;
    int computePeriodicityShadowFaces(const std::vector<int>& firstNodes,
                                      const std::vector<int>& secondNodes);

    // Case file: 0, or kStatusFailed (not created, write error, empty mesh).
    // The data file takes the case path with its final ".cas" as ".dat".
    static std::string dataPathOf(const std::string& casePath);
    int writeCase(const std::string& path, bool binary, bool msh);

    // Data file.
    void setDatTemplate(FLUENTReader* reader) { dataTemplateReader_ = reader; }
    int beginDat();
    // 0; 1 for a name that cannot be written (run goes on); kStatusWriteFailed.
    int addDataField(const std::string& name, bool wallField, const double* nodeValues);
    int writeDataSection(const std::string& name, UninitVector<double> cellValues,
                         bool wallField);
    // Finishes and closes the data file, closes the case file; 0 or kStatusFailed.
    int endDat();
    int ensureDatOpen();
    double faceArea(const FluentFaceRecord& face) const;

    // Copy of the template case, section by section, with every node section
    // replaced by the given coordinates (3 per node); false (errorText() tells
    // why) when the output cannot be created or written or the template cannot
    // be read back.
    bool writeModifiedNodesCase(const std::string& path, std::int32_t nodeCount,
                                const double* coordinates, FLUENTReader* reader);

    // Reason of the last kStatusFailed / kStatusWriteFailed.
    const std::string& errorText() const { return errorText_; }

    // Binary numbers in the target byte order.
    static void writeInt(std::FILE* f, std::int32_t v);
    static void writeFloat(std::FILE* f, float v);
    static void writeDouble(std::FILE* f, double v);

    // Inspection.
    const UninitVector<FluentWriterCell>& cells() const { return cellList_; }
    const ZoneTypeMap& zoneTypes() const { return zoneTypes_; }
    const std::set<std::int32_t>& faceZoneIds() const { return faceZoneIds_; }
    const ShadowFacePairMap& shadowPairs() const { return shadowPairs_; }
    bool hasShadowFaces() const { return hasShadowFaces_ != 0; }
    const std::string& dataPath() const { return dataPath_; }
    // Whether this writer opened (and so truncated) the case or data file: only
    // such a file may be removed after a failure.
    bool caseCreated() const { return caseCreated_; }
    bool dataCreated() const { return dataCreated_; }
    std::int32_t gridCellCount() const { return gridCellCount_; }
    std::int32_t gridFaceCount() const { return gridFaceCount_; }
    static std::int32_t faceMissCount();

    // Section writers of the case file (on the open case file).
    int copyTemplateCaseHeader();
    int writeCells();
    int writeFaces();
    int writeShadowFaces();
    int writeNodes();
    int writeZones();

private:
    // The two cells of a face as the data file's face rows read them.
    struct FaceCells {
        std::int32_t cell1;
        std::int32_t cell0;
    };
    struct CellRun {
        std::int32_t zone;
        std::int32_t first;  // 0-based
        std::int32_t count;
    };

    int fail(const std::string& text);
    int sectionId(int asciiId) const;
    std::int32_t firstCellZone();
    // Contiguous runs of one cell zone in cell order, from the first cell zone on.
    const std::vector<CellRun>& cellRuns();
    int writeCaseHeader();
    // Nodes first to last (1-based) of xyz as one node section.
    int writeNodeSection(std::int32_t zone, std::int32_t first, std::int32_t last, std::int32_t type,
                         const double* xyz);
    // One template section as the node copy writes it; 0 or kStatusFailed.
    int copyTemplateSection(int index, std::int32_t nodeCount, const double* xyz);
    int copyTemplateDatHeader();
    int writeDatHeader();
    // Face zone list of the face sections and the face numbering over it.
    const std::vector<std::int32_t>& numberFaces();
    // Number of a face in the written face sections; 0 when it is not written.
    std::int32_t faceNumber(std::int32_t face) const;
    void bucketFacesByZone();
    // Faces of one zone in face index order (empty for an unknown zone).
    std::pair<const std::int32_t*, const std::int32_t*> zoneFaces(std::int32_t zone) const;
    int writeDataComponents(std::int32_t variableId, const std::string& name,
                            const std::vector<const UninitVector<double>*>& comps,
                            bool wallField);
    int closeCaseFile();
    // Node ids (1-based) of all cells in cell order and their counts, for the cell means.
    const UninitVector<std::int32_t>& meanNodes();

    FLUENTReader* templateReader_ = nullptr;
    std::uint8_t binary_ = 0;
    std::uint8_t faceWarning_ = 0;
    std::FILE* caseFile_ = nullptr;
    std::string casePath_;
    std::string dataPath_;
    bool caseCreated_ = false;
    bool dataCreated_ = false;
    std::FILE* dataFile_ = nullptr;
    std::int32_t nodeCount_ = 0;
    UninitVector<double> coordinates_;
    UninitVector<FluentWriterCell> cellList_;
    UninitVector<FluentFaceRecord> faceList_;
    std::set<std::int32_t> faceZoneIds_;
    FLUENTReader* dataTemplateReader_ = nullptr;
    std::uint8_t dataHeaderWritten_ = 0;
    std::int32_t gridCellCount_ = 0;
    std::int32_t gridFaceCount_ = 0;
    std::uint8_t hasShadowFaces_ = 0;
    // Keyed faces sorted by FaceKey order: (key, face index).
    std::vector<std::pair<FaceKey, std::int32_t>> faceKeyMap_;
    bool facesBuilt_ = false;
    ZoneTypeMap zoneTypes_;
    // Number of the first face of each zone bucket in the face sections (0 = not written).
    std::vector<std::int32_t> zoneFirstNumber_;
    ShadowFacePairMap shadowPairs_;
    std::set<FaceKey> porousJumpFaces_;
    std::int32_t componentCount_ = 1;
    std::vector<UninitVector<double>> pendingComponents_;
    UninitVector<double> spareValues_;
    // Faces grouped by zone (face indices ascending), rebuilt when zones change.
    std::vector<std::int32_t> zoneBucketIds_;
    std::vector<std::int64_t> zoneBucketStart_;
    UninitVector<std::int32_t> zoneBucketFaces_;
    // (cell1, cell0) of the faces in zoneBucketFaces_ order, made by the data file.
    UninitVector<FaceCells> zoneFaceCells_;
    bool zoneBucketsValid_ = false;
    bool facesNumbered_ = false;
    std::vector<std::int32_t> sectionZones_;
    std::vector<CellRun> cellRuns_;
    bool cellRunsValid_ = false;
    UninitVector<std::int32_t> meanNodeIds_;
    // Arrays of the face build, kept for the zone buckets and the cell means.
    UninitVector<std::int32_t> spareSlots_;
    UninitVector<std::int32_t> spareIds_;
    UninitVector<std::uint8_t> meanNodeCounts_;
    // Start of each block of kMeanBlock cells in meanNodeIds_, and the end.
    static constexpr std::size_t kMeanBlock = 1 << 12;
    std::vector<std::size_t> meanBlockStart_;
    bool meanNodesValid_ = false;
    std::int32_t firstCellZone_ = 3;
    bool firstCellZoneKnown_ = false;
    std::string errorText_;
    bool dataFailed_ = false;
    FluentOutput* caseOut_ = nullptr;
};

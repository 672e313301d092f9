/*
 * Holds one grid and one solution in memory and hands them out through the AbstractReader
 * interface. A grid read takes header, nodes, cells and boundary faces in that order, because each
 * step relies on the ones before: the header's counts size the arrays, node numbers are checked
 * against the node count, and faces take their nodes from the cells. A failing step queues its
 * texts in the message list and returns nonzero, which ends the read.
 */
#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "AbstractReader.h"
#include "BulkAllocator.h"
#include "Records.h"

class FileF77;

// Reader of TALVEN grid files (ASCII or binary records in either byte order)
// and of TALVEN solution files. Owns every array it hands out.
class TALVENReader : public AbstractReader {
public:
    // One solution field: short key, trimmed descriptor, one value array per
    // time level (only the first level is ever filled).
    struct FieldRecord {
        std::string key;
        std::string descriptor;
        std::vector<UninitVector<double>> values;
        bool loaded = false;  // first-level values read (false after a header-only read)
    };

    TALVENReader();
    ~TALVENReader() override;
    TALVENReader(const TALVENReader&) = delete;
    TALVENReader& operator=(const TALVENReader&) = delete;

    // Grid side.
    void setSolid(bool solid) { solid_ = solid; }
    // Material ids may come from an extra text column, a record before the faces or a trailing
    // record, looked for in that order; a file that ends without the trailing record is still
    // accepted.
    int readGridFile(const char* path, int options);

    int openGrid(const char* path) override;
    int close() override;
    std::string errorText() override;
    int nodeCount() override { return nnode_; }
    double* coordinates() override;
    int elementCount() override;
    void elementCountsByKind(int* nodes, int* bars, int* triangles, int* quads, int* tetras,
                             int* pyramids, int* prisms, int* hexas) override;
    // Cells come first, then boundary faces: with 10 cells, index 12 is face 2. A face writes only
    // the first four nodes, and an index out of range leaves the outputs untouched.
    void getElement(int index, int* kind, int nodes[8], int* tag) override;
    // Offset from the smallest material id, so ids 5 and 7 give 0 and 2; a cell without a material
    // also gives 0.
    int materialIndex(int cell) override;
    const char* groupName(int tag) override { (void)tag; return nullptr; }
    int periodicPairCount(int* count) override;
    int periodicPairs(int* nodes, int* partners) override;

    int coordinateSystem() const { return cosys_; }
    const CellRecord* cells() const;
    int cellCount() const { return cellCount_; }
    const BoundaryFaceRecord* boundaryFaces() const;
    int boundaryFaceCount() const { return boundaryFaceCount_; }
    // Side 0: the periodic nodes; any other side: their partners (0-based).
    const std::vector<int>& periodicNodes(int side) const;
    std::vector<int> boundaryIds() const;
    // The id's range picks the prefix: 25 gives Wall_25, while 200 lies in no range and gives
    // BC_200.
    std::string boundaryName(int id) const;
    const std::vector<int>& materials() const { return materials_; }
    int gridFormat() const { return gridFormat_; }
    double charLength() const { return charlen_; }
    double areaReference() const { return arearef_; }
    const std::string& descriptor() const { return descriptor_; }

    // Solution side.
    int readSolutionFile(const char* path, bool cellSolution, bool headerOnly);
    int openSolution(const char* path) override;
    int openCellSolution(const char* path, bool headerOnly) override;
    virtual int openSolutionHeader(const char* path, bool headerOnly);  // slot 20
    int fieldCount() override;
    int fieldName(int index, std::string& key, std::string& descriptor) override;
    int fieldValues(int index, double** values) override;
    int loadField(int index, double* array, int level);
    std::string solutionFormat() override { return solutionKind_; }
    GlobalValues* globalValues() override { return &solutionGlobals_; }
    int trailerState() const { return trailerState_; }
    int solutionFileFormat() const { return solutionFileFormat_; }
    const double* times() const { return times_; }

private:
    int fail(const char* message, const std::string& detail = std::string());
    int failFieldData(const FieldRecord& field);
    int readGridHeader(FileF77& file);
    int readNodes(FileF77& file);
    int readCells(FileF77& file);
    int readBoundaryFaces(FileF77& file, bool& materialsRead);
    int readSolutionBody(FileF77& file, bool cellSolution, bool headerOnly, int headerInts);
    int readFieldData(FileF77& file, int levels);
    int openFieldAt(FileF77& file, int index, int level);

    // Grid members.
    bool solid_ = false;
    int gridFormat_ = 0;
    int cosys_ = 0;
    double charlen_ = 0.0;
    double arearef_ = 0.0;
    std::string descriptor_;
    int nnode_ = 0;
    UninitVector<double> coords_;
    // Set only once every block is unpacked; the face read checks its cell numbers against it.
    int cellCount_ = 0;
    UninitVector<CellRecord> cells_;
    int boundaryFaceCount_ = 0;
    // Also the read buffer: 12-byte triples are expanded in place to 20-byte records, so the
    // unpacking must run from the last face to the first.
    UninitVector<BoundaryFaceRecord> faces_;
    // Pairs of type code and cell count, one pair per block, in the order the blocks' cells follow
    // in the file.
    std::vector<int> elementTypes_;
    // A negative entry names a 1-based periodic partner: -5 at node index 2 gives the pair 2 and
    // 4. Released once the periodic lists are built.
    UninitVector<int> ibound_;
    std::vector<int> periodicNodes_;
    std::vector<int> periodicPartners_;
    std::set<int> boundaryIdSet_;
    std::vector<int> materials_;
    int smallestMaterial_ = 0;
    int nnodeHeader_ = 0;   // counts of the header being read
    int nelembHeader_ = 0;
    // Summed in 64 bits so that a total beyond the int range is caught before it is narrowed.
    std::int64_t cellTotal_ = 0;

    // Solution members.
    std::string solutionPath_;
    int lvltime_ = 0;
    double times_[16] = {};
    std::int64_t dataOffset_ = 0;
    int trailerState_ = 0;
    int solutionFileFormat_ = 0;  // modeCode of the solution read, for lazy loading
    int entityCount_ = 0;
    int nvar_ = 0;
    std::vector<FieldRecord> fields_;
    GlobalValues solutionGlobals_;
    std::string solutionKind_;
    MessageList messages_;
};

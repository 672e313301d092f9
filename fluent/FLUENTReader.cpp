/*
 * Opens a Fluent case file, runs the reading steps in order and answers the AbstractReader queries
 * from the stored records. read() opens and indexes the file, reads the nodes, then lets
 * readCaseContent() take cells, faces, configuration and zones, with readMode_ choosing which
 * steps run. The steps share the member arrays, which openAndIndex() resets for each new file.
 * Elements are numbered with the cells first and the boundary faces after them. Element counts
 * must be taken before the first getElement(), because that call converts the face records and
 * frees them.
 */
#include "FLUENTReader.h"

#include "FluentBodyCursor.h"
#include "FluentCellTypes.h"
#include "FluentVariableTable.h"

// The reader object: read modes and their steps, releasing, and the
// AbstractReader operations. The steps live in the FluentReader*.cpp files.

std::uint8_t FLUENTReader::hostIsBigEndian = 0;

FLUENTReader::FLUENTReader() {
    // This flag is static, so constructing a reader resets it for all readers in the program.
    hostIsBigEndian = 0;
    fillFluentNameTables();
}

FLUENTReader::~FLUENTReader() { closeFile(); }

void FLUENTReader::closeFile() {
    if (file_) std::fclose(file_);
    // Clearing the pointer lets the destructor and the release path both call this without closing
    // the file twice.
    file_ = nullptr;
}

int FLUENTReader::read(const char* path, int mode) {
    int status = openAndIndex(path, mode);
    if (status == 0) status = readNodes();
    if (status != 0) return status;
    return readCaseContent();
}

int FLUENTReader::readNodeLayout(const char* path) {
    // Mode 4 is one of the modes in which releaseCaseData() really frees the arrays; in modes 1, 2
    // and 5 it keeps them.
    const int status = openAndIndex(path, 4);
    return status != 0 ? status : readNodes(false);
}

int FLUENTReader::openAndIndex(const char* path, int mode) {
    path_ = path ? path : "";
    readMode_ = mode;
    if (verbose_) std::printf("    FLUENTReader: Reading %s\n", path_.c_str());
    // A file still open here belongs to the previous read. readMode_ already holds the new mode,
    // so the release may do nothing; resetCaseState() frees the arrays once the new file is open.
    if (file_) {
        closeFile();
        releaseCaseData(false);
    }
    file_ = std::fopen(path_.c_str(), "rb");
    if (!file_) {
        std::fprintf(stderr, "Cannot open %s\n", path_.c_str());
        return 1;
    }
    // Has to run before indexing, since it empties the section list.
    resetCaseState();
    const int status = indexFile();
    return status != 0 ? status : readMachineConfig();
}

void FLUENTReader::resetCaseState() {
    // A new read replaces everything the previous one found.
    sections_.clear();
    fatalText_.clear();
    polygonal_ = 0;
    binary_ = 0;
    precision_ = 0;
    // While this is -1, bigEndianWords() falls back to hostIsBigEndian.
    byteOrder_ = -1;
    dimension_ = 0;
    nodeCount_ = cellCount_ = faceCount_ = declaredFaceCount_ = 0;
    firstNodeId_ = firstCellId_ = firstFaceId_ = 0;
    polyCellCount_ = 0;
    polyNodeTotal_ = 0;
    // Swapping with an empty vector gives the memory back, whereas clear() may keep the capacity.
    std::vector<double>().swap(coords_);
    std::vector<FluentCellRecord>().swap(cells_);
    std::vector<FluentPolyCellRecord>().swap(polyCells_);
    std::vector<FluentFaceRecord>().swap(faces_);
    std::vector<FluentPolyFaceRecord>().swap(polyFaces_);
    polyFaceOffsets_.clear();
    polyFaceNodes_.clear();
    boundaryElements_.clear();
    boundaryElementsBuilt_ = false;
    zoneBorderEdges_.clear();
    shadowFacePairs_.clear();
    definedZones_.clear();
    zoneRecords_.clear();
    faceZoneIds_.clear();
    faceZoneSet_.clear();
    cellZoneSet_.clear();
    zoneTypes_.clear();
    nodeZoneIds_.clear();
    cellZoneIds_.clear();
    interiorZoneIds_.clear();
    caseConfig_.clear();
    hasShadowFaces_ = 0;
    periodicity_ = 0;
    periodicAngle_ = 0.0;
    for (double& t : periodicTranslation_) t = 0.0;
    periodicNodes_.clear();
    periodicPartners_.clear();
    hangingNodeWarned_ = 0;
    warnings_.clear();
    unbuiltCells_ = 0;
}

int FLUENTReader::readCaseContent() {
    int status = readCells();
    // Polygonal faces have varying node counts, so they are read twice: the first pass totals the
    // nodes in polyNodeTotal_, the arrays are sized from it, and the second pass fills them.
    if (status == 0 && polygonal_) {
        polyNodeTotal_ = 0;
        std::vector<std::int32_t>().swap(polyFaceOffsets_);
        std::vector<std::int32_t>().swap(polyFaceNodes_);
        polySecondPass_ = false;
        std::printf("Indexing polygonal face connectivities\n");
        status = readFaces();
        // The offsets are 32-bit signed, so the total may not exceed 2147483647.
        if (status == 0 && polyNodeTotal_ > 0x7fffffff)
            status = fail("ERROR: readFaces - too many polygonal face nodes");
        if (status == 0) {
            std::printf("Allocating polygonal face connectivities\n");
            // One entry more than there are faces leaves room for the end of the last face.
            polyFaceOffsets_.assign(static_cast<std::size_t>(declaredFaceCount_) + 1, 0);
            polyFaceNodes_.assign(static_cast<std::size_t>(polyNodeTotal_), 0);
            polyNodeTotal_ = 0;
            polySecondPass_ = true;
            std::printf("Reading polygonal face connectivities\n");
        }
    }
    // This is the second pass for a polygonal mesh and the only one otherwise.
    if (status == 0) status = readFaces();
    if (status == 0) {
        // Modes 2 and 4 leave cells unassembled, but configuration and zones are still read.
        if (readMode_ != 2 && readMode_ != 4) status = buildCellsFromFaces();
        if (status == 0) status = readCaseConfig();
        if (status == 0) status = readZones();
    }
    // The order of these three tests matters: a fatal status ends every mode, while mode 5 goes on
    // to PreSolution() even after an ordinary failure and returns that call's status instead.
    if (status == kStatusFatal) return status;
    if (readMode_ == 5) return PreSolution();
    if (status != 0) return status;
    if (readMode_ == 2 || readMode_ == 3) {
        status = computeBCBoundaries();
        if (status != 0) return status;
    }
    if (hasShadowFaces_) readShadowFaces();
    if (readMode_ == 1 || readMode_ == 2) return PreSolution();
    return 0;
}

int FLUENTReader::fail(const std::string& text) {
    messages_.add(text);
    return 1;
}

// The text is also kept apart from the queue because errorText() joins all messages, while the
// caller needs this one exactly as written.
int FLUENTReader::fatal(const std::string& text) {
    fatalText_ = text;
    messages_.add(text);
    return kStatusFatal;
}

bool FLUENTReader::bigEndianWords() const {
    if (byteOrder_ == 1) return true;
    if (byteOrder_ == 0) return false;
    return hostIsBigEndian != 0;
}

// The cursor is given only the raw pointer held by storage, so the caller should keep storage
// alive while using it.
bool FLUENTReader::openBody(int i, const char* missingText, std::unique_ptr<char[]>& storage,
                            FluentBodyCursor& cursor) {
    storage = readSectionBody(i);
    if (!storage) {
        messages_.add(missingText);
        return false;
    }
    const std::size_t n = static_cast<std::size_t>(sectionBodyLength(i));
    const std::int32_t id = sections_[static_cast<std::size_t>(i)].id;
    // The section id tells the encoding: 12 would be text, 2012 binary with 4-byte reals, 3012
    // binary with 8-byte reals.
    if (id < 2000)
        cursor = FluentBodyCursor::text(storage.get(), n);
    else
        cursor = FluentBodyCursor::words(storage.get(), n, id < 3000 ? 4 : 8, bigEndianWords());
    return true;
}

int FLUENTReader::releaseCaseData(bool closeFileToo) {
    // In these modes the arrays and the open file are kept, and the call still reports success.
    if (readMode_ == 1 || readMode_ == 2 || readMode_ == 5) return 0;
    std::vector<double>().swap(coords_);
    std::vector<FluentCellRecord>().swap(cells_);
    std::vector<FluentPolyCellRecord>().swap(polyCells_);
    std::vector<FluentFaceRecord>().swap(faces_);
    std::vector<FluentPolyFaceRecord>().swap(polyFaces_);
    if (closeFileToo && file_) closeFile();
    return 0;
}

int FLUENTReader::openGrid(const char* path) { return read(path, 0); }

// The file stays open so that section bodies can still be fetched; the destructor or the next read
// closes it.
int FLUENTReader::close() { return releaseCaseData(false); }

std::string FLUENTReader::errorText() { return messages_.joined(); }

int FLUENTReader::elementCount() {
    if (faceCount_ <= 0) return cellCount_;
    int n = cellCount_;
    // This filter must match the one in getElement(), or indices and counts drift apart. With 100
    // cells and 10 triangles, 6 of them with bcType 2, the result is 104.
    for (const FluentFaceRecord& f : faces_)
        if (f.bcType != 2 && (f.nodeCount == 3 || f.nodeCount == 4)) ++n;
    return n;
}

void FLUENTReader::elementCountsByKind(int* nodes, int* bars, int* triangles, int* quads,
                                       int* tetras, int* pyramids, int* prisms, int* hexas) {
    *nodes = *bars = *triangles = *quads = *tetras = *pyramids = *prisms = *hexas = 0;
    // Maps an element kind to its counter. Every kind that fluentCellShape() can return needs an
    // entry, because the loop below increments through the pointer and an unset one is null.
    int* volumes[10] = {};
    volumes[ELEM_TETRA] = tetras;
    volumes[ELEM_PYRAMID] = pyramids;
    volumes[ELEM_PRISM] = prisms;
    volumes[ELEM_HEXA] = hexas;
    // Cells of a type without a shape are skipped, though elementCount() includes them through
    // cellCount_.
    for (const FluentCellRecord& c : cells_)
        if (const FluentCellShape* shape = fluentCellShape(c.type)) ++*volumes[shape->kind];
    for (const FluentFaceRecord& f : faces_) {
        if (f.bcType == 2) continue;
        if (f.nodeCount == 3) ++*triangles;
        if (f.nodeCount == 4) ++*quads;
    }
}

void FLUENTReader::getElement(int index, int* kind, int nodes[8], int* tag) {
    // The boundary list is built once, on the first call, whatever the index. Afterwards
    // faceRecords() returns null and elementCount() gives the cells alone.
    if (!boundaryElementsBuilt_) {
        boundaryElementsBuilt_ = true;
        for (const FluentFaceRecord& f : faces_) {
            if (f.bcType == 2 || (f.nodeCount != 3 && f.nodeCount != 4)) continue;
            BoundaryFaceRecord b;
            b.kind = f.nodeCount == 3 ? ELEM_TRIANGLE : ELEM_QUAD;
            b.numNodes = static_cast<std::uint8_t>(f.nodeCount);
            b.tag = static_cast<std::uint16_t>(f.zone);
            // Node numbers change from 1-based to 0-based. For a triangle only the first three
            // entries count.
            for (int k = 0; k < 4; ++k) b.nodes[k] = f.nodes[k] - 1;
            boundaryElements_.push_back(b);
        }
        std::vector<FluentFaceRecord>().swap(faces_);
    }
    if (index < 0) return;
    if (index < cellCount_) {
        // Releasing the data empties cells_ but leaves cellCount_ unchanged, so the index needs
        // this second check.
        if (static_cast<std::size_t>(index) >= cells_.size()) return;
        const FluentCellRecord& c = cells_[index];
        const FluentCellShape* shape = fluentCellShape(c.type);
        if (!shape) return;
        // Checked before the outputs are written, so an incomplete cell cannot leave them half
        // set.
        for (int k = 0; k < shape->nodeCount; ++k)
            if (c.nodes[k] < 1) return;
        *kind = shape->kind;
        *tag = c.zone;
        // All eight entries are copied; an unused slot holding 0 comes out as -1.
        for (int k = 0; k < 8; ++k) nodes[k] = c.nodes[k] - 1;
        return;
    }
    // With 100 cells, index 102 is entry 2 of the boundary list.
    const std::size_t j = static_cast<std::size_t>(index - cellCount_);
    if (j >= boundaryElements_.size()) return;
    const BoundaryFaceRecord& b = boundaryElements_[j];
    *kind = b.kind;
    *tag = b.tag;
    for (int k = 0; k < 4; ++k) nodes[k] = b.nodes[k];
}

int FLUENTReader::materialIndex(int cell) { return AbstractReader::materialIndex(cell); }

const char* FLUENTReader::groupName(int tag) {
    for (const FluentSection& s : sections_) {
        if (s.id != 39) continue;
        int zone = 0;
        char type[256], name[256];
        // The header must yield zone, type and name: "5 wall lid" gives "lid" for tag 5. The width
        // 255 leaves room for the terminating NUL, and the first matching section wins.
        if (std::sscanf(s.header.c_str(), "%d %255s %255s", &zone, type, name) == 3 &&
            zone == tag) {
            groupNameText_ = name;
            return groupNameText_.c_str();
        }
    }
    return nullptr;
}

int FLUENTReader::periodicPairCount(int* count) {
    *count = static_cast<int>(periodicNodes_.size());
    return 0;
}

// Both arrays must hold at least as many entries as periodicPairCount() reports; nothing is
// checked here.
int FLUENTReader::periodicPairs(int* nodes, int* partners) {
    for (std::size_t i = 0; i < periodicNodes_.size(); ++i) {
        nodes[i] = periodicNodes_[i];
        partners[i] = periodicPartners_[i];
    }
    return 0;
}




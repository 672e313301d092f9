#include "FLUENTWriter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "FLUENTReader.h"
#include "FluentCellTypes.h"
#include "FluentOutput.h"
#include "ParallelWork.h"

// The writer object: byte order, nodes, cells and their zones, zone types.

namespace {
std::int32_t gTargetBigEndian = 0;
}  // namespace

FLUENTWriter::FLUENTWriter(FLUENTReader* templateReader) : templateReader_(templateReader) {
    gTargetBigEndian = 0;
}

FLUENTWriter::~FLUENTWriter() { endDat(); }

std::int32_t FLUENTWriter::targetBigEndian() { return gTargetBigEndian; }
void FLUENTWriter::setTargetBigEndian(std::int32_t bigEndian) { gTargetBigEndian = bigEndian; }

int FLUENTWriter::fail(const std::string& text) {
    errorText_ = text;
    return kStatusFailed;
}

// The byte order the template's machine configuration declares. A file
// without one (or with an order of no meaning) declares none; the readers
// (ours and VTK's) then take binary words least significant byte first, so
// ours are written so.
void FLUENTWriter::readTemplateByteOrder() {
    if (!templateReader_) return;
    setTargetBigEndian(templateReader_->byteOrder() == 1 ? 1 : 0);
}

int FLUENTWriter::setNodeCount(std::int32_t n) {
    if (n < 0) return fail("FLUENTWriter - negative node count");
    nodeCount_ = n;
    // Unset nodes stay at the origin; the zeros are first written on all threads.
    UninitVector<double>().swap(coordinates_);
    coordinates_.resize(static_cast<std::size_t>(n) * 3);
    double* xyz = coordinates_.data();
    const std::ptrdiff_t values = static_cast<std::ptrdiff_t>(coordinates_.size());
#pragma omp parallel for schedule(static) if (fluent_writer::worthThreads(static_cast<std::size_t>(values)))
    for (std::ptrdiff_t k = 0; k < values; ++k) xyz[k] = 0.0;
    return 0;
}

int FLUENTWriter::setNode(std::int32_t i, double x, double y, double z) {
    if (i < 0 || i >= nodeCount_ || coordinates_.empty()) return fail("FLUENTWriter - node index outside the node range");
    double* p = &coordinates_[static_cast<std::size_t>(i) * 3];
    p[0] = x;
    p[1] = y;
    p[2] = z;
    return 0;
}

int FLUENTWriter::setCellCount(std::int32_t n) {
    if (n < 0) return fail("FLUENTWriter - negative cell count");
    // Empty records, first touched on all threads (the pages are then spread
    // over the threads that fill them).
    cellList_.clear();
    cellList_.resize(static_cast<std::size_t>(n));
    FluentWriterCell* cells = cellList_.data();
#pragma omp parallel for schedule(static) if (fluent_writer::worthThreads(static_cast<std::size_t>(n)))
    for (std::int32_t i = 0; i < n; ++i) cells[i] = FluentWriterCell();
    cellRunsValid_ = false;
    meanNodesValid_ = false;
    firstCellZone();  // known before cells are set, possibly from several threads
    return 0;
}

std::int32_t FLUENTWriter::firstCellZone() {
    if (firstCellZoneKnown_) return firstCellZone_;
    firstCellZoneKnown_ = true;
    firstCellZone_ = 3;
    if (templateReader_) {
        const std::vector<std::int32_t> zones = templateReader_->cellZoneIds();
        if (!zones.empty()) firstCellZone_ = zones.front();
    }
    return firstCellZone_;
}

int FLUENTWriter::setCell(std::int32_t i, std::int32_t type, const std::int32_t nodes[8],
                          std::int32_t zoneOffset) {
    const FluentCellShape* shape = fluentCellShape(type);
    if (!shape) return kStatusFatalCellType;
    if (i < 0 || static_cast<std::size_t>(i) >= cellList_.size())
        return fail("FLUENTWriter - cell index " + std::to_string(i) + " outside the cell range");
    for (int k = 0; k < shape->nodeCount; ++k)
        if (nodes[k] < 0 || nodes[k] >= nodeCount_)
            return fail("FLUENTWriter - cell " + std::to_string(i + 1) + " refers to node " +
                        std::to_string(nodes[k] + 1) + " outside the node range");
    FluentWriterCell& c = cellList_[static_cast<std::size_t>(i)];
    c.type = type;
    c.zone = firstCellZone() + zoneOffset;
    for (int k = 0; k < shape->nodeCount; ++k) c.nodes[k] = nodes[k] + 1;
    // Only read after setCellCount cleared them, so that threads can set cells at once.
    if (cellRunsValid_) cellRunsValid_ = false;
    if (meanNodesValid_) meanNodesValid_ = false;
    return 0;
}

void FLUENTWriter::setCellZone(std::int32_t i, std::int32_t zone) {
    if (i < 0 || static_cast<std::size_t>(i) >= cellList_.size()) return;
    cellList_[static_cast<std::size_t>(i)].zone = zone;
    cellRunsValid_ = false;
    meanNodesValid_ = false;
}

void FLUENTWriter::sortCellsByZone() {
    std::stable_sort(cellList_.begin(), cellList_.end(),
                     [](const FluentWriterCell& a, const FluentWriterCell& b) { return a.zone < b.zone; });
    cellRunsValid_ = false;
    meanNodesValid_ = false;
}

const std::vector<FLUENTWriter::CellRun>& FLUENTWriter::cellRuns() {
    if (cellRunsValid_) return cellRuns_;
    cellRunsValid_ = true;
    std::vector<CellRun>& runs = cellRuns_;
    runs.clear();
    // Every cell is written, also cells of a zone below the first cell zone:
    // leaving them out would contradict the declared cell count. The places
    // where the zone changes are found on all threads, each in its own stretch
    // of cells, and joined in cell order.
    const std::size_t n = cellList_.size();
    std::vector<std::vector<std::size_t>> changes(static_cast<std::size_t>(omp_get_max_threads()));
#pragma omp parallel if (fluent_writer::worthThreads(n))
    {
        const std::size_t t = static_cast<std::size_t>(omp_get_thread_num());
        const std::size_t all = static_cast<std::size_t>(omp_get_num_threads());
        const std::size_t hi = n * (t + 1) / all;
        for (std::size_t i = std::max<std::size_t>(1, n * t / all); i < hi; ++i)
            if (cellList_[i].zone != cellList_[i - 1].zone) changes[t].push_back(i);
    }
    std::size_t start = 0;
    const auto addRun = [&](std::size_t end) {
        runs.push_back({cellList_[start].zone, static_cast<std::int32_t>(start), static_cast<std::int32_t>(end - start)});
        start = end;
    };
    for (const std::vector<std::size_t>& list : changes)
        for (std::size_t i : list) addRun(i);
    if (n > 0) addRun(n);
    return runs;
}

// ---- zone types ----

int FLUENTWriter::setZoneType(std::int32_t zone, std::int32_t type) {
    zoneTypes_[zone] = type;
    return 0;
}

void FLUENTWriter::setZoneTypes(const ZoneTypeMap& types) {
    if (&types != &zoneTypes_) zoneTypes_ = types;
}

void FLUENTWriter::setPorousJumpFaces(const std::vector<FaceKey>& keys) {
    porousJumpFaces_.insert(keys.begin(), keys.end());
}

// ---- binary numbers ----

namespace {
void writeWord(std::FILE* f, std::uint64_t bits, int size) {
    unsigned char bytes[8];
    FluentOutput::encode(bits, size, gTargetBigEndian == 1, bytes);
    std::fwrite(bytes, 1, static_cast<std::size_t>(size), f);
}
}  // namespace

void FLUENTWriter::writeInt(std::FILE* f, std::int32_t v) { writeWord(f, static_cast<std::uint32_t>(v), 4); }

void FLUENTWriter::writeFloat(std::FILE* f, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    writeWord(f, bits, 4);
}

void FLUENTWriter::writeDouble(std::FILE* f, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    writeWord(f, bits, 8);
}

/*
 * Turns node values into Fluent data sections. addDataField averages them to one value per cell,
 * writeDataSection finds the variable id and gathers the X, Y and Z parts of a vector, and
 * writeDataComponents writes the cell sections and then the face sections, whose values come from
 * the adjacent cells. The case must be written first, since it sets dataPath_, binary_ and the
 * grid totals; the data file is opened with its header on first use. A write error sets
 * dataFailed_, which makes later fields fail, and endDat closes both files.
 */
#include "FLUENTWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "FLUENTReader.h"
#include "FLUENTWriterSections.h"
#include "FluentCellTypes.h"
#include "FluentOutput.h"
#include "FluentVariableTable.h"
#include "ParallelWork.h"

// The data file: header (own or copied from the template data file), grid
// size, and per field a cell section and one section per face zone.

using namespace fluent_writer;

namespace {

// Number formats of data rows: room per value, the value and the row end.
struct AsciiValue {
    // Covers the number and the blank after it. The line end is not counted here: writeRows adds
    // one byte per row for it.
    static constexpr std::size_t kRoom = FluentOutput::kNumberRoom + 1;
    static char* put(char* p, double v, bool) {
        p = FluentOutput::putScientific8(p, v);
        *p = ' ';
        return p + 1;
    }
    static char* endRow(char* p) {
        *p = '\n';
        return p + 1;
    }
};
struct SingleValue {
    static constexpr std::size_t kRoom = 4;
    // The narrowing to float happens here, so rows are handed over as double in all three formats.
    static char* put(char* p, double v, bool big) { return FluentOutput::putF32(p, static_cast<float>(v), big); }
    static char* endRow(char* p) { return p; }
};
struct DoubleValue {
    static constexpr std::size_t kRoom = 8;
    static char* put(char* p, double v, bool big) { return FluentOutput::putF64(p, v, big); }
    static char* endRow(char* p) { return p; }
};

}  // namespace

int FLUENTWriter::writeDatHeader() {
    FluentOutput out(dataFile_, targetBigEndian() == 1);
    if (dataTemplateReader_) {
        // copyTemplateDatHeader writes through caseOut_, so the output of the data file takes that
        // place for the duration of the call.
        caseOut_ = &out;
        copyTemplateDatHeader();
        caseOut_ = nullptr;
    } else {
        out.text("(0 \"Generated with QVR FLUENTWriter - v2011R1.2\")\n\n");
        out.text("(0 \"Machine config - this solution file is a binary big-endian\")\n");
        out.text("(4 (32 1 0 1 2 4 4 4 8 4 4))\n\n");
        setTargetBigEndian(1);
    }
    out.text("(0 \"Grid size:\")\n(33 (");
    // These totals are decimal, unlike the hexadecimal declarations of the case file. Cell and
    // face counts are those stored by writeCase.
    out.dec(gridCellCount_);
    out.text(" ");
    out.dec(gridFaceCount_);
    out.text(" ");
    out.dec(nodeCount_);
    out.text("))\n\n");
    dataHeaderWritten_ = 1;
    // A failure is remembered in dataFailed_, because dataHeaderWritten_ is already set and would
    // otherwise let ensureDatOpen report success.
    if (!out.flush()) {
        dataFailed_ = true;
        return fail("FLUENTWriter - Error writing data file " + dataPath_);
    }
    return 0;
}

int FLUENTWriter::copyTemplateDatHeader() {
    FluentOutput& out = *caseOut_;
    // Grid size (33) and field values (300 and its binary forms) are written anew for this run, so
    // the template's own must not be copied.
    static const std::set<std::int32_t> kSkipped = {0, 2, 33, 300, 2300, 3300};
    std::vector<std::pair<std::int32_t, int>> list;
    dataTemplateReader_->sectionsByIds({}, kSkipped, list);
    for (const auto& entry : list) {
        const std::int32_t id = entry.first;
        const std::string& header = dataTemplateReader_->sectionHeader(entry.second);
        // These two sections consist of their header alone, so no body is read for them.
        if (id == 4 || id == 37) {
            out.text(id == 4 ? "(0 \"Machine Config:\")\n(" : "(0 \"Variables:\")\n(");
            out.dec(id);
            out.text(" (");
            out.text(header);
            out.text("))\n\n");
            continue;
        }
        // Both remainders are needed to recognise the binary forms: 2301 % 2000 and 3301 % 3000
        // give 301, whereas 3301 % 2000 gives 1301. The test affects just the label, not the
        // copying.
        const int r2 = id % 2000, r3 = id % 3000;
        if (r2 == 301 || r2 == 302 || r3 == 301 || r3 == 302) out.text("(0 \"Residuals:\")\n");
        out.text("(");
        out.dec(id);
        out.text(" (");
        out.text(header);
        out.text(")\n(");
        std::unique_ptr<char[]> body = dataTemplateReader_->readSectionBody(entry.second);
        if (body) out.bytes(body.get(), static_cast<std::size_t>(dataTemplateReader_->sectionBodyLength(entry.second)));
        out.text(")\n\nEnd of Binary Section   ");
        out.dec(id);
        out.text(")\n\n");
    }
    return 0;
}

// Opens the data file and writes its header on the first call; later calls return 0 at once.
// dataFailed_ is tested first, so that a failed file is not opened, and thereby truncated, again.
int FLUENTWriter::ensureDatOpen() {
    if (dataFailed_) return kStatusFailed;
    if (dataHeaderWritten_) return 0;
    if (!dataFile_) {
        // This case does not set dataFailed_: a call made after writeCase has stored a path can
        // still succeed.
        if (dataPath_.empty()) return fail("FLUENTWriter - Cannot create the data file: no case file was written");
        dataFile_ = std::fopen(dataPath_.c_str(), "wb");
        if (dataFile_) dataCreated_ = true;
        if (!dataFile_) {
            dataFailed_ = true;
            return fail("FLUENTWriter - Cannot create data file " + dataPath_);
        }
    }
    return writeDatHeader();
}

int FLUENTWriter::beginDat() { return ensureDatOpen(); }

// Builds the packed node id list on first use and returns the stored one afterwards. Cell c has
// meanNodeCounts_[c] ids, directly behind those of cell c - 1, so a reader has to walk a block
// from its start.
const UninitVector<std::int32_t>& FLUENTWriter::meanNodes() {
    if (meanNodesValid_) return meanNodeIds_;
    meanNodesValid_ = true;
    // One dense list for all fields: the cell records are read once instead of
    // per field. Blocks of cells know where their ids start, so that blocks can
    // be filled and read on all threads.
    const std::size_t cellCount = cellList_.size();
    // Rounds up, so that a partly filled last block counts: 5000 cells give 9095 / 4096 = 2
    // blocks.
    const std::size_t blocks = (cellCount + kMeanBlock - 1) / kMeanBlock;
    meanNodeCounts_.resize(cellCount);
    meanBlockStart_.assign(blocks + 1, 0);
#pragma omp parallel for schedule(static) if (worthThreads(cellCount))
    for (std::size_t b = 0; b < blocks; ++b) {
        std::size_t total = 0;
        for (std::size_t c = b * kMeanBlock; c < std::min(cellCount, (b + 1) * kMeanBlock); ++c) {
            const FluentCellShape* shape = fluentCellShape(cellList_[c].type);
            // A type without a shape counts 0 nodes, which adds no ids to the list and later gives
            // the cell the value 0.
            meanNodeCounts_[c] = static_cast<std::uint8_t>(shape ? shape->nodeCount : 0);
            total += meanNodeCounts_[c];
        }
        // Each total is stored one place further on, so that the running sum below turns entry b
        // into the start of block b and the last entry into the overall length. Totals of 10 and 6
        // become 0, 10, 16.
        meanBlockStart_[b + 1] = total;
    }
    for (std::size_t b = 0; b < blocks; ++b) meanBlockStart_[b + 1] += meanBlockStart_[b];
    const std::size_t total = meanBlockStart_[blocks];
    // Takes over the array left by the face build if that saves an allocation. What remains in
    // spareIds_ is released by the swap in either case.
    if (meanNodeIds_.capacity() < total && spareIds_.capacity() >= total) meanNodeIds_ = std::move(spareIds_);
    UninitVector<std::int32_t>().swap(spareIds_);
    meanNodeIds_.resize(total);
#pragma omp parallel for schedule(static) if (worthThreads(cellCount))
    for (std::size_t b = 0; b < blocks; ++b) {
        // Each block writes from its own start, so the threads fill separate ranges and need no
        // locking.
        std::int32_t* p = meanNodeIds_.data() + meanBlockStart_[b];
        for (std::size_t c = b * kMeanBlock; c < std::min(cellCount, (b + 1) * kMeanBlock); ++c) {
            const int n = meanNodeCounts_[c];
            std::memcpy(p, cellList_[c].nodes, sizeof(std::int32_t) * static_cast<std::size_t>(n));
            p += n;
        }
    }
    return meanNodeIds_;
}

// Averages the node values over the nodes of each cell and passes the result on. A wall field
// counts only nodes that lie on a wall face. Values 1, 2, 3 and 6 at four nodes give 12 / 4 = 3;
// if just the last two are wall nodes, a wall field gives 9 / 2 = 4.5.
int FLUENTWriter::addDataField(const std::string& name, bool wallField, const double* nodeValues) {
    // Leaves before the data file is touched; the status 1 lets the run go on with the next field.
    if (!nodeValues) {
        std::printf("FLUENTWriter - No values for %s\n", name.c_str());
        return 1;
    }
    std::vector<std::uint8_t> wallNode;
    if (wallField) {
        // One entry more than there are nodes, because it is indexed by the 1-based ids
        // themselves; entry 0 is unused.
        wallNode.assign(static_cast<std::size_t>(nodeCount_) + 1, 0);
#pragma omp parallel if (worthThreads(faceList_.size()))
        {
            // Faces of one zone come in runs: one zone lookup per run.
            std::int32_t lastZone = 0;
            // haveLast forces the lookup for a thread's first face, whose zone could equal the
            // initial lastZone by chance. The three variables are declared inside the parallel
            // region, so each thread has its own.
            bool lastWall = false, haveLast = false;
#pragma omp for schedule(static)
            for (std::size_t i = 0; i < faceList_.size(); ++i) {
                const FluentFaceRecord& f = faceList_[i];
                if (!haveLast || f.zone != lastZone) {
                    auto it = zoneTypes_.find(f.zone);
                    lastWall = it != zoneTypes_.end() && it->second == FLUENT_ZONE_WALL;
                    lastZone = f.zone;
                    haveLast = true;
                }
                if (!lastWall) continue;
                for (int k = 0; k < f.nodeCount; ++k) {
#pragma omp atomic write
                    // Faces on different threads can share a node and then write the same entry;
                    // the atomic write makes that well defined.
                    wallNode[static_cast<std::size_t>(f.nodes[k])] = 1;
                }
            }
        }
    }
    // The array of the previous single-component field is reused; every entry
    // is set below, on the threads that write it.
    UninitVector<double> cellValues = std::move(spareValues_);
    cellValues.resize(cellList_.size());
    // Has to come before the next lines, which read the counts and block starts that this call
    // fills.
    const UninitVector<std::int32_t>& ids = meanNodes();
    const std::uint8_t* counts = meanNodeCounts_.data();
    const std::size_t cellCount = cellValues.size();
    const std::size_t blocks = meanBlockStart_.size() - 1;
#pragma omp parallel for schedule(static) if (worthThreads(cellCount))
    for (std::size_t b = 0; b < blocks; ++b) {
        const std::int32_t* p = ids.data() + meanBlockStart_[b];
        for (std::size_t c = b * kMeanBlock; c < std::min(cellCount, (b + 1) * kMeanBlock); ++c) {
            const int n = counts[c];
            double sum = 0.0;
            int used = 0;
            if (wallField) {
                for (int k = 0; k < n; ++k) {
                    const std::int32_t id = p[k];
                    if (!wallNode[static_cast<std::size_t>(id)]) continue;
                    // Ids count from 1, the caller's values from 0.
                    sum += nodeValues[id - 1];
                    ++used;
                }
            } else {
                for (int k = 0; k < n; ++k) sum += nodeValues[p[k] - 1];
                used = n;
            }
            // Moves on by all nodes of the cell, including those skipped as non-wall nodes;
            // otherwise the next cell would read the wrong ids.
            p += n;
            // A cell without counted nodes, such as one away from the walls in a wall field, gets
            // 0 and no division by zero.
            cellValues[c] = used > 0 ? sum / used : 0.0;
        }
    }
    return writeDataSection(name, std::move(cellValues), wallField);
}

// Writes a name known to the variable table at once as a scalar. Otherwise the last letter is
// taken as a component: ABCX, ABCY and ABCZ are looked up as ABC, and nothing is written before Z
// arrives.
int FLUENTWriter::writeDataSection(const std::string& name, UninitVector<double> cellValues, bool wallField) {
    if (ensureDatOpen() != 0) return kStatusWriteFailed;
    std::int32_t id = getFluentVariableId(name);
    if (id >= 0) {
        // A scalar restarts the component order at X and drops components that are still waiting
        // for their Z.
        componentCount_ = 1;
        pendingComponents_.clear();
        const std::vector<const UninitVector<double>*> comps = {&cellValues};
        const int status = writeDataComponents(id, name, comps, wallField);
        // Hands the array back for the next addDataField, which then need not allocate a new one.
        spareValues_ = std::move(cellValues);
        return status;
    }
    const std::string base = name.empty() ? std::string() : name.substr(0, name.size() - 1);
    id = name.empty() ? -1 : getFluentVariableId(base);
    if (id < 0) {
        std::printf("FLUENTWriter - Unable to find FLUENT Datatype for: %s\n", name.c_str());
        return 1;
    }
    static const char kLetters[] = {'X', 'Y', 'Z'};
    // componentCount_ is the number of the component expected next, 1 for X to 3 for Z, and one
    // array must be waiting for each earlier component.
    if (componentCount_ < 1 || componentCount_ > 3 || name.back() != kLetters[componentCount_ - 1] ||
        pendingComponents_.size() != static_cast<std::size_t>(componentCount_ - 1)) {
        std::printf("FLUENTWriter - Wrong order for multi-dimensioned fluent datasets: %s\n", name.c_str());
        return 1;
    }
    // X and Y are only kept; status 0 here means accepted, not written.
    if (componentCount_ < 3) {
        pendingComponents_.push_back(std::move(cellValues));
        ++componentCount_;
        return 0;
    }
    const std::vector<const UninitVector<double>*> comps = {&pendingComponents_[0], &pendingComponents_[1],
                                                          &cellValues};
    const int status = writeDataComponents(id, name, comps, wallField);
    pendingComponents_.clear();
    return status;
}

// Writes one variable with one or three components. Cell sections are left out for wall fields;
// the face sections follow for each zone that has faces.
int FLUENTWriter::writeDataComponents(std::int32_t variableId, const std::string& name,
                                      const std::vector<const UninitVector<double>*>& comps, bool wallField) {
    // Stays 0 for fields other than PRESSURE, so the cell rows below can subtract it without a
    // test.
    double operatingPressure = 0.0;
    const bool gauge = name == "PRESSURE" && templateReader_;
    if (gauge) {
        const FluentCaseConfig& config = templateReader_->caseConfig();
        auto it = config.find("operating-pressure");
        if (it == config.end())
            printLine("WARNING : Operating-pressure not found. Pressure may not be accurate.");
        else
            operatingPressure = it->second;
    }
    // Three components arrive under the name of the last one, so the test for WALL_SHEARZ covers
    // the whole vector. The scaling concerns face rows only.
    const bool scaleByArea = name == "BOUNDARY_HEAT_FLUX" || name == "WALL_SHEARZ";
    const bool binary = binary_ != 0;
    // The data template decides the precision before the case template does; with neither, binary
    // values are double precision.
    const FLUENTReader* precisionSource = dataTemplateReader_ ? dataTemplateReader_ : templateReader_;
    const int sid = !binary ? 300 : (precisionSource && precisionSource->precision() == 1 ? 2300 : 3300);
    const bool single = sid == 2300;
    const std::size_t ncomp = comps.size();

    FluentOutput out(dataFile_, targetBigEndian() == 1);
    // Numbers here are decimal, unlike in the case sections. One component of variable 1 for cells
    // 1 to 100 of zone 3 in double precision gives "(3300 (1 3 1 0 0 1 100)".
    const auto header = [&](std::int32_t zone, std::int64_t first, std::int64_t last) {
        out.text("(");
        out.dec(sid);
        out.text(" (");
        out.dec(variableId);
        out.text(" ");
        out.dec(zone);
        out.text(" ");
        out.dec(static_cast<std::int64_t>(ncomp));
        out.text(" 0 0 ");
        out.dec(first);
        out.text(" ");
        out.dec(last);
        out.text(")\n(");
    };
    // Rows of ncomp values formatted on all threads straight into the output
    // buffer; the number format is a type, so the loops hold no per-value
    // format branch. row(i, values) fills the ncomp values of row i.
    const bool big = out.bigEndian();
    const auto writeRows = [&](auto format, std::size_t rows, const auto& row) {
        using Format = decltype(format);
        out.rows(rows, ncomp * Format::kRoom + 1, [&](char* p, std::size_t i) {
            // Sized for the largest ncomp, which is 3 as writeDataSection calls this method.
            double values[3];
            row(i, values);
            for (std::size_t k = 0; k < ncomp; ++k) p = Format::put(p, values[k], big);
            return Format::endRow(p);
        });
    };

    // Comes first because the table below and the zone ranges are both laid out in the order of
    // zoneBucketFaces_.
    const std::vector<std::int32_t>& zones = numberFaces();
    if (zoneFaceCells_.size() != zoneBucketFaces_.size()) {
        // The two cells of every face in section order, read once for all fields.
        zoneFaceCells_.resize(zoneBucketFaces_.size());
#pragma omp parallel for schedule(static) if (worthThreads(zoneBucketFaces_.size()))
        for (std::size_t i = 0; i < zoneBucketFaces_.size(); ++i) {
            const FluentFaceRecord& f = faceList_[static_cast<std::size_t>(zoneBucketFaces_[i])];
            zoneFaceCells_[i] = {f.cell1, f.cell0};
        }
    }
    const auto writeAll = [&](auto format) {
        if (!wallField) {
            for (const CellRun& run : cellRuns()) {
                // The same runs as in writeCells, so that cell ranges and zones agree with the
                // case file.
                header(run.zone, run.first + 1, run.first + run.count);
                const std::size_t first = static_cast<std::size_t>(run.first);
                writeRows(format, static_cast<std::size_t>(run.count), [&](std::size_t i, double* values) {
                    for (std::size_t k = 0; k < ncomp; ++k) values[k] = (*comps[k])[first + i] - operatingPressure;
                });
                endSection(out, binary, sid);
            }
        }
        for (std::int32_t z : zones) {
            auto range = zoneFaces(z);
            // writeFaces leaves out empty zones as well, so the sections of the two files match.
            if (range.first == range.second) continue;
            const std::int32_t first = faceNumber(*range.first);
            header(z, first, first + (range.second - range.first) - 1);
            // Converts the pointers to positions in zoneBucketFaces_, since zoneFaceCells_ is
            // indexed by the same positions. A zone of 20 faces that starts at 100 uses 100 to
            // 119.
            const std::size_t begin = static_cast<std::size_t>(range.first - zoneBucketFaces_.data());
            const std::size_t end = static_cast<std::size_t>(range.second - zoneBucketFaces_.data());
            writeRows(format, end - begin, [&](std::size_t r, double* values) {
                const std::size_t i = begin + r;
                const FaceCells cells = zoneFaceCells_[i];
                const double area =
                    scaleByArea ? faceArea(faceList_[static_cast<std::size_t>(zoneBucketFaces_[i])]) : 0.0;
                for (std::size_t k = 0; k < ncomp; ++k) {
                    const UninitVector<double>& v = *comps[k];
                    // Face values are computed in float, in double precision sections too. Cell
                    // ids count from 1, hence the - 1.
                    float face = static_cast<float>(v[static_cast<std::size_t>(cells.cell1 - 1)]);
                    // A cell0 of 0 means that there is no second cell: the face takes the value of
                    // cell1. Otherwise it takes the mean, so 101000 and 103000 give 102000.
                    if (cells.cell0 != 0) {
                        const float other = static_cast<float>(v[static_cast<std::size_t>(cells.cell0 - 1)]);
                        face = (face + other) / 2.0f;
                    }
                    // The sign is turned along with the scaling: a value of 5 on a face of area 2
                    // is written as -10.
                    if (scaleByArea) face = static_cast<float>(face * -area);
                    // Done once on the mean rather than on each cell value: 102000 with an
                    // operating pressure of 101325 gives 675.
                    if (gauge) face = static_cast<float>(face - operatingPressure);
                    values[k] = face;
                }
            });
            endSection(out, binary, sid);
        }
    };
    if (!binary)
        writeAll(AsciiValue());
    else if (single)
        writeAll(SingleValue());
    else
        writeAll(DoubleValue());
    // Flushing after each variable ties a write error to the field that was being written.
    if (!out.flush()) {
        dataFailed_ = true;
        fail("FLUENTWriter - Error writing data file " + dataPath_);
        return kStatusWriteFailed;
    }
    return 0;
}

// Last call of a run. The case file is closed even if the data file failed, and a failure of
// either one gives kStatusFailed. Without an opened data file there is just the case file to
// close.
int FLUENTWriter::endDat() {
    int status = 0;
    if (dataFile_) {
        if (!dataHeaderWritten_ && !dataFailed_) writeDatHeader();
        // Pending bytes are pushed out before the error flag is read, so that an error in this
        // last write is seen; fclose is checked separately.
        const bool bad = std::fflush(dataFile_) != 0 || std::ferror(dataFile_) != 0;
        const bool closeFailed = std::fclose(dataFile_) != 0;
        dataFile_ = nullptr;
        if (bad || closeFailed) {
            dataFailed_ = true;
            fail("FLUENTWriter - Error writing data file " + dataPath_);
        }
    }
    if (dataFailed_) status = kStatusFailed;
    // Swapping with an empty temporary gives the memory back at once. faceArea returns 0 from here
    // on, because it needs the coordinates.
    UninitVector<double>().swap(coordinates_);
    UninitVector<std::int32_t>().swap(meanNodeIds_);
    UninitVector<std::uint8_t>().swap(meanNodeCounts_);
    // The flag goes with the arrays: left set, it would make meanNodes return an empty list.
    meanNodesValid_ = false;
    if (closeCaseFile() != 0) status = kStatusFailed;
    return status;
}

// Area from the node positions: a triangle directly, a face with another node count as two
// triangles. Missing coordinates or an id outside 1 to nodeCount_ contribute 0.
double FLUENTWriter::faceArea(const FluentFaceRecord& face) const {
    if (coordinates_.empty()) return 0.0;
    const auto node = [this](std::int32_t id) -> const double* {
        if (id < 1 || id > nodeCount_) return nullptr;
        return &coordinates_[static_cast<std::size_t>(id - 1) * 3];
    };
    const auto distance = [](const double* p, const double* q) {
        const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    };
    const auto triangle = [&](std::int32_t ia, std::int32_t ib, std::int32_t ic) {
        const double* A = node(ia);
        const double* B = node(ib);
        const double* C = node(ic);
        if (!A || !B || !C) return 0.0;
        // a and b are the sides that meet at C, c is the side opposite to it; the law of cosines
        // then gives the angle at C. Sides 3, 4 and 5 give cosine 0, sine 1 and area 0.5 * 3 * 4 =
        // 6.
        const double a = distance(A, C), b = distance(B, C), c = distance(A, B);
        // Coinciding nodes have no area, and the division by 2ab below would fail for them.
        if (a == 0.0 || b == 0.0) return 0.0;
        // Rounding can push the cosine of a degenerate triangle past one.
        const double cosine = std::clamp((a * a + b * b - c * c) / (2.0 * a * b), -1.0, 1.0);
        return 0.5 * a * b * std::sin(std::acos(cosine));
    };
    if (face.nodeCount == 3) return triangle(face.nodes[0], face.nodes[1], face.nodes[2]);
    // Splits the quad along the diagonal from node 0 to node 2, so the nodes have to be in order
    // around the face. A unit square gives 0.5 + 0.5 = 1.
    return triangle(face.nodes[0], face.nodes[1], face.nodes[2]) + triangle(face.nodes[0], face.nodes[3], face.nodes[2]);
}

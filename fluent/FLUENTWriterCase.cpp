/*
 * Writes the mesh held by the writer as a Fluent case. writeCase drives the run: it checks the
 * mesh, opens the file, builds the faces if needed and lends a FluentOutput on its stack to the
 * section writers through caseOut_, so these work only while it is set. Their order matters,
 * because shadow faces refer to faces by the numbers used in the face sections. Section ids and
 * number formats follow binary_ and the template's precision. After success the case file stays
 * open until closeCaseFile.
 */
#include "FLUENTWriter.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

#include "FLUENTReader.h"
#include "FLUENTWriterSections.h"
#include "FluentCellTypes.h"
#include "FluentOutput.h"
#include "ParallelWork.h"

// The case file: header (own or copied from the template), declarations,
// cell, face, shadow-face and node sections.

using namespace fluent_writer;

namespace {

// Formats of face lines: a line holds an optional node count, at most four
// nodes and two cells.
struct TextFaceLine {
    // Room for the longest line: a line end, then seven numbers (count, four nodes, two cells),
    // each with a blank before it. writeFaces passes it to rows as the room of one face.
    static constexpr std::size_t kLineRoom = 1 + 7 * (1 + FluentOutput::kNumberRoom);
    // The line end comes before the numbers because the section opening stops right at its
    // bracket; the first face thus starts on its own line.
    static char* lineStart(char* p) {
        *p = '\n';
        return p + 1;
    }
    // The count is decimal and the ids below are hexadecimal, which makes no difference for 3 or 4
    // nodes. The unnamed flag keeps the signature equal to that of BinaryFaceLine.
    static char* count(char* p, std::int32_t n, bool) {
        *p = ' ';
        return FluentOutput::putInt(p + 1, n, 10);
    }
    static char* put(char* p, std::int32_t v, bool) {
        *p = ' ';
        return FluentOutput::putInt(p + 1, v, 16);
    }
};
struct BinaryFaceLine {
    // Seven 32-bit numbers without separators. A triangle in a uniform section takes 5 * 4 = 20
    // bytes, a quad in a mixed one the full 28.
    static constexpr std::size_t kLineRoom = 7 * 4;
    static char* lineStart(char* p) { return p; }
    static char* count(char* p, std::int32_t n, bool big) { return FluentOutput::putI32(p, n, big); }
    static char* put(char* p, std::int32_t v, bool big) { return FluentOutput::putI32(p, v, big); }
};

}  // namespace

// The case path with only a final ".cas" replaced: "my.case.v2.cas" gives
// "my.case.v2.dat", a path without that ending gets ".dat" appended.
std::string FLUENTWriter::dataPathOf(const std::string& casePath) {
    const std::size_t n = casePath.size();
    // The comparison is case-sensitive: "a.CAS" becomes "a.CAS.dat". The length is tested first
    // because n - 4 would wrap around for a shorter path.
    if (n >= 4 && casePath.compare(n - 4, 4, ".cas") == 0) return casePath.substr(0, n - 4) + ".dat";
    return casePath + ".dat";
}

// Maps a text section id to the id of the form being written: cells are 12 as text, 2012 in single
// and 3012 in double precision. Binary output without a template is double precision.
int FLUENTWriter::sectionId(int asciiId) const {
    if (!binary_) return asciiId;
    const FLUENTReader* precisionSource = templateReader_;
    const bool single = precisionSource && precisionSource->precision() == 1;
    return asciiId + (single ? 2000 : 3000);
}

// Leaves binary_, dataPath_ and the grid totals behind for the data file, so it has to run before
// the first field is written.
int FLUENTWriter::writeCase(const std::string& path, bool binary, bool msh) {
    binary_ = binary ? 1 : 0;
    // The mesh checks come before fopen, because "wb" truncates: a refused mesh leaves an existing
    // file at that path untouched.
    if (nodeCount_ <= 0 || cellList_.empty())
        return fail("FLUENTWriter - Cannot write " + path + ": the mesh has no nodes or no cells");
    const std::size_t cellCount = cellList_.size();
    // The value cellCount means that none was found. The min reduction makes the message name the
    // lowest such cell however the threads share the work: index 4 is reported as cell 5.
    std::size_t untyped = cellCount;  // the first cell without a type
#pragma omp parallel for schedule(static) reduction(min : untyped) if (worthThreads(cellCount))
    for (std::size_t i = 0; i < cellCount; ++i)
        if (!fluentCellShape(cellList_[i].type)) untyped = std::min(untyped, i);
    if (untyped < cellCount)
        return fail("FLUENTWriter - Cannot write " + path + ": cell " + std::to_string(untyped + 1) +
                    " has no cell type");
    if (!caseFile_) {
        caseFile_ = std::fopen(path.c_str(), "wb");
        casePath_ = path;
        if (caseFile_) caseCreated_ = true;
    }
    // Set only with an open case file; ensureDatOpen takes an empty dataPath_ as the sign that no
    // case was written.
    if (caseFile_) dataPath_ = dataPathOf(path);
    // The byte order has to be settled before the FluentOutput below is made, since that receives
    // it in its constructor.
    if (templateReader_) readTemplateByteOrder();
    if (!caseFile_) return fail("FLUENTWriter - Cannot create case file " + path);

    // Faces are needed this early because their total is declared ahead of the sections.
    if (!facesBuilt_) buildFaces(false);
    gridCellCount_ = static_cast<std::int32_t>(cellList_.size());
    gridFaceCount_ = static_cast<std::int32_t>(faceList_.size());

    int status = 0;
    {
        if (!templateReader_) setTargetBigEndian(1);  // the own header declares big-endian
        FluentOutput out(caseFile_, targetBigEndian() == 1);
        // caseOut_ points to a local object, so it is cleared again before the block ends.
        caseOut_ = &out;
        status = templateReader_ ? copyTemplateCaseHeader() : writeCaseHeader();
        if (status == 0) {
            // Totals are hexadecimal and stand under zone 0: 100 cells are declared as (12 (0 1 64
            // 0)).
            out.text("(0 \"Grid:\")\n\n(12 (0 1 ");
            out.hex(static_cast<std::int64_t>(cellList_.size()));
            out.text(" 0))\n(13 (0 1 ");
            out.hex(static_cast<std::int64_t>(faceList_.size()));
            out.text(" 0))\n(10 (0 1 ");
            out.hex(nodeCount_);
            out.text(" 0 3))\n\n");
        }
        // A failed step skips the ones after it. Shadow faces follow writeFaces, which has the
        // faces numbered through numberFaces.
        if (status == 0) status = writeCells();
        if (status == 0) status = writeFaces();
        if (status == 0 && hasShadowFaces_) status = writeShadowFaces();
        if (status == 0) status = writeNodes();
        if (status == 0 && msh) status = writeZones();
        // Bytes pass through two buffers: out hands its own to the FILE first, then fflush hands
        // those to the system. ferror also catches an error from an earlier write.
        const bool ok = out.flush();
        caseOut_ = nullptr;
        if (status == 0 && (!ok || std::fflush(caseFile_) != 0 || std::ferror(caseFile_))) {
            // Closing and clearing here keeps closeCaseFile from closing the same stream a second
            // time.
            std::fclose(caseFile_);
            caseFile_ = nullptr;
            return fail("FLUENTWriter - Error writing case file " + path);
        }
    }
    return status;
}

// Header used when there is no template. The second number of section 4 declares big-endian, which
// is why writeCase sets the target byte order to 1 beforehand; the two must stay in step.
int FLUENTWriter::writeCaseHeader() {
    FluentOutput& out = *caseOut_;
    out.text("(0 \"Generated with QVR FLUENTWriter - v2.0\")\n\n");
    out.text("(0 \"Machine config - this case file is a binary big-endian\")\n");
    out.text("(4 (32 1 0 1 2 4 4 4 8 4 4))\n\n");
    out.text("(0 \"Dimension\")\n");
    out.text("(2 3)\n\n");
    return 0;
}

int FLUENTWriter::copyTemplateCaseHeader() {
    FluentOutput& out = *caseOut_;
    // Sections that the writer makes itself must not appear twice: nodes (10), cells (12), faces
    // (13) and shadow faces (18) are left out in their text, single and double precision forms.
    // Comments (0) are dropped too, as new labels are written.
    static const std::set<std::int32_t> kSkipped = {0,  10, 2010, 3010, 12, 2012, 3012, 13, 2013, 3013,
                                                    18, 2018, 3018, 40, 2040, 3040, 41, 2041, 3041};
    std::vector<std::pair<std::int32_t, int>> list;
    templateReader_->sectionsByIds({}, kSkipped, list);
    for (const auto& entry : list) {
        const std::int32_t id = entry.first;
        const std::string& header = templateReader_->sectionHeader(entry.second);
        char line[11 * 12];  // eleven 32-bit numbers with their signs and blanks
        switch (id) {
            case 2:
                out.text("(0 \"Dimensions:\")\n(");
                out.dec(id);
                out.text(" ");
                out.text(header);
                out.text(")\n\n");
                continue;
            case 4: {
                // Zero-filled, so that numbers absent from the template's header are written as 0
                // instead of being indeterminate.
                int v[11] = {0};
                std::sscanf(header.c_str(), "%d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3],
                            &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10]);
                // The second number is the byte order flag. It has to describe the numbers written
                // here, not those of the template: with target 1, "32 0 0 ..." becomes "32 1 0
                // ...".
                v[1] = targetBigEndian();
                std::snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d %d %d %d", v[0], v[1], v[2], v[3],
                              v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
                out.text("(0 \"Machine Config:\")\n(4 (");
                out.text(line);
                out.text("))\n\n");
                continue;
            }
            case 37:
                out.text("(0 \"Variables:\")\n(37 (");
                out.text(header);
                out.text("))\n\n");
                continue;
            // The labelled cases from here on leave the switch and share the copying below, while
            // the cases above write their section whole and go on to the next entry.
            case 38: out.text("(0 \"Cortex variables:\")\n"); break;
            case 39: out.text("(0 \"Thread variables:\")\n"); break;
            case 54: out.text("(0 \"Boundary profiles:\")\n"); break;
            default: break;
        }
        out.text("(");
        out.dec(id);
        out.text(" (");
        out.text(header);
        // Ids from 2000 on are binary sections: their body has its own bracket on a new line and a
        // closing mark that repeats the id.
        out.text(id >= 2000 ? ")\n(" : ") (");
        if (!copyTemplateBody(out, *templateReader_, entry.second))
            return fail("FLUENTWriter - cannot read section " + std::to_string(id) + " of the template");
        if (id >= 2000)
            endBinarySection(out, id);
        else
            out.text("))\n\n");
    }
    return 0;
}

// Writes one section per run of cells of equal zone. A zone whose cells do not lie side by side
// gets several sections, which sortCellsByZone prevents when called before.
int FLUENTWriter::writeCells() {
    if (cellList_.empty()) return 0;
    FluentOutput& out = *caseOut_;
    const bool binary = binary_ != 0;
    if (templateReader_ && templateReader_->cellZoneIds().size() > 1)
        printLine("WARNING: reader with multiple cells zone IDs - will be merged to single");
    const int id = sectionId(12);
    // Judged over the whole mesh, not per run: a zone of type 2 next to a zone of type 4 makes
    // both sections list a type for each cell.
    bool mixed = false;
    const std::int32_t firstType = cellList_.front().type;
#pragma omp parallel for schedule(static) reduction(|| : mixed) if (worthThreads(cellList_.size()))
    for (std::size_t c = 0; c < cellList_.size(); ++c) mixed = mixed || cellList_[c].type != firstType;
    for (const CellRun& run : cellRuns()) {
        out.text("(");
        out.dec(id);
        out.text(" (");
        out.hex(run.zone);
        out.text(" ");
        // Runs count from 0, the file from 1 with the last cell included: first 0 and count 100
        // give 1 to 64 in hexadecimal, and the next run starts at 65.
        out.hex(run.first + 1);
        out.text(" ");
        out.hex(run.first + run.count);
        out.text(" 1 ");
        if (!mixed) {
            out.hex(cellList_[static_cast<std::size_t>(run.first)].type);
            endSection(out, binary, id);
            continue;
        }
        // Type 0 in the header announces a body with one type per cell; a uniform mesh has its
        // type in the header and no body.
        out.text(binary ? "0)\n(" : "0)(\n");
        for (std::int32_t k = run.first; k < run.first + run.count; ++k) {
            const std::int32_t type = cellList_[static_cast<std::size_t>(k)].type;
            if (binary) {
                out.i32(type);
            } else {
                out.dec(type);
                out.text(" ");
            }
        }
        endSection(out, binary, id);
    }
    return 0;
}

int FLUENTWriter::writeFaces() {
    if (faceList_.empty()) return 0;
    FluentOutput& out = *caseOut_;
    const bool binary = binary_ != 0;
    const int id = sectionId(13);
    // Fixes the zone order and the face numbers which the shadow faces and the data file use as
    // well.
    const std::vector<std::int32_t>& zones = numberFaces();
    const ZoneTypeMap* templateTypes = templateReader_ ? &templateReader_->zoneTypes() : nullptr;
    for (std::int32_t z : zones) {
        auto range = zoneFaces(z);
        const std::int64_t n = range.second - range.first;
        // Type 2 stays when the map consulted does not know the zone. For a zone with faces the
        // template's types take precedence over zoneTypes_.
        std::int32_t bcType = 2;
        if (templateTypes && n > 0) {
            auto it = templateTypes->find(z);
            if (it == templateTypes->end())
                printLine("FLUENTWriter::writeFaces - zoneid 2 bc ???");
            else
                bcType = it->second;
        } else {
            auto it = zoneTypes_.find(z);
            if (it == zoneTypes_.end())
                printLine("WARNING : BC  not in BC Index. Internal facet?? ");
            else
                bcType = it->second;
        }
        if (n == 0) continue;
        const std::int32_t firstFaceType = faceList_[static_cast<std::size_t>(*range.first)].nodeCount;
        bool mixedFaces = false;
#pragma omp parallel for schedule(static) reduction(|| : mixedFaces) if (worthThreads(static_cast<std::size_t>(n)))
        for (std::int64_t i = 0; i < n; ++i)
            mixedFaces = mixedFaces || faceList_[static_cast<std::size_t>(range.first[i])].nodeCount != firstFaceType;
        // With 0 each line starts with its own node count; otherwise the header gives the count
        // once for the section.
        const int faceType = mixedFaces ? 0 : firstFaceType;
        out.text("(");
        out.dec(id);
        out.text(" (");
        out.hex(z);
        out.text(" ");
        const std::int32_t first = faceNumber(*range.first);
        out.hex(first);
        out.text(" ");
        // Holds because numbers run without gaps in the order of the zone's faces: 20 faces from
        // 101 on end at 120, written as 65 to 78.
        out.hex(first + n - 1);
        out.text(" ");
        out.hex(bcType);
        out.text(" ");
        out.hex(faceType);
        out.text(")\n(");
        // Face lines formatted on all threads.
        const auto writeLines = [&](auto format) {
            using Format = decltype(format);
            const bool big = out.bigEndian();
            const std::int32_t* const faces = range.first;
            out.rows(static_cast<std::size_t>(n), Format::kLineRoom, [&](char* p, std::size_t i) {
                const FluentFaceRecord& f = faceList_[static_cast<std::size_t>(faces[i])];
                p = Format::lineStart(p);
                if (faceType == 0) p = Format::count(p, f.nodeCount, big);
                for (int k = 0; k < f.nodeCount; ++k) p = Format::put(p, f.nodes[k], big);
                // cell0 is written as it stands; 0 marks a face without a second cell.
                p = Format::put(p, f.cell1, big);
                return Format::put(p, f.cell0, big);
            });
        };
        // The format is chosen once per section and passed as a type, which keeps this test out of
        // the loop over the faces.
        if (binary)
            writeLines(BinaryFaceLine());
        else
            writeLines(TextFaceLine());
        endSection(out, binary, id);
    }
    return 0;
}

// Writes one section per pair of zones. The range 1 to size counts the pairs, not faces. The pairs
// hold face indices, which faceNumber turns into the numbers of the face sections.
int FLUENTWriter::writeShadowFaces() {
    FluentOutput& out = *caseOut_;
    const bool binary = binary_ != 0;
    const int id = sectionId(18);
    for (const auto& entry : shadowPairs_) {
        out.text("(");
        out.dec(id);
        out.text(" (1 ");
        out.hex(static_cast<std::int64_t>(entry.second.size()));
        out.text(" ");
        out.hex(entry.first.first);
        out.text(" ");
        out.hex(entry.first.second);
        out.text(")\n(");
        for (const auto& pair : entry.second) {
            if (!binary) out.text("\n");
            bodyInt(out, binary, faceNumber(pair.first));
            bodyInt(out, binary, faceNumber(pair.second));
        }
        endSection(out, binary, id);
    }
    return 0;
}

// Puts the nodes into a single section under the template's first node zone id, or 1 without one.
// Absent coordinates are passed as null, which gives a section without rows.
int FLUENTWriter::writeNodes() {
    std::int32_t zone = 1;
    if (templateReader_) {
        const std::vector<std::int32_t> zones = templateReader_->nodeZoneIds();
        if (zones.size() > 1) printLine("WARNING: reader with multiple node zone IDs - will be merged to single");
        if (!zones.empty()) zone = zones.front();
    }
    return writeNodeSection(zone, 1, nodeCount_, 1, coordinates_.empty() ? nullptr : coordinates_.data());
}

int FLUENTWriter::writeNodeSection(std::int32_t zone, std::int32_t first, std::int32_t last, std::int32_t type,
                                   const double* xyz) {
    FluentOutput& out = *caseOut_;
    const bool binary = binary_ != 0;
    const int id = sectionId(10);
    const bool single = id == 2010;
    out.text("(");
    out.dec(id);
    out.text(" (");
    out.hex(zone);
    out.text(" ");
    out.hex(first);
    out.text(" ");
    out.hex(last);
    out.text(" ");
    out.hex(type);
    out.text(" 3)\n(");
    if (!binary) out.text("\n");
    // Turns the 1-based inclusive range into a half-open index range: 1 to 8 gives 0 to 8, eight
    // rows. A first of 0, or a last below first, gives end 0 and so an empty body.
    const std::size_t begin = first > 0 ? static_cast<std::size_t>(first) - 1 : 0;
    const std::size_t end = last >= first && first > 0 ? static_cast<std::size_t>(last) : 0;
    // Node lines formatted on all threads; text lines are joined by line ends.
    const bool big = out.bigEndian();
    const std::size_t count = xyz && end > begin ? end - begin : 0;
    // A row has room for three numbers with their blanks and one line end.
    out.rows(count, 3 * (1 + FluentOutput::kNumberRoom) + 1, [&](char* q, std::size_t r) {
        const std::size_t i = begin + r;
        const double* p = &xyz[i * 3];
        for (int k = 0; k < 3; ++k) {
            if (binary) {
                q = single ? FluentOutput::putF32(q, static_cast<float>(p[k]), big) : FluentOutput::putF64(q, p[k], big);
            } else {
                *q = ' ';
                q = FluentOutput::putScientific(q + 1, p[k], 16);
            }
        }
        if (!binary && i + 1 < end) *q++ = '\n';
        return q;
    });
    endSection(out, binary, id);
    return 0;
}

// ferror has to be asked before fclose, after which the stream may not be used. fclose is checked
// too, because it writes the last buffered bytes and can fail there. With caseFile_ cleared, a
// second call returns 0.
int FLUENTWriter::closeCaseFile() {
    if (!caseFile_) return 0;
    const bool bad = std::ferror(caseFile_) != 0;
    const bool closeFailed = std::fclose(caseFile_) != 0;
    caseFile_ = nullptr;
    if (bad || closeFailed) return fail("FLUENTWriter - Error writing case file " + casePath_);
    return 0;
}

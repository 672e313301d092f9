/*
 * Rewrites a case from a template: writeModifiedNodesCase asks the reader for its section list and
 * hands the entries one by one to copyTemplateSection. That method sends node ranges to
 * writeNodeSection and echoes the other sections with their header, body and closing syntax.
 * Output goes through one FluentOutput, reachable through caseOut_ while the loop runs. The first
 * section that fails ends the loop, and closeCaseFile runs after success and failure alike.
 */
#include "FLUENTWriter.h"

#include <cstdio>
#include <string>

#include "FLUENTReader.h"
#include "FLUENTWriterSections.h"
#include "FluentOutput.h"

// Copy of a template case with new node coordinates: every section is written
// again in file order, bodies byte for byte, and each node section takes the
// new coordinates of its own node range.

using namespace fluent_writer;

namespace {

// Ids 10, 2010 and 3010 all leave remainder 10. A plain 10 without a body carries no coordinates,
// so it is copied like other header-only sections.
bool isNodeSection(std::int32_t id, bool hasBody) {
    return id % 1000 == 10 && (id != 10 || hasBody);
}

// Blocks above half the output buffer go to the file directly.
constexpr std::size_t kBodyBlock = std::size_t(1) << 23;

}  // namespace

bool fluent_writer::copyTemplateBody(FluentOutput& out, FLUENTReader& reader, int index) {
    return reader.readSectionBodyBlocks(index, kBodyBlock, [&out](const char* data, std::size_t n) {
        out.bytes(data, n);
        // The sink remembers a failure, so an error from an earlier block is still reported here.
        return !out.failed();
    });
}

int FLUENTWriter::copyTemplateSection(int index, std::int32_t nodeCount, const double* xyz) {
    FluentOutput& out = *caseOut_;
    const FluentSection& s = templateReader_->sections()[static_cast<std::size_t>(index)];
    const std::int32_t id = s.id;
    const bool hasBody = s.bodyStart != 0;
    if (isNodeSection(id, hasBody)) {
        // The template's own zone and range: several node zones stay several.
        std::int32_t zone = 0, first = 0, last = 0, type = 0;
        // The range must lie within 1 to nodeCount: for 100 nodes, 51 to 100 passes and 51 to 120
        // is refused before anything of the section is written.
        if (templateReader_->parseHexHeader(index, &zone, &first, &last, &type) != 0 || first < 1 ||
            last < first || last > nodeCount)
            return fail("FLUENTWriter - the template node section (" + std::to_string(id) + " (" + s.header +
                        ")) does not fit the " + std::to_string(nodeCount) + " nodes of the grid");
        return writeNodeSection(zone, first, last, type, xyz);
    }
    const std::int64_t length = hasBody ? templateReader_->sectionBodyLength(index) : 0;
    const std::string unreadable = "FLUENTWriter - cannot read section " + std::to_string(id) + " of the template";
    out.text("(");
    out.dec(id);
    // Binary layout for id 2012: "(2012 (header)", the body in its own parentheses, then "End of
    // Binary Section   2012)". An empty body drops its parentheses too.
    if (id >= 2000) {
        out.text(" (");
        out.text(s.header);
        out.text(")\n");
        if (length > 0) {
            out.text("(");
            if (!copyTemplateBody(out, *templateReader_, index)) return fail(unreadable);
            out.text(")\n");
        }
        out.text("End of Binary Section   ");
        out.dec(id);
        out.text(")\n\n");
        return 0;
    }
    // In a text section the body parentheses stay even when nothing lies between them.
    if (hasBody) {
        out.text(" (");
        out.text(s.header);
        out.text(")(");
        if (length > 0 && !copyTemplateBody(out, *templateReader_, index)) return fail(unreadable);
        out.text("))\n\n");
        return 0;
    }
    // Ids 0 and 2 take their header without inner parentheses, so header "3" of section 2 gives
    // "(2 3)". Section 64 gets an extra empty list after its header.
    switch (id) {
        case 0: out.text(" "); out.text(s.header); out.text(")\n"); break;
        case 2: out.text(" "); out.text(s.header); out.text(")\n\n"); break;
        case 64: out.text(" ("); out.text(s.header); out.text(") ())\n\n"); break;
        default: out.text(" ("); out.text(s.header); out.text("))\n\n"); break;
    }
    return 0;
}

bool FLUENTWriter::writeModifiedNodesCase(const std::string& path, std::int32_t nodeCount, const double* coordinates,
                                          FLUENTReader* reader) {
    binary_ = 1;
    templateReader_ = reader;
    if (!reader || !coordinates || nodeCount <= 0) {
        errorText_ = "FLUENTWriter - no template case or no nodes to copy into " + path;
        return false;
    }
    // The sink below fixes its byte order at construction, so the template's order is read first.
    readTemplateByteOrder();
    // A case file that is already open is reused and written on from its current position.
    if (!caseFile_) {
        caseFile_ = std::fopen(path.c_str(), "wb");
        casePath_ = path;
        if (!caseFile_) {
            errorText_ = "FLUENTWriter - Cannot create case file " + path;
            return false;
        }
        caseCreated_ = true;
    }
    std::vector<std::pair<std::int32_t, int>> list;
    reader->sectionsByIds({}, {}, list);
    int status = 0;
    {
        // The sink's destructor flushes into caseFile_, so this block has to end before
        // closeCaseFile runs.
        FluentOutput out(caseFile_, targetBigEndian() == 1);
        caseOut_ = &out;
        for (const auto& entry : list) {
            status = copyTemplateSection(entry.second, nodeCount, coordinates);
            if (status != 0) break;
        }
        // Flushed by hand because the destructor drops the result. An earlier section error keeps
        // its own message.
        const bool ok = out.flush();
        caseOut_ = nullptr;
        if (status == 0 && !ok) status = fail("FLUENTWriter - Error writing case file " + path);
    }
    const int closed = closeCaseFile();
    return status == 0 && closed == 0;
}

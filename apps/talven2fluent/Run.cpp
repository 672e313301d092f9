/*
 * Drives one talven2fluent run from the command line to the exit code. The grid is read and
 * checked, a template case is loaded if asked for, and a Conversion then either rewrites only the
 * nodes or does a full conversion. In a full conversion the grid goes to the writer first, the
 * case file is written next and the solution fields last. Steps report failure through nonzero
 * results, and output files that were opened but not completed are removed.
 */
#include "Run.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

#include "FLUENTReader.h"
#include "FLUENTWriter.h"
#include "GridMapping.h"
#include "MappingTables.h"
#include "Options.h"
#include "ParallelWork.h"
#include "TALVENReader.h"
#include "elembasis.h"

namespace {

// "-read" takes all of the template case; the node copy needs only its
// sections and node layout (FLUENTReader::readNodeLayout).
constexpr int kTemplateReadMode = 1;

// Run after the grid is read and the template (if any) is loaded.
class Conversion {
public:
    // Only references are stored, so settings, grid, template and writer must all outlive the
    // Conversion.
    Conversion(const RunSettings& s, TALVENReader& grid, FLUENTReader& tmpl, FLUENTWriter& writer)
        : s_(s), grid_(grid), tmpl_(tmpl), writer_(writer) {}

    int modifyNodes();
    int convert();

private:
    int handOverGrid();
    int reportShadowFaces(int status);
    int writeSolution();
    int failWrite(const char* what, const std::string& path, bool keepCase);
    int failData() { return failWrite("DAT", writer_.dataPath(), true); }
    std::string casePath() const { return s_.outputBase + ".cas"; }

    const RunSettings& s_;
    TALVENReader& grid_;
    FLUENTReader& tmpl_;
    FLUENTWriter& writer_;
};

int Conversion::modifyNodes() {
    // Only coordinates are replaced and the rest of the template is kept, so its cells and faces
    // fit only a grid with the same number of nodes.
    if (grid_.nodeCount() != tmpl_.nodeCount()) {
        std::printf("ERROR: the grid and the reference .cas do not have the same node count "
                    "(%d vs %d)\n",
                    grid_.nodeCount(), tmpl_.nodeCount());
        return 1;
    }
    if (!writer_.writeModifiedNodesCase(casePath(), grid_.nodeCount(), grid_.coordinates(), &tmpl_)) {
        std::printf("ERROR: Processing output fluent file\n");
        if (!writer_.errorText().empty()) std::printf("%s\n", writer_.errorText().c_str());
        // The file is removed only if this run created it; one that could not be opened is left as
        // it was.
        if (writer_.caseCreated()) unlink(casePath().c_str());
        return 1;
    }
    std::printf("...done\n");
    return 0;
}

// Passes nodes, cells and zones to the writer in that order. The zone steps look faces up by their
// nodes, so they come after the cells. Returns 0 or the exit code of the run.
int Conversion::handOverGrid() {
    writer_.readTemplateByteOrder();
    writer_.setFaceWarning(s_.faceWarning);

    std::printf("Cheking for periodicity\n");
    std::printf("Copying nodes\n");
    const int nodeCount = grid_.nodeCount();
    const double* xyz = grid_.coordinates();
    // The count is set before the loop because the threads then fill separate node slots.
    // Coordinates are interleaved, so node 2 reads entries 6, 7 and 8.
    writer_.setNodeCount(nodeCount);
#pragma omp parallel for schedule(static) if (fluent_writer::worthThreads(static_cast<std::size_t>(nodeCount)))
    for (int i = 0; i < nodeCount; ++i)
        writer_.setNode(i, xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);

    std::printf("Periodic data aquisition\n");
    NodeMaps maps = buildNodeClasses(grid_);

    std::printf("Copying cells\n");
    int badKind = 0, badType = 0;
    const int cellStatus = handOverCells(grid_.cells(), grid_.cellCount(), grid_.materials(),
                                        grid_.nodeCount(), writer_, maps, &badKind, &badType);
    if (cellStatus != kCellsDone) return reportCellHandOver(cellStatus, badKind, writer_);
    const bool hasMaterials = !grid_.materials().empty();
    if (hasMaterials) {
        // Template zones are given before the sort, so grid cell k is still writer cell k.
        if (s_.readTemplate) {
            const std::string problem = assignTemplateCellZones(grid_, writer_, tmpl_.cellZoneIds());
            if (!problem.empty()) {
                std::printf("ERROR: %s.cas: %s\n", s_.templateBase.c_str(), problem.c_str());
                return 1;
            }
        }
        std::printf("Compacting multi-material cell zones\n");
        writer_.sortCellsByZone();
    }

    handOverPorousJumpFaces(grid_, writer_);

    const std::vector<int>& nodes = grid_.periodicNodes(0);
    const std::vector<int>& partners = grid_.periodicNodes(1);
    if (s_.readTemplate) {
        zonesFromTemplate(tmpl_, writer_, hasMaterials);
        // Pairing is computed only when the template itself has shadow pairs. In both calls list 1
        // goes first and list 0 second, the same roles that buildNodeClasses gives them as classes
        // 1 and 2.
        if (!tmpl_.shadowFacePairs().empty())
            return reportShadowFaces(writer_.computePeriodicityShadowFaces(partners, nodes));
        return 0;
    }
    zonesFromBoundaryIds(grid_, writer_, maps, s_.noPeriod);
    if (!s_.noPeriod) {
        std::printf("Computing periodicity\n");
        return reportShadowFaces(writer_.computePeriodicityShadowFaces(partners, nodes));
    }
    return 0;
}

// A periodic face without its image would leave a partial shadow-face section:
// the mesh is refused before any file is written.
int Conversion::reportShadowFaces(int status) {
    if (status == 0) return 0;
    std::printf("ERROR: %s\n", writer_.errorText().c_str());
    if (!s_.readTemplate)
        std::printf("ERROR: the periodic faces cannot be paired; -noperiod writes the zones without "
                    "periodic pairing\n");
    return 1;
}

// A file that cannot be written completely is not left behind; a complete case
// file stays when only the data file failed.
int Conversion::failWrite(const char* what, const std::string& path, bool keepCase) {
    // The reason, the data path and the created flags are all copied before endDat is called, so
    // the message and the removal below describe the write that failed.
    const std::string reason = writer_.errorText();
    if (reason.empty())
        std::printf("ERROR: Could not write %s file %s\n", what, path.c_str());
    else
        std::printf("ERROR: Could not write %s file %s: %s\n", what, path.c_str(), reason.c_str());
    const std::string dataPath = writer_.dataPath();
    const bool caseCreated = writer_.caseCreated();
    const bool dataCreated = writer_.dataCreated();
    writer_.endDat();
    // Only files this run opened are removed: a file that could not be opened
    // belongs to someone else and stays as it was.
    if (!keepCase && caseCreated) unlink(casePath().c_str());
    if (dataCreated && !dataPath.empty()) unlink(dataPath.c_str());
    return 1;
}

// Opens the solution, then writes each field that has a Fluent name. A failure before beginDat
// returns 1 and leaves the finished case file in place, as failData does for later ones.
int Conversion::writeSolution() {
    std::printf("== Reading talven solution\n");
    if (grid_.openSolution(s_.solutionPath.c_str()) != 0) {
        std::printf("Error loading talven solution %s\n", s_.solutionPath.c_str());
        return 1;
    }
    // With -clip6 only field indices 0 to 5 are visited.
    const int fieldCount = s_.clipSixFields ? 6 : grid_.fieldCount();
    if (s_.readTemplate) {
        tmpl_.setVerbose(0);
        const std::string dat = s_.templateBase + ".dat";
        if (tmpl_.openSolution(dat.c_str()) != 0) {
            std::printf("An error occured reading %s\n", dat.c_str());
            return 1;
        }
        // The template data is handed over before beginDat, so it is there when the data file is
        // started.
        writer_.setDatTemplate(&tmpl_);
    }
    if (writer_.beginDat() != 0) return failData();
    for (int k = 0; k < fieldCount; ++k) {
        std::string key, descriptor;
        double* values = nullptr;
        grid_.fieldName(k, key, descriptor);
        grid_.fieldValues(k, &values);
        const FieldMapping m = mapField(key, descriptor);
        // A key without a mapping, or a field without values, is skipped with a message and does
        // not end the run.
        if (!m.name || !values) {
            std::printf("Field %s ignored...\n", key.c_str());
            continue;
        }
        std::printf("Adding datafield %s\n", m.name);
        // Only a failed write stops the loop; after any other status the next field is tried.
        if (writer_.addDataField(m.name, m.wall, values) == FLUENTWriter::kStatusWriteFailed)
            return failData();
    }
    // Ending the file can fail as well, so success is reported only after this check.
    if (writer_.endDat() != 0) return failData();
    std::printf("== Wrote DAT file: %s\n", writer_.dataPath().c_str());
    return 0;
}

int Conversion::convert() {
    // Checked before anything is handed over, so a template without cell zones leads to no output
    // file.
    if (s_.readTemplate && tmpl_.cellZoneIds().empty()) {
        std::printf("ERROR: the template %s.cas holds no cell zone\n", s_.templateBase.c_str());
        return 1;
    }
    const int gridStatus = handOverGrid();
    if (gridStatus != 0) return gridStatus;

    const std::string cas = casePath();
    std::printf("== Writing CAS file: %s.cas\n", s_.outputBase.c_str());
    if (writer_.writeCase(cas, s_.binaryOutput, s_.mshZones) != 0) return failWrite("CAS", cas, false);

    if (!s_.noSolution) return writeSolution();
    // The writer is ended even when no data file was begun. A failure here counts against the case
    // file, which is then removed.
    if (writer_.endDat() != 0) return failWrite("CAS", cas, false);
    return 0;
}

}  // namespace

// A cell type the writer cannot write gives exit code 2, and the other failures give 1. The
// default branch depends on the writer's error text, so the call must come before the writer is
// used again.
int reportCellHandOver(int status, int badKind, const FLUENTWriter& writer) {
    switch (status) {
        case kCellsDone: return 0;
        case kCellsBadKind: std::printf("UNSUPPORTED ELEMENT TYPE %d\n", badKind); return 1;
        case kCellsBadType: std::printf("%s\n", FLUENTWriter::kUnexpectedCellTypeMessage); return 2;
        default: std::printf("ERROR: %s\n", writer.errorText().c_str()); return 1;
    }
}

int runTalven2Fluent(int argc, char** argv) {
    elemlib_init();
    if (argc < 2) {
        printUsage();
        return 1;
    }
    // A single argument is accepted only as -vv, which prints the build line and returns 0; a grid
    // path alone gets the usage text and 1.
    if (argc == 2) {
        if (std::strcmp(argv[1], "-vv") == 0) {
            std::printf("= talven2fluent %s (Build %s) =\n\n", kVersion, __DATE__);
            return 0;
        }
        printUsage();
        return 1;
    }
    std::printf("= talven2fluent %s =\n\n", kVersion);
    TALVENReader grid;
    RunSettings settings;
    if (!scanOptions(argc, argv, settings, grid)) return 1;

    std::printf("==Reading TALVEN grid\n");
    if (grid.readGridFile(settings.gridPath.c_str(), 1) != 0) {
        std::printf("Error loading talven grid %s\n", settings.gridPath.c_str());
        return 1;
    }
    if (grid.nodeCount() <= 0 || grid.cellCount() <= 0) {
        std::printf("ERROR: the grid %s holds no nodes or no cells\n", settings.gridPath.c_str());
        return 1;
    }
    // This check must stay ahead of the hand-over: buildNodeClasses and the zone steps index
    // arrays by these ids without testing them.
    const std::string problem = checkGridIndices(grid);
    if (!problem.empty()) {
        std::printf("ERROR: bad grid %s: %s\n", settings.gridPath.c_str(), problem.c_str());
        return 1;
    }

    FLUENTReader tmpl;
    // If both template options are given, -modifyNodes wins: it selects the lighter read below and
    // the node rewrite further down.
    const bool useTemplate = settings.readTemplate || settings.modifyNodes;
    if (useTemplate) {
        const std::string cas = settings.templateBase + ".cas";
        // Going on with a half-read template would write a case without its zones.
        const int status =
            settings.modifyNodes ? tmpl.readNodeLayout(cas.c_str()) : tmpl.read(cas.c_str(), kTemplateReadMode);
        if (status != 0) {
            // A mesh error is reported as the reader words it, with its exit code.
            if (status == FLUENTReader::kStatusFatal) std::printf("%s", tmpl.fatalText().c_str());
            std::printf("ERROR: reading %s\n", cas.c_str());
            return status == FLUENTReader::kStatusFatal ? FLUENTReader::fatalExitCode() : 1;
        }
    }
    int status;
    {
        // The writer holds a pointer to the template, so the inner block ends both writer and
        // Conversion before releaseCaseData runs on it.
        FLUENTWriter writer(useTemplate ? &tmpl : nullptr);
        Conversion run(settings, grid, tmpl, writer);
        status = settings.modifyNodes ? run.modifyNodes() : run.convert();
    }
    tmpl.releaseCaseData(true);
    std::fflush(stdout);
    return status;
}

#include "ConversionRun.h"

#include <cgnslib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "BoundaryGrouping.h"
#include "BulkAllocator.h"
#include "CGNSReader.h"
#include "CGNSWriter.h"
#include "FieldNaming.h"
#include "TALVENReader.h"

namespace {

// The writer keeps references to all of these until write returns: the grid
// reader's own arrays, and the copies that the extruded 2D grid needs.
struct GridArrays {
    BulkVector<double> doubledCoordinates;          // two-dimensional mode only
    std::vector<BulkVector<double>> doubledFields;  // two-dimensional mode only
    TALVENReader solutionReader;                     // owns the field values
};

// The second copy of the nodes is the far side of the extruded 2D grid.
void doubleCoordinates(TALVENReader& reader, BulkVector<double>& out) {
    const std::size_t n = static_cast<std::size_t>(reader.nodeCount());
    const double* xyz = reader.coordinates();
    out.clear();
    if (!xyz) return;
    out.reserve(6 * n);
    out.assign(xyz, xyz + 3 * n);
    out.insert(out.end(), xyz, xyz + 3 * n);
}

int buildBoundaryConditions(const RunSettings& settings, TALVENReader& reader,
                            CGNSReader& templateReader,
                            std::vector<BoundaryConditionRecord>& conditions) {
    if (settings.templateMode) {
        conditions = groupTemplateBoundaries(templateReader.boundaryConditions());
        return 0;
    }
    const std::vector<int> ids = reader.boundaryIds();
    std::vector<std::string> names;
    names.reserve(ids.size());
    for (int id : ids) names.push_back(reader.boundaryName(id));
    return groupTalvenBoundaries(ids, names, conditions);
}

std::string fieldNameFor(const RunSettings& settings, TALVENReader& reader,
                         CGNSReader& templateReader, int index) {
    if (settings.templateMode) {
        int location = 0;
        char name[33] = {};
        if (templateReader.nodalFieldName(index, &location, name) == 0) return name;
    }
    std::string key, descriptor;
    reader.fieldName(index, key, descriptor);
    const std::string own = talvenFieldName(key, descriptor, settings.standardFieldNames);
    // No nodal template field at this position: the field keeps its usual name.
    if (settings.templateMode && own != "VOID")
        std::printf("WARNING: Template has no nodal field %d, field %s keeps its name\n", index + 1,
                    own.c_str());
    return own;
}

// The solution gets a reader of its own: the grid reader's arrays are the writer's input.
int addFields(const RunSettings& settings, int nodeCount, CGNSReader& templateReader,
              CGNSWriter& writer, GridArrays& arrays) {
    std::printf("...Reading talven solution...\n");
    TALVENReader& reader = arrays.solutionReader;
    if (reader.openSolution(settings.solutionPath.c_str()) != 0) {
        std::printf("ERROR: Could not open solution %s\n", settings.solutionPath.c_str());
        return 1;
    }
    if (reader.nodeCount() != nodeCount) {
        std::printf("ERROR: Solution %s holds %d nodes, the grid %d\n", settings.solutionPath.c_str(),
                    reader.nodeCount(), nodeCount);
        std::printf("ERROR: Could not open solution %s\n", settings.solutionPath.c_str());
        return 1;
    }
    std::printf("...Adding fields...\n");
    const std::size_t n = static_cast<std::size_t>(nodeCount);
    const int count = reader.fieldCount();
    arrays.doubledFields.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        double* values = nullptr;
        if (reader.fieldValues(i, &values) != 0 || values == nullptr) {
            std::printf("ERROR: Could not open solution %s\n", settings.solutionPath.c_str());
            return 1;
        }
        const std::string name = fieldNameFor(settings, reader, templateReader, i);
        if (name == "VOID") continue;
        const double* used = values;
        if (settings.twoDimensional) {
            BulkVector<double> doubled(values, values + n);
            doubled.insert(doubled.end(), values, values + n);
            arrays.doubledFields.push_back(std::move(doubled));
            used = arrays.doubledFields.back().data();
        }
        writer.addField(name.c_str(), used);
        std::printf("   Field %s added.\n", name.c_str());
    }
    return 0;
}

// True when writing the output would replace the template it is read from.
bool outputIsTemplate(const RunSettings& settings) {
    namespace fs = std::filesystem;
    const fs::path output = settings.outputBase + ".cgns";
    const fs::path input = settings.templatePath;
    std::error_code error;
    if (fs::exists(output, error) && fs::exists(input, error))
        return fs::equivalent(output, input, error);
    return fs::weakly_canonical(output, error) == fs::weakly_canonical(input, error);
}

// Opens the template and lists its fields; 0, or the exit code after the messages.
int openTemplate(const RunSettings& settings, CGNSReader& templateReader) {
    if (templateReader.readFile(settings.templatePath, false) == 0) {
        templateReader.fieldCount();
        // The writer takes names, conditions and base data from the template, never
        // its grid: the template's arrays and file go before the output is built.
        templateReader.close();
        return 0;
    }
    // A template that cannot be read would silently drop its conditions and names.
    templateReader.close();
    if (templateReader.fatalExitCode() != 0) {
        std::printf("%s\n", templateReader.fatalMessage().c_str());
        return templateReader.fatalExitCode();
    }
    std::printf("ERROR: Could not read template %s\n", settings.templatePath.c_str());
    const std::string reasons = templateReader.errorText();
    if (!reasons.empty()) std::printf("%s\n", reasons.c_str());
    return 1;
}

}  // namespace

int runConversion(const RunSettings& settings, TALVENReader& reader,
                  const ReferenceState& referenceState) {
    if (settings.templateMode && outputIsTemplate(settings)) {
        std::printf("ERROR: Output file %s.cgns is the template %s\n", settings.outputBase.c_str(),
                    settings.templatePath.c_str());
        return 1;
    }
    if (reader.readGridFile(settings.gridPath.c_str(), 1) != 0) {
        std::printf("Error loading talven grid %s\n", settings.gridPath.c_str());
        return 1;
    }

    CGNSWriter writer;
    CGNSReader templateReader;
    writer.setType(settings.outputType);
    writer.setReferenceValues(referenceState);

    if (settings.templateMode) {
        if (const int code = openTemplate(settings, templateReader)) return code;
        writer.setSourceReader(&templateReader);
    } else {
        cg_set_file_type(CG_FILE_ADF);
    }
    if (settings.storage == "ADF") cg_set_file_type(CG_FILE_ADF);
    if (settings.storage == "HDF") cg_set_file_type(CG_FILE_HDF5);

    writer.setCoordinateSystem(reader.coordinateSystem());

    GridArrays arrays;
    std::printf("...Setting nodes...\n");
    const int n = reader.nodeCount();
    if (settings.twoDimensional) {
        doubleCoordinates(reader, arrays.doubledCoordinates);
        writer.setNodes(2 * n, arrays.doubledCoordinates.data(), arrays.doubledCoordinates.size());
    } else {
        writer.setNodes(n, reader.coordinates(), 3 * static_cast<std::size_t>(n));
    }
    writer.setDescription("Written by QVR talven2cgns");

    std::printf("...Setting periodic nodes...\n");
    writer.setPeriodicNodes(reader.periodicNodes(0), reader.periodicNodes(1));

    std::vector<BoundaryConditionRecord> conditions;
    int status = buildBoundaryConditions(settings, reader, templateReader, conditions);
    if (status == 0) {
        writer.setBoundaryConditions(std::move(conditions));
        std::printf("...Setting cells and boundary faces...\n");
        // The writer reads the reader's faces and cells where they are: the reader
        // stays open until the file is written.
        writer.setTalvenElements(reader.boundaryFaces(), static_cast<std::size_t>(reader.boundaryFaceCount()),
                                 reader.cells(), static_cast<std::size_t>(reader.cellCount()),
                                 settings.twoDimensional ? n : 0);
        if (settings.solutionPath.empty() || settings.solutionPath[0] != '-')
            status = addFields(settings, n, templateReader, writer, arrays);
    }
    if (status == 0) {
        std::printf("...Writing %s.cgns...\n", settings.outputBase.c_str());
        if (writer.write(settings.outputBase) != 0) {
            for (const std::string& text : writer.errors().entries())
                std::printf("%s\n", text.c_str());
            status = 1;
        }
    }
    reader.close();
    templateReader.close();
    return status;
}

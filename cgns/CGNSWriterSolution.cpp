// Nodal flow solution of the CGNS writer.
#include <cgnslib.h>

#include <cstdio>

#include "CGNSNames.h"
#include "CGNSReader.h"
#include "CGNSWriter.h"

// Writes the caller's nodal fields as one vertex-centred solution of a zone just created. With no
// fields it returns 0 and the zone gets no solution node. Each field goes out straight from the
// caller's array or through a buffer that gathers the zone's nodes. Library failures come back as
// their status, unexpected numbering as 2 and a node count mismatch as 1.
int CGNSWriter::writeSolution(int base, int zone) {
    if (nodalFieldNames_.empty()) return 0;
    int solution = 0;
    int status = cg_sol_write(fileIndex_, base, zone, storedName(solutionName()).c_str(),
                              CGNS_ENUMV(Vertex), &solution);
    if (status == 0)
        status = cg_goto(fileIndex_, base, "Zone_t", zone, "FlowSolution_t", solution, "end");
    if (status == 0) status = cg_gridlocation_write(CGNS_ENUMV(Vertex));
    if (status == 0) status = cg_descriptor_write("TurbulentScalars_1", "Null");
    if (status == 0) status = cg_descriptor_write("TurbulentScalars_2", "Null");
    if (status != 0) return status;
    if (solution != 1) {
        errorList_.add("CGNSWriter::writeSolution :  Solution ID should be 1!");
        return 2;
    }

    const WriterZoneInfo& info = zoneInfos_[zone - 1];
    // A zone that holds every node takes the caller's arrays as they are.
    const bool wholeGrid = info.nodeTotal == nodeCount_;
    std::vector<double> values;
    // Allocated once and refilled for each field.
    if (!wholeGrid) values.resize(static_cast<std::size_t>(info.nodeTotal));
    for (std::size_t k = 0; k < nodalFieldNames_.size() && status == 0; ++k) {
        const double* source = nodalFieldValues_[k];
        const double* data = source;
        if (!wholeGrid) {
            std::size_t n = 0;
            for (int node = 0; node < nodeCount_; ++node) {
                // nodeZone counts zones from 0, the library from 1. Ascending node order gives the
                // values the same order as the zone's coordinates.
                if (nodeZone(node) != zone - 1) continue;
                // Stops before writing past the buffer when more nodes map to the zone than
                // nodeTotal counted.
                if (n == values.size()) {
                    std::printf("Error: mismatch in nodal section size\n");
                    errorList_.add("Error: mismatch in nodal section size");
                    return 1;
                }
                values[n++] = source[node];
            }
            data = values.data();
        }
        int field = 0;
        status = cg_field_write(fileIndex_, base, zone, solution, CGNS_ENUMV(RealDouble),
                                cgnsFieldNames_[k].c_str(), data, &field);
        // The library numbers fields from 1, so the third field, k = 2, must come back as 3.
        if (status == 0 && field != static_cast<int>(k) + 1) {
            errorList_.add("CGNSWriter::writeSolution :  Solution ID should be i!");
            status = 2;
        }
    }
    return status;
}

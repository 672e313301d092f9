#pragma once
#include <string>
#include <utility>
#include <vector>

#include "TalvenWriter.h"

namespace talven2cgns_test {

// Path of the built program (set by the build).
inline const std::string& programPath() {
    static const std::string path = TALVEN2CGNS_PROGRAM;
    return path;
}

// A box grid with the given six face ids, mixed cells, optionally periodic in z.
talven_test::GridSpec boxGrid(const std::vector<int>& ids, bool mixed, bool periodicZ,
                              int nx = 2, int ny = 2, int nz = 2);

// A single layer of flat hexahedra (upper nodes equal to the lower ones), as the
// two-dimensional grids that -2d extrudes; bottom faces carry id 2.
talven_test::GridSpec flatGrid(int nx, int ny);

// A solution over the grid's nodes with one field per (key, descriptor) pair.
talven_test::SolutionSpec solutionFor(const talven_test::GridSpec& grid,
                                      const std::vector<std::pair<std::string, std::string>>& fields);

// Writes both files or fails the current test.
void writeFiles(const std::string& gridPath, const talven_test::GridSpec& grid,
                const std::string& solutionPath, const talven_test::SolutionSpec& solution,
                talven_test::Encoding encoding);

}  // namespace talven2cgns_test

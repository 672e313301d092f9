/*
 * Builds small grids and solutions in memory and writes them to disk as input for the converter
 * tests. Box grids and solutions adapt the builders of the shared test writer, while the flat grid
 * is filled by hand. A grid has to exist before its solution, because the fields are laid over its
 * nodes.
 */
#include "Fixtures.h"

#include <gtest/gtest.h>

namespace talven2cgns_test {

talven_test::GridSpec boxGrid(const std::vector<int>& ids, bool mixed, bool periodicZ, int nx,
                              int ny, int nz) {
    talven_test::BoxOptions options;
    options.nx = nx;
    options.ny = ny;
    options.nz = nz;
    options.mixed = mixed;
    options.periodicZ = periodicZ;
    // The caller must pass at least six ids, as the access is unchecked.
    for (int i = 0; i < 6; ++i) options.ids[i] = ids[static_cast<std::size_t>(i)];
    return talven_test::makeBoxGrid(options);
}

talven_test::SolutionSpec solutionFor(
    const talven_test::GridSpec& grid,
    const std::vector<std::pair<std::string, std::string>>& fields) {
    std::vector<std::string> keys;
    for (const auto& f : fields) keys.push_back(f.first);
    talven_test::SolutionSpec s = talven_test::makeSolution(grid, keys);
    // Replaces the builder's own records with the given descriptors, in key order, so record k
    // still describes field k.
    s.fieldRecords.clear();
    for (const auto& f : fields) s.fieldRecords.push_back(talven_test::fieldRecord(f.first, f.second));
    return s;
}

talven_test::GridSpec flatGrid(int nx, int ny) {
    talven_test::GridSpec g;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) g.xyz.insert(g.xyz.end(), {double(i), double(j), 0.0});
    talven_test::CellBlock block;
    block.type = 1;
    int cell = 0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            // Node numbers start at 1 and rows are nx + 1 long: with nx = 3, cell i = 1, j = 1 has
            // corners 6, 7, 11, 10.
            const int a = j * (nx + 1) + i + 1, b = a + 1, c = b + nx + 1, d = a + nx + 1;
            block.nodes.insert(block.nodes.end(), {a, b, c, d, a, b, c, d});
            g.jbound.insert(g.jbound.end(), {2, 1, ++cell});
        }
    g.blocks.push_back(block);
    return g;
}

void writeFiles(const std::string& gridPath, const talven_test::GridSpec& grid,
                const std::string& solutionPath, const talven_test::SolutionSpec& solution,
                talven_test::Encoding encoding) {
    // A failure leaves only this function, so the caller carries on.
    ASSERT_TRUE(talven_test::writeGrid(gridPath, grid, encoding)) << gridPath;
    ASSERT_TRUE(talven_test::writeSolution(solutionPath, solution, encoding)) << solutionPath;
}

}  // namespace talven2cgns_test

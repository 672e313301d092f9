#pragma once
// What VTK's Fluent reader sees in a case file (and the data file beside it),
// dumped by check_vtk.py in a bounded child process.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ProcessRunner.h"

struct VtkCell {
    int block = 0;
    int type = 0;
    double volume = 0.0;
    std::vector<int> ids;
};

struct VtkDump {
    int blocks = 0;
    std::vector<int> blockPoints, blockCells;
    std::vector<double> points;  // block 0
    std::vector<VtkCell> cells;
    // (block, name) -> values
    std::map<std::pair<int, std::string>, std::vector<double>> arrays;
};

bool parseDump(const std::string& path, VtkDump& d);

// Reads dir/caseName with VTK; false with the reason in problem.
bool readWithVtk(const talven_test::TempDir& dir, const std::string& caseName, VtkDump& d, std::string& problem);

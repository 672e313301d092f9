#pragma once
// What VTK's Fluent reader sees in a case file (and the data file beside it),
// read by vtk_read.py in a child process bounded in time and memory. Shared by
// the Fluent reader, writer and program tests.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct VtkCell {
    int block = 0;
    int type = 0;
    double volume = 0.0;
    std::vector<int> ids;
};

struct VtkDump {
    int blocks = 0;  // one per cell zone
    std::vector<int> blockPoints, blockCells;
    std::vector<double> points;  // x y z of block 0
    std::vector<VtkCell> cells;  // block after block
    // (block, name) -> values, components of a value together
    std::map<std::pair<int, std::string>, std::vector<double>> arrays;
};

// Whether Debian's Python has VTK (asked once per process).
bool vtkAvailable();

// Reads the case with VTK; false with the reason in problem.
bool readWithVtk(const std::string& casePath, VtkDump& d, std::string& problem);

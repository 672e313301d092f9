/*
 * Supplies default answers for readers that do not override them: zeros, an empty format, status 1
 * with a printed line from both solution openers, and a pointer to the reader's own globals_.
 */
#include "AbstractReader.h"

#include <cstdio>

int AbstractReader::materialIndex(int) { return 0; }

int AbstractReader::openSolution(const char*) {
    std::puts("Dummy1");
    return 1;
}

int AbstractReader::openCellSolution(const char*, bool) {
    std::puts("Dummy2");
    return 1;
}

int AbstractReader::fieldCount() { return 0; }

int AbstractReader::fieldName(int, std::string&, std::string&) { return 0; }

int AbstractReader::fieldValues(int, double**) { return 0; }

std::string AbstractReader::solutionFormat() { return std::string(); }

GlobalValues* AbstractReader::globalValues() { return &globals_; }

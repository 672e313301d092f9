#pragma once
#include <string>
#include <utility>
#include <vector>

#include "ProcessRunner.h"

namespace talven2cgns_test {

struct ProgramResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string output;  // standard output
};

// Runs the program with the arguments in the directory, standard output captured;
// a run still going after 60 seconds is killed (exit code -1).
// Each pair of env sets a variable ("" as value sets it empty); unset removes one.
ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::vector<std::string>& unset = {});

using talven_test::cgnscheckErrors;
using talven_test::commandOutput;
using talven_test::splitLines;

// A fresh empty directory under the test temporary directory.
std::string freshDirectory(const std::string& name);

}  // namespace talven2cgns_test

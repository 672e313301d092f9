#pragma once
#include <string>
#include <vector>

#include "CGNSRecords.h"

class TALVENReader;

// Everything the command line decides for one run.
struct RunSettings {
    std::string templatePath;
    bool templateMode = false;
    std::string outputBase;
    std::string modifyTarget;
    bool modifyMode = false;
    std::string outputType = "tremald";
    std::string storage;  // "", "ADF" or "HDF"
    bool twoDimensional = false;
    bool standardFieldNames = false;
    std::vector<std::string> positional;
    std::vector<std::string> referenceKeys;  // keys of the KEY=VALUE arguments, in order
    std::string gridPath;      // always the first argument
    std::string solutionPath;  // always the second argument
};

extern const char* const kProgramVersion;

void printUsage();
// "= talven2cgns v2015b01 (build: Mmm dd yyyy) =" and an empty line.
void printBuildBanner();
void printBanner();
// The build date in the form "Oct  7 2016".
const char* buildDate();

// Reads every argument from argv[1] on (argc >= 3), prints the line of each
// flag and option, switches the reader to solid grids for "-solid" and adds
// KEY=VALUE overrides to the reference values.
RunSettings scanArguments(int argc, const char* const* argv, TALVENReader& reader,
                          ReferenceState& referenceValues);

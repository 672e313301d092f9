#pragma once
#include <string>

class TALVENReader;

// Settings of one run, filled by the command-line scan.
struct RunSettings {
    std::string gridPath;
    std::string solutionPath;
    std::string outputBase;
    std::string templateBase;
    bool binaryOutput = true;
    bool faceWarning = true;
    bool clipSixFields = false;
    bool noPeriod = false;
    bool mshZones = false;
    bool readTemplate = false;
    bool modifyNodes = false;
    bool outputGiven = false;
    bool noSolution = false;
};

extern const char* const kVersion;

void printUsage();

// The value without a trailing ".cas"; a value whose first ".cas" is not its end is kept whole.
std::string stripCasSuffix(const std::string& value);

// Scans argv[2..argc-1] (argc >= 3). "-solid" reaches the reader at once.
// Returns false when the usage text must end the run.
bool scanOptions(int argc, char** argv, RunSettings& settings, TALVENReader& reader);

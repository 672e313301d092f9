#pragma once
#include <string>
#include <vector>

#include "CGNSRecords.h"

// Modify mode ("-m"): injects the flow and droplet solutions of the TALVEN files
// into the CGNS target in place, replacing the target's solutions of those kinds.
// Every solution file is read and checked before the target changes. keysGiven
// are the reference keys named on the command line: only they, and keys the
// target lacks, are written into its reference state. Returns the exit code.
int runModifyMode(const std::string& target, const std::vector<std::string>& solutionPaths,
                  const ReferenceState& referenceState, const std::vector<std::string>& keysGiven);

#pragma once
#include "CGNSRecords.h"
#include "CommandLine.h"

class TALVENReader;

// Converts the grid and solution of the settings into one CGNS file. Returns the
// process exit code: 0 when the file was written, 1 otherwise.
int runConversion(const RunSettings& settings, TALVENReader& reader,
                  const ReferenceState& referenceState);

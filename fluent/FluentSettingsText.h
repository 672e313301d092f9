#pragma once
#include <string>
#include <vector>

#include "FluentRecords.h"

// Scanners of the parenthesised settings text of case files: the solver
// settings of section 37 and the zone properties of sections 39. Each call
// reads one entry from the cursor (bounded by end) and advances the cursor.

// Pieces between separators; empty pieces kept, except between blanks.
std::vector<std::string> splitString(const std::string& text, char separator);

// One section-37 entry; true with a name and value. A "case-config" list also
// stores its boolean items as "case-config:" + name directly in config.
bool parseCaseConfigEntry(const char*& cursor, const char* end, std::string& name,
                          double& value, FluentCaseConfig& config);

// One section-39 body property; true with a name and value.
bool parseZoneProperty(const char*& cursor, const char* end, std::string& name, double& value);

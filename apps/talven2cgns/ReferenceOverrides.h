#pragma once
#include <string>

#include "CGNSRecords.h"

// Adds or replaces one reference value from a KEY=VALUE argument and says so.
void overrideReferenceValue(ReferenceState& state, const std::string& key,
                            const std::string& value);

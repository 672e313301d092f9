/*
 * Stores one reference value, replacing any earlier one for that key, and reports it.
 */
#include "ReferenceOverrides.h"

#include <cstdio>

void overrideReferenceValue(ReferenceState& state, const std::string& key,
                            const std::string& value) {
    state[key] = value;
    std::printf("Reference state %s will be set to %s\n", key.c_str(), value.c_str());
}

/*
 * Chooses the name under which a field is written, or "VOID" to have the caller skip it. Keys are
 * compared whole and case-sensitively.
 */
#include "FieldNaming.h"

namespace {

struct StandardName {
    const char* key;
    const char* name;
};

const StandardName kStandardNames[] = {
    {"DENS", "Density"},
    {"PRES", "Pressure"},
    {"XVEL", "VelocityX"},
    {"YVEL", "VelocityY"},
    {"ZVEL", "VelocityZ"},
    {"TEMP", "Temperature"},
    {"KAY", "TurbulentSANuTilde"},
    {"WLDS", "TurbulentDistance"},
    {"VISL", "ViscosityEddy"},
    {"VIST", "TurbulentEnergyKinetic"},
    {"YPLS", "TurbulentYPlus"},
    {"UPLS", "TurbulentUPlus"},
    {"XSFO", "SkinFrictionX"},
    {"YSFO", "SkinFrictionY"},
    {"ZSFO", "SkinFrictionZ"},
    {"CLAS", "HeatFlux"},
    {"GRES", "HeatFluxGresho"},
};

// Keys of bookkeeping fields that never go to the file.
const char* const kVoidKeys[] = {"VOID", "NCND", "NCCF"};

}  // namespace

// An unlisted key comes back unchanged, so the result is empty only for an empty key.
std::string standardFieldName(const std::string& key) {
    for (const StandardName& s : kStandardNames)
        if (key == s.key) return s.name;
    return key;
}

std::string talvenFieldName(const std::string& key, const std::string& descriptor,
                            bool standardNames) {
    // This test must come first: standardFieldName would return "NCND" unchanged, and the field
    // would be written.
    for (const char* v : kVoidKeys)
        if (key == v) return "VOID";
    // Standard names ignore the descriptor, even for a key without a table entry.
    if (standardNames) return standardFieldName(key);
    return descriptor.empty() ? key : descriptor;
}

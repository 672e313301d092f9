/*
 * Builds boundary condition records from their basic fields and enters a fixed table of reference
 * values, kept as text, into a map.
 */
#include "CGNSRecords.h"

#include <utility>

// The flags are taken by value and moved in; dataSets and empty keep their defaults.
BoundaryConditionRecord::BoundaryConditionRecord(const std::string& name_, int bcType_,
                                                 int gridLocation_, int pointSetType_,
                                                 std::vector<std::int32_t> patchFlags_)
    : name(name_),
      bcType(bcType_),
      gridLocation(gridLocation_),
      pointSetType(pointSetType_),
      patchFlags(std::move(patchFlags_)) {}

void setReferenceStateDefaults(ReferenceState& state) {
    static const char* const defaults[][2] = {
        {"VelocityMagnitudeReference", "85"},
        {"AngleOfAttackReference", "0"},
        {"AngleOfSlipReference", "0"},
        {"TemperatureReference", "250"},
        {"PressureReference", "101300"},
        {"LengthReference", "1"},
        {"DurationAccretion", "1200"},
        {"WaterDensityReference", "1000"},
        {"LiquidWaterContentGlobal", "0.0025"},
        {"MedianVolumicDiamterGlobal", "32"},  // spelled so in the files
        {"NumberDropletClass", "0"},
    };
    // Assignment through the key overwrites a value already set, while keys outside the table stay
    // untouched.
    for (const auto& entry : defaults) state[entry[0]] = entry[1];
}

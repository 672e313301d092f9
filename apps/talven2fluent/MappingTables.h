#pragma once
#include <string>

// Format tables of the TALVEN -> Fluent translation, kept as data in one place.

// Fluent cell type of a TALVEN element kind; 0 when the kind has none.
int fluentCellType(int elementKind);

// Boundary id scaled to its code: ids below 10 times 1000, below 100 times 100.
int boundaryCode(int boundaryId);

// Every code a 16-bit boundary id can scale to has a slot below this.
constexpr int kBoundaryCodeCount = 65536;

// Zone type rule of a boundary-code series.
enum class ZoneRule {
    Fixed,        // the row's type
    PeriodicOrSymmetry,  // 12 when the code is periodic and "-noperiod" is off, else 7
    Unsupported,  // 2 after a message
};

struct ZoneTypeRow {
    int first;  // inclusive
    int last;   // exclusive
    ZoneRule rule;
    int type;
};

// The row of a boundary code (the "any other" row for codes outside every series).
const ZoneTypeRow& zoneTypeRow(int code);

bool isPorousJumpCode(int code);
bool isPeriodic4000Code(int code);

constexpr int kZoneInterior = 2;
constexpr int kZoneWall = 3;
constexpr int kZoneSymmetry = 7;
constexpr int kZoneShadow = 8;
constexpr int kZonePeriodic = 12;

// A solution field's Fluent variable; null name when the key is not converted.
struct FieldMapping {
    const char* name = nullptr;
    bool wall = false;
};
FieldMapping mapField(const std::string& key, const std::string& descriptor);

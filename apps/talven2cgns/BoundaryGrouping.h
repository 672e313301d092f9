#pragma once
#include <string>
#include <vector>

#include "CGNSRecords.h"

// Every grouping gives its records at least this many patch flags; more when a
// patch id needs them, so that no face id falls outside the flags.
constexpr int kMinimumPatchFlags = 9999;

// Patch id of the faces of a TALVEN boundary id: the 16-bit face tag.
int talvenPatchId(int boundaryId);

// One condition per TALVEN boundary id (ids ascending, names[i] for ids[i]),
// typed by the id's range; prints one line per id. Returns 0, or 1 after an
// error line when two ids fall on the same 16-bit face tag.
int groupTalvenBoundaries(const std::vector<int>& ids, const std::vector<std::string>& names,
                          std::vector<BoundaryConditionRecord>& conditions);

// The template's conditions in file order, each collecting the TALVEN faces of
// the id its kind and rank give (n-th inlet 1000 + n, n-th wall 2000 + n, ...).
std::vector<BoundaryConditionRecord> groupTemplateBoundaries(
    const std::vector<BoundaryConditionRecord>& templateConditions);

#pragma once

// One talven2fluent run; returns the process exit code.
int runTalven2Fluent(int argc, char** argv);

class FLUENTWriter;

// Prints the message of a failed cell hand-over (handOverCells status) and
// gives the exit code; 0 for success.
int reportCellHandOver(int status, int badKind, const FLUENTWriter& writer);

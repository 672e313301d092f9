#pragma once

// One talven2fluent run; returns the process exit code.
int runTalven2Fluent(int argc, char** argv);

/*
 * Passes the command line unchanged to runTalven2Fluent, whose result ends the process.
 */
#include "Run.h"

int main(int argc, char** argv) { return runTalven2Fluent(argc, argv); }

/*
 * Runs either a grid conversion or a modify-mode run, chosen by the scanned settings, and returns
 * its result as the exit code; the reference-state defaults are set before the argument scan
 * receives that state.
 */
#include <cstdio>
#include <cstring>

#include "CGNSRecords.h"
#include "CGNSWriter.h"
#include "CommandLine.h"
#include "ConversionRun.h"
#include "ModifyMode.h"
#include "TALVENReader.h"

int main(int argc, char** argv) {
    skipHdf5ExitCleanup();
    // A lone -vv adds the build banner, but the usage text and exit code 1 still follow.
    if (argc < 3) {
        if (argc == 2 && std::strcmp(argv[1], "-vv") == 0) printBuildBanner();
        printUsage();
        return 1;
    }
    printBanner();
    ReferenceState referenceState;
    setReferenceStateDefaults(referenceState);
    std::printf("...Reading talven grid...\n");
    TALVENReader reader;
    const RunSettings settings = scanArguments(argc, argv, reader, referenceState);
    const int code = settings.modifyMode
                         ? runModifyMode(settings.modifyTarget, settings.positional, referenceState,
                                         settings.referenceKeys)
                         : runConversion(settings, reader, referenceState);
    std::fflush(stdout);
    return code;
}

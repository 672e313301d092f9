/*
 * Turns the command line into a RunSettings in one left-to-right pass. Each argument is tried as
 * an exact flag first, then as a key=value option, and anything else is refused unless it stands
 * in the solution position. The -solid flag goes straight to the reader, so the scan has to finish
 * before the grid is read.
 */
#include "Options.h"

#include <cstdio>

#include "TALVENReader.h"

const char* const kVersion = "2016b04";

void printUsage() {
    static const char* const lines[] = {
        "USAGE: talven2fluent grid soln [-options] ",
        "  Will read talven grid and solution and write to FLUENT format in out.cas and out.dat",
        "  If -solid is specified, the grid will be read from a solid grid format.",
        "  If -ascii is specified, the grid will be writen in ascii format.",
        "  If -nosoln is specified, only the grid will be written.  The new .cas",
        "    cannot be used by any prior .dat. Use FLUENT-side interpolation for this",
        "    For processing a node-movement-only grid, use the -modifyNodes",
        "  -out=FileName : Outputs a FileName.cas and FileName.dat. ",
        "  -read=file.cas : Specify an input file as a template, copy solver settings.\n",
        "  -modifyNodes=file.cas : Will copy the source .cas fully, susbtituting only the nodes",
        "      This option writes a new grid compatible with the original .dat (if any)",
        "  -noperiod : Disable shadow-face writing",
        "  -msh : Write GAMBIT-style BC definitions (and ascii)",
    };
    for (const char* line : lines) std::printf("%s\n", line);
}

std::string stripCasSuffix(const std::string& value) {
    const std::size_t at = value.find(".cas");
    // The size test comes first, so size minus 4 cannot wrap and a bare .cas stays whole. For
    // a.cas.cas the first match is at 1 and not at 5, so that value is kept too.
    if (value.size() > 4 && at != std::string::npos && at == value.size() - 4)
        return value.substr(0, value.size() - 4);
    return value;
}

namespace {

enum class Flag { NoSoln, Solid, Ascii, NoFaceWarning, Clip6, NoPeriod, Msh };

struct FlagRow {
    const char* argument;
    Flag flag;
    const char* line;  // null: nothing printed
};

// Compared in this order; the first equal row wins.
const FlagRow kFlags[] = {
    {"-nosoln", Flag::NoSoln, "-nosoln mode"},
    {"-solid", Flag::Solid, "-solid mode"},
    {"-ascii", Flag::Ascii, "-ascii mode"},
    {"-noFaceWarning", Flag::NoFaceWarning, nullptr},
    {"-clip6", Flag::Clip6, nullptr},
    {"-noperiod", Flag::NoPeriod, "-noperiod mode - no shadow faces will be written"},
    {"-msh", Flag::Msh, "-write GAMBIT-style mesh bc definition (and ascii)"},
};

void applyFlag(Flag flag, RunSettings& s, TALVENReader& reader) {
    switch (flag) {
        case Flag::NoSoln:
            s.noSolution = true;
            // Without a solution the output is named after the grid. An earlier -out is respected
            // through outputGiven, and a later one simply overwrites the name, so the order of the
            // two options does not matter.
            if (!s.outputGiven) s.outputBase = s.gridPath;
            break;
        case Flag::Solid: reader.setSolid(true); break;
        case Flag::Ascii: s.binaryOutput = false; break;
        case Flag::NoFaceWarning: s.faceWarning = false; break;
        case Flag::Clip6: s.clipSixFields = true; break;
        case Flag::NoPeriod: s.noPeriod = true; break;
        case Flag::Msh:
            s.mshZones = true;
            // Zone definitions in this style imply ascii output, whether or not -ascii is given.
            s.binaryOutput = false;
            break;
    }
}

// Returns false for an unknown key, which makes the scan print the usage text and end the run. If
// -read and -modifyNodes are both given, they share templateBase and the later value stays.
bool applyKeyValue(const std::string& key, const std::string& value, RunSettings& s) {
    if (key == "-read") {
        s.templateBase = stripCasSuffix(value);
        s.readTemplate = true;
        std::printf("-read mode\n");
    } else if (key == "-modifyNodes") {
        s.templateBase = stripCasSuffix(value);
        s.modifyNodes = true;
        std::printf("-modify nodes mode\n");
    } else if (key == "-out") {
        // Named like a template value: "-out=x.cas" writes x.cas and x.dat.
        s.outputBase = stripCasSuffix(value);
        s.outputGiven = true;
        std::printf("Output file name %s specified\n", value.c_str());
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool scanOptions(int argc, char** argv, RunSettings& s, TALVENReader& reader) {
    s.gridPath = argv[1];
    s.solutionPath = argv[2];
    s.outputBase = argv[2];
    // The scan starts at the solution position because an option may stand there. For "grid
    // -nosoln" the solution path and output name first hold "-nosoln"; the flag then renames the
    // output to the grid path, and the solution is not opened.
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const FlagRow* row = nullptr;
        for (const FlagRow& r : kFlags)
            if (arg == r.argument) {
                row = &r;
                break;
            }
        if (row) {
            applyFlag(row->flag, s, reader);
            if (row->line) std::printf("%s\n", row->line);
            continue;
        }
        // The split is at the first equals sign, so -out=a=b yields the value a=b.
        const std::size_t eq = arg.find('=');
        if (eq != std::string::npos) {
            if (!applyKeyValue(arg.substr(0, eq), arg.substr(eq + 1), s)) {
                printUsage();
                return false;
            }
            continue;
        }
        if (i == 2) continue;  // the solution path itself
        printUsage();
        return false;
    }
    return true;
}

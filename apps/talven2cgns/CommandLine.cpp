/*
 * Turns the argument list into RunSettings in one pass from left to right. An argument is tried
 * first as a whole flag, then split at its first equals sign into an option or a reference value,
 * and otherwise kept as positional unless it starts with a dash. Two tables tie the texts to
 * functions that change the settings or the reader, so a later argument wins over an earlier one
 * for the same setting.
 */
#include "CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ReferenceOverrides.h"
#include "TALVENReader.h"

// A const at namespace scope is local to its file by default; the extern declaration in the header
// is what makes this one visible elsewhere.
const char* const kProgramVersion = "v2015b01";

namespace {

const char* const kUsageLines[] = {
    "    USAGE: talven2cgns  [-options]",
    "           talven2cgns 1..n soln m=INOUT",
    "    Will read talven grid and solution and write to CGNS format in soln.cgns",
    "    If -solid is specified, the grid will be read from a solid grid format.",
    "    -out=FileName : Outputs a FileName.cas and FileName.dat.",
    "    -read=FileName : Submit a cgns file to the writer. This will help build more realistic "
    ".cgns file.",
    "    -type=type : Will write CGNS file with different specification. Current types are : cfx.",
    "    -2d : For map.grid/ice.grid special handling. Use for type=cfx for 2d grids\n",
    "    -stdfields: Will output minimal datafield names (with no units)",
    "    To impose new reference state values use :",
    "    REFERENCESTATE=VALUE",
};

// An argument without a value, compared whole. The apply functions are plain pointers, so the
// lambdas can't capture and reach state only through their two parameters.
struct Flag {
    const char* text;
    void (*apply)(RunSettings&, TALVENReader&);
    const char* line;  // null: silent
};

const Flag kFlags[] = {
    {"-solid", [](RunSettings&, TALVENReader& r) { r.setSolid(true); }, "-solid mode"},
    {"-2d", [](RunSettings& s, TALVENReader&) { s.twoDimensional = true; },
     "...2D mode enabled. special mesh generation for map.grid/ice.grid files"},
    {"-stdfields", [](RunSettings& s, TALVENReader&) { s.standardFieldNames = true; }, nullptr},
    {"-adf", [](RunSettings& s, TALVENReader&) { s.storage = "ADF"; }, nullptr},
    {"-hdf", [](RunSettings& s, TALVENReader&) { s.storage = "HDF"; }, nullptr},
};

// The key is the text before the equals sign, dash included; "-out" without one never gets here.
struct Option {
    const char* key;
    void (*apply)(RunSettings&, const std::string& value);
};

void setTemplate(RunSettings& s, const std::string& value) {
    s.templatePath = value;
    s.templateMode = true;
    std::printf("-read mode\n");
}

void setOutput(RunSettings& s, const std::string& value) {
    s.outputBase = value;
    std::printf("Output file name %s specified\n", value.c_str());
}

// Only the exact text "cfx" changes the type. Any other value gives a warning, leaves outputType
// alone and lets the run go on.
void setType(RunSettings& s, const std::string& value) {
    if (value == "cfx") {
        s.outputType = "cfx";
        std::printf("CFX type CGNS enabled. talven2cgns will now write a CGNS file compatible "
                    "with CFX.\n");
    } else {
        std::printf("WARNING: Specified type not supported. Reverting to talven type cgns\n");
    }
}

void setModify(RunSettings& s, const std::string& value) {
    s.modifyTarget = value;
    s.modifyMode = true;
    std::printf("...Modify mode enabled. All solutions will be merged into one cgns file.\n");
}

// Short and long spellings share one function, so "-o=a -out=b" ends with b.
const Option kOptions[] = {
    {"-read", setTemplate}, {"-out", setOutput}, {"-o", setOutput},
    {"-type", setType},     {"-t", setType},     {"-m", setModify},
};

}  // namespace

void printUsage() {
    for (const char* line : kUsageLines) std::printf("%s\n", line);
}

// The compiler fills in the date when it compiles this file, so rebuilding other files alone
// doesn't change it.
const char* buildDate() { return __DATE__; }

void printBuildBanner() {
    std::printf("= talven2cgns %s (build: %s) =\n\n", kProgramVersion, buildDate());
}

void printBanner() { std::printf("= talven2cgns %s =\n\n", kProgramVersion); }

RunSettings scanArguments(int argc, const char* const* argv, TALVENReader& reader,
                          ReferenceState& referenceValues) {
    RunSettings settings;
    // Both paths are read without a look at argc, hence the need for argc >= 3. The output base
    // starts as the solution path and stays so unless an output option replaces it.
    settings.gridPath = argv[1];
    settings.solutionPath = argv[2];
    settings.outputBase = argv[2];
    // Being set is enough, even to an empty value. No argument turns the setting off again.
    settings.standardFieldNames = std::getenv("TALVEN2CGNS_STDFIELDS") != nullptr;

    // Starts at the grid path, so the first two arguments are scanned like the rest and normally
    // become the first two positional entries.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        bool matched = false;
        for (const Flag& flag : kFlags) {
            if (arg == flag.text) {
                flag.apply(settings, reader);
                if (flag.line) std::printf("%s\n", flag.line);
                matched = true;
                break;
            }
        }
        if (matched) continue;

        // Only the first equals sign splits: "-out=a=b" gives the value "a=b", and "KEY=" gives an
        // empty one.
        const std::string::size_type eq = arg.find('=');
        if (eq != std::string::npos) {
            const std::string key = arg.substr(0, eq);
            const std::string value = arg.substr(eq + 1);
            for (const Option& option : kOptions) {
                if (key == option.key) {
                    option.apply(settings, value);
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                // A key given twice keeps its last value in the reference state but appears twice
                // in referenceKeys.
                overrideReferenceValue(referenceValues, key, value);
                settings.referenceKeys.push_back(key);
            }
            continue;
        }
        // Other words with a leading dash are dropped without a message; an empty argument counts
        // as positional.
        if (arg.empty() || arg[0] != '-') settings.positional.push_back(arg);
    }
    return settings;
}

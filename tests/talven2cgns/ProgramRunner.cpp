#include "ProgramRunner.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace talven2cgns_test {

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::vector<std::string>& unset) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    const talven_test::ProcessResult run =
        talven_test::runProcess(argv, directory, 60, env, unset);
    ProgramResult result;
    result.exitCode = run.exitCode;
    result.output = run.out;
    return result;
}

std::string commandOutput(const std::string& command) {
    std::string out;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
}

int cgnscheckErrors(const std::string& file, std::string* report) {
    const std::string out = commandOutput("timeout 60 cgnscheck '" + file + "'");
    if (report) *report = out;
    if (out.find("checking complete") == std::string::npos) return -1;
    int errors = 0;
    int summary = 0;  // the "N errors" line, should fewer lines start with ERROR
    for (const std::string& line : splitLines(out)) {
        if (line.rfind("ERROR", 0) == 0) ++errors;
        int count = 0;
        char word[16] = {0};
        if (std::sscanf(line.c_str(), "%d %15s", &count, word) == 2 &&
            std::strncmp(word, "error", 5) == 0)
            summary = std::max(summary, count);
    }
    return std::max(errors, summary);
}

std::string freshDirectory(const std::string& name) {
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("TMPDIR");
    fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") /
                   ("talven2cgns_tests_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

}  // namespace talven2cgns_test

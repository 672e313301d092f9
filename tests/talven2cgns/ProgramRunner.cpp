/*
 * Runs a program as a child process for the tests, with the program name put ahead of its
 * arguments, and prepares empty scratch directories named after the process id.
 */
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

std::string freshDirectory(const std::string& name) {
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. The process id keeps test processes running at the same
    // time out of each other's files.
    fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") /
                   ("talven2cgns_tests_" + std::to_string(getpid()) + "_" + name);
    // Asking twice for one name in a process empties the directory, dropping the earlier files.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir.string();
}

}  // namespace talven2cgns_test

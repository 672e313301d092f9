#include "ProgramRunner.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace talven2cgns_test {

ProgramResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::vector<std::string>& unset) {
    ProgramResult result;
    const std::string outPath = directory + "/.stdout";
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0) _exit(127);
        const int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0) _exit(127);
        dup2(fd, STDOUT_FILENO);
        close(fd);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        for (const std::string& name : unset) unsetenv(name.c_str());
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        alarm(60);  // survives exec: a hung run ends instead of stalling the suite
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    std::ifstream in(outPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    result.output = text.str();
    std::remove(outPath.c_str());
    return result;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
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

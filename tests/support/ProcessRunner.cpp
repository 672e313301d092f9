/*
 * Starts a child process and gathers both of its output streams until they close or a deadline
 * passes, then reaps it and reports how it ended. Around that sit helpers for scratch directories,
 * whole-file reads and shell commands. cgnscheckErrors builds on the shell helper and the line
 * splitter to turn a checker's printed report into a list of errors.
 */
#include "ProcessRunner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace talven_test {

ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& cwd,
                         int timeoutSeconds,
                         const std::vector<std::pair<std::string, std::string>>& env,
                         const std::vector<std::string>& unset) {
    ProcessResult result;
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0) return result;
    if (pipe(errPipe) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    std::vector<char*> args;
    // These pointers refer to the caller's strings, which outlive the call; execv needs the null
    // entry as the end of the list.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        // The child leaves through _exit so that it doesn't flush stdio buffers or run exit
        // handlers copied from the parent. Code 126 means the directory change failed, 127 that
        // execv did.
        if (chdir(cwd.c_str()) != 0) _exit(126);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        close(outPipe[0]);
        close(errPipe[0]);
        close(outPipe[1]);
        close(errPipe[1]);
        // Variables are set before others are removed, so a name given in both lists ends up
        // unset.
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        for (const std::string& name : unset) unsetenv(name.c_str());
        // execv doesn't search PATH, and a relative argv[0] is resolved after the change to cwd.
        execv(args[0], args.data());
        _exit(127);
    }
    // The parent must drop its write ends, or the reads below would never see end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    // Both pipes are watched together, since a child that filled one while the parent waited on
    // the other would block.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[65536];
    while (open > 0) {
        // The time left is worked out anew on each round, so the limit covers the whole run and
        // not each wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            result.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds, 2, static_cast<int>(left)) < 0) break;
        for (int i = 0; i < 2; ++i) {
            // A hang-up can arrive with data still in the pipe, so reading goes on until read
            // returns 0.
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll ignores negative descriptors, so the finished stream drops out while the
                // other continues.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) close(f.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal or by the timeout keeps the default exit code of -1.
    if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

TempDir::TempDir() {
    char pattern[] = "/tmp/talven-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    path_ = made ? made : "/tmp";
}

TempDir::~TempDir() {
    std::error_code ec;
    // The constructor falls back to /tmp itself when no directory could be made, and that must not
    // be deleted.
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ec);
}

bool fileExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// A file that can't be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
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

std::vector<std::string> cgnscheckErrors(const std::string& path) {
    const std::string output = commandOutput("timeout 60 cgnscheck '" + path + "'");
    std::vector<std::string> errors;
    bool complete = false;
    for (const std::string& line : splitLines(output)) {
        if (line.find("ERROR") != std::string::npos) errors.push_back(line);
        if (line == "checking complete") complete = true;
        int count = 0;
        char word[16] = {0};
        // Catches the summary line: "3 errors" is reported, "0 errors" is not.
        if (std::sscanf(line.c_str(), "%d %15s", &count, word) == 2 &&
            std::strncmp(word, "error", 5) == 0 && count > 0)
            errors.push_back(line);
    }
    // A missing tool or a timeout prints no completion line, and without this entry it would pass
    // for a file without errors.
    if (!complete) errors.push_back("cgnscheck did not complete:\n" + output);
    return errors;
}

}  // namespace talven_test

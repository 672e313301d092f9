#pragma once
// Runs the programs under test as child processes, and the scratch files around them.
#include <string>
#include <utility>
#include <vector>

namespace talven_test {

struct ProcessResult {
    int exitCode = -1;  // -1 when killed or not started
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs argv[0] with the arguments in cwd, capturing both streams; the child is
// killed after timeoutSeconds. Each pair of env sets a variable ("" sets it
// empty); each name in unset removes one.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& cwd,
                         int timeoutSeconds,
                         const std::vector<std::pair<std::string, std::string>>& env = {},
                         const std::vector<std::string>& unset = {});

// A fresh directory under /tmp, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

bool fileExists(const std::string& path);  // links count, dangling or not
std::string readFile(const std::string& path);
// Splits text into lines (the line ends removed).
std::vector<std::string> splitLines(const std::string& text);

// Output of a shell command, standard error included.
std::string commandOutput(const std::string& command);

// cgnscheck's error lines and error summary for the file (its own exit code is 0
// even when it finds errors); empty means clean.
std::vector<std::string> cgnscheckErrors(const std::string& path);

}  // namespace talven_test

#pragma once
#include <string>
#include <vector>

namespace t2f_test {

struct ProcessResult {
    int exitCode = -1;  // -1 when killed or not started
    bool timedOut = false;
    std::string out;
    std::string err;
};

// Runs argv[0] with the arguments in cwd, capturing both streams.
ProcessResult runProcess(const std::vector<std::string>& argv, const std::string& cwd,
                         int timeoutSeconds);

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

bool fileExists(const std::string& path);
std::string readFile(const std::string& path);

}  // namespace t2f_test

/*
 * Turns a short name into a path in the test temp directory without creating anything: the file
 * appears at the first write(), which replaces old content, and read() returns its bytes
 * unchanged.
 */
#pragma once
// Scratch files for the core tests: unique per process, removed on destruction.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace core_test {

inline std::string scratchPath(const std::string& name) {
    static int serial = 0;
    // The pid separates test processes sharing that directory, the serial separates calls within
    // one, so equal names still get different paths.
    return ::testing::TempDir() + "core_" + std::to_string(::getpid()) + "_" + std::to_string(++serial) +
           "_" + name;
}

class ScratchFile {
public:
    explicit ScratchFile(const std::string& name) : path_(scratchPath(name)) {}
    ~ScratchFile() { std::remove(path_.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    const std::string& path() const { return path_; }
    const char* c_str() const { return path_.c_str(); }

    void write(const std::string& bytes) const {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
    }
    std::string read() const {
        std::ifstream in(path_, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string path_;
};

}  // namespace core_test

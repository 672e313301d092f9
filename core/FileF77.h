#pragma once
#include <cstdint>
#include <cstdio>

// Read-only access to Fortran sequential record files (4-byte length markers,
// either byte order) and to their list-directed ASCII twins.
class FileF77 {
public:
    using ProgressCallback = void (*)(std::uint32_t reached, std::uint32_t total);

    explicit FileF77(int mode);
    ~FileF77();
    FileF77(const FileF77&) = delete;
    FileF77& operator=(const FileF77&) = delete;

    int open(const char* path);
    void close();
    bool isBinary() const { return binary_; }
    void detectFormat(int expected);
    int modeCode() const;
    std::int64_t tell();
    int seek(std::int64_t position);
    // Bytes left between the current position and the end of the file (0 when none open).
    std::int64_t remaining();
    void setProgress(ProgressCallback callback, int total);

    int readInts(int* values, int n, bool markers = true);
    int readIntsPerLine(int* values, int n, int perLine);
    int readDoubles(double* values, int n, bool markers = true);
    int readChars(char* buffer, int len, bool markers = true);
    int readPoint(double& x, double& y, double& z, int& id);
    int peekMarker(int& out);
    int skipRecord();
    int skipMarker();

private:
    bool binary_ = false;
    bool swap_ = false;
    std::FILE* file_ = nullptr;
    ProgressCallback callback_ = nullptr;
    int counter_ = 1;
    int total_ = 100;
    int interval_ = 100;
};

#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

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
    // Reads a record of n doubles into values (resized to n). The storage grows
    // only as far as the file backs it, so a corrupt n cannot force a huge allocation.
    // Elements the record does not fill are left as the vector's allocator makes them.
    template <class Alloc>
    int readDoubles(std::vector<double, Alloc>& values, int n);
    // Reads a record of n doubles, keeping the first `keep` of them in values
    // and discarding the rest.
    int readDoublesPrefix(double* values, int keep, int n);
    int readChars(char* buffer, int len, bool markers = true);
    // ASCII: whether the last readChars reached the end of its line.
    bool lastLineComplete() const { return lineComplete_; }
    // ASCII: discards the rest of the current line, line end included.
    void skipLine();
    int readPoint(double& x, double& y, double& z, int& id);
    int peekMarker(int& out);
    int skipRecord();
    int skipMarker();

private:
    template <class T, class Store>
    int readList(int n, bool progress, Store store);
    int readRaw(void* dst, std::size_t n);
    int readMarker(int& marker);
    int readTrail(int lead);
    // Leading marker of a record of n doubles; a wrong length is reported.
    int readDoubleLead(int& lead, int n);
    int readPayload(void* dst, int n, int size);
    bool ensure(std::size_t want) { return end_ - pos_ >= want || refill(want); }
    bool refill(std::size_t want);
    bool skipSpace();
    template <class T>
    bool parseNumber(T& value);
    void dropBuffer();

    bool binary_ = false;
    bool swap_ = false;
    std::FILE* file_ = nullptr;
    ProgressCallback callback_ = nullptr;
    int counter_ = 1;
    int total_ = 100;
    int interval_ = 100;

    // Own read buffer over an unbuffered stream: text is parsed in place with
    // end-pointer routines, large binary payloads bypass it.
    std::unique_ptr<char[]> buf_;
    std::size_t cap_ = 0;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::int64_t bufStart_ = 0;  // file offset of buf_[0]
    std::int64_t size_ = 0;      // file size at open
    bool eof_ = false;           // the stream has no more bytes after end_
    bool lineComplete_ = true;
};

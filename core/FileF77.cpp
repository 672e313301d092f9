/*
 * Reads numbers, text and whole records from a file that is either plain text or binary, where a
 * 4-byte length stands before and after each payload. The constructor's mode or detectFormat sets
 * binary_ and swap_, and the readers branch on them. Data passes through one buffer: pos_ to end_
 * is unread, and bufStart_ is the file offset of its first byte, so the stream itself stands at
 * bufStart_ + end_. Large payloads drain the buffer and then go straight to the caller's array.
 * Status results are 0 for success and nonzero for failure.
 */
#include "FileF77.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

#include "BulkAllocator.h"

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
// Payload parts at least this large are read straight into the caller's array.
constexpr std::size_t kDirectRead = 1 << 16;
// Large reads and byte swaps are shared among the threads in pieces of this size.
constexpr std::size_t kReadStretch = std::size_t(1) << 20;
constexpr std::ptrdiff_t kParallelValues = std::ptrdiff_t(1) << 18;
// Numbers are parsed in place; this much look-ahead keeps a token in one piece.
constexpr std::size_t kTokenWindow = 128;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Reverses the bytes of each value; a size other than 4 is handled as 8.
void swapInPlace(void* data, std::size_t count, int size) {
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(count);
    if (size == 4) {
        auto* p = static_cast<std::uint32_t*>(data);
#pragma omp parallel for schedule(static) if (n >= kParallelValues)
        for (std::ptrdiff_t i = 0; i < n; ++i) p[i] = __builtin_bswap32(p[i]);
    } else {
        auto* p = static_cast<std::uint64_t*>(data);
#pragma omp parallel for schedule(static) if (n >= kParallelValues)
        for (std::ptrdiff_t i = 0; i < n; ++i) p[i] = __builtin_bswap64(p[i]);
    }
}

// Reads n bytes at offset `at` of fd, a large read in stretches on all threads
// (copying out of the page cache is what a large read costs); the bytes read
// before the first stretch that came up short.
std::size_t readAt(int fd, char* out, std::size_t n, std::int64_t at) {
    const std::size_t stretches = (n + kReadStretch - 1) / kReadStretch;
    // One slot per stretch, written only by the thread that reads it, so the loop needs no lock.
    std::vector<std::size_t> got(stretches, 0);
#pragma omp parallel for schedule(dynamic, 1) if (stretches > 1)
    for (std::ptrdiff_t s = 0; s < static_cast<std::ptrdiff_t>(stretches); ++s) {
        const std::size_t first = static_cast<std::size_t>(s) * kReadStretch;
        const std::size_t length = std::min(kReadStretch, n - first);
        std::size_t done = 0;
        while (done < length) {
            // pread takes its own offset and leaves the descriptor's position alone, which lets
            // the threads share fd. It may return less than asked, hence the loop around it.
            const ssize_t r = ::pread(fd, out + first + done, length - done,
                                      static_cast<off_t>(at + std::int64_t(first + done)));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) break;
            done += std::size_t(r);
        }
        got[static_cast<std::size_t>(s)] = done;
    }
    std::size_t total = 0;
    // Bytes after a gap do not count. If three 1 MiB stretches yield 1, 0.5 and 1 MiB, the total
    // is 1.5 MiB, the part that is contiguous from the start.
    for (std::size_t s = 0; s < stretches; ++s) {
        total += got[s];
        if (got[s] != std::min(kReadStretch, n - s * kReadStretch)) break;
    }
    return total;
}

// Base-10 integer with optional sign, as "%d" takes it (blanks already skipped).
// Values outside the int range are refused rather than wrapped.
bool parseAt(const char*& p, const char* end, int& value) {
    const char* q = p;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    if (q >= end || *q < '0' || *q > '9') return false;
    std::int64_t v = 0;
    while (q < end && *q >= '0' && *q <= '9') {
        v = v * 10 + (*q - '0');
        // Lets 2147483648 pass for now, as it is valid behind a minus sign; the check after the
        // sign is applied refuses it as a positive number. Stopping here also keeps v far from
        // overflowing 64 bits.
        if (v > std::int64_t(std::numeric_limits<int>::max()) + 1) return false;
        ++q;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) return false;
    value = static_cast<int>(v);
    p = q;
    return true;
}

// Real number as "%lf" takes it; end must point at a zero byte for the fallback.
bool parseAt(const char*& p, const char* end, double& value) {
    const char* q = p;
    // from_chars takes no leading plus, so it is stepped over here; a second sign, as in "+-1",
    // must then be refused by hand.
    if (q < end && *q == '+') {
        ++q;
        if (q < end && (*q == '-' || *q == '+')) return false;
    }
    auto result = std::from_chars(q, end, value, std::chars_format::general);
    if (result.ec == std::errc()) {
        p = result.ptr;
        return true;
    }
    // from_chars leaves value unset when out of range, so strtod supplies the limit: "1e400"
    // becomes infinity and "1e-400" becomes 0.
    if (result.ec == std::errc::result_out_of_range) {
        char* stop = nullptr;
        value = std::strtod(q, &stop);
        if (stop != q) {
            p = stop;
            return true;
        }
    }
    return false;
}

}  // namespace

// Mode -2 is text, -1 and even modes are binary in native byte order, and other odd modes are
// binary with swapped bytes.
FileF77::FileF77(int mode) {
    binary_ = mode != -2;
    swap_ = binary_ && mode % 2 != 0 && mode != -1;
}

FileF77::~FileF77() { close(); }

int FileF77::open(const char* path) {
    close();
    file_ = std::fopen(path, "rb");
    if (!file_) return 1;
    // Our own buffer does the buffering; the stream's would only add a copy.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    size_ = 0;
    // A stream that cannot seek keeps size 0, and remaining() then reports nothing left.
    if (fseeko(file_, 0, SEEK_END) == 0) size_ = ftello(file_);
    if (size_ < 0) size_ = 0;
    fseeko(file_, 0, SEEK_SET);
    if (!buf_) {
        cap_ = kBufferSize;
        // The extra byte holds the zero that refill writes at end_, even when the buffer is full.
        buf_.reset(new char[cap_ + 1]);
    }
    dropBuffer();
    bufStart_ = 0;
    return 0;
}

void FileF77::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
    dropBuffer();
    bufStart_ = 0;
    size_ = 0;
}

// Forgets the buffered bytes but leaves bufStart_ alone: the caller has to set it to the stream's
// offset, or tell() would be wrong.
void FileF77::dropBuffer() {
    pos_ = end_ = 0;
    eof_ = false;
    if (buf_) buf_[0] = 0;
}

// Compares the first four bytes, as a leading marker, with the expected record length in both byte
// orders. For 28 stored high byte first, a little-endian machine reads 469762048, which reverses
// to 28, so swap_ is set. No match, or a file under four bytes, means text.
void FileF77::detectFormat(int expected) {
    binary_ = false;
    swap_ = false;
    if (!file_) return;
    seek(0);
    std::uint32_t raw = 0;
    if (readRaw(&raw, 4) == 0) {
        int native;
        std::memcpy(&native, &raw, 4);
        std::uint32_t reversed = __builtin_bswap32(raw);
        int swapped;
        std::memcpy(&swapped, &reversed, 4);
        if (native == expected) {
            binary_ = true;
        } else if (swapped == expected) {
            binary_ = true;
            swap_ = true;
        }
    }
    // Back to the start, so that the marker just examined is read again as part of its record.
    seek(0);
}

// Passing the result to the constructor restores the same two flags.
int FileF77::modeCode() const {
    if (!binary_) return -2;
    return swap_ ? 1 : -1;
}

std::int64_t FileF77::tell() { return file_ ? bufStart_ + std::int64_t(pos_) : 0; }

int FileF77::seek(std::int64_t position) {
    if (!file_ || position < 0) return 1;
    // A target inside the buffer, its end included, only moves pos_: with bufStart_ 1000 and end_
    // 500, position 1200 gives pos_ 200 without touching the stream.
    if (position >= bufStart_ && position <= bufStart_ + std::int64_t(end_)) {
        pos_ = std::size_t(position - bufStart_);
        return 0;
    }
    const int status = fseeko(file_, position, SEEK_SET);
    // After a failed seek the stream is still where it was, so its real offset is taken to match
    // the emptied buffer.
    bufStart_ = status == 0 ? position : ftello(file_);
    dropBuffer();
    return status;
}

std::int64_t FileF77::remaining() {
    if (!file_) return 0;
    return std::max<std::int64_t>(0, size_ - tell());
}

void FileF77::setProgress(ProgressCallback callback, int total) {
    callback_ = callback;
    total_ = total;
    counter_ = 0;
    // Gives about 25 reports in all; a total below 25 makes the interval 0, which turns reporting
    // off.
    interval_ = total / 25;
}

// Makes at least `want` unread bytes available unless the stream ends first.
bool FileF77::refill(std::size_t want) {
    if (!file_ || eof_) return false;
    const std::size_t avail = end_ - pos_;
    // Unread bytes move to the front to make room. This, like the growth below, invalidates
    // pointers into buf_, so callers must fetch them again afterwards.
    if (pos_ > 0) {
        std::memmove(buf_.get(), buf_.get() + pos_, avail);
        bufStart_ += std::int64_t(pos_);
        pos_ = 0;
        end_ = avail;
    }
    if (want > cap_) {
        std::size_t bigger = std::max(want, cap_ * 2);
        std::unique_ptr<char[]> grown(new char[bigger + 1]);
        std::memcpy(grown.get(), buf_.get(), end_);
        buf_ = std::move(grown);
        cap_ = bigger;
    }
    while (end_ < want) {
        const std::size_t got = std::fread(buf_.get() + end_, 1, cap_ - end_, file_);
        if (got == 0) {
            eof_ = true;
            break;
        }
        end_ += got;
    }
    // Ends the text with a zero byte, on which the strtod fallback of parseAt relies.
    buf_[end_] = 0;
    return end_ - pos_ >= want;
}

int FileF77::readRaw(void* dst, std::size_t n) {
    if (!file_) return 1;
    char* out = static_cast<char*>(dst);
    std::size_t avail = end_ - pos_;
    if (n <= avail) {
        std::memcpy(out, buf_.get() + pos_, n);
        pos_ += n;
        return 0;
    }
    std::memcpy(out, buf_.get() + pos_, avail);
    out += avail;
    n -= avail;
    // The buffer is used up, so its new start is the old end, which is where the stream stands.
    // Doing this after dropBuffer would add 0.
    bufStart_ += std::int64_t(end_);
    dropBuffer();
    // With 1000 bytes buffered, a request for 100000 leaves 99000 and is read directly, while one
    // for 5000 leaves 4000 and goes through the buffer.
    if (n >= kDirectRead) {
        // Read past the stream's position, which then follows.
        const std::size_t got = readAt(fileno(file_), out, n, bufStart_);
        bufStart_ += std::int64_t(got);
        if (fseeko(file_, bufStart_, SEEK_SET) != 0 || got != n) eof_ = true;
        return got == n ? 0 : 1;
    }
    ensure(n);
    avail = std::min(n, end_ - pos_);
    std::memcpy(out, buf_.get() + pos_, avail);
    pos_ += avail;
    return avail == n ? 0 : 1;
}

int FileF77::readMarker(int& marker) {
    std::uint32_t raw;
    if (readRaw(&raw, 4)) return 1;
    if (swap_) raw = __builtin_bswap32(raw);
    std::memcpy(&marker, &raw, 4);
    return 0;
}

// The trailing marker of a record must repeat its leading one.
int FileF77::readTrail(int lead) {
    int trail = 0;
    return readMarker(trail) || trail != lead ? 1 : 0;
}

int FileF77::readDoubleLead(int& lead, int n) {
    if (readMarker(lead)) return 1;
    // Compared in 64 bits because 8 * n can exceed an int: 300 million values need 2400000000
    // bytes, which no marker can hold, so such a count is refused.
    if (std::int64_t(lead) == 8 * std::int64_t(n)) return 0;
    std::puts("FileF77 - Error in DOUBLE record size");
    return 1;
}

int FileF77::readPayload(void* dst, int n, int size) {
    std::size_t left = std::size_t(n) * std::size_t(size);
    // The payload is read at once (on all threads when large); the progress
    // steps that its parts stand for are reported after it, in order.
    int steps = 0;
    // For 1000000 doubles and an equal total, interval_ is 40000 and a chunk 320000 bytes, so
    // (8000000 - 1) / 320000 gives 24 steps and the last report says 960000. Chunks of up to 1024
    // bytes are not reported.
    if (callback_ && n > 0 && interval_ > 0) {
        const std::size_t chunk = std::size_t(std::min(interval_, n)) * std::size_t(size);
        if (chunk > 1024) steps = int((left - 1) / chunk);  // every chunk but the last
    }
    const int status = left && readRaw(dst, left) ? 1 : 0;
    for (int step = 0; step < steps; ++step) {
        counter_ += interval_;
        callback_(std::uint32_t(counter_), std::uint32_t(total_));
    }
    if (status) return 1;
    if (swap_) swapInPlace(dst, std::size_t(n), size);
    return 0;
}

bool FileF77::skipSpace() {
    while (true) {
        while (pos_ < end_ && isSpace(buf_[pos_])) ++pos_;
        if (pos_ < end_) return true;
        if (!ensure(1)) return false;
    }
}

template <class T>
bool FileF77::parseNumber(T& value) {
    if (!skipSpace()) return false;
    std::size_t window = kTokenWindow;
    while (true) {
        // Asks for more than one token's length; having less is fine at the end of the file.
        ensure(window);
        const char* p = buf_.get() + pos_;
        const char* end = buf_.get() + end_;
        if (!parseAt(p, end, value)) return false;
        // A token that runs into the end of the buffer may go on in the file.
        if (p < end || eof_) {
            pos_ = std::size_t(p - buf_.get());
            return true;
        }
        // The token is parsed again from pos_ with twice the look-ahead. p and end are fetched
        // anew each round because the buffer may have moved.
        window *= 2;
    }
}

// List-directed reading: blanks, line ends and commas separate values, N*V
// stands for N copies of V.
template <class T, class Store>
int FileF77::readList(int n, bool progress, Store store) {
    // With n = 4, "3*1.5, 2" reads 3, sees the star, stores 1.5 at places 0 to 2, then stores 2 at
    // place 3. The progress counter counts tokens, so the repeated group adds only one.
    int c = 0;
    while (c < n) {
        if (!skipSpace()) break;
        T value{};
        const bool ok = parseNumber(value);
        if (progress && callback_) {
            ++counter_;
            if (interval_ != 0 && counter_ % interval_ == 0)
                callback_(std::uint32_t(counter_), std::uint32_t(total_));
        }
        if (!ok) return 1;
        if (ensure(1) && buf_[pos_] == '*') {
            ++pos_;
            T repeated{};
            if (!parseNumber(repeated)) return 1;
            const double count = std::trunc(double(value));
            // Keeps a repeat within the places still free, so store cannot write beyond n; the
            // negated test also refuses a NaN count.
            if (!(count >= 0.0) || count > double(n - c)) return 1;
            const int repeat = int(count);
            store(c, repeated, repeat);
            c += repeat;
        } else {
            store(c, value, 1);
            ++c;
        }
        // Takes blanks and at most one comma. An empty field, as in "1,,2", therefore fails at the
        // second comma when the next number is parsed.
        while (ensure(1)) {
            const char next = buf_[pos_];
            if (next == ',') {
                ++pos_;
                break;
            }
            if (next != ' ' && next != '\t') break;
            ++pos_;
        }
    }
    // Moves past the line end as well, so the next read starts at the following text.
    skipSpace();
    return c == n ? 0 : 1;
}

int FileF77::readInts(int* values, int n, bool markers) {
    if (!file_) return 1;
    if (!binary_) {
        if (n < 0) return 1;
        return readList<int>(n, true, [values](int at, int v, int count) {
            std::fill(values + at, values + at + count, v);
        });
    }
    // A count of zero is an error in binary mode, whereas the text branch accepts it.
    if (n <= 0) return 1;
    int lead = 0;
    if (markers) {
        if (readMarker(lead)) return 1;
        if (std::int64_t(lead) != 4 * std::int64_t(n)) return 1;
    }
    if (readPayload(values, n, 4)) return 1;
    if (markers && readTrail(lead)) return 1;
    return 0;
}

int FileF77::readIntsPerLine(int* values, int n, int perLine) {
    if (binary_) return readInts(values, n, true);
    if (!file_) return 1;
    if (n == 0) return 0;
    // Each line must hold exactly perLine numbers, so a count that does not divide evenly is
    // refused before anything is read.
    if (n < 0 || perLine <= 0 || n % perLine != 0) return 1;
    const int lines = n / perLine;
    int* out = values;
    for (int line = 0; line < lines; ++line) {
        // A line read of at most 511 characters: longer lines, and a last line
        // without a line end, never reach their line feed.
        ensure(512);
        const std::size_t avail = end_ - pos_;
        if (avail == 0) return 1;
        const char* begin = buf_.get() + pos_;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', std::min<std::size_t>(avail, 511)));
        if (!lf) return 1;
        const char* p = begin;
        for (int k = 0; k < perLine; ++k) {
            while (p < lf && (*p == ' ' || *p == '\t')) ++p;
            if (!parseAt(p, lf, *out)) return 1;
            ++out;
        }
        while (p < lf && *p == ' ') ++p;
        // Only the line end may follow the last number: with perLine 2, the line "1 2 3" fails at
        // the 3. pos_ then still stands at the start of that line.
        if (*p != '\n' && *p != '\r') return 1;
        pos_ += std::size_t(lf - begin) + 1;
    }
    return 0;
}

int FileF77::readDoubles(double* values, int n, bool markers) {
    if (!file_ || n < 0) return 1;
    if (!binary_) {
        return readList<double>(n, false, [values](int at, double v, int count) {
            std::fill(values + at, values + at + count, v);
        });
    }
    int lead = 0;
    if (markers && readDoubleLead(lead, n)) return 1;
    if (n > 0 && readPayload(values, n, 8)) return 1;
    if (markers && readTrail(lead)) return 1;
    return 0;
}

template <class Alloc>
int FileF77::readDoubles(std::vector<double, Alloc>& values, int n) {
    values.clear();
    if (!file_ || n < 0) return 1;
    if (!binary_) {
        // Separated text values take about two bytes each, so the file's size caps the reservation
        // when n is far too large. Repeat groups can exceed it, and the vector then grows as
        // usual.
        values.reserve(std::size_t(std::min<std::int64_t>(n, remaining() / 2 + 1)));
        return readList<double>(n, false, [&values](int, double v, int count) {
            if (count == 1) {
                values.push_back(v);
            } else {
                values.insert(values.end(), std::size_t(count), v);
            }
        });
    }
    int lead = 0;
    // Payload and trailing marker must fit in the rest of the file before the array is sized, so a
    // wrong count does not cause a huge allocation.
    if (readDoubleLead(lead, n) || 8 * std::int64_t(n) + 4 > remaining()) return 1;
    values.resize(std::size_t(n));
    touchPages(values.data(), values.size());
    if (n > 0 && readPayload(values.data(), n, 8)) return 1;
    return readTrail(lead);
}

// The template body is visible only in this source, so each allocator that callers use needs its
// own instantiation here.
template int FileF77::readDoubles(std::vector<double>&, int);
template int FileF77::readDoubles(UninitVector<double>&, int);

int FileF77::readDoublesPrefix(double* values, int keep, int n) {
    if (!file_ || n < 0 || keep < 0) return 1;
    if (n <= keep) return readDoubles(values, n, true);
    if (!binary_) {
        // Text has no record length to jump by, so all n values are parsed and those from keep on
        // are dropped.
        return readList<double>(n, false, [values, keep](int at, double v, int count) {
            for (int i = at; i < at + count && i < keep; ++i) values[i] = v;
        });
    }
    int lead = 0;
    if (readDoubleLead(lead, n)) return 1;
    if (keep > 0 && readPayload(values, keep, 8)) return 1;
    // With keep = 3 and n = 10, 24 bytes are read and 56 skipped, which leaves the trailing marker
    // next. The check against remaining() is needed because a seek beyond the end can succeed.
    const std::int64_t skip = 8 * std::int64_t(n - keep);
    if (skip > remaining() || seek(tell() + skip)) return 1;
    return readTrail(lead);
}

int FileF77::readChars(char* buffer, int len, bool markers) {
    if (!file_) return binary_ ? 1 : 0;
    if (!binary_) {
        const int limit = std::abs(len) - 1;
        if (limit <= 0) return 0;
        int count = 0;
        char last = 0;
        while (count < limit) {
            if (pos_ >= end_ && !ensure(1)) break;
            last = buf_[pos_++];
            buffer[count++] = last;
            if (last == '\n') break;
        }
        // At the end of the file the call still returns 0 and leaves the buffer untouched.
        if (count == 0) return 0;
        buffer[count] = 0;
        // Tells whether the line was read to its end. With len 5, "abcdefg" yields "abcd" and
        // false; skipLine can then discard the rest.
        lineComplete_ = last == '\n' || (pos_ >= end_ && !ensure(1));
        if (last == '\n' || last == '\r') buffer[count - 1] = 0;
        return 0;
    }
    // A length of zero or less asks for that many bytes without markers; negating in 64 bits also
    // covers the smallest int.
    if (len <= 0) return readRaw(buffer, std::size_t(-std::int64_t(len)));
    if (!markers) return readRaw(buffer, std::size_t(len));
    int lead = 0;
    if (readMarker(lead)) return 1;
    if (lead != len) std::printf("Warning FileF77 raw block size mismatch %d %d\n", len, lead);
    if (readRaw(buffer, std::size_t(len))) return 1;
    return readTrail(lead);
}

void FileF77::skipLine() {
    if (!file_ || binary_) return;
    while (true) {
        if (pos_ >= end_ && !ensure(1)) return;
        const char* begin = buf_.get() + pos_;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', end_ - pos_));
        if (lf) {
            pos_ += std::size_t(lf - begin) + 1;
            lineComplete_ = true;
            return;
        }
        // No line feed in the buffered part: all of it is consumed and the search goes on with the
        // next one.
        pos_ = end_;
    }
}

int FileF77::readPoint(double& x, double& y, double& z, int& id) {
    if (!file_) return 1;
    if (!binary_) {
        if (!parseNumber(x) || !parseNumber(y) || !parseNumber(z) || !parseNumber(id)) return 1;
        skipSpace();
        return 0;
    }
    int lead = 0;
    if (readMarker(lead)) return 1;
    // Three doubles and one int, 3 * 8 + 4 bytes.
    if (lead != 28) {
        std::puts("FileF77 - Error in 3DOUBLE/INT record size");
        return 1;
    }
    unsigned char raw[28];
    if (readRaw(raw, 28)) return 1;
    std::uint64_t w[3];
    std::uint32_t i;
    std::memcpy(w, raw, 24);
    std::memcpy(&i, raw + 24, 4);
    if (swap_) {
        // Bytes are reversed field by field, before the bits are copied into doubles, so no value
        // is handled as a double in the wrong order.
        for (auto& v : w) v = __builtin_bswap64(v);
        i = __builtin_bswap32(i);
    }
    std::memcpy(&x, &w[0], 8);
    std::memcpy(&y, &w[1], 8);
    std::memcpy(&z, &w[2], 8);
    std::memcpy(&id, &i, 4);
    return readTrail(lead);
}

int FileF77::peekMarker(int& out) {
    if (!file_ || !binary_) return 1;
    const std::int64_t at = tell();
    int marker = 0;
    const int status = readMarker(marker);
    // Restores the position even after a failed read; out changes only on success.
    seek(at);
    if (status) return 1;
    out = marker;
    return 0;
}

int FileF77::skipRecord() {
    if (!file_) return 1;
    if (!binary_) {
        int count = 0;
        // Consumes at most 1023 characters per call, so a longer line takes several calls.
        while (count < 1023) {
            if (pos_ >= end_ && !ensure(1)) return 1;  // the end of the file was reached
            ++count;
            if (buf_[pos_++] == '\n') break;
        }
        return 0;
    }
    int lead = 0;
    // A negative length, or one beyond the end of the file, cannot belong to a whole record and is
    // refused before the jump.
    if (readMarker(lead) || lead < 0 || lead > remaining()) return 1;
    if (seek(tell() + lead)) return 1;
    return readTrail(lead);
}

// Steps over one 4-byte marker without looking at its value.
int FileF77::skipMarker() { return seek(tell() + 4); }

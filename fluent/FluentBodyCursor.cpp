/*
 * Reads numbers from a body held by the caller, which must outlive the cursor. Parsers call
 * nextRecord, then nextInt or nextReal until one returns false. In text, recordEnd_ keeps those
 * reads on the current line; binary bodies have no lines, and reads simply advance by the word
 * size. A failed read leaves the caller's value unchanged.
 */
#include "FluentBodyCursor.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Assembles the word by shifts, so the host byte order plays no part: 00 00 01 02 big-endian and
// 02 01 00 00 little-endian both give 258.
std::uint64_t loadWord(const char* p, int bytes, bool bigEndian) {
    const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
    std::uint64_t v = 0;
    if (bigEndian)
        for (int i = 0; i < bytes; ++i) v = (v << 8) | u[i];
    else
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | u[i];
    return v;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

FluentBodyCursor FluentBodyCursor::text(const char* data, std::size_t size) {
    FluentBodyCursor c;
    c.pos_ = data;
    c.end_ = data + size;
    return c;
}

FluentBodyCursor FluentBodyCursor::words(const char* data, std::size_t size, int realBytes,
                                         bool bigEndian) {
    FluentBodyCursor c;
    c.pos_ = data;
    c.end_ = data + size;
    c.binary_ = true;
    c.realBytes_ = realBytes == 4 ? 4 : 8;
    c.bigEndian_ = bigEndian;
    return c;
}

bool FluentBodyCursor::nextRecord() {
    if (binary_) return pos_ < end_;
    // Jumps behind the current line even if numbers on it were left unread.
    if (recordEnd_) pos_ = recordEnd_ < end_ ? recordEnd_ + 1 : end_;
    while (pos_ < end_ && (isBlank(*pos_) || *pos_ == '\n')) ++pos_;
    if (pos_ >= end_) {
        recordEnd_ = end_;
        return false;
    }
    const void* nl = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
    recordEnd_ = nl ? static_cast<const char*>(nl) : end_;
    return true;
}

bool FluentBodyCursor::toNumber() {
    const char* limit = recordEnd_ ? recordEnd_ : end_;
    while (pos_ < limit && (isBlank(*pos_) || (!recordEnd_ && *pos_ == '\n'))) ++pos_;
    return pos_ < limit && *pos_ != '\0';
}

bool FluentBodyCursor::nextInt(std::int64_t& value, int base) {
    if (binary_) {
        if (end_ - pos_ < 4) return false;
        // The step through 32 bits keeps the sign: FF FF FF FF becomes -1, not 4294967295.
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(loadWord(pos_, 4, bigEndian_)));
        pos_ += 4;
        return true;
    }
    if (!toNumber()) return false;
    char* stop = nullptr;
    // strtoll sets errno on overflow but does not clear it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    const long long v = std::strtoll(pos_, &stop, base);
    const char* limit = recordEnd_ ? recordEnd_ : end_;
    // Refuses text that is no number, a number running past the limit, and one too large for the
    // type.
    if (stop == pos_ || stop > limit || errno == ERANGE) return false;
    pos_ = stop;
    value = v;
    return true;
}

bool FluentBodyCursor::nextReal(double& value) {
    if (binary_) {
        if (end_ - pos_ < realBytes_) return false;
        const std::uint64_t bits = loadWord(pos_, realBytes_, bigEndian_);
        if (realBytes_ == 4) {
            const std::uint32_t b32 = static_cast<std::uint32_t>(bits);
            float f;
            std::memcpy(&f, &b32, 4);
            value = f;
        } else {
            std::memcpy(&value, &bits, 8);
        }
        pos_ += realBytes_;
        return true;
    }
    if (!toNumber()) return false;
    char* stop = nullptr;
    const double v = std::strtod(pos_, &stop);
    const char* limit = recordEnd_ ? recordEnd_ : end_;
    if (stop == pos_ || stop > limit) return false;
    pos_ = stop;
    value = v;
    return true;
}

#pragma once
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

// Buffered sink for Fluent sections: numbers are formatted or encoded into a
// large buffer that goes to the file in few calls. Binary numbers take their
// bytes from the value, so the output does not depend on the host byte order.
class FluentOutput {
public:
    FluentOutput(std::FILE* file, bool bigEndian) : file_(file), bigEndian_(bigEndian) {
        buffer_.resize(kCapacity);
    }
    ~FluentOutput() { flush(); }
    FluentOutput(const FluentOutput&) = delete;
    FluentOutput& operator=(const FluentOutput&) = delete;

    void text(std::string_view s) {
        if (s.size() > kCapacity / 2) {
            flush();
            put(s.data(), s.size());
            return;
        }
        char* p = room(s.size());
        std::memcpy(p, s.data(), s.size());
        used_ += s.size();
    }
    void bytes(const char* data, std::size_t n) { text(std::string_view(data, n)); }

    // ASCII numbers.
    void hex(std::int64_t v) { number(v, 16); }
    void dec(std::int64_t v) { number(v, 10); }
    void scientific(double v, int precision) {
        char* p = room(kNumberRoom);
        auto r = std::to_chars(p, p + kNumberRoom, v, std::chars_format::scientific, precision);
        used_ += static_cast<std::size_t>(r.ptr - p);
    }

    // Binary numbers in the target byte order.
    void i32(std::int32_t v) { word(static_cast<std::uint32_t>(v), 4); }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        word(bits, 4);
    }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        word(bits, 8);
    }

    // Writes what is buffered; false once any write failed.
    bool flush() {
        if (used_ > 0) put(buffer_.data(), used_);
        used_ = 0;
        return !failed_;
    }
    bool failed() const { return failed_; }

    // Encodes one value of `size` bytes into out (most significant first when big).
    static void encode(std::uint64_t value, int size, bool bigEndian, unsigned char* out) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (bigEndian ? size - 1 - i : i);
            out[i] = static_cast<unsigned char>((value >> shift) & 0xffu);
        }
    }

private:
    static constexpr std::size_t kCapacity = std::size_t(1) << 22;
    static constexpr std::size_t kNumberRoom = 40;

    char* room(std::size_t n) {
        if (used_ + n > buffer_.size()) flush();
        return buffer_.data() + used_;
    }
    void number(std::int64_t v, int base) {
        char* p = room(kNumberRoom);
        auto r = std::to_chars(p, p + kNumberRoom, v, base);
        used_ += static_cast<std::size_t>(r.ptr - p);
    }
    void word(std::uint64_t v, int size) {
        unsigned char* p = reinterpret_cast<unsigned char*>(room(8));
        encode(v, size, bigEndian_, p);
        used_ += static_cast<std::size_t>(size);
    }
    void put(const char* data, std::size_t n) {
        if (failed_ || n == 0) return;
        if (!file_ || std::fwrite(data, 1, n, file_) != n) failed_ = true;
    }

    std::FILE* file_;
    bool bigEndian_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

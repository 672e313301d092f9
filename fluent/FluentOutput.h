#pragma once
#include <omp.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "BulkAllocator.h"

// Buffered sink for Fluent sections: numbers are formatted or encoded into a
// large buffer that goes to the file in few calls. Binary numbers take their
// bytes from the value, so the output does not depend on the host byte order.
class FluentOutput {
public:
    // The buffer is not cleared: only written bytes are ever read.
    FluentOutput(std::FILE* file, bool bigEndian)
        : file_(file), bigEndian_(bigEndian), buffer_(new char[kCapacity]) {}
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

    // "%.8e" as printf writes it, without its cost.
    void scientific8(double v) {
        char* p = room(kNumberRoom);
        used_ += formatScientific8(v, p, p + kNumberRoom);
    }

    // Writes v as "%.8e" would into [out, end); returns the length. A scaling
    // by an exact power of ten rounds once, which decides the ninth digit
    // unless the value lies close to a tie; those go the exact way.
    static std::size_t formatScientific8(double v, char* out, char* end) {
        static const double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        const auto exact = [v, out, end]() { return exactScientific8(v, out, end); };
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        const int biased = static_cast<int>((bits >> 52) & 0x7ff);
        if (biased == 0 || biased == 0x7ff) return exact();  // zero, subnormal, inf, nan
        const double a = v < 0 ? -v : v;
        // floor(log10(a)), or one less, from the binary exponent.
        int e10 = ((biased - 1023) * 78913) >> 18;
        const int k = 8 - e10;
        if (k < -21 || k > 21) return exact();
        double scaled = k >= 0 ? a * kPow10[k] : a / kPow10[-k];
        if (scaled >= 1e9) {
            ++e10;
            scaled = k >= 1 ? a * kPow10[k - 1] : a / kPow10[1 - k];
        }
        std::uint32_t digits = static_cast<std::uint32_t>(scaled);
        const double fraction = scaled - digits;
        if (fraction > 0.5 - 1e-6 && fraction < 0.5 + 1e-6) return exact();
        digits += fraction > 0.5 ? 1u : 0u;
        if (digits == 1000000000u) {
            digits = 100000000u;
            ++e10;
        }
        char* p = out;
        *p = '-';
        p += v < 0 ? 1 : 0;
        const std::uint32_t lo = digits % 100000000u;
        p[0] = static_cast<char>('0' + digits / 100000000u);
        p[1] = '.';
        twoDigits(p + 2, lo / 1000000u);
        twoDigits(p + 4, lo / 10000u % 100u);
        twoDigits(p + 6, lo / 100u % 100u);
        twoDigits(p + 8, lo % 100u);
        p += 10;
        *p++ = 'e';
        *p++ = e10 < 0 ? '-' : '+';
        const int x = e10 < 0 ? -e10 : e10;
        if (x >= 100) *p++ = static_cast<char>('0' + x / 100);
        twoDigits(p, static_cast<std::uint32_t>(x % 100));
        return static_cast<std::size_t>(p + 2 - out);
    }

    // Binary numbers in the target byte order.
    void i32(std::int32_t v) { word<4>(static_cast<std::uint32_t>(v)); }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        word<4>(bits);
    }
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        word<8>(bits);
    }

    // Rows of numbers straight into the buffer: reserve gives room for at least
    // n bytes (n at most half the buffer), advance commits what was written.
    char* reserve(std::size_t n) { return room(n); }
    void advance(std::size_t n) { used_ += n; }
    static constexpr std::size_t batchBytes() { return kCapacity / 2; }

    // Rows 0 to count - 1, row i written by format(p, i) at p (at most rowRoom
    // bytes, returns the end). Large row sets go in rounds: the threads format
    // their shares of a round into their own parts of a scratch area, then the
    // shares go to the file in order, so the bytes do not depend on the thread
    // count. (Writing one round while the others format the next was slower:
    // threads that wait spin, and that slows the writing thread.)
    template <class Format>
    void rows(std::size_t count, std::size_t rowRoom, const Format& format) {
        if (count <= kSerialRows || rowRoom > kRoundBytes) {
            const std::size_t batch = std::max<std::size_t>(1, batchBytes() / rowRoom);
            for (std::size_t first = 0; first < count; first += batch) {
                const std::size_t n = std::min(batch, count - first);
                char* const begin = room(n * rowRoom);
                char* p = begin;
                for (std::size_t i = first; i < first + n; ++i) p = format(p, i);
                used_ += static_cast<std::size_t>(p - begin);
            }
            return;
        }
        if (!scratch_) scratch_.reset(BulkAllocator<char>().allocate(kRoundBytes));
        char* const scratch = scratch_.get();
        const std::size_t round = kRoundBytes / rowRoom;
        std::vector<std::size_t> start(static_cast<std::size_t>(omp_get_max_threads()));
        std::vector<std::size_t> length(start.size());
        flush();
        for (std::size_t first = 0; first < count; first += round) {
            const std::size_t n = std::min(round, count - first);
            std::size_t threads = 1;
#pragma omp parallel
            {
                const std::size_t t = static_cast<std::size_t>(omp_get_thread_num());
                const std::size_t all = static_cast<std::size_t>(omp_get_num_threads());
                if (t == 0) threads = all;
                const std::size_t lo = n * t / all, hi = n * (t + 1) / all;
                char* p = scratch + lo * rowRoom;
                for (std::size_t i = lo; i < hi; ++i) p = format(p, first + i);
                start[t] = lo * rowRoom;
                length[t] = static_cast<std::size_t>(p - scratch) - start[t];
            }
            for (std::size_t t = 0; t < threads; ++t) put(scratch + start[t], length[t]);
        }
    }

    // Encoders for reserved room; each returns the position after the number.
    static char* putScientific8(char* p, double v) { return p + formatScientific8(v, p, p + kNumberRoom); }
    static char* putScientific(char* p, double v, int precision) {
        return std::to_chars(p, p + kNumberRoom, v, std::chars_format::scientific, precision).ptr;
    }
    static char* putF32(char* p, float v, bool bigEndian) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return putWord<4>(p, bits, bigEndian);
    }
    static char* putF64(char* p, double v, bool bigEndian) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return putWord<8>(p, bits, bigEndian);
    }
    static char* putInt(char* p, std::int64_t v, int base) { return std::to_chars(p, p + kNumberRoom, v, base).ptr; }
    static char* putI32(char* p, std::int32_t v, bool bigEndian) {
        return putWord<4>(p, static_cast<std::uint32_t>(v), bigEndian);
    }
    static constexpr std::size_t kNumberRoom = 40;
    bool bigEndian() const { return bigEndian_; }

    // Writes what is buffered; false once any write failed.
    bool flush() {
        if (used_ > 0) put(buffer_.get(), used_);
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
    __attribute__((noinline)) static std::size_t exactScientific8(double v, char* out, char* end) {
        auto r = std::to_chars(out, end, v, std::chars_format::scientific, 8);
        return static_cast<std::size_t>(r.ptr - out);
    }

    static void twoDigits(char* p, std::uint32_t v) {
        static const char kPairs[] =
            "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
            "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
        std::memcpy(p, kPairs + 2 * v, 2);
    }

    static constexpr std::size_t kCapacity = std::size_t(1) << 22;
    // Row sets this small are not worth waking the other threads for.
    static constexpr std::size_t kSerialRows = 4096;
    static constexpr std::size_t kRoundBytes = std::size_t(1) << 25;

    char* room(std::size_t n) {
        if (used_ + n > kCapacity) flush();
        return buffer_.get() + used_;
    }
    void number(std::int64_t v, int base) {
        char* p = room(kNumberRoom);
        auto r = std::to_chars(p, p + kNumberRoom, v, base);
        used_ += static_cast<std::size_t>(r.ptr - p);
    }
    template <int N>
    void word(std::uint64_t v) {
        putWord<N>(room(N), v, bigEndian_);
        used_ += N;
    }
    // The N low bytes of v at p in the given order; returns the position after them.
    template <int N>
    static char* putWord(char* p, std::uint64_t v, bool bigEndian) {
        unsigned char* q = reinterpret_cast<unsigned char*>(p);
        if (bigEndian)
            putBig<N>(v, q);
        else
            putLittle<N>(v, q);
        return p + N;
    }
    // Bytes from the value, most significant first; a byte swap of the word
    // where the host order is known gives the same bytes faster.
    template <int N>
    static void putBig(std::uint64_t v, unsigned char* p) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (N == 8) {
            const std::uint64_t w = __builtin_bswap64(v);
            std::memcpy(p, &w, 8);
        } else {
            const std::uint32_t w = __builtin_bswap32(static_cast<std::uint32_t>(v));
            std::memcpy(p, &w, 4);
        }
#else
        for (int i = 0; i < N; ++i) p[i] = static_cast<unsigned char>(v >> (8 * (N - 1 - i)));
#endif
    }
    template <int N>
    static void putLittle(std::uint64_t v, unsigned char* p) {
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        if (N == 8) {
            std::memcpy(p, &v, 8);
        } else {
            const std::uint32_t w = static_cast<std::uint32_t>(v);
            std::memcpy(p, &w, 4);
        }
#else
        for (int i = 0; i < N; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
#endif
    }
    void put(const char* data, std::size_t n) {
        if (failed_ || n == 0) return;
        if (!file_ || std::fwrite(data, 1, n, file_) != n) failed_ = true;
    }

    std::FILE* file_;
    bool bigEndian_;
    std::unique_ptr<char[]> buffer_;
    // Scratch area of rows(), made on first need (huge pages where offered).
    struct ScratchFree {
        void operator()(char* p) const { BulkAllocator<char>().deallocate(p, kRoundBytes); }
    };
    std::unique_ptr<char, ScratchFree> scratch_;
    std::size_t used_ = 0;
    bool failed_ = false;
};

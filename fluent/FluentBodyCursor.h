#pragma once
#include <cstddef>
#include <cstdint>

// One cursor over a section body for every content parser: ASCII text
// (numbers separated by blanks, one record a line) or binary words in a given
// byte order. The parsers ask for records and numbers and never see which
// encoding they read.
class FluentBodyCursor {
public:
    FluentBodyCursor() = default;
    // Text body; must be followed by a NUL (readSectionBody provides it).
    static FluentBodyCursor text(const char* data, std::size_t size);
    // Binary body: 4-byte integers, reals of realBytes (4 or 8).
    static FluentBodyCursor words(const char* data, std::size_t size, int realBytes,
                                  bool bigEndian);

    bool binary() const { return binary_; }
    // Text: moves to the next line that holds anything but blanks (carriage
    // returns count as blanks) and limits numbers to that line; false at the
    // end of the body. Binary: false when no byte is left.
    bool nextRecord();
    // Next integer (text: in the given base; binary: one 4-byte word). False
    // when the record or the body ends or no number stands there.
    bool nextInt(std::int64_t& value, int base = 16);
    bool nextReal(double& value);
    // Bytes not yet read (binary) or characters (text).
    std::size_t remaining() const { return static_cast<std::size_t>(end_ - pos_); }

private:
    // Text: skips blanks up to the next number; false at the record's end.
    bool toNumber();

    const char* pos_ = nullptr;
    const char* end_ = nullptr;
    const char* recordEnd_ = nullptr;  // text: end of the current line; null: no line limit
    bool binary_ = false;
    bool bigEndian_ = false;
    int realBytes_ = 8;
};

/*
 * Checks FluentOutput's text and binary number output. Each double goes through fast() and
 * reference(), and the two strings must be equal, so printf's "%.8e" defines the expected result.
 * The inputs are edge values, a random sweep with a fixed seed, and decimal ties. A last test
 * checks the byte order of encode().
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

#include "FluentOutput.h"

namespace {

std::string fast(double v) {
    char buf[64];
    // The string is built from the returned length, so no terminating zero is needed.
    const std::size_t n = FluentOutput::formatScientific8(v, buf, buf + sizeof buf);
    return std::string(buf, n);
}

std::string reference(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.8e", v);
    return buf;
}

TEST(OutputFormat, Scientific8MatchesPrintf) {
    const double special[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1e-300, 5e-324, 1e300, 123456785.0, 1.234567885,
                              99999999.95, 999999999.5, 9.999999995, 1e8, 1e9, 0.1, 1.0 / 3.0, 101325.0,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity(), 2.5e-5, 6.02214076e23};
    for (double v : special) EXPECT_EQ(fast(v), reference(v)) << v;
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(1.0, 10.0);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 200000; ++i) {
        const double v = mantissa(random) * std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1);
        ASSERT_EQ(fast(v), reference(v)) << v;
        const double f = static_cast<float>(v);
        ASSERT_EQ(fast(f), reference(f)) << f;
    }
    // Values whose ninth digit is a decimal tie in short form.
    for (int i = 0; i < 20000; ++i) {
        // For i = 1 this is 100000037.5, exact in binary, so nine digits end on a true tie;
        // divided by 1e4 it is usually inexact, and the binary remainder decides the rounding.
        const double v = (100000000 + i * 37) + 0.5;
        ASSERT_EQ(fast(v), reference(v)) << v;
        ASSERT_EQ(fast(v / 1e4), reference(v / 1e4)) << v;
    }
}

TEST(OutputFormat, BinaryWordsTakeBytesFromValues) {
    unsigned char b[8];
    FluentOutput::encode(0x0102030405060708ULL, 8, true, b);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[7], 8);
    FluentOutput::encode(0x01020304ULL, 4, false, b);
    EXPECT_EQ(b[0], 4);
    EXPECT_EQ(b[3], 1);
}

}  // namespace

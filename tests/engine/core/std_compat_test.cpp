// The stand-ins for the older library must write and read exactly what this library does: the
// web build's store text has to be byte-identical to the native one.

#include "engine/core/StdCompat.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Gives the reference text: without a precision, std::to_chars writes the shortest form that reads
// back to the same float. It adds no terminating zero, so the length comes from the returned
// pointer.
std::string libraryText(float value) {
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

std::string fallbackText(float value) {
    char text[64];
    auto result = compat::fallback::toChars(text, text + sizeof text, value);
    EXPECT_EQ(result.ec, std::errc());
    return std::string(text, result.ptr);
}

float fromBits(uint32_t bits) {
    float value;
    // Copying the bytes is the defined way to view an integer's bits as a float; a pointer cast
    // would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Values where the choice of digits or of form is delicate: powers of two (an uneven gap below),
// the ends of the float range, the switches between fixed and scientific, and store values.
std::vector<float> delicateFloats() {
    std::vector<float> values = {0.5f,
                                 1.5f,
                                 3.0f,
                                 10.0f,
                                 100.0f,
                                 1e6f,
                                 1e7f,
                                 1e-4f,
                                 1e-5f,
                                 123456792.0f,
                                 1e10f,
                                 1e15f,
                                 0.1f,
                                 1.0f / 3,
                                 16777216.0f,
                                 1.5e-45f,
                                 1e-40f,
                                 1e38f,
                                 -2.5f,
                                 -0.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
    // 2^-149 is the smallest subnormal float and 2^127 the largest power of two a float can hold.
    for (int e = -149; e <= 127; ++e) {
        float p = std::ldexp(1.0f, e);
        // Around 1 the float below is 2^-24 away and the one above 2^-23, so the range of decimals
        // that round to a power of two is lopsided.
        values.insert(values.end(), {p, std::nextafter(p, 0.0f), std::nextafter(p, 1e38f)});
    }
    // Covers 0.00 to 200.00 in steps of a hundredth, each rounded to the nearest float.
    for (int k = 0; k <= 20000; ++k)
        values.push_back(static_cast<float>(k) / 100);
    return values;
}

} // namespace

TEST(FloatToChars, FallbackWritesTheLibrarysText) {
    for (float value : delicateFloats())
        ASSERT_EQ(fallbackText(value), libraryText(value));
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 100000; ++i) {
        // Taking raw bits spreads the samples over all exponents, where picking evenly from a
        // numeric range would give mostly large values.
        float value = fromBits(random());
        // About one pattern in 256 is a NaN; infinities are not skipped.
        if (std::isnan(value))
            continue;
        ASSERT_EQ(fallbackText(value), libraryText(value));
    }
}

TEST(FloatToChars, FallbackReportsAShortBuffer) {
    char text[4];
    // 123456.5 needs eight characters and only four are there.
    auto result = compat::fallback::toChars(text, text + sizeof text, 123456.5f);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
}

TEST(FloatFromChars, FallbackReadsWhatTheLibraryReads) {
    // Accepted prefixes, refused forms, and values out of range (which leave the output alone).
    const char* cases[] = {"0.5",       "-2.25",   "1e+06",        "1e-05",   "1.",   ".5",
                           "5.e3",      "1e",      "1e+",          "7x",      "0x10", "inf",
                           "-INFINITY", "infinit", "nan",          "nan(1)",  "nan(", "",
                           ".",         "-",       "+1",           " 1",      "e5",   "1e-50",
                           "1e-40",     "1e50",    "3.4028236e38", "0e99999", "-0",   "00012.50e1"};
    for (const char* text : cases) {
        const char* last = text + std::strlen(text);
        // On failure std::from_chars leaves its output alone, so both stay at -7, and a stray
        // write by the fallback would show up in the comparisons below.
        float expected = -7, actual = -7;
        auto want = std::from_chars(text, last, expected);
        auto got = compat::fallback::fromChars(text, last, actual);
        EXPECT_EQ(got.ec, want.ec) << text;
        // How far the reader got matters as much as the value: "1e+" stops after the 1, "0x10"
        // after the 0 and "infinit" after inf.
        EXPECT_EQ(got.ptr - text, want.ptr - text) << text;
        // 0 and -0 compare equal, so the sign of "-0" needs a check of its own.
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << text;
        // A NaN is unequal even to itself, so the equality check would fail on a correct result.
        if (!std::isnan(expected)) {
            EXPECT_EQ(actual, expected) << text;
        }

        // The same texts are read again as double because the range differs: 1e50, 1e-50 and
        // 3.4028236e38 are out of range for a float but not here.
        double expectedWide = -7, actualWide = -7;
        auto wantWide = std::from_chars(text, last, expectedWide);
        auto gotWide = compat::fallback::fromChars(text, last, actualWide);
        EXPECT_EQ(gotWide.ec, wantWide.ec) << text;
        EXPECT_EQ(gotWide.ptr - text, wantWide.ptr - text) << text;
        if (!std::isnan(expectedWide)) {
            EXPECT_EQ(actualWide, expectedWide) << text;
        }
    }
}

TEST(FloatText, EveryStoreValueReadsBackExactly) {
    // What the fallback writes, the fallback reads back to the same bits.
    for (float value : delicateFloats()) {
        std::string text = fallbackText(value);
        float back = 0;
        auto result = compat::fallback::fromChars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(result.ec, std::errc()) << text;
        // Comparing bytes also tells -0 from 0, which == would not.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
    }
}

TEST(BitCast, ReinterpretsTheBytes) {
    // Being a static_assert, this also requires bitCast to work in constant expressions.
    static_assert(compat::bitCast<uint32_t>(1.0f) == 0x3f800000u);
    EXPECT_EQ(compat::bitCast<float>(0x40490fdbu), 3.14159274f);
}

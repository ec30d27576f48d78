// The store writes floats as their shortest exact text; the reference is the
// standard library's own shortest form, where the platform has it.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "engine/base/FloatText.h"

namespace {

// Compares shortestFloatText with std::to_chars, which without a precision gives the shortest text
// that reads back as the same float. One test pins chosen values to literal texts as well as to
// this reference; the other walks through bit patterns and relies on the reference alone. to_chars
// writes no terminator, so the string is cut at the returned end pointer.
std::string reference(float value) {
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

TEST(ServicesFloatText, MatchesTheShortestStandardForm) {
    // The shorter of plain and exponent notation is expected, plain on a tie: 1e7 takes 5
    // characters as "1e+07" against 8, while 0.001 takes 5 either way and stays plain. Negative
    // zero keeps its sign.
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {0.f, "0"},
        {-0.f, "-0"},
        {1.f, "1"},
        {100.f, "100"},
        {2.75f, "2.75"},
        {-2.75f, "-2.75"},
        {0.1f, "0.1"},
        {1e20f, "1e+20"},
        {1e-5f, "1e-05"},
        {0.001f, "0.001"},
        {123456.f, "123456"},
        {1.5e7f, "1.5e+07"},
        {1e7f, "1e+07"},
        {33583072.f, "33583072"},
        {3e9f, "3e+09"},
        {0.3333333f, "0.3333333"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(eng::shortestFloatText(c.value), c.text) << c.text;
        EXPECT_EQ(eng::shortestFloatText(c.value), reference(c.value)) << c.text;
    }
    EXPECT_EQ(eng::shortestFloatText(std::numeric_limits<float>::quiet_NaN()), "nan");
}

// Bit patterns spread over the whole range, subnormals and extremes included.
TEST(ServicesFloatText, AgreesWithTheStandardAcrossTheRange) {
    const float extremes[] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                              std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::lowest()};
    for (float f : extremes)
        EXPECT_EQ(eng::shortestFloatText(f), reference(f));
    int mismatches = 0;
    // Pattern 1 is the smallest subnormal and 0x7f800000 is infinity, so the loop meets finite
    // positive values only; the inner loop adds their negatives. The step gives 20426 patterns,
    // spread over all magnitudes.
    for (uint64_t bits = 1; bits < 0x7f800000u; bits += 104729u) {
        const uint32_t b = uint32_t(bits);
        float f;
        std::memcpy(&f, &b, sizeof f);
        for (float v : {f, -f}) {
            // The counter goes up only when the texts differ. All mismatches are counted, but just
            // the first five are printed, to keep a broad failure readable.
            if (eng::shortestFloatText(v) != reference(v) && ++mismatches <= 5)
                ADD_FAILURE() << reference(v) << " written as " << eng::shortestFloatText(v);
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace

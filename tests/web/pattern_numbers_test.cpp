// The Pattern module's shortest numbers, which its C++ library writes through printf,
// against std::to_chars, which vemra-report writes them with: the panel's CSV must be the
// report's, byte for byte.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "vemra-report/numbers.hpp"

namespace {

std::string shortest(double v) {
    std::string s;
    vemra::report::append_shortest(s, v);
    return s;
}

std::string reference(double v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The forms' edges: plain against exponent (1e-05 is shorter than 0.00001, 0.0001 is
// not shorter than 1e-04), trailing zeros of a plain whole number, the smallest and
// largest doubles, negative zero, and the neighbours of powers of two, where the
// nearest decimal of a length may not read back while another of it does.
TEST(PatternNumbers, EdgesOfEachFormAsToChars) {
    for (const double v : {0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 1e-4, 1e-5, 1.5e-5, 1e21, 1e22,
                           1e23, 123456789012345680000.0, 1234567.0, 12345678901234567.0, 4.739782172308539, 190.5,
                           -72.806, 5e-324, DBL_MIN, DBL_MAX, -DBL_MAX, 9007199254740993.0, 0.000123, 100.0, 1e16,
                           1e15, 1e17, HUGE_VAL, -HUGE_VAL}) {
        EXPECT_EQ(shortest(v), reference(v)) << std::hexfloat << v;
    }
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        for (const double v : {p, std::nextafter(p, 0.0), std::nextafter(p, HUGE_VAL)}) {
            ASSERT_EQ(shortest(v), reference(v)) << std::hexfloat << v;
        }
    }
}

// Random doubles over every exponent, and short decimals as point files hold them.
TEST(PatternNumbers, RandomDoublesAsToChars) {
    std::mt19937_64 random(20270102);
    for (int i = 0; i < 200000; ++i) {
        const double v = std::bit_cast<double>(random());
        if (std::isnan(v)) continue;
        ASSERT_EQ(shortest(v), reference(v)) << std::hexfloat << v;
    }
    std::uniform_int_distribution<long long> digits(-99999999, 99999999);
    std::uniform_int_distribution<int> place(0, 12);
    for (int i = 0; i < 200000; ++i) {
        const double v = static_cast<double>(digits(random)) / std::pow(10.0, place(random));
        ASSERT_EQ(shortest(v), reference(v)) << std::hexfloat << v;
    }
}

}  // namespace

// Our decimal conversion against the C library's strtod (glibc's is correctly rounded):
// random decimal texts of every shape, and the hardest ones, exact halfway points
// between neighbouring doubles and the texts just beside them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "control/point_file.hpp"

namespace {

// std::bit_cast, which not every library here has yet.
template <class To, class From>
To bits_of(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// The same bits, so that -0 and 0 differ and nothing is lost to a comparison.
testing::AssertionResult same_as_strtod(const std::string& text) {
    const double ours = vemra::string_to_double(text.c_str());
    const double theirs = std::strtod(text.c_str(), nullptr);
    if (bits_of<std::uint64_t>(ours) == bits_of<std::uint64_t>(theirs)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << '"' << text << "\": ours " << ours << " (0x" << std::hex
                                       << bits_of<std::uint64_t>(ours) << "), strtod " << theirs << " (0x"
                                       << bits_of<std::uint64_t>(theirs) << ")";
}

class DecimalVsStrtod : public ::testing::Test {
protected:
    std::mt19937_64 rng_{20261130};
    int below(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }
    std::string digits(int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += static_cast<char>('0' + below(10));
        return s;
    }
};

TEST_F(DecimalVsStrtod, RandomTextsOfEveryShape) {
    int failures = 0;
    for (int i = 0; i < 50000 && failures < 10; ++i) {
        std::string t;
        switch (below(3)) {
        case 0: break;
        case 1: t += '-'; break;
        default: t += '+'; break;
        }
        // Runs of zeros now and then: they move the point without adding digits.
        const int int_len = below(4) == 0 ? 0 : 1 + below(below(2) == 0 ? 3 : 40);
        t += below(5) == 0 ? std::string(static_cast<std::size_t>(below(30)), '0') + digits(int_len) : digits(int_len);
        if (below(2) == 0 || int_len == 0) {
            t += '.';
            const int frac_len = int_len == 0 ? 1 + below(40) : below(40);
            t += below(4) == 0 ? std::string(static_cast<std::size_t>(below(330)), '0') + digits(frac_len) : digits(frac_len);
        }
        if (below(3) != 0) {
            t += below(2) == 0 ? 'e' : 'E';
            if (below(2) == 0) t += below(2) == 0 ? '-' : '+';
            // Most exponents inside the range, some around its ends, some far beyond.
            const int e = below(10) == 0 ? below(100000) : below(4) == 0 ? 280 + below(70) : below(330);
            t += std::to_string(e);
        }
        if (!same_as_strtod(t)) {
            ADD_FAILURE() << same_as_strtod(t).message();
            ++failures;
        }
    }
}

// Every double's 17 significant digits, and the texts one unit away in the last digit.
TEST_F(DecimalVsStrtod, ShortestAndNeighbouringTextsOfRandomDoubles) {
    int failures = 0;
    char buf[64];
    for (int i = 0; i < 20000 && failures < 10; ++i) {
        const double d = bits_of<double>(rng_() & 0x7FFFFFFFFFFFFFFFu);
        if (!std::isfinite(d)) continue;
        for (const int precision : {15, 16, 17}) {
            std::snprintf(buf, sizeof buf, "%.*e", precision - 1, d);
            std::string t = buf;
            for (int step : {0, 1, -1}) {
                std::string u = t;
                const std::size_t last = u.find('e') - 1;
                const int digit = u[last] - '0' + step;
                if (digit < 0 || digit > 9) continue;
                u[last] = static_cast<char>('0' + digit);
                if (!same_as_strtod(u)) {
                    ADD_FAILURE() << same_as_strtod(u).message();
                    ++failures;
                }
            }
        }
    }
}

// The exact decimal value of the midpoint between two neighbouring doubles (normal and
// subnormal), which rounds to the even one, and that value with a digit added or taken
// away at its far end, which decides the other way. long double holds the midpoints
// exactly where it has 64 bits of mantissa.
TEST_F(DecimalVsStrtod, ExactHalfwayPointsAndTheirNeighbours) {
    if constexpr (LDBL_MANT_DIG < 64) {
        GTEST_SKIP() << "long double cannot hold the midpoints here";
    } else {
        int failures = 0;
        static char buf[1200];
        for (int i = 0; i < 3000 && failures < 10; ++i) {
            std::uint64_t bits = rng_() & 0x7FEFFFFFFFFFFFFFu;
            if (i % 4 == 0) bits &= 0x000FFFFFFFFFFFFFu;  // subnormal
            const double lo = bits_of<double>(bits);
            const double hi = std::nextafter(lo, INFINITY);
            const long double mid = (static_cast<long double>(lo) + static_cast<long double>(hi)) / 2;
            std::snprintf(buf, sizeof buf, "%.1100Le", mid);
            std::string t = buf;
            const std::size_t e = t.find('e');
            std::size_t end = e;  // drop the zeros after the exact value
            while (t[end - 1] == '0') --end;
            const std::string mantissa = t.substr(0, end), exponent = t.substr(e);
            std::string above = mantissa + "1" + exponent;
            std::string below_mid = mantissa;
            // One unit less in the last digit, then nines after it: just below the midpoint.
            std::size_t k = below_mid.size() - 1;
            if (below_mid[k] == '.') --k;
            if (below_mid[k] > '0') {
                --below_mid[k];
                below_mid += "9999" + exponent;
            } else {
                below_mid.clear();
            }
            for (const std::string& u : {mantissa + exponent, above, below_mid}) {
                if (u.empty()) continue;
                if (!same_as_strtod(u)) {
                    ADD_FAILURE() << same_as_strtod(u).message();
                    ++failures;
                }
            }
        }
    }
}

// The ends of the range, where rounding decides between the largest double and
// infinity, and between the smallest subnormal and zero.
TEST(DecimalEdges, EndsOfTheRangeAsStrtod) {
    for (const char* t : {"1.7976931348623157e308", "1.7976931348623158e308", "1.79769313486231580793728971405301e308",
                          "1.797693134862315807937289714053e308", "1.7976931348623159e308", "2e308",
                          "2.4703282292062327e-324", "2.4703282292062328e-324", "2.47032822920623272088284396434110686e-324",
                          "4.9406564584124654e-324", "2.2250738585072011e-308", "2.2250738585072014e-308",
                          "2.225073858507201136057409796709131975934819546351645648e-308", "9007199254740993",
                          "9007199254740993.0000000000000000000000000000000001", "0.1", "0.3", "123456789e-330",
                          "1e-324", "3e-324", "7.4109846876186982e-324"}) {
        EXPECT_TRUE(same_as_strtod(t));
        EXPECT_TRUE(same_as_strtod(std::string("-") + t));
    }
    // A long text: 900 significant digits, past where the conversion keeps them all.
    const std::string nines(900, '9');
    EXPECT_TRUE(same_as_strtod("0." + nines));
    EXPECT_TRUE(same_as_strtod("1" + std::string(790, '0') + "1e-790"));
    // Near the largest double with more digits than are kept: the dropped ones only decide
    // the rounding and never carry the value past 1e309.
    EXPECT_TRUE(same_as_strtod(std::string("1.") + std::string(798, '0') + "1e308"));
    EXPECT_TRUE(same_as_strtod(std::string("1.") + std::string(799, '0') + "1e308"));
    EXPECT_TRUE(same_as_strtod(std::string("1.5") + std::string(897, '0') + "1e308"));
    EXPECT_TRUE(same_as_strtod(std::string("9.") + std::string(899, '9') + "e307"));
    // Halfway between 2^53 and the double above it, then a non-zero digit past the kept
    // ones: that digit alone makes it round up.
    EXPECT_TRUE(same_as_strtod(std::string("9007199254740993") + std::string(790, '0') + "1e-791"));
    EXPECT_TRUE(same_as_strtod(std::string("9007199254740993") + std::string(790, '0') + "1e-790"));
    EXPECT_TRUE(same_as_strtod("4.94065645841246544176568792868221372365059802614324764425585682500675507270208751865299836361635992379796564695445717730926656710355939796398774796010781878126300713190311404527845817167848982103688718636056998730723050006387409153564984387312473397273169615140031715385398074126238565591171026658556686768187039560310624931945271591492455329305456544401127480129709999541931989409080416563324524757147869014726780159355238611550134803526493472019379026810710749170333222684475333572083243193609238289345836806010601150616980975307834227731832924790498252473077637592724787465608477820373446969953364701797267771758512566055119913150489110145103786273816725095583738973359899366480994116420570263709027924276754456522908753868250641971826553344726562499999e-324"));
}

}  // namespace

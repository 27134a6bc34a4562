// The screen's lines against the C library's printf, whose characters they keep: built
// natively (std::to_chars) and with emscripten under node (our own exact expansion), so
// that the window and the page write the same digits.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "screen/draw.hpp"
#include "screen/text_format.hpp"

namespace {

struct Lines {
    std::string program;  // format_line, as format_text uses it
    std::string library;  // vsnprintf
};

// One line formatted both ways into buffers the size of text_buf.
__attribute__((format(printf, 1, 2))) Lines both(const char* format, ...) {
    char program[vemra::TEXT_BUF_SIZE], library[vemra::TEXT_BUF_SIZE];
    std::va_list args;
    va_start(args, format);
    vemra::format_line(program, sizeof program, format, args);
    va_end(args);
    va_start(args, format);
    std::vsnprintf(library, sizeof library, format, args);
    va_end(args);
    return {program, library};
}

std::string fixed_exact(double v, int precision) {
    char out[vemra::FIXED_MAX_CHARS];
    return {out, vemra::fixed_chars_exact(out, v, precision)};
}

std::string fixed(double v, int precision) {
    char out[vemra::FIXED_MAX_CHARS];
    return {out, vemra::fixed_chars(out, v, precision)};
}

std::string printf_fixed(double v, int precision) {
    std::vector<char> out(vemra::FIXED_MAX_CHARS + 1);
    std::snprintf(out.data(), out.size(), "%.*f", precision, v);
    return out.data();
}

// memcpy, not std::bit_cast, which emscripten's library lacks.
double with_bits(std::uint64_t bits) {
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::string bits_of(double v) {
    unsigned long long bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char s[64];
    std::snprintf(s, sizeof s, "%a (0x%016llx)", v, bits);
    return s;
}

// The lines the program writes, each a function of one number.
struct ProgramFormat {
    const char* name;
    Lines (*line)(double);
};
const ProgramFormat NUMBER_FORMATS[] = {
    {"cell", [](double v) { return both("%8.3lf", v); }},
    {"angle", [](double v) { return both("%9.4lf", v); }},
    {"distance", [](double v) { return both("Distance = %8.3lf", v); }},
    {"centre", [](double v) { return both("Circle center at x,y = %8.3lf,%8.3lf", v, -v / 3); }},
    {"radius", [](double v) { return both("Circle radius = %8.3lf", v); }},
};

const double INF = std::numeric_limits<double>::infinity();
const double QUIET_NAN = std::numeric_limits<double>::quiet_NaN();

// Halves of the last digit, either side of them, the ends of the double's range.
const double EDGE_VALUES[] = {
    0.0, -0.0, INF, -INF, QUIET_NAN, -QUIET_NAN, with_bits(0x7FF0000000000001), with_bits(0xFFF8000000000123),
    0.0005, 0.0015, 0.0625, 0.1875, -0.0625, 0.00005, 0.00015, 2.5, 0.5, 1.5, 1.0005, 999.9995, 9999.99995,
    99999.9995, 0.0004999999999999999, 0.00049999999999999996, -0.0004, -0.0005, -0.00000001,
    1e-300, -1e-300, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, DBL_MAX, -DBL_MAX, 1e308, -1e308, 1e22, 1e23,
    9007199254740993.0, 4503599627370495.5, 4503599627370496.5, 1e15 + 0.5, 123.4565, 53.13010235415598,
    -45.0, 180.0, -179.99995, 3.0, 4.0, 5.0, 62.5, 41.25, 1234567.8905, 12345678.9,
};

TEST(TextFormat, ProgramLinesAreWhatPrintfWrites) {
    for (const ProgramFormat& f : NUMBER_FORMATS)
        for (const double v : EDGE_VALUES) {
            SCOPED_TRACE(std::string(f.name) + " of " + bits_of(v));
            const Lines l = f.line(v);
            EXPECT_EQ(l.program, l.library);
        }
    for (const int i : {0, 1, 9, 10, 50, 99, 100, -1, -10, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(i);
        for (const Lines& l : {both("%2d", i), both("%2d:", i)}) EXPECT_EQ(l.program, l.library);
    }
    for (const char* s : {"", "Snap ON", "Select first point by clicking on it",
                          "A text longer than the line buffer, which both cut at seventy-nine characters, not eighty"}) {
        SCOPED_TRACE(s);
        const Lines l = both("%s", s);
        EXPECT_EQ(l.program, l.library);
    }
}

// The characters themselves, so that a build whose library printf differs would still be
// held to these: ties go to the even digit, the sign stays on a zero and on a NaN.
TEST(TextFormat, KnownLinesOnEveryBuild) {
    struct Case {
        double v;
        const char* cell;   // %8.3lf
        const char* angle;  // %9.4lf
    };
    const Case cases[] = {
        {0.0625, "   0.062", "   0.0625"},       // a tie: 2 is even
        {0.1875, "   0.188", "   0.1875"},       // a tie: 7 goes up to 8
        {0.0005, "   0.001", "   0.0005"},       // not a tie: the double lies just above
        {1.0005, "   1.000", "   1.0005"},       // nor this: just below
        {0.00005, "   0.000", "   0.0001"},      // just above the tie
        {-0.0004, "  -0.000", "  -0.0004"},
        {-0.0, "  -0.000", "  -0.0000"},
        {53.13010235415598, "  53.130", "  53.1301"},
        {-179.99995, "-180.000", "-180.0000"},   // just beyond the tie
        {INF, "     inf", "      inf"},
        {-INF, "    -inf", "     -inf"},
        {QUIET_NAN, "     nan", "      nan"},
        {-QUIET_NAN, "    -nan", "     -nan"},
        {12345678.9, "12345678.900", "12345678.9000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(bits_of(c.v));
        EXPECT_EQ(both("%8.3lf", c.v).program, c.cell);
        EXPECT_EQ(both("%9.4lf", c.v).program, c.angle);
    }
    EXPECT_EQ(both("%2d", 7).program, " 7");
    EXPECT_EQ(both("%2d:", 50).program, "50:");
    EXPECT_EQ(both("%2d", 123).program, "123");
    // 1e308 in full is 309 digits and ".000": the line keeps its first 79 characters.
    EXPECT_EQ(both("%8.3lf", 1e308).program,
              "1000000000000000010979063629440455417404923096773118463368106829031575854049114");
    EXPECT_EQ(fixed_exact(1e308, 3).size(), 313u);
    EXPECT_EQ(fixed_exact(-DBL_MAX, 0).size(), 310u);
    EXPECT_EQ(fixed_exact(-DBL_TRUE_MIN, 20), "-0.00000000000000000000");
    EXPECT_EQ(fixed_exact(0.5, 0), "0");
    EXPECT_EQ(fixed_exact(1.5, 0), "2");
    EXPECT_EQ(fixed_exact(4294967296.5, 0), "4294967296");  // a tie across a 32-bit limb
}

TEST(TextFormat, RandomDoublesOfEveryMagnitudeAsPrintf) {
    std::mt19937_64 random(20240917);
    std::uniform_real_distribution<double> table(-2000.0, 2000.0);
    std::uniform_int_distribution<int> grid(0, 16);
    for (int i = 0; i < 40000; ++i) {
        // Every bit pattern (all exponents, subnormals, infinities and NaNs), and values of
        // a table's size cut to a binary grid, which makes exact halves of the last digit.
        const double v = i % 2 == 0 ? with_bits(random()) : std::ldexp(std::round(std::ldexp(table(random), grid(random))), -grid(random));
        for (const ProgramFormat& f : NUMBER_FORMATS) {
            const Lines l = f.line(v);
            ASSERT_EQ(l.program, l.library) << f.name << " of " << bits_of(v);
        }
    }
}

// Our own expansion is what the page uses; natively it is held to the C library too.
TEST(TextFormat, ExactExpansionIsPrintfAtEveryPrecision) {
    std::mt19937_64 random(7);
    std::vector<double> values(std::begin(EDGE_VALUES), std::end(EDGE_VALUES));
    for (int e = -1074; e <= 1023; e += 7) values.push_back(std::ldexp(1.0, e));
    for (int e = -30; e <= 30; ++e) values.push_back(std::pow(10.0, e));
    for (int j = 1; j <= 24; ++j)  // odd multiples of 2^-j: ties at every precision below j
        for (int k = 0; k < 6; ++k) values.push_back(std::ldexp(static_cast<double>(2 * (random() % 100000) + 1), -j));
    for (int i = 0; i < 3000; ++i) values.push_back(with_bits(random()));
    for (const double v : values)
        for (int p = 0; p <= vemra::FIXED_MAX_PRECISION; ++p) {
            const std::string want = printf_fixed(v, p);
            ASSERT_EQ(fixed_exact(v, p), want) << bits_of(v) << " precision " << p;
            ASSERT_EQ(fixed(v, p), want) << bits_of(v) << " precision " << p;
        }
}

TEST(TextFormat, DirectivesBeyondTheProgramsEndTheLine) {
    // Those it knows, as printf.
    for (const Lines& l : {both("100%%"), both("[%5s]", "ab"), both("[%.2s]", "abcdef"), both("[%7.3s]", "abcdef"),
                           both("%f", 2.0 / 3), both("%12.0f|%.20f", 2.5, 0.1), both("%5d|%d", -42, 0)})
        EXPECT_EQ(l.program, l.library);
    // Anything else stops the line where it stands.
    EXPECT_EQ(both("ab%xcd", 1u).program, "ab");
    EXPECT_EQ(both("n=%ld!", 1L).program, "n=");
    EXPECT_EQ(both("[%-5d]", 1).program, "[");
    EXPECT_EQ(both("x %.3d", 1).program, "x ");
    EXPECT_EQ(both("v=%.21f then", 0.5).program, "v=");
}

TEST(TextFormat, FormatTextFillsTextBufAndCutsItAt79) {
    vemra::text_buf.fill('#');
    vemra::format_text("Circle center at x,y = %8.3lf,%8.3lf", 1e50, -2.5);
    EXPECT_EQ(vemra::text_buf.data(), both("Circle center at x,y = %8.3lf,%8.3lf", 1e50, -2.5).library);
    EXPECT_EQ(std::strlen(vemra::text_buf.data()), 79u);
    vemra::format_text("Distance = %8.3lf", 12.5);
    EXPECT_STREQ(vemra::text_buf.data(), "Distance =   12.500");
}

}  // namespace

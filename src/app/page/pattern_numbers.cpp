// vemra-report's number forms for the page's Pattern module, whose C++ library has no
// std::to_chars for doubles: the same shortest text, found through printf. The fewest
// significant digits that read back as the same double, then written as std::to_chars
// writes them: plain or with an exponent, whichever is shorter (plain on a tie), the
// exponent with its sign and at least two digits; a whole number written plain has every
// digit of its value.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "vemra-report/numbers.hpp"

namespace vemra::report {
namespace {

constexpr int MAX_DIGITS = 17;  // enough for every double

// Whether digits * 10^scale reads back as v.
bool reads_back(long long digits, int scale, double v) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%llde%d", digits, scale);
    return std::strtod(buf, nullptr) == v;
}

// The shortest digits of a finite, nonzero, positive v and its decimal exponent: v reads
// as d1.d2d3... * 10^exponent. Of the decimals of a length that read back as v, the
// nearest is printf's rounding; next to a power of two, where the doubles below lie
// closer than those above, a neighbour of it may read back when it does not.
void shortest_digits(double v, std::string& digits, int& exponent) {
    char buf[40];
    for (int precision = 1; precision <= MAX_DIGITS; ++precision) {
        std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
        long long m = 0;
        const char* p = buf;
        for (; *p != 'e'; ++p) {
            if (*p != '.') m = m * 10 + (*p - '0');
        }
        const int x = std::atoi(p + 1);
        const int scale = x - precision + 1;
        for (const long long candidate : {m, m - 1, m + 1}) {
            if (candidate > 0 && (reads_back(candidate, scale, v) || (precision == MAX_DIGITS && candidate == m))) {
                digits = std::to_string(candidate);
                exponent = scale + static_cast<int>(digits.size()) - 1;
                while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
                return;
            }
        }
    }
}

}  // namespace

void append_shortest(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::signbit(v)) out += '-';
    const double a = std::fabs(v);
    if (std::isinf(a)) {
        out += "inf";
        return;
    }
    if (a == 0.0) {
        out += '0';
        return;
    }
    std::string digits;
    int exponent = 0;
    shortest_digits(a, digits, exponent);
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += '.' + digits.substr(1);
    scientific += exponent < 0 ? "e-" : "e+";
    const int e = std::abs(exponent);
    if (e < 10) scientific += '0';
    scientific += std::to_string(e);

    std::string plain;
    if (exponent < 0) {
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        // A whole number is written plain with all its digits, as they are: as long as
        // the shortest digits with zeros after them.
        char whole[320];
        std::snprintf(whole, sizeof whole, "%.0f", a);
        plain = whole;
    } else {
        plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + '.' +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    out += plain.size() <= scientific.size() ? plain : scientific;
}

void append_fixed(std::string& out, double v, int decimals) {
    // The longest: a sign, 309 digits, the point and 17 decimals.
    char buf[340];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

}  // namespace vemra::report

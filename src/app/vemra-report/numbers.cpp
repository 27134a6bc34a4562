#include "numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vemra::report {

void append_shortest(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    char buf[32];
    const auto result = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, result.ptr);
}

void append_fixed(std::string& out, double v, int decimals) {
    // The longest: a sign, 309 digits, the point and 17 decimals.
    char buf[340];
    const int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}

}  // namespace vemra::report

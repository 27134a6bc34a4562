// Decimal to double, correctly rounded, without the locale and without the C library's
// conversions: the same number on every build, whatever its runtime offers.
#pragma once

#include <string_view>

namespace vemra {

// The double nearest to digits × 10^exponent (ties to even), where digits holds only
// '0'..'9'. Out of range above gives infinity, below half the smallest subnormal 0;
// the caller puts the sign on.
double decimal_to_double(std::string_view digits, long long exponent);

}  // namespace vemra

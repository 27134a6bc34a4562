// Exact arithmetic on big integers: the value is num / den, both whole numbers, and the
// 53-bit quotient with its remainder decides the rounding. Slow next to the usual fast
// paths, but inputs are short and read once, and exact is easy to trust.
#include "control/decimal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "exact/big_uint.hpp"

namespace vemra {
namespace {

// Beyond 800 significant digits only whether any further digit is non-zero can matter:
// a double's exact halfway points need at most 767 of them.
constexpr std::size_t MAX_DIGITS = 800;
constexpr int MANTISSA_BITS = 53;
constexpr long long MIN_EXPONENT = -1074;  // of the last bit of the smallest subnormal
constexpr long long MAX_EXPONENT = 971;    // of the last bit of the largest double

using exact::BigUint;

// The range checks of decimal_to_double leave at most 801 digits over at most 10^1126,
// below 2^3741; scaled for a 56-bit quotient, no value here needs more than 3800 bits,
// within BigUint's 4096.
static_assert(BigUint::LIMBS * 32 >= 3800);

// floor(num / (den × 2^e)) for a quotient below 2^55, and whether the remainder is
// below, at or above half the divisor (-1, 0, 1).
struct Quotient {
    std::uint64_t q = 0;
    int half = -1;
};

Quotient divide(const BigUint& num, const BigUint& den, long long e) {
    BigUint n = e < 0 ? num.shifted_left(-e) : num;
    const BigUint d = e > 0 ? den.shifted_left(e) : den;
    Quotient r;
    BigUint t = d.shifted_left(55);
    for (int bit = 55; bit >= 0; --bit, t.shift_right(1)) {
        if (compare(n, t) >= 0) {
            n.subtract(t);
            r.q |= std::uint64_t{1} << bit;
        }
    }
    r.half = n.is_zero() ? -1 : compare(n.shifted_left(1), d);
    return r;
}

}  // namespace

double decimal_to_double(std::string_view digits, long long exponent) {
    constexpr double INF = std::numeric_limits<double>::infinity();
    // Significant digits only; the trailing zeros go into the exponent.
    const auto first = digits.find_first_not_of('0');
    if (first == std::string_view::npos) return 0.0;
    digits.remove_prefix(first);
    const auto last = digits.find_last_not_of('0');
    exponent += static_cast<long long>(digits.size() - 1 - last);
    digits.remove_suffix(digits.size() - 1 - last);
    bool sticky = false;  // a non-zero digit dropped beyond MAX_DIGITS
    if (digits.size() > MAX_DIGITS) {
        exponent += static_cast<long long>(digits.size() - MAX_DIGITS);
        digits = digits.substr(0, MAX_DIGITS);
        sticky = true;
    }

    // The value lies in [10^(n - 1 + exponent), 10^(n + exponent)): the digits dropped
    // beyond the kept n add less than one unit of the last kept one.
    const auto n = static_cast<long long>(digits.size());
    if (n - 1 + exponent > 308) return INF;  // 1e309 is beyond the largest double
    if (n + exponent < -324) return 0.0;     // below 1e-324, under half the smallest subnormal

    BigUint num;
    for (const char c : digits) num.mul_add(10, static_cast<std::uint32_t>(c - '0'));
    if (sticky) {
        num.mul_add(10, 1);
        --exponent;
    }
    BigUint den(1);
    if (exponent >= 0) {
        num.mul_pow10(exponent);
    } else {
        den.mul_pow10(-exponent);
    }

    // Scale so that the quotient has 53 bits, or fewer at the subnormal floor.
    long long e = std::max(num.bit_length() - den.bit_length() - MANTISSA_BITS, MIN_EXPONENT);
    Quotient d = divide(num, den, e);
    while (d.q >= std::uint64_t{1} << MANTISSA_BITS) d = divide(num, den, ++e);

    std::uint64_t q = d.q;
    if (d.half > 0 || (d.half == 0 && (q & 1u) != 0)) ++q;
    if (q == std::uint64_t{1} << MANTISSA_BITS) {
        q >>= 1;
        ++e;
    }
    if (e > MAX_EXPONENT) return INF;
    return std::ldexp(static_cast<double>(q), static_cast<int>(e));
}

}  // namespace vemra

// Exact arithmetic on big integers: the value is num / den, both whole numbers, and the
// 53-bit quotient with its remainder decides the rounding. Slow next to the usual fast
// paths, but inputs are short and read once, and exact is easy to trust.
#include "control/decimal.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace vemra {
namespace {

// Beyond 800 significant digits only whether any further digit is non-zero can matter:
// a double's exact halfway points need at most 767 of them.
constexpr std::size_t MAX_DIGITS = 800;
constexpr int MANTISSA_BITS = 53;
constexpr long long MIN_EXPONENT = -1074;  // of the last bit of the smallest subnormal
constexpr long long MAX_EXPONENT = 971;    // of the last bit of the largest double

// Little-endian base 2^32, in place. The range checks of decimal_to_double leave at most
// 801 digits over at most 10^1126, below 2^3741; scaled for a 56-bit quotient, no value
// here takes more than 119 limbs, and there are 128.
class BigInt {
public:
    static constexpr std::size_t LIMBS = 128;

    explicit BigInt(std::uint32_t v = 0) {
        if (v != 0) w_[size_++] = v;
    }

    void mul_add(std::uint32_t m, std::uint32_t a) {
        std::uint64_t carry = a;
        for (std::size_t i = 0; i < size_; ++i) {
            const std::uint64_t t = std::uint64_t{w_[i]} * m + carry;
            w_[i] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        if (carry != 0) w_[size_++] = static_cast<std::uint32_t>(carry);
    }

    void mul_pow10(long long n) {
        for (; n >= 9; n -= 9) mul_add(1'000'000'000u, 0);
        std::uint32_t m = 1;
        for (; n > 0; --n) m *= 10;
        mul_add(m, 0);
    }

    BigInt shifted_left(long long bits) const {
        BigInt r;
        if (size_ == 0) return r;
        const auto words = static_cast<std::size_t>(bits / 32);
        const unsigned rest = static_cast<unsigned>(bits % 32);
        std::uint32_t carry = 0;
        for (std::size_t i = 0; i < size_; ++i) {  // the words below stay 0
            r.w_[words + i] = rest == 0 ? w_[i] : (w_[i] << rest) | carry;
            carry = rest == 0 ? 0 : w_[i] >> (32 - rest);
        }
        r.size_ = words + size_;
        if (carry != 0) r.w_[r.size_++] = carry;
        return r;
    }

    long long bit_length() const {
        if (size_ == 0) return 0;
        return static_cast<long long>(size_ - 1) * 32 + (32 - std::countl_zero(w_[size_ - 1]));
    }

    void shift_right_one() {
        for (std::size_t i = 0; i < size_; ++i) w_[i] = (w_[i] >> 1) | (i + 1 < size_ ? w_[i + 1] << 31 : 0u);
        trim();
    }

    bool is_zero() const { return size_ == 0; }

    friend int compare(const BigInt& a, const BigInt& b) {
        if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
        for (std::size_t i = a.size_; i-- > 0;)
            if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
        return 0;
    }

    // *this -= b, where b <= *this.
    void subtract(const BigInt& b) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < size_; ++i) {
            std::int64_t t = std::int64_t{w_[i]} - borrow - (i < b.size_ ? std::int64_t{b.w_[i]} : 0);
            borrow = t < 0 ? 1 : 0;
            if (t < 0) t += std::int64_t{1} << 32;
            w_[i] = static_cast<std::uint32_t>(t);
        }
        trim();
    }

private:
    void trim() {
        while (size_ > 0 && w_[size_ - 1] == 0) --size_;
    }

    std::array<std::uint32_t, LIMBS> w_{};
    std::size_t size_ = 0;
};

// floor(num / (den × 2^e)) for a quotient below 2^55, and whether the remainder is
// below, at or above half the divisor (-1, 0, 1).
struct Quotient {
    std::uint64_t q = 0;
    int half = -1;
};

Quotient divide(const BigInt& num, const BigInt& den, long long e) {
    BigInt n = e < 0 ? num.shifted_left(-e) : num;
    const BigInt d = e > 0 ? den.shifted_left(e) : den;
    Quotient r;
    BigInt t = d.shifted_left(55);
    for (int bit = 55; bit >= 0; --bit, t.shift_right_one()) {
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

    BigInt num;
    for (const char c : digits) num.mul_add(10, static_cast<std::uint32_t>(c - '0'));
    if (sticky) {
        num.mul_add(10, 1);
        --exponent;
    }
    BigInt den(1);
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

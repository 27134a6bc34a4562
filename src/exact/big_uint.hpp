// A whole number of up to 4096 bits in place, for the exact conversions between decimal
// text and doubles: the reader's quotient of two such numbers, the writer's expansion of
// a double's value. Only what those need: multiply and add small numbers, shift, divide
// by a small number, subtract, compare. A caller keeps its values below 2^4096.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace exact {

class BigUint {
public:
    static constexpr std::size_t LIMBS = 128;  // of 32 bits, least significant first

    BigUint() = default;
    explicit BigUint(std::uint64_t v);

    // *this = *this * m + a.
    void mul_add(std::uint32_t m, std::uint32_t a);
    // *this *= 10^n, n >= 0.
    void mul_pow10(long long n);
    // *this *= 2^bits, bits >= 0.
    void shift_left(long long bits);
    BigUint shifted_left(long long bits) const;
    // *this /= 2^bits, the rest dropped.
    void shift_right(long long bits);
    // *this /= 2^bits rounded to nearest, ties to even; bits >= 1.
    void shift_right_rounded(long long bits);
    // *this /= d, d > 0; returns the remainder.
    std::uint32_t divide(std::uint32_t d);
    // *this -= b, where b <= *this.
    void subtract(const BigUint& b);

    bool is_zero() const { return size_ == 0; }
    // Bits needed to write the number: 0 for 0.
    long long bit_length() const;
    bool bit(long long b) const;
    // The number in decimal digits, "0" for 0.
    std::string to_decimal() const;

    // -1, 0 or 1 as a is below, equal to or above b.
    friend int compare(const BigUint& a, const BigUint& b);

private:
    void trim();
    std::array<std::uint32_t, LIMBS> limb_{};
    std::size_t size_ = 0;
};

}  // namespace exact

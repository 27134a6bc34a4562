#include "exact/big_uint.hpp"

#include <algorithm>
#include <bit>

namespace exact {

BigUint::BigUint(std::uint64_t v) {
    limb_[0] = static_cast<std::uint32_t>(v);
    limb_[1] = static_cast<std::uint32_t>(v >> 32);
    size_ = 2;
    trim();
}

void BigUint::trim() {
    while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
}

void BigUint::mul_add(std::uint32_t m, std::uint32_t a) {
    std::uint64_t carry = a;
    for (std::size_t i = 0; i < size_; ++i) {
        const std::uint64_t t = std::uint64_t{limb_[i]} * m + carry;
        limb_[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    if (carry != 0 && size_ < LIMBS) limb_[size_++] = static_cast<std::uint32_t>(carry);
    trim();  // m may be 0
}

void BigUint::mul_pow10(long long n) {
    for (; n >= 9; n -= 9) mul_add(1'000'000'000u, 0);
    std::uint32_t m = 1;
    for (; n > 0; --n) m *= 10;
    mul_add(m, 0);
}

void BigUint::shift_left(long long bits) {
    if (size_ == 0 || bits <= 0) return;
    const auto words = static_cast<std::size_t>(bits / 32);
    const auto rest = static_cast<unsigned>(bits % 32);
    if (words >= LIMBS) return;
    // From the top down, so that each limb is read before it is written over.
    const std::size_t top = std::min(size_ + words + 1, LIMBS);
    for (std::size_t i = top; i-- > words;) {
        const std::size_t from = i - words;
        const std::uint32_t high = from < size_ ? limb_[from] : 0u;
        const std::uint32_t low = from > 0 && from - 1 < size_ ? limb_[from - 1] : 0u;
        limb_[i] = rest == 0 ? high : (high << rest) | (low >> (32 - rest));
    }
    std::fill(limb_.begin(), limb_.begin() + static_cast<std::ptrdiff_t>(words), 0u);
    size_ = top;
    trim();
}

BigUint BigUint::shifted_left(long long bits) const {
    BigUint r = *this;
    r.shift_left(bits);
    return r;
}

void BigUint::shift_right(long long bits) {
    if (bits <= 0) return;
    const auto words = static_cast<std::size_t>(std::min<long long>(bits / 32, static_cast<long long>(LIMBS)));
    const auto rest = static_cast<unsigned>(bits % 32);
    if (words >= size_) {
        limb_.fill(0);
        size_ = 0;
        return;
    }
    for (std::size_t i = 0; i + words < size_; ++i) {
        const std::uint32_t low = limb_[i + words];
        const std::uint32_t high = i + words + 1 < size_ ? limb_[i + words + 1] : 0u;
        limb_[i] = rest == 0 ? low : (low >> rest) | (high << (32 - rest));
    }
    std::fill(limb_.begin() + static_cast<std::ptrdiff_t>(size_ - words), limb_.begin() + static_cast<std::ptrdiff_t>(size_), 0u);
    size_ -= words;
    trim();
}

void BigUint::shift_right_rounded(long long bits) {
    const long long h = bits - 1;  // the half's bit
    const bool half = bit(h);
    const auto half_word = static_cast<std::size_t>(h / 32);
    bool below = false;  // any bit under the half
    for (std::size_t i = 0; i < std::min(half_word, size_) && !below; ++i) below = limb_[i] != 0;
    if (half_word < size_) below = below || (limb_[half_word] & ((1u << (h % 32)) - 1u)) != 0;
    shift_right(bits);
    if (half && (below || bit(0))) mul_add(1, 1);
}

std::uint32_t BigUint::divide(std::uint32_t d) {
    std::uint64_t rem = 0;
    for (std::size_t i = size_; i-- > 0;) {
        const std::uint64_t cur = (rem << 32) | limb_[i];
        limb_[i] = static_cast<std::uint32_t>(cur / d);
        rem = cur % d;
    }
    trim();
    return static_cast<std::uint32_t>(rem);
}

void BigUint::subtract(const BigUint& b) {
    std::int64_t borrow = 0;
    for (std::size_t i = 0; i < size_; ++i) {
        std::int64_t t = std::int64_t{limb_[i]} - borrow - (i < b.size_ ? std::int64_t{b.limb_[i]} : 0);
        borrow = t < 0 ? 1 : 0;
        if (t < 0) t += std::int64_t{1} << 32;
        limb_[i] = static_cast<std::uint32_t>(t);
    }
    trim();
}

long long BigUint::bit_length() const {
    if (size_ == 0) return 0;
    return static_cast<long long>(size_ - 1) * 32 + (32 - std::countl_zero(limb_[size_ - 1]));
}

bool BigUint::bit(long long b) const {
    if (b < 0) return false;
    const auto word = static_cast<std::size_t>(b / 32);
    return word < size_ && ((limb_[word] >> (b % 32)) & 1u) != 0;
}

std::string BigUint::to_decimal() const {
    if (is_zero()) return std::string(1, '0');
    BigUint n = *this;
    std::string digits;  // least significant first
    while (!n.is_zero()) {
        std::uint32_t chunk = n.divide(1'000'000'000u);
        for (int i = 0; i < 9; ++i, chunk /= 10) digits.push_back(static_cast<char>('0' + chunk % 10));
    }
    while (digits.back() == '0') digits.pop_back();  // the last chunk's leading zeros
    return {digits.rbegin(), digits.rend()};
}

int compare(const BigUint& a, const BigUint& b) {
    if (a.size_ != b.size_) return a.size_ < b.size_ ? -1 : 1;
    for (std::size_t i = a.size_; i-- > 0;)
        if (a.limb_[i] != b.limb_[i]) return a.limb_[i] < b.limb_[i] ? -1 : 1;
    return 0;
}

}  // namespace exact

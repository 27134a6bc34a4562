#include "screen/text_format.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "exact/big_uint.hpp"

namespace vemra {
namespace {

// The largest double (below 2^1024) times 10^FIXED_MAX_PRECISION (below 2^67) fits.
static_assert(exact::BigUint::LIMBS * 32 >= 1024 + 67);

std::size_t copy_chars(char* out, const char* text) {
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
}

std::size_t non_finite_chars(char* out, double v) {
    const bool negative = std::signbit(v);
    if (std::isinf(v)) return copy_chars(out, negative ? "-inf" : "inf");
    return copy_chars(out, negative ? "-nan" : "nan");
}

// Appends to a line of fixed capacity and drops what does not fit, as snprintf does.
class Line {
public:
    // The capacity excludes the terminator: format_line passes size - 1, which leaves end() its
    // byte.
    Line(char* out, std::size_t capacity) : out_(out), capacity_(capacity) {}
    void put(char c) {
        if (length_ < capacity_) out_[length_++] = c;
    }
    void put(const char* text, std::size_t n) {
        const std::size_t k = std::min(n, capacity_ - length_);
        std::memcpy(out_ + length_, text, k);
        length_ += k;
    }
    void pad(std::size_t width, std::size_t n) {
        for (; n < width && length_ < capacity_; ++n) out_[length_++] = ' ';
    }
    void end() { out_[length_] = '\0'; }

private:
    char* out_;
    std::size_t capacity_;
    std::size_t length_ = 0;
};

// The digits of a directive's width or precision; very large numbers stay large.
int read_number(const char*& f) {
    int n = 0;
    // The cap keeps n * 10 from overflowing however many digits follow; no digits at all read as
    // 0.
    for (; *f >= '0' && *f <= '9'; ++f) n = std::min(n * 10 + (*f - '0'), 1 << 20);
    return n;
}

}  // namespace

std::size_t fixed_chars_exact(char* out, double v, int precision) {
    if (!std::isfinite(v)) return non_finite_chars(out, v);
    // v = m × 2^e exactly; the number to print is m × 10^precision × 2^e, rounded.
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);  // emscripten's library has no std::bit_cast
    const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t m = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
    const int e = (biased == 0 ? 1 : biased) - 1075;

    exact::BigUint n(m);
    n.mul_pow10(precision);
    if (e >= 0) {
        n.shift_left(e);
    } else {
        n.shift_right_rounded(-e);
    }

    // Digits from the least significant, at least one before the point.
    std::array<char, FIXED_MAX_CHARS + 9> digits;  // nine a chunk
    std::size_t count = 0;
    while (!n.is_zero()) {
        std::uint32_t chunk = n.divide(1'000'000'000u);
        for (int i = 0; i < 9; ++i, chunk /= 10) digits[count++] = static_cast<char>('0' + chunk % 10);
    }
    while (count > 0 && digits[count - 1] == '0') --count;
    const auto decimals = static_cast<std::size_t>(precision);
    while (count < decimals + 1) digits[count++] = '0';

    std::size_t length = 0;
    if (std::signbit(v)) out[length++] = '-';
    for (std::size_t i = count; i-- > 0;) {
        out[length++] = digits[i];
        if (i == decimals && decimals > 0) out[length++] = '.';
    }
    return length;
}

std::size_t fixed_chars(char* out, double v, int precision) {
    if (!std::isfinite(v)) return non_finite_chars(out, v);
    // Not std::to_chars: its tables for every double make a sixth of the window
    // program's code, resident from the first screen on, and the expansion is as quick
    // for the few digits the screens show.
    return fixed_chars_exact(out, v, precision);
}

void format_line(char* out, std::size_t size, const char* format, std::va_list args) {
    if (out == nullptr || size == 0) return;
    Line line(out, size - 1);
    for (const char* f = format != nullptr ? format : ""; *f != '\0'; ++f) {
        if (*f != '%') {
            line.put(*f);
            continue;
        }
        ++f;
        const auto width = static_cast<std::size_t>(read_number(f));
        int precision = -1;
        if (*f == '.') {
            ++f;
            precision = read_number(f);
        }
        const bool long_flag = *f == 'l';
        if (long_flag) ++f;

        std::array<char, FIXED_MAX_CHARS> field;
        std::size_t n = 0;
        if (*f == 'd' && !long_flag && precision < 0) {
            // Whole numbers as long long: the page's module then has one formatter for them.
            const long long v = va_arg(args, int);
            n = static_cast<std::size_t>(std::to_chars(field.data(), field.data() + field.size(), v).ptr -
                                         field.data());
        } else if (*f == 'f' && precision <= FIXED_MAX_PRECISION) {
            n = fixed_chars(field.data(), va_arg(args, double), precision < 0 ? 6 : precision);
        } else if (*f == 's' && !long_flag) {
            const char* s = va_arg(args, const char*);
            if (s == nullptr) s = "(null)";
            std::size_t k = 0;
            while ((precision < 0 || k < static_cast<std::size_t>(precision)) && s[k] != '\0') ++k;
            line.pad(width, k);
            line.put(s, k);
            continue;
        } else if (*f == '%' && width == 0 && precision < 0 && !long_flag) {
            line.put('%');
            continue;
        } else {
            break;
        }
        line.pad(width, n);
        line.put(field.data(), n);
    }
    line.end();
}

}  // namespace vemra

// Lines of text for the screen, formatted without the C library's printf: the same
// characters printf writes for the conversions the program uses, on every build, so
// that the window and the web page draw the same pixels.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace vemra {

inline constexpr int FIXED_MAX_PRECISION = 20;
// The longest fixed-point double: a sign, 309 digits, the point and the decimals.
inline constexpr std::size_t FIXED_MAX_CHARS = 1 + 309 + 1 + FIXED_MAX_PRECISION;

// v as printf's "%.*f" writes it, correctly rounded from the double's exact value (ties
// to even), "inf", "-inf", "nan" and "-nan" (a NaN with its sign bit) for the others:
// into out, which holds FIXED_MAX_CHARS, without a NUL; returns the length. Precision
// 0 to FIXED_MAX_PRECISION. Through fixed_chars_exact.
std::size_t fixed_chars(char* out, double v, int precision);

// The same for finite values, from an exact expansion of the double in big integers.
std::size_t fixed_chars_exact(char* out, double v, int precision);

// snprintf into out[0 .. size - 1] for the directives the program uses: % with an
// optional width and precision, then d, f (also written lf), s or %. An unknown
// directive, or a precision above FIXED_MAX_PRECISION for f, ends the line where it
// stands. The line is cut at size - 1 characters and always ends in a NUL.
void format_line(char* out, std::size_t size, const char* format, std::va_list args)
    __attribute__((format(printf, 3, 0)));

}  // namespace vemra

// The program's 16 colours as its display set-up is meant to load them (6-bit red, green,
// blue), and the 8-bit colour a screen shows for each: the tests' own copy, not the code's.
#pragma once

#include <array>
#include <cstdint>

namespace testing_support {

struct Rgb6 {
    std::uint32_t r, g, b;
};

inline constexpr std::array<Rgb6, 16> EXPECTED_PALETTE = {{
    {0, 0, 0},    {0, 37, 63},  {0, 63, 42},  {0, 48, 48},  {63, 37, 0},   {63, 0, 37},
    {54, 47, 0},  {50, 50, 50}, {32, 32, 32}, {11, 28, 63}, {21, 63, 21},  {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

inline constexpr std::uint32_t widen6(std::uint32_t v) { return (v << 2) | (v >> 4); }

// 0x00RRGGBB of a colour index.
inline constexpr std::uint32_t expected_rgb8(int index) {
    const Rgb6& c = EXPECTED_PALETTE[static_cast<std::size_t>(index & 15)];
    return (widen6(c.r) << 16) | (widen6(c.g) << 8) | widen6(c.b);
}

}  // namespace testing_support

// An expected screen, painted by the test from positions and colours it works out
// itself, and the checks that compare the emulated framebuffer with it.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace testing_support {

inline constexpr int WIDTH = 640;
inline constexpr int HEIGHT = 480;

// The pixel of a world position in the window (-320, -240)-(320, 240): the window's
// edges fall on the edge pixels, halves round away from zero.
long px_of(double x);
long py_of(double y);

class ScreenModel {
public:
    ScreenModel() { pixels.fill(0); }
    static ScreenModel of_screen();  // what the framebuffer shows now

    std::uint8_t at(long x, long y) const;
    void set(long x, long y, std::uint8_t c);  // clipped to the screen
    void fill_px(long x1, long y1, long x2, long y2, std::uint8_t c);  // both corners included
    // Straight lines from the first end to the second, both ends drawn; the style's
    // bit 15 gives the first pixel.
    void hline_px(long x0, long x1, long y, std::uint8_t c, std::uint16_t style = 0xFFFF);
    void vline_px(long x, long y0, long y1, std::uint8_t c, std::uint16_t style = 0xFFFF);
    void outline(double x1, double y1, double x2, double y2, std::uint8_t c);  // world corners, solid
    // Text in 8 x 16 cells from pixel (x, y): glyph bits in c, the rest of each cell 0.
    void text_px(long x, long y, std::string_view text, std::uint8_t c);
    // An opaque label: an (8n + 1) x 17 block of 0 with the text, top-left at (x, y).
    void label_px(long x, long y, std::string_view text, std::uint8_t c);
    void label(double x, double y, std::string_view text, std::uint8_t c) { label_px(px_of(x), py_of(y), text, c); }

    std::array<std::uint8_t, WIDTH * HEIGHT> pixels{};
};

// The whole framebuffer against the model; a failure lists the first differences.
::testing::AssertionResult screen_matches(const ScreenModel& expected);

// The block of an opaque label on the screen: glyphs in colour, the rest 0. With
// max_width, only the block's first max_width pixel columns (where a later block covers
// the rest).
::testing::AssertionResult label_shown_at(long x, long y, std::string_view text, std::uint8_t colour,
                                          long max_width = -1);

}  // namespace testing_support

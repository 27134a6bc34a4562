// The label put straight at its place against the way it was first drawn: rendered in
// the screen's top-left corner, lifted off as an image, the corner put back and the image
// put down at the world position. Both run on the same screen; every pixel must agree.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "interaction/menu.hpp"
#include "platform/machine.hpp"
#include "screen/display.hpp"
#include "screen/draw.hpp"
#include "platform/gfx.hpp"
#include "support/display_fixture.hpp"

namespace {

// The label through the corner, with the image services; text cut to 79 characters.
void label_through_the_corner(const char* text, double x, double y, std::int16_t colour, std::uint8_t shift_left,
                              std::uint8_t shift_up) {
    char line[vemra::TEXT_BUF_SIZE];
    // snprintf cuts the text to the buffer and still ends it with a null, so the strlen below
    // stays inside the buffer. A null pointer counts as empty text.
    std::snprintf(line, sizeof line, "%s", text != nullptr ? text : "");
    const auto n = static_cast<std::int16_t>(std::strlen(line));
    // This is the last column, not the width: the rectangles run from 0 to w inclusive. "12" gives
    // w = 16 and 17 columns; empty text gives w = 0 and still one column.
    const auto w = static_cast<std::int16_t>(8 * n);
    const auto size = static_cast<std::size_t>(pc::gfx_image_size_pixels(0, 0, w, 16));
    std::vector<unsigned char> save(size), label(size);
    // The corner has to be saved before it is cleared, since this copy is the sole record of what
    // stood there.
    pc::gfx_get_image_pixels(0, 0, w, 16, save.data(), size);
    pc::gfx_set_colour(0);
    pc::gfx_rectangle_pixels(pc::GFX_FILL, 0, 0, w, 16);
    // Text position (1, 1) is the top-left cell, so the characters land in the rectangle just
    // cleared and the image holds them on colour 0.
    pc::gfx_set_text_position(1, 1);
    pc::gfx_set_text_colour(colour);
    pc::gfx_out_text(line);
    pc::gfx_get_image_pixels(0, 0, w, 16, label.data(), size);
    // The corner goes back before the label is placed. In the other order, a label that belongs on
    // the corner would be partly wiped out by the old pixels.
    pc::gfx_put_image_pixels(0, 0, save.data(), size, pc::GFX_COPY);
    double px = x;
    double py = y;
    // The shift is half a character cell for each character after the first, converted from pixels
    // to world units. For empty text n - 1 is -1, so the label moves 4 pixels to the right
    // instead.
    if (shift_left != 0) px = x - 4 * (n - 1) * (vemra::window_width / vemra::x_pixels);
    if (shift_up != 0) py = y + 7 * (vemra::window_height / vemra::y_pixels);
    pc::gfx_put_image_world(px, py, label.data(), size, pc::GFX_COPY);
}

using Pixels = std::array<std::uint8_t, pc::SCREEN_WIDTH * pc::SCREEN_HEIGHT>;

// Returns a copy of the whole screen, one byte a pixel, so later drawing does not change a
// snapshot already taken.
Pixels pixels() {
    Pixels p{};
    std::memcpy(p.data(), pc::screen().pixels.data(), p.size());
    return p;
}

// The drawing and text colours a call leaves, read back through their setters.
struct Colours {
    std::int16_t drawing, text;
    bool operator==(const Colours&) const = default;
};
Colours colours_left() {
    // Members in a braced list are initialised from left to right. Both setters leave 7 behind, so
    // the two calls below put the real colours back and reading has no lasting effect.
    const Colours c{pc::gfx_set_colour(7), pc::gfx_set_text_colour(7)};
    pc::gfx_set_colour(c.drawing);
    pc::gfx_set_text_colour(c.text);
    return c;
}

::testing::AssertionResult same_screen(const Pixels& want, const Pixels& got) {
    for (std::size_t i = 0; i < want.size(); ++i)
        if (want[i] != got[i]) {
            // Pixels before i are already known to agree, so counting starts at i. The index is
            // row by row: 1285 on a 640-pixel-wide screen is x = 1285 % 640 = 5, y = 1285 / 640 =
            // 2.
            std::size_t count = 0;
            for (std::size_t j = i; j < want.size(); ++j) count += want[j] != got[j];
            return ::testing::AssertionFailure()
                   << count << " pixels differ, the first at (" << i % pc::SCREEN_WIDTH << ", " << i / pc::SCREEN_WIDTH
                   << "): through the corner " << int{want[i]} << ", straight " << int{got[i]};
        }
    return ::testing::AssertionSuccess();
}

struct LabelCase {
    const char* name;
    std::string text;
    double x, y;
    // The defaults let a case name just what it varies. They apply from the end, so a case that
    // sets menu must also spell out the colour and both shifts.
    std::int16_t colour = 14;
    std::uint8_t shift_left = 0, shift_up = 0;
    bool menu = false;  // the panel stands in the corner
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LabelAtItsPlace : public testing_support::DisplayTest, public ::testing::WithParamInterface<LabelCase> {
protected:
    // Every colour on every pixel near the corner and at the edges, so that a block of 0
    // or a glyph pixel put anywhere it should not be shows.
    static void paint_pattern() {
        for (std::int16_t y = 0; y < pc::SCREEN_HEIGHT; ++y) {
            // The row's base colour runs from 1 to 15 and is never 0, so a stray label background
            // shows on it.
            pc::gfx_set_colour(static_cast<std::int16_t>(y % 15 + 1));
            pc::gfx_rectangle_pixels(pc::GFX_FILL, 0, y, pc::SCREEN_WIDTH - 1, y);
            for (std::int16_t x = static_cast<std::int16_t>(y % 3); x < pc::SCREEN_WIDTH; x = static_cast<std::int16_t>(x + 3)) {
                // Every third pixel, starting at y % 3, gets a colour that also changes along the
                // row. On row 4 the base is 5 and the first such pixel, x = 1, gets (7 + 4) % 16 =
                // 11.
                pc::gfx_set_colour(static_cast<std::int16_t>((x * 7 + y) % 16));
                pc::gfx_rectangle_pixels(pc::GFX_FILL, x, y, x, y);
            }
        }
    }
};

TEST_P(LabelAtItsPlace, PutsThePixelsTheCornerTripPut) {
    const LabelCase& c = GetParam();
    paint_pattern();
    if (c.menu) vemra::show_menu();
    // Both runs must start from the same known colours. They are set after the pattern and the
    // panel, whose drawing may leave others, and set again before the second run.
    pc::gfx_set_colour(5);
    pc::gfx_set_text_colour(6);
    // The screen before, kept as an image to start the second run from it.
    const auto size = static_cast<std::size_t>(pc::gfx_image_size_pixels(0, 0, 639, 479));
    std::vector<unsigned char> before(size);
    // The image is taken with the panel already up, so restoring it brings the panel's pixels back
    // without calling show_menu twice.
    pc::gfx_get_image_pixels(0, 0, 639, 479, before.data(), size);
    const Pixels untouched = pixels();

    label_through_the_corner(c.text.c_str(), c.x, c.y, c.colour, c.shift_left, c.shift_up);
    const Pixels want = pixels();
    // The colours are read before the restore below sets them again; afterwards the first run's
    // result would be lost.
    const Colours want_colours = colours_left();

    pc::gfx_put_image_pixels(0, 0, before.data(), size, pc::GFX_COPY);
    pc::gfx_set_colour(5);
    pc::gfx_set_text_colour(6);
    // If the restored screen differed from the first run's start, a mismatch later would say
    // nothing about draw_label, so the test stops here.
    ASSERT_TRUE(same_screen(untouched, pixels()));
    vemra::draw_label(c.text.c_str(), c.x, c.y, c.colour, c.shift_left, c.shift_up);
    EXPECT_TRUE(same_screen(want, pixels()));
    // The colours left behind are part of the comparison: the corner trip last sets the drawing
    // colour to 0 and the text colour to the label's.
    EXPECT_EQ(colours_left(), want_colours);
    if (c.menu) vemra::hide_menu();
}

const std::string LONG(200, 'M');
const std::string EIGHTY = std::string(40, 'a') + std::string(40, 'Z');
const double INF = std::numeric_limits<double>::infinity();
const double QUIET_NAN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Positions, LabelAtItsPlace,
    ::testing::Values(
        LabelCase{"on_screen", "Distance =   12.500", 100, 50},
        LabelCase{"between_pixels", "  53.1301", -123.37, 77.77},
        LabelCase{"on_rounding_halves", "12", 0, 0},  // world (0, 0) is pixel (319.5, 239.5)
        LabelCase{"half_pixel_steps", "xy", 0.5, -0.5},
        LabelCase{"off_the_left_edge", "left edge", -345.25, 10},
        LabelCase{"off_the_right_edge", "right edge", 290, 10},
        LabelCase{"off_the_top_edge", "top edge", 10, 251.5},
        LabelCase{"off_the_bottom_edge", "bottom edge", 10, -231.2},
        LabelCase{"off_the_top_left_corner", "corner", -330, 247},
        LabelCase{"off_the_bottom_right_corner", "corner", 300, -235},
        LabelCase{"just_beyond_the_left_edge", "gone", -357, 0},
        LabelCase{"below_the_screen", "gone", 0, -241},
        LabelCase{"far_away", "far", 1e300, -1e300},
        LabelCase{"infinitely_far", "inf", INF, -INF},
        LabelCase{"not_a_number", "nan", QUIET_NAN, 0},
        LabelCase{"shifted_both", "12", 100, 50, 14, 1, 1},
        LabelCase{"shifted_left_off_the_screen", "50", -318.9, 30, 2, 1, 0},
        LabelCase{"shifted_up_off_the_screen", " 7", 30, 236, 2, 0, 1},
        LabelCase{"one_character_shifted", "7", 100.3, 50.6, 14, 7, 255},
        LabelCase{"empty_shifted_left", "", 100, 50, 14, 1, 1},
        LabelCase{"empty", "", -320, 240},
        LabelCase{"one_character", "x", -200.2, -100.7},
        LabelCase{"seventy_nine_characters", EIGHTY.substr(0, 79), -320, -100},
        LabelCase{"eighty_cut_to_seventy_nine", EIGHTY, -300.5, -100},
        LabelCase{"longer_than_the_screen", LONG, -400, 0},
        LabelCase{"characters_without_glyphs", "A\x01\x7F\x80\xFFZ", -50, 120},
        LabelCase{"onto_the_corner", "corner label", -320, 240},
        LabelCase{"onto_the_corner_over_the_panel", "Select first point by clicking on it", -318, 238, 15, 0, 0, true},
        LabelCase{"beside_the_panel", "Distance =  100.000", -100, 235, 14, 0, 0, true},
        LabelCase{"text_colour_zero", "invisible", 10, 10, 0},
        LabelCase{"colour_beyond_fifteen", "masked", 10, 10, 31},
        LabelCase{"negative_colour", "masked", 10, 10, -3}),
    [](const auto& tp) { return std::string(tp.param.name); });

// Labels in text mode change no pixel, either way.
using LabelInTextMode = testing_support::DisplayTest;
TEST_F(LabelInTextMode, LeavesThePixels) {
    pc::gfx_set_colour(9);
    pc::gfx_rectangle_pixels(pc::GFX_FILL, 0, 0, 639, 479);
    // The snapshot is taken before the mode changes, so the checks also need the switch to text
    // mode to leave the pixel memory alone.
    const Pixels painted = pixels();
    pc::gfx_set_video_mode(pc::TEXT_MODE);
    label_through_the_corner("text mode", -320, 240, 14, 0, 0);
    EXPECT_TRUE(same_screen(painted, pixels()));
    vemra::draw_label("text mode", -320, 240, 14, 0, 0);
    EXPECT_TRUE(same_screen(painted, pixels()));
}

}  // namespace

// The drawing helpers: text in a cell, lines, rectangles, the marker and the opaque label.
#include <gtest/gtest.h>

#include <string>

#include "interaction/menu.hpp"
#include "platform/machine.hpp"
#include "screen/draw.hpp"
#include "platform/gfx.hpp"
#include "support/case_name.hpp"
#include "support/display_fixture.hpp"
#include "support/screen_model.hpp"

namespace {

using testing_support::label_shown_at;
using testing_support::px_of;
using testing_support::py_of;
using testing_support::screen_matches;
using testing_support::ScreenModel;

// Each test draws on the emulated screen and repeats the drawing in a ScreenModel through other
// calls; screen_matches then compares the two.
class Draw : public testing_support::DisplayTest {
protected:
    // Covers the whole screen with one colour, so that the label's blocks of 0 show.
    static ScreenModel paint_screen(std::int16_t colour) {
        pc::gfx_set_colour(colour);
        pc::gfx_rectangle_pixels(pc::GFX_FILL, 0, 0, 639, 479);
        // The model gets the same fill as the screen, so a test adds just the label to it and can
        // still compare every pixel, background included.
        ScreenModel m;
        m.fill_px(0, 0, 639, 479, static_cast<std::uint8_t>(colour));
        return m;
    }
    // A pattern of every colour over the screen's top-left corner and beyond.
    static void paint_corner_pattern() {
        // Colours step by 7 from one five-pixel block to the next. As 7 and 16 share no factor, 16
        // blocks in a row take all 16 colours; block x = 5 on row 1 gets (7 + 3) % 16 = 10. Blocks
        // from x = 640 on lie past the right edge.
        for (std::int16_t y = 0; y < 40; ++y)
            for (std::int16_t x = 0; x < 700; x = static_cast<std::int16_t>(x + 5)) {
                pc::gfx_set_colour(static_cast<std::int16_t>((x / 5 * 7 + y * 3) % 16));
                pc::gfx_rectangle_pixels(pc::GFX_FILL, x, y, static_cast<std::int16_t>(x + 4), y);
            }
    }
};

TEST_F(Draw, TextGoesIntoItsCellAndTheTextColourIsKept) {
    pc::gfx_set_text_colour(9);
    vemra::draw_text_at("Ab%", 3, 5, 12);
    ScreenModel expected;
    // The row comes before the column in draw_text_at and both count from 1, so row 3, column 5
    // starts at pixel (32, 32) in cells of 8 by 16.
    expected.text_px((5 - 1) * 8, (3 - 1) * 16, "Ab%", 12);
    EXPECT_TRUE(screen_matches(expected));
    // The setter returns the colour it replaces, which is how the tests read a colour back. It
    // also changes it, so this works once per check.
    EXPECT_EQ(pc::gfx_set_text_colour(0), 9);
}

TEST_F(Draw, LineKeepsTheDrawingColourAndUsesTheCurrentStyle) {
    pc::gfx_set_colour(11);
    // An alternating pattern shows whether draw_line keeps the caller's style; a line that set its
    // own solid style would fill the gaps.
    pc::gfx_set_line_style(0xAAAA);
    vemra::draw_line(-100, 20, -60, 20, 5);
    ScreenModel expected;
    expected.hline_px(px_of(-100), px_of(-60), py_of(20), 5, 0xAAAA);
    EXPECT_TRUE(screen_matches(expected));
    EXPECT_EQ(pc::gfx_set_colour(0), 11);
}

TEST_F(Draw, RectangleIsFilledForAnyNonZeroFlag) {
    struct Case {
        std::int16_t filled;
        bool fill;
    };
    // The values 7 and -1 catch a test for exactly 1 or for a positive flag.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{7, true}, Case{-1, true}}) {
        SCOPED_TRACE(c.filled);
        pc::gfx_clear_screen(0);
        // The colour has to be set again for each case, because the read-back at the end of the
        // loop leaves it at 0.
        pc::gfx_set_colour(11);
        vemra::draw_rect(-50, 30, 10, -20, 13, c.filled);  // corners in any order
        ScreenModel expected;
        if (c.fill) {
            expected.fill_px(px_of(-50), py_of(30), px_of(10), py_of(-20), 13);
        } else {
            // outline takes world coordinates, while fill_px above needs them converted to pixels
            // first.
            expected.outline(-50, 30, 10, -20, 13);
        }
        EXPECT_TRUE(screen_matches(expected));
        EXPECT_EQ(pc::gfx_set_colour(0), 11);
    }
}

TEST_F(Draw, MarkerIsASolidPlusWithEqualArms) {
    struct Case {
        float size;
        double arm;  // world units either way
    };
    // The arm is the size times the window's 640 world units: 0.005 x 640 = 3.2 and 0.008 x 640 =
    // 5.12.
    for (const Case c : {Case{0.005f, 3.2}, Case{0.008f, 5.12}}) {
        SCOPED_TRACE(c.arm);
        pc::gfx_clear_screen(0);
        pc::gfx_set_colour(11);
        pc::gfx_set_line_style(0xAAAA);  // the marker does not draw dotted
        vemra::draw_marker(0.0f, 0.0f, c.size, 2);
        ScreenModel expected;
        expected.hline_px(px_of(-c.arm), px_of(c.arm), py_of(0), 2);
        // Pixel rows grow downwards and world y upwards, so the arm's upper end, at +arm, gives
        // the smaller row and comes first.
        expected.vline_px(px_of(0), py_of(c.arm), py_of(-c.arm), 2);
        EXPECT_TRUE(screen_matches(expected));
        // This reads back 11 and at the same time selects colour 3 for the line drawn next.
        EXPECT_EQ(pc::gfx_set_colour(3), 11);

        // The style is left solid.
        pc::gfx_clear_screen(0);
        // No style is set here on purpose: if the 0xAAAA from above were still in force, the line
        // would have gaps and differ from the solid model.
        pc::gfx_move_to_world(-200, 100);
        pc::gfx_line_to_world(-150, 100);
        ScreenModel solid;
        solid.hline_px(px_of(-200), px_of(-150), py_of(100), 3);
        EXPECT_TRUE(screen_matches(solid));
    }
}

struct ShiftCase {
    const char* name;
    const char* text;
    std::uint8_t shift_left, shift_up;
    double x, y;  // where the block's top-left corner goes, world
};

// GoogleTest finds this by its signature and prints the case's name in messages instead of the
// struct's raw bytes.
void PrintTo(const ShiftCase& c, std::ostream* os) { *os << c.name; }

class LabelShift : public Draw, public ::testing::WithParamInterface<ShiftCase> {};

TEST_P(LabelShift, BlockGoesToThePositionMovedByTheShifts) {
    const ShiftCase& c = GetParam();
    ScreenModel expected = paint_screen(9);
    // With both shifts, "12" moves 4 x (2 - 1) = 4 left and 7 up, from (100, 50) to (96, 57).
    // "12345" moves 4 x 4 = 16 left to 84, and a single character 4 x 0, so it stays at 100.
    vemra::draw_label(c.text, 100, 50, 14, c.shift_left, c.shift_up);
    expected.label(c.x, c.y, c.text, 14);
    EXPECT_TRUE(screen_matches(expected));
}

// Shifts are 4 x (n - 1) world units left and 7 up.
INSTANTIATE_TEST_SUITE_P(Shifts, LabelShift,
                         ::testing::Values(ShiftCase{"none", "12", 0, 0, 100, 50},
                                           ShiftCase{"both", "12", 1, 1, 96, 57},
                                           ShiftCase{"left_only", "12", 1, 0, 96, 50},
                                           ShiftCase{"up_only", "12", 0, 1, 100, 57},
                                           ShiftCase{"any_non_zero_flag", "12", 255, 2, 96, 57},
                                           ShiftCase{"five_characters_left", "12345", 1, 0, 84, 50},
                                           ShiftCase{"one_character_stays", "7", 1, 1, 100, 57}),
                         testing_support::CaseName{});

TEST_F(Draw, LabelLeavesItsWorkAreaAsItWas) {
    // Forty characters make a block 8 x 40 + 1 = 321 pixels wide, so a corner area used for
    // rendering and not put back would show over a large part of the pattern.
    const std::string forty(40, 'W');
    struct Case {
        const char* name;
        bool panel;    // the menu panel stands in the corner
        double x, y;   // the label's position
    };
    for (const Case c : {Case{"pattern", false, -200, 0}, Case{"panel", true, -200, 0},
                         Case{"label_put_onto_the_corner", false, -320, 240}}) {
        SCOPED_TRACE(c.name);
        pc::gfx_clear_screen(0);
        paint_corner_pattern();
        if (c.panel) vemra::show_menu();
        // The model is read from the screen after the panel is drawn and before the label, so the
        // test need not know what the panel looks like.
        ScreenModel expected = ScreenModel::of_screen();
        vemra::draw_label(forty.c_str(), c.x, c.y, 14, 0, 0);
        expected.label(c.x, c.y, forty, 14);
        EXPECT_TRUE(screen_matches(expected));
        if (c.panel) vemra::hide_menu();
    }
}

TEST_F(Draw, ShorterLabelOverALongerOneCoversOnlyItsBlock) {
    ScreenModel expected = paint_screen(8);
    vemra::draw_label("Distance = 12.5", -100, -50, 14, 0, 0);
    vemra::draw_label("xy", -100, -50, 15, 0, 0);
    // The model takes the labels in drawing order: the later, shorter block has to overwrite the
    // start of the longer one.
    expected.label(-100, -50, "Distance = 12.5", 14);
    expected.label(-100, -50, "xy", 15);
    EXPECT_TRUE(screen_matches(expected));
    // Past the short block the longer label is whole: "stance = 12.5" from its 's' on,
    // whose cell starts on the short block's blank right column.
    const long x0 = px_of(-100), y0 = py_of(-50);
    ScreenModel rest;
    rest.label_px(x0, y0, "Distance = 12.5", 14);
    // The short block is 2 x 8 + 1 = 17 columns wide, so the comparison starts at offset 17. It
    // ends at offset 120, the last column of the 121 that 15 characters take.
    for (long y = y0; y <= y0 + 16; ++y)
        for (long x = x0 + 17; x <= x0 + 8 * 15; ++x)
            ASSERT_EQ(pc::pixel_at(static_cast<int>(x), static_cast<int>(y)), rest.at(x, y)) << x << "," << y;
}

TEST_F(Draw, BlockWidthIsEightPixelsACharacterPlusOne) {
    struct Case {
        std::size_t length;
        long width;  // pixels
    };
    // Texts longer than the line buffer are cut at 79 characters.
    for (const Case c : {Case{40, 321}, Case{1, 9}, Case{79, 633}, Case{100, 633}}) {
        SCOPED_TRACE(c.length);
        // Repainting removes the previous case's label; without it the column just past a narrower
        // block would still hold old label pixels.
        paint_screen(9);
        std::string text;
        for (std::size_t i = 0; i < c.length; ++i) text += static_cast<char>('A' + i % 26);
        // World x = -320 is pixel column 0, so column numbers below are also offsets into the
        // block. Even the widest block, 633 pixels, leaves an untouched column on the screen to
        // check.
        vemra::draw_label(text.c_str(), -320, 0, 14, 0, 0);
        const long y0 = py_of(0);
        // Columns 0 .. width - 1 belong to the block, the rightmost all 0; the next is untouched.
        for (long y = y0; y < y0 + 17; ++y) {
            ASSERT_EQ(pc::pixel_at(static_cast<int>(c.width - 1), static_cast<int>(y)), 0) << y;
            ASSERT_EQ(pc::pixel_at(static_cast<int>(c.width), static_cast<int>(y)), 9) << y;
        }
        // Characters are 16 rows high, so the block's seventeenth row, at y0 + 16, is blank across
        // the full width.
        for (long x = 0; x < c.width; ++x) ASSERT_EQ(pc::pixel_at(static_cast<int>(x), static_cast<int>(y0 + 16)), 0) << x;
        EXPECT_TRUE(label_shown_at(0, y0, text.substr(0, std::min<std::size_t>(c.length, 79)), 14));
    }
}

}  // namespace

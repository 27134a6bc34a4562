// Pixel checks of the graphics services. Expected pixels are computed here from the
// screen's geometry: a 640 x 480 grid whose world window's edges fall on the edge pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "platform/gfx.hpp"
#include "support/case_name.hpp"
#include "support/machine_fixture.hpp"
#include "support/unifont.hpp"

namespace {

using namespace pc;

// The expected pixel of a world position in the window (-320, -240)-(320, 240).
long px_of(double x) { return std::lround((x + 320.0) * 639.0 / 640.0); }
// Rows count downwards while world y grows upwards: 240 gives row 0 and -240 gives row 479. The
// 480 world units span 479 steps between pixel centres.
long py_of(double y) { return std::lround((240.0 - y) * 479.0 / 480.0); }

// Counts over the whole screen, so a test that knows how many pixels it expects also catches stray
// ones elsewhere.
int count_colour(std::uint8_t c) {
    int n = 0;
    for (std::uint8_t p : screen().pixels) n += p == c;
    return n;
}

class GfxTest : public testing_support::MachineTest {
protected:
    // The base class prepares the machine first. The window comes after the mode, so that it
    // applies to the graphics screen the tests draw on.
    void SetUp() override {
        MachineTest::SetUp();
        gfx_set_video_mode(GRAPHICS_MODE);
        gfx_set_window(1, -320, -240, 320, 240);
    }
    static WorldPoint world(int px, int py) {
        return gfx_pixel_to_world(static_cast<std::int16_t>(px), static_cast<std::int16_t>(py));
    }
    // The line services take world positions, so pixel ends are converted first. This is exact
    // because a pixel's world position rounds back to the same pixel.
    static void line_px(int x0, int y0, int x1, int y1) {
        const WorldPoint a = world(x0, y0), b = world(x1, y1);
        gfx_move_to_world(a.x, a.y);
        gfx_line_to_world(b.x, b.y);
    }
};

TEST_F(GfxTest, WorldWindowEdgesFallOnEdgePixels) {
    const WorldPoint tl = world(0, 0), br = world(639, 479);
    EXPECT_DOUBLE_EQ(tl.x, -320.0);
    EXPECT_DOUBLE_EQ(tl.y, 240.0);
    EXPECT_DOUBLE_EQ(br.x, 320.0);
    EXPECT_DOUBLE_EQ(br.y, -240.0);
    // A frame along the window shows on all four sides.
    gfx_set_colour(15);
    gfx_rectangle_world(GFX_OUTLINE, -320, -240, 320, 240);
    for (int x : {0, 320, 639}) {
        EXPECT_EQ(pixel_at(x, 0), 15);
        EXPECT_EQ(pixel_at(x, 479), 15);
    }
    for (int y : {0, 240, 479}) {
        EXPECT_EQ(pixel_at(0, y), 15);
        EXPECT_EQ(pixel_at(639, y), 15);
    }
    EXPECT_EQ(pixel_at(1, 1), 0);
    // The top and bottom rows take the four corners, which leaves 478 pixels for each side column:
    // 2236 in all.
    EXPECT_EQ(count_colour(15), 2 * 640 + 2 * 478);
}

TEST_F(GfxTest, WorldPositionsRoundToNearestPixelHalvesAwayFromZero) {
    // World (0, 0) lands on exact halves: x gives 319.5 and y gives 239.5, both rounded up.
    gfx_set_colour(3);
    // A line to the point it starts from still draws that one pixel.
    gfx_move_to_world(0, 0);
    gfx_line_to_world(0, 0);
    EXPECT_EQ(px_of(0), 320);  // 319.5 rounds up
    EXPECT_EQ(py_of(0), 240);  // 239.5 rounds up
    EXPECT_EQ(pixel_at(320, 240), 3);
    EXPECT_EQ(count_colour(3), 1);
    // Pixels map back onto themselves.
    for (int p : {0, 1, 17, 319, 320, 638, 639}) {
        // The remainder keeps the row on the screen for the larger columns: 638 is tested with row
        // 158.
        const WorldPoint w = world(p, p % 480);
        EXPECT_EQ(px_of(w.x), p);
        EXPECT_EQ(py_of(w.y), p % 480);
    }
}

struct LineCase {
    const char* name;
    std::uint16_t style;
    int x0, y0, x1, y1;
};

class GfxLineTest : public GfxTest, public ::testing::WithParamInterface<LineCase> {};

// Step i along the longer axis takes bit 15 - i % 16 of the style. With 0xF000 and 41 pixels,
// steps 0-3, 16-19 and 32-35 are lit, 12 in all. Unlit steps must leave the ground as it was.
TEST_P(GfxLineTest, DrawsBothEndsWithTheStyleFromBit15) {
    const LineCase& c = GetParam();
    gfx_set_colour(9);
    gfx_set_line_style(c.style);
    line_px(c.x0, c.y0, c.x1, c.y1);
    // Walk the expected pixels along the major axis.
    const int dx = c.x1 - c.x0, dy = c.y1 - c.y0;
    const int steps = std::max(std::abs(dx), std::abs(dy));
    int drawn = 0;
    for (int i = 0; i <= steps; ++i) {
        // A line of one pixel has no steps, and the general formula would divide zero by zero.
        const long x = steps == 0 ? c.x0 : std::lround(c.x0 + static_cast<double>(dx) * i / steps);
        const long y = steps == 0 ? c.y0 : std::lround(c.y0 + static_cast<double>(dy) * i / steps);
        const bool on = (c.style >> (15 - (i % 16))) & 1;
        EXPECT_EQ(pixel_at(static_cast<int>(x), static_cast<int>(y)), on ? 9 : 0) << "step " << i << " at " << x << "," << y;
        drawn += on;
    }
    // The walk looks along the line alone; the count shows that nothing was drawn beside it.
    EXPECT_EQ(count_colour(9), drawn);
}

// The lines run in different directions because the pattern belongs to the first end: the one from
// x 600 to 560 has its first bit at 600.
INSTANTIATE_TEST_SUITE_P(
    Lines, GfxLineTest,
    ::testing::Values(LineCase{"solid_horizontal", 0xFFFF, 10, 20, 100, 20},
                      LineCase{"solid_vertical_upwards", 0xFFFF, 50, 400, 50, 300},
                      LineCase{"solid_diagonal_backwards", 0xFFFF, 200, 200, 150, 150},
                      LineCase{"solid_single_pixel", 0xFFFF, 7, 7, 7, 7},
                      LineCase{"dotted_horizontal_even_length", 0xAAAA, 0, 100, 31, 100},
                      LineCase{"dotted_horizontal_odd_length", 0xAAAA, 0, 101, 32, 101},
                      LineCase{"dotted_vertical", 0xAAAA, 300, 10, 300, 60},
                      LineCase{"dotted_right_to_left", 0xAAAA, 600, 5, 560, 5},
                      LineCase{"pattern_restarts_each_line", 0xF000, 0, 0, 40, 0}),
    testing_support::CaseName{});

TEST_F(GfxTest, DottedPatternRestartsAtEveryLine) {
    gfx_set_colour(1);
    gfx_set_line_style(0xAAAA);
    line_px(0, 10, 2, 10);  // pixels 0 and 2 drawn
    // Had the pattern carried on from the first line, pixel 3 would take the fourth bit and be
    // unlit, and pixel 4 would be lit.
    line_px(3, 10, 5, 10);  // starts afresh: 3 and 5 drawn, 4 not
    EXPECT_EQ(pixel_at(0, 10), 1);
    EXPECT_EQ(pixel_at(1, 10), 0);
    EXPECT_EQ(pixel_at(2, 10), 1);
    EXPECT_EQ(pixel_at(3, 10), 1);
    EXPECT_EQ(pixel_at(4, 10), 0);
    EXPECT_EQ(pixel_at(5, 10), 1);
}

struct RectCase {
    int x1, y1, x2, y2;  // pixel corners, in any order
};

class GfxRectTest : public GfxTest, public ::testing::WithParamInterface<RectCase> {};

// The outline is drawn through world coordinates and the fill through pixels, so both ways in must
// order the corners alike.
TEST_P(GfxRectTest, OutlineAndFillIncludeBothCornersWhateverTheirOrder) {
    const RectCase& c = GetParam();
    const int l = std::min(c.x1, c.x2), r = std::max(c.x1, c.x2), t = std::min(c.y1, c.y2), b = std::max(c.y1, c.y2);
    const WorldPoint a = world(c.x1, c.y1), z = world(c.x2, c.y2);

    gfx_set_colour(5);
    gfx_rectangle_world(GFX_OUTLINE, a.x, a.y, z.x, z.y);
    // The scan takes in a border one pixel wide around the rectangle, to catch sides that are too
    // long or misplaced. The cases therefore have to stay at least one pixel inside the screen.
    for (int x = l - 1; x <= r + 1; ++x)
        for (int y = t - 1; y <= b + 1; ++y) {
            const bool inside = x >= l && x <= r && y >= t && y <= b;
            const bool edge = inside && (x == l || x == r || y == t || y == b);
            ASSERT_EQ(pixel_at(x, y), edge ? 5 : 0) << x << "," << y;
        }

    gfx_clear_screen(0);
    gfx_set_colour(6);
    gfx_rectangle_pixels(GFX_FILL, static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                         static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2));
    // Both corners count: 10 to 30 by 20 to 40 is 21 * 21 = 441 pixels, and the case that is one
    // column wide gives 1 * 5.
    EXPECT_EQ(count_colour(6), (r - l + 1) * (b - t + 1));
    EXPECT_EQ(pixel_at(l, t), 6);
    EXPECT_EQ(pixel_at(r, b), 6);
    EXPECT_EQ(pixel_at(r + 1, b), 0);
    EXPECT_EQ(pixel_at(l, b + 1), 0);
}

INSTANTIATE_TEST_SUITE_P(Corners, GfxRectTest,
                         ::testing::Values(RectCase{10, 20, 30, 40}, RectCase{30, 40, 10, 20}, RectCase{30, 20, 10, 40},
                                           RectCase{10, 40, 30, 20}, RectCase{5, 5, 5, 9}),
                         [](const ::testing::TestParamInfo<RectCase>& p) {
                             // Test names may hold letters, digits and underscores, so a case with
                             // a negative corner would need another way to be named.
                             const RectCase& c = p.param;
                             return "from_" + std::to_string(c.x1) + "_" + std::to_string(c.y1) + "_to_" +
                                    std::to_string(c.x2) + "_" + std::to_string(c.y2);
                         });

TEST_F(GfxTest, RectanglesClipToTheScreen) {
    gfx_set_colour(2);
    // Columns -100 to 9 leave 0 to 9 on the screen and rows -100 to 4 leave 0 to 4, so 50 pixels
    // are filled.
    gfx_rectangle_pixels(GFX_FILL, -100, -100, 9, 4);
    EXPECT_EQ(count_colour(2), 10 * 5);
    gfx_clear_screen(0);
    gfx_rectangle_world(GFX_OUTLINE, -1e300, -1e300, 0, 0);  // only the right and top edges show
    EXPECT_EQ(pixel_at(static_cast<int>(px_of(0)), 479), 2);
    EXPECT_EQ(pixel_at(0, static_cast<int>(py_of(0))), 2);
    // World (0, 0) is pixel (320, 240). The right edge shows rows 240 to 479, 240 pixels, and the
    // top edge adds columns 0 to 319, 320 more; their shared corner is counted once, for 560.
    EXPECT_EQ(count_colour(2), (479 - static_cast<int>(py_of(0)) + 1) + static_cast<int>(px_of(0)));
}

// Shapes that run past the right and the bottom edges: only the on-screen pixels change,
// never the first pixels of the next row, the palette that follows the framebuffer, or
// the drawing state after it.
struct EdgeCase {
    const char* name;
    bool fill;           // a filled rectangle, else a solid line from the first corner to the second
    int x1, y1, x2, y2;  // pixels; for lines horizontal, vertical or at 45 degrees
};

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class GfxEdgeTest : public GfxTest, public ::testing::WithParamInterface<EdgeCase> {};

// The expected picture is built pixel by pixel with its own clipping and then compared with the
// whole screen, so a pixel that wraps into another row shows up wherever it lands.
TEST_P(GfxEdgeTest, ChangesOnlyPixelsOnTheScreen) {
    const EdgeCase& c = GetParam();
    // Copied before drawing, so that a write running past the last row shows as a changed palette.
    const auto palette = screen().palette;
    std::vector<std::uint8_t> expected(SCREEN_WIDTH * SCREEN_HEIGHT, 0);
    const auto expect = [&](long x, long y) {
        if (x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT) expected[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = 9;
    };
    gfx_set_colour(9);
    if (c.fill) {
        gfx_rectangle_pixels(GFX_FILL, static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                             static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2));
        for (long y = std::min(c.y1, c.y2); y <= std::max(c.y1, c.y2); ++y)
            for (long x = std::min(c.x1, c.x2); x <= std::max(c.x1, c.x2); ++x) expect(x, y);
    } else {
        gfx_set_line_style(0xFFFF);
        line_px(c.x1, c.y1, c.x2, c.y2);
        const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        // The signs give a step of -1, 0 or 1 on each axis. One such step per pixel is right just
        // for level, upright and 45 degree lines: (40, 440) to (-60, 540) is 100 steps of (-1, 1).
        const int sx = (c.x2 > c.x1) - (c.x2 < c.x1), sy = (c.y2 > c.y1) - (c.y2 < c.y1);
        for (int i = 0; i <= steps; ++i) expect(c.x1 + i * sx, c.y1 + i * sy);
    }
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x)
            ASSERT_EQ(pixel_at(x, y), expected[static_cast<std::size_t>(y * SCREEN_WIDTH + x)]) << x << "," << y;
    EXPECT_EQ(screen().palette, palette);
    EXPECT_EQ(screen().mode, GRAPHICS_MODE);
    // The setter returns the colour it replaces, so a 9 here shows that the drawing colour
    // survived the shape.
    EXPECT_EQ(gfx_set_colour(0), 9);
}

// Some cases aim at the first positions after the last row. The diagonal from (40, 440) reaches
// (0, 480) at its step 40, which is index 480 * 640, just past the final pixel.
INSTANTIATE_TEST_SUITE_P(
    Edges, GfxEdgeTest,
    ::testing::Values(EdgeCase{"fill_past_the_right_edge", true, 600, 10, 700, 20},
                      EdgeCase{"fill_past_the_bottom_edge", true, 10, 470, 20, 500},
                      EdgeCase{"fill_past_the_bottom_right_corner", true, 630, 470, 700, 600},
                      EdgeCase{"fill_beyond_every_edge", true, -10, -10, 700, 500},
                      EdgeCase{"fill_of_the_last_pixel", true, 639, 479, 639, 479},
                      EdgeCase{"line_past_the_right_edge", false, 600, 200, 700, 200},
                      EdgeCase{"line_from_past_the_right_edge", false, 700, 201, 600, 201},
                      EdgeCase{"line_past_the_bottom_edge", false, 300, 400, 300, 520},
                      // The first bytes after the last row are where the palette is kept.
                      EdgeCase{"line_past_the_bottom_edge_at_the_left", false, 5, 400, 5, 520},
                      EdgeCase{"diagonal_past_the_bottom_left_corner", false, 40, 440, -60, 540},
                      EdgeCase{"line_along_the_last_row", false, 0, 479, 700, 479},
                      EdgeCase{"line_down_the_last_column", false, 639, 0, 639, 600},
                      EdgeCase{"diagonal_past_the_right_edge", false, 620, 10, 660, 50},
                      EdgeCase{"diagonal_through_the_bottom_right_corner", false, 600, 440, 700, 540}),
    testing_support::CaseName{});

// A dotted line's pattern runs from its first end. One that starts far off the screen is
// cut where the drawing range ends, and shows the same pixels as the same line drawn
// from that cut, whichever end is the far one.
TEST_F(GfxTest, DottedLineFromFarOffDrawsAsFromItsClipPoint) {
    // These take pixel positions as doubles, because the service that converts pixels takes 16-bit
    // values and could hold neither a million nor 32768.
    const auto wx = [](double p) { return -320.0 + p * 640.0 / 639.0; };
    const auto wy = [](double p) { return 240.0 - p * 480.0 / 479.0; };
    struct Case {
        double far_x, far_y;    // pixels, far beyond the drawing range
        double clip_x, clip_y;  // where the line leaves the range of +-32768 pixels
        double near_x, near_y;  // an end on the screen, an odd number of pixels from the cut
    };
    // The near ends are an odd distance from the cut, 32869 pixels in the first case. With every
    // second pixel lit, a pattern begun at the wrong end would be out by one and so give a
    // different picture. The sloping case keeps y = x + 150, so its cut is at (-32768, -32618).
    for (const Case c : {Case{-1e6, 50, -32768, 50, 101, 50}, Case{1e6, 60, 32768, 60, 101, 60},
                         Case{200, 1e6, 200, 32768, 200, 301}, Case{-1e6, -1e6 + 150, -32768, -32618, 101, 251},
                         Case{-1e300, 70, -32768, 70, 101, 70}}) {
        for (const bool far_first : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.far_x << "," << c.far_y << (far_first ? " far end first" : " near end first"));
            // Starts from a cleared screen and returns a copy of the pixels, so the first picture
            // is still there to compare after the second is drawn.
            const auto draw = [&](double x, double y) {
                gfx_clear_screen(0);
                gfx_set_colour(9);
                gfx_set_line_style(0xAAAA);
                if (far_first) {
                    gfx_move_to_world(wx(x), wy(y));
                    gfx_line_to_world(wx(c.near_x), wy(c.near_y));
                } else {
                    gfx_move_to_world(wx(c.near_x), wy(c.near_y));
                    gfx_line_to_world(wx(x), wy(y));
                }
                return screen().pixels;
            };
            const auto from_far = draw(c.far_x, c.far_y);
            const auto from_cut = draw(c.clip_x, c.clip_y);
            // Two empty pictures would also be equal, so this makes sure that the line was seen.
            EXPECT_GT(count_colour(9), 0);
            // Compared inside EXPECT_TRUE so that a failure does not print two whole framebuffers.
            EXPECT_TRUE(from_far == from_cut);
        }
    }
}

using testing_support::unifont_rows;

TEST_F(GfxTest, TextGoesIntoItsCellWithTheGlyphBitsAndBlanksTheRest) {
    struct Case {
        int row, col;
        char ch;
    };
    for (const Case c : {Case{1, 1, 'A'}, Case{3, 5, 'g'}, Case{30, 80, '~'}, Case{12, 40, '%'}}) {
        gfx_clear_screen(0);
        gfx_set_colour(13);
        // Text rows and columns count from 1 and cells are 8 by 16 pixels: row 3, column 5 starts
        // at (32, 32), and row 30, column 80 is the last cell, at (632, 464).
        const int x0 = (c.col - 1) * 8, y0 = (c.row - 1) * 16;
        // The cell is filled with another colour first, so that unlit glyph bits have to be
        // written as 0 and cannot pass by being left alone.
        gfx_rectangle_pixels(GFX_FILL, static_cast<std::int16_t>(x0), static_cast<std::int16_t>(y0),
                             static_cast<std::int16_t>(x0 + 7), static_cast<std::int16_t>(y0 + 15));
        gfx_set_text_colour(11);
        gfx_set_text_position(static_cast<std::int16_t>(c.row), static_cast<std::int16_t>(c.col));
        const char text[2] = {c.ch, '\0'};
        gfx_out_text(text);
        const std::vector<unsigned> rows = unifont_rows(static_cast<unsigned char>(c.ch));
        ASSERT_EQ(rows.size(), 16u);
        int lit = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) {
                // Bit 7 of a glyph row is its leftmost pixel.
                const bool on = (rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                lit += on;
                ASSERT_EQ(pixel_at(x0 + x, y0 + y), on ? 11 : 0) << c.ch << " at " << x << "," << y;
            }
        // Without this, a glyph file that gave empty rows would let a blank cell pass.
        EXPECT_GT(lit, 0);
        EXPECT_EQ(count_colour(11), lit);
    }
}

TEST_F(GfxTest, EachCharacterMovesOneCellRightAndUnknownOnesAreEmpty) {
    gfx_set_colour(4);
    gfx_rectangle_pixels(GFX_FILL, 0, 0, 639, 15);
    gfx_set_text_colour(15);
    gfx_set_text_position(1, 2);
    // The text starts in the second column, so its four characters fill x 8 to 39. The two in the
    // middle have no glyph, yet each takes up a cell and blanks it to 0.
    gfx_out_text("I\x01\x80I");
    const std::vector<unsigned> rows = unifont_rows('I');
    for (int cell : {1, 4}) {
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(pixel_at(cell * 8 + x, y), ((rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1) ? 15 : 0);
    }
    for (int cell : {2, 3})
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(pixel_at(cell * 8 + x, y), 0);
    EXPECT_EQ(pixel_at(0, 0), 4);   // before the text
    EXPECT_EQ(pixel_at(40, 0), 4);  // after it
}

// The block's pixels from the glyph file: the ground in the drawing colour, the cells
// of the text over it, the screen around it as it was.
TEST_F(GfxTest, TextBlockIsTheGroundWithTheTextOverItClippedToTheScreen) {
    struct Case {
        const char* name;
        double x, y;  // world
        const char* text;
    };
    const Case cases[] = {
        {"inside", 100.3, 50.6, "Ab%"},      {"on_rounding_halves", 0, 0, "g"},
        {"off_the_left", -325, 10, "Wxy"},   {"off_the_right", 312, 10, "Wxy"},
        {"off_the_top", 50, 245, "gy"},      {"off_the_bottom", 50, -233, "gy"},
        {"no_glyph", -200, -100, "\x80I\xFF"}, {"empty", 20, 20, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx_set_colour(4);
        // A full ground in a third colour shows where the block ends, even where its own pixels
        // are 0.
        gfx_rectangle_pixels(GFX_FILL, 0, 0, 639, 479);
        gfx_set_colour(5);
        gfx_set_text_colour(27);  // 11: colours are four bits
        gfx_text_block_world(c.x, c.y, c.text);
        // The corner may lie off the screen and then has negative pixels: world x -325 is pixel
        // -5, so screen column 0 shows the block's column 5.
        const long x0 = px_of(c.x), y0 = py_of(c.y), n = static_cast<long>(std::strlen(c.text));
        for (long y = 0; y < 480; ++y)
            for (long x = 0; x < 640; ++x) {
                const long dx = x - x0, dy = y - y0;
                int want = 4;
                // The ground reaches one pixel past the text cells to the right and below: two
                // characters give 17 by 17. Empty text still leaves a strip 1 pixel wide and 17
                // high.
                if (dx >= 0 && dx <= 8 * n && dy >= 0 && dy <= 16) {
                    want = 5;
                    // Inside the cells the ground does not show through: unlit bits are 0, and a
                    // character with no glyph gives a cell of 0.
                    if (dx < 8 * n && dy < 16) {
                        // The font table holds the 8 x 16 glyphs of characters 0 to 127.
                        const auto ch = static_cast<unsigned char>(c.text[dx / 8]);
                        const std::vector<unsigned> rows = ch < 128 ? unifont_rows(ch) : std::vector<unsigned>{};
                        want = !rows.empty() && ((rows[static_cast<std::size_t>(dy)] >> (7 - dx % 8)) & 1) ? 11 : 0;
                    }
                }
                ASSERT_EQ(pixel_at(static_cast<int>(x), static_cast<int>(y)), want) << x << "," << y;
            }
    }
    // Off the screen, not a number, or in text mode, it draws nothing.
    gfx_clear_screen(0);
    const double inf = std::numeric_limits<double>::infinity();
    // Each value is tried as x and then as y with the other at 0, so one bad coordinate is enough
    // to draw nothing. At 700 or -700 the block is a plain number but lies wholly outside the
    // window.
    for (const double v : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -700.0, 700.0}) {
        gfx_text_block_world(v, 0, "far");
        gfx_text_block_world(0, v, "far");
    }
    gfx_text_block_world(0, 0, nullptr);
    gfx_set_video_mode(TEXT_MODE);
    gfx_text_block_world(0, 0, "text mode");
    EXPECT_EQ(count_colour(0), 640 * 480);
}

// The block is drawn near the bottom, far from the cell at (16, 16), so the letter there can come
// from gfx_out_text alone.
TEST_F(GfxTest, TextBlockLeavesTheTextPosition) {
    gfx_set_text_colour(15);
    gfx_set_text_position(2, 3);
    gfx_text_block_world(-300, -200, "block");
    gfx_out_text("I");  // at row 2, column 3 still
    const std::vector<unsigned> rows = unifont_rows('I');
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(pixel_at(16 + x, 16 + y), ((rows[static_cast<std::size_t>(y)] >> (7 - x)) & 1) ? 15 : 0);
}

TEST_F(GfxTest, FarOffAndNonNumericCoordinatesDoNoHarm) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {nan, inf, -inf, 1e300, -1e300, 1e6, -40000};
    gfx_set_colour(7);
    // The values are paired with one another, 49 pairs in all. Nothing is checked inside the
    // loops: reaching the end without a crash is the test.
    for (double a : values)
        for (double b : values) {
            gfx_move_to_world(a, 0);
            gfx_line_to_world(b, 0);
            gfx_move_to_world(0, a);
            gfx_line_to_world(0, b);
            gfx_rectangle_world(GFX_FILL, a, a, b, b);
            gfx_rectangle_world(GFX_OUTLINE, a, 0, 0, b);
            // The get asks for a single pixel, with both corners the same, and the put then tries
            // whatever the buffer holds, which may be the 0xEE filling if nothing was stored.
            std::vector<std::uint8_t> buf(64, 0xEE);
            gfx_get_image_world(a, b, a, b, buf.data(), buf.size());
            gfx_put_image_world(a, b, buf.data(), buf.size(), GFX_COPY);
            (void)gfx_image_size_world(a, b, 0, 0);
        }
    // A line from far away still shows its visible part, in the right row.
    gfx_clear_screen(0);
    gfx_move_to_world(-1e300, 0);
    gfx_line_to_world(0, 0);
    EXPECT_EQ(pixel_at(0, static_cast<int>(py_of(0))), 7);
    EXPECT_EQ(pixel_at(static_cast<int>(px_of(0)), static_cast<int>(py_of(0))), 7);
    // Columns 0 to 320 of row 240 are lit, 321 pixels.
    EXPECT_EQ(count_colour(7), static_cast<int>(px_of(0)) + 1);
}

TEST_F(GfxTest, ImageRoundTripRestoresTheRectangle) {
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // The colour differs between neighbours both across and down, so an image stored
            // shifted or with rows and columns swapped would not match.
            gfx_set_colour(static_cast<std::int16_t>((x * 3 + y) % 16));
            gfx_rectangle_pixels(GFX_FILL, static_cast<std::int16_t>(100 + x), static_cast<std::int16_t>(50 + y),
                                 static_cast<std::int16_t>(100 + x), static_cast<std::int16_t>(50 + y));
        }
    // A copy, since the screen is cleared and drawn again before it is compared.
    const Screen before = screen();
    const auto size = static_cast<std::size_t>(gfx_image_size_pixels(100, 50, 139, 89));
    std::vector<std::uint8_t> buf(size);
    gfx_get_image_pixels(139, 89, 100, 50, buf.data(), buf.size());  // corners in either order
    gfx_clear_screen(0);
    gfx_put_image_pixels(100, 50, buf.data(), buf.size(), GFX_COPY);
    EXPECT_EQ(screen().pixels, before.pixels);

    // The same through world coordinates: put at the world position of the top-left pixel.
    gfx_clear_screen(0);
    const WorldPoint tl = world(100, 50), br = world(139, 89);
    std::vector<std::uint8_t> wbuf(static_cast<std::size_t>(gfx_image_size_world(tl.x, tl.y, br.x, br.y)));
    EXPECT_EQ(wbuf.size(), size);
    // The picture has to be put back first, because the clear above wiped what the world get is
    // about to read.
    gfx_put_image_pixels(100, 50, buf.data(), buf.size(), GFX_COPY);
    gfx_get_image_world(tl.x, tl.y, br.x, br.y, wbuf.data(), wbuf.size());
    // Cleared again, so that the final picture can come from the world buffer alone.
    gfx_clear_screen(0);
    gfx_put_image_world(tl.x, tl.y, wbuf.data(), wbuf.size(), GFX_COPY);
    EXPECT_EQ(screen().pixels, before.pixels);
}

TEST_F(GfxTest, ImagesClipAtTheScreenEdges) {
    gfx_set_colour(12);
    gfx_rectangle_pixels(GFX_FILL, 0, 0, 9, 9);
    // Get a rectangle that reaches off the top-left: the part off screen is stored as 0.
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(gfx_image_size_pixels(-5, -5, 4, 4)));
    // The image is 10 by 10. Its first five rows and columns lie off the screen, which leaves
    // colour 12 in the 5 by 5 block at its lower right.
    gfx_get_image_pixels(-5, -5, 4, 4, buf.data(), buf.size());
    gfx_clear_screen(0);
    gfx_put_image_pixels(630, 470, buf.data(), buf.size(), GFX_COPY);  // partly off the bottom-right
    // Pixels (630..634, 470..474) are the off-screen part (0); (635..639, 475..479) colour 12.
    EXPECT_EQ(count_colour(12), 25);
    EXPECT_EQ(pixel_at(635, 475), 12);
    EXPECT_EQ(pixel_at(639, 479), 12);
    EXPECT_EQ(pixel_at(634, 474), 0);
    // Image position (8, 8) lands on pixel (0, 0), so just the last two rows and columns show: 4
    // more pixels of colour 12.
    gfx_put_image_pixels(-8, -8, buf.data(), buf.size(), GFX_COPY);  // partly off the top-left
    EXPECT_EQ(pixel_at(0, 0), 12);
    EXPECT_EQ(pixel_at(1, 1), 12);
    EXPECT_EQ(pixel_at(2, 2), 0);
    gfx_put_image_pixels(700, 10, buf.data(), buf.size(), GFX_COPY);  // wholly off: nothing
    EXPECT_EQ(count_colour(12), 25 + 4);
}

TEST_F(GfxTest, ImagesNeverTouchMemoryPastTheirBuffer) {
    gfx_set_colour(3);
    gfx_rectangle_pixels(GFX_FILL, 0, 0, 639, 479);
    const std::size_t need = static_cast<std::size_t>(gfx_image_size_pixels(0, 0, 9, 9));
    // A buffer one byte short: the get stores no pixels and writes nothing past the end.
    std::vector<std::uint8_t> buf(need + 16, 0xEE);
    gfx_get_image_pixels(0, 0, 9, 9, buf.data(), need - 1);
    // Starts at the last needed byte, the first one the get was not given.
    for (std::size_t i = need - 1; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << i;
    gfx_clear_screen(0);
    gfx_put_image_pixels(0, 0, buf.data(), need - 1, GFX_COPY);
    EXPECT_EQ(count_colour(3), 0);

    // A put is refused when the header promises more than the buffer holds, or is not ours.
    std::vector<std::uint8_t> good(need);
    gfx_set_colour(3);
    gfx_rectangle_pixels(GFX_FILL, 0, 0, 9, 9);
    gfx_get_image_pixels(0, 0, 9, 9, good.data(), good.size());
    gfx_clear_screen(0);
    // The image is complete, but the stated size is one byte short, and the put must go by that
    // size.
    gfx_put_image_pixels(0, 0, good.data(), good.size() - 1, GFX_COPY);
    EXPECT_EQ(count_colour(3), 0);
    std::vector<std::uint8_t> bad = good;
    // Spoils the mark at the start of the header and leaves the sizes right, so the mark alone
    // must cause the refusal.
    bad[0] = 'X';
    gfx_put_image_pixels(0, 0, bad.data(), bad.size(), GFX_COPY);
    EXPECT_EQ(count_colour(3), 0);
    bad = good;
    // This is the high byte of the width, so 10 becomes 0x7F0A, or 32522.
    bad[3] = 0x7F;  // width far beyond the buffer
    gfx_put_image_pixels(0, 0, bad.data(), bad.size(), GFX_COPY);
    EXPECT_EQ(count_colour(3), 0);
    // The untouched image is drawn last, which shows that the refusals above came from the changes
    // made to it.
    gfx_put_image_pixels(0, 0, good.data(), good.size(), GFX_COPY);
    EXPECT_EQ(count_colour(3), 100);
}

TEST_F(GfxTest, TheMenuSizedImageFitsInSixteenBits) {
    // The menu panel's box and the widest label are the largest images the program keeps.
    EXPECT_LT(gfx_image_size_world(-320, 240, -160, 128), 0x10000);
    // Corners are included, so this label is 633 by 17 pixels.
    EXPECT_LT(gfx_image_size_pixels(0, 0, 8 * 79, 16), 0x10000);
}

TEST_F(GfxTest, PaletteComponentsWidenFromSixToEightBits) {
    struct Case {
        std::uint32_t r, g, b;
    };
    for (const Case c : {Case{0, 0, 0}, Case{63, 63, 63}, Case{11, 28, 63}, Case{32, 1, 16}}) {
        // The packed value has red in its low byte and blue on top, while the frame's colour has
        // red on top, so the conversion also swaps the ends.
        const std::int32_t packed = static_cast<std::int32_t>((c.b << 16) | (c.g << 8) | c.r);
        std::int32_t table[16] = {};
        table[9] = packed;
        gfx_remap_palette(table);
        // The top two bits are repeated at the bottom, so that 63 becomes 255 and not 252, and 0
        // stays 0. A 28 gives 112 + 1 = 113.
        const auto widen = [](std::uint32_t v) { return (v << 2) | (v >> 4); };
        const std::uint32_t rgb = current_frame().rgb[9];
        EXPECT_EQ(rgb >> 16, widen(c.r));
        EXPECT_EQ((rgb >> 8) & 0xFF, widen(c.g));
        EXPECT_EQ(rgb & 0xFF, widen(c.b));
    }
    EXPECT_EQ(palette_to_rgb8(0x3F1C0B), 0x2C71FFu);  // red 11, green 28, blue 63
}

TEST_F(GfxTest, GraphicsModeIsClearedAndReportsItsSize) {
    gfx_set_colour(8);
    gfx_rectangle_pixels(GFX_FILL, 0, 0, 639, 479);
    // Setting the mode that is already on must clear the screen too.
    gfx_set_video_mode(GRAPHICS_MODE);
    EXPECT_EQ(count_colour(0), 640 * 480);
    // Zeroed first, so the sizes checked below have to come from the call.
    VideoConfig config{};
    gfx_get_video_config(config);
    EXPECT_EQ(config.num_x_pixels, 640);
    EXPECT_EQ(config.num_y_pixels, 480);
    // The host is asked as well, since a mode change has to reach the display and not just the
    // emulated state.
    EXPECT_EQ(host().inner().screen(), ScreenKind::Graphics);
    gfx_set_video_mode(TEXT_MODE);
    EXPECT_EQ(host().inner().screen(), ScreenKind::Text);
}

TEST_F(GfxTest, ColourSettersReturnThePreviousColour) {
    // The first result is ignored, as the colour in force at the start is not what is tested.
    gfx_set_colour(3);
    EXPECT_EQ(gfx_set_colour(7), 3);
    EXPECT_EQ(gfx_set_colour(1), 7);
    gfx_set_text_colour(14);
    EXPECT_EQ(gfx_set_text_colour(2), 14);
}

}  // namespace

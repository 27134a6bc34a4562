// The window host's arithmetic on its own: where the picture lies in a surface of any
// size, the way from a surface pixel to the screen's and back, and the colour indexes of
// a changed rectangle written as the surface's pixels, at every scale and pixel size.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <vector>

#include "frame_pixels.hpp"
#include "support/case_name.hpp"

namespace pc::window {
void PrintTo(const Placement& p, std::ostream* os) { *os << "scale " << p.scale << " at " << p.left << "," << p.top; }
}  // namespace pc::window

namespace {

using pc::ScreenRect;
using pc::window::PixelTarget;
using pc::window::Placement;
using pc::window::SurfaceRect;
constexpr int PICTURE_W = pc::SCREEN_WIDTH, PICTURE_H = pc::SCREEN_HEIGHT;

struct PlaceCase {
    const char* name;
    int w, h;
    Placement want;
};

class PicturePlacement : public ::testing::TestWithParam<PlaceCase> {};

// The largest whole scale that fits, at least one; centred, the odd pixel of a border
// on the right and at the bottom; a surface smaller than the picture shows its middle.
TEST_P(PicturePlacement, IsTheLargestWholeScaleCentred) {
    EXPECT_EQ(pc::window::place_picture(GetParam().w, GetParam().h), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, PicturePlacement,
    ::testing::Values(PlaceCase{"Exact", 640, 480, {1, 0, 0}}, PlaceCase{"Twice", 1280, 960, {2, 0, 0}},
                      PlaceCase{"FourTimes", 2560, 1920, {4, 0, 0}}, PlaceCase{"Wider", 1000, 700, {1, 180, 110}},
                      PlaceCase{"TwiceWithBorders", 1500, 1000, {2, 110, 20}},
                      PlaceCase{"JustBelowTwice", 1279, 959, {1, 319, 239}},
                      PlaceCase{"TallerThanWide", 1300, 2000, {2, 10, 520}},
                      // Twice as wide but not twice as high: scale 2 would cut off the top
                      // rows and the menu with them.
                      PlaceCase{"WideAndLow", 1400, 600, {1, 380, 60}},
                      PlaceCase{"OnePixelLarger", 641, 481, {1, 0, 0}},
                      PlaceCase{"Smaller", 333, 222, {1, -153, -129}}, PlaceCase{"OnePixel", 1, 1, {1, -319, -239}},
                      PlaceCase{"JustSmaller", 639, 479, {1, 0, 0}}),
    testing_support::CaseName{});

TEST(PicturePlacement, EveryScreenPixelIsFoundAgainFromTheMiddleOfItsSquare) {
    for (const Placement p : {Placement{1, 0, 0}, Placement{2, 110, 20}, Placement{3, -5, 7}, Placement{4, 0, 0}}) {
        SCOPED_TRACE(::testing::PrintToString(p));
        for (int x = 0; x < PICTURE_W; ++x) {
            const int sx = pc::window::surface_x(p, x);
            ASSERT_EQ(sx, p.left + x * p.scale + p.scale / 2);
            ASSERT_EQ(pc::window::screen_x(p, sx), x);
            // Every column of the square is that pixel.
            for (int k = 0; k < p.scale; ++k) ASSERT_EQ(pc::window::screen_x(p, p.left + x * p.scale + k), x);
        }
        for (int y = 0; y < PICTURE_H; ++y) {
            ASSERT_EQ(pc::window::screen_y(p, pc::window::surface_y(p, y)), y);
            for (int k = 0; k < p.scale; ++k) ASSERT_EQ(pc::window::screen_y(p, p.top + y * p.scale + k), y);
        }
        // The borders lie past the screen, for the caller to clamp.
        EXPECT_LT(pc::window::screen_x(p, p.left - 1), 0);
        EXPECT_LT(pc::window::screen_y(p, p.top - 1), 0);
        EXPECT_GE(pc::window::screen_x(p, p.left + PICTURE_W * p.scale), PICTURE_W);
        EXPECT_GE(pc::window::screen_y(p, p.top + PICTURE_H * p.scale), PICTURE_H);
    }
}

// ---- writing a rectangle ----

struct DrawCase {
    const char* name;
    int bytes_per_pixel;
    int width, height;  // of the target
    Placement at;
    ScreenRect rect;
};

class ScreenRectOnSurface : public ::testing::TestWithParam<DrawCase> {};

// Every target pixel inside the rectangle's squares is its screen pixel's colour, in the
// target's pixel size; every other pixel is left as it was.
TEST_P(ScreenRectOnSurface, WritesEachIndexAsASquareOfItsColourAndNothingElse) {
    const DrawCase& c = GetParam();
    std::vector<std::uint8_t> indexes(static_cast<std::size_t>(PICTURE_W) * PICTURE_H);
    for (int y = 0; y < PICTURE_H; ++y)
        for (int x = 0; x < PICTURE_W; ++x) indexes[static_cast<std::size_t>(y * PICTURE_W + x)] = static_cast<std::uint8_t>((x * 7 + y * 3 + x / 5) % 16);
    std::array<std::uint32_t, 16> colours{};
    for (std::uint32_t i = 0; i < 16; ++i) colours[i] = 0x01020304u * (i + 1) + 0x00A000B0u;
    const int pitch = c.width * c.bytes_per_pixel + 13;  // rows padded, as surfaces may be
    constexpr std::uint8_t UNTOUCHED = 0xEE;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pitch) * c.height, UNTOUCHED);
    const PixelTarget t{pixels.data(), pitch, c.bytes_per_pixel, c.width, c.height};

    const SurfaceRect area = pc::window::draw_screen_rect(t, c.at, indexes.data(), colours, c.rect);
    EXPECT_EQ(area, pc::window::on_surface(t, c.at, c.rect));

    const std::uint32_t value_mask = c.bytes_per_pixel == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes_per_pixel)) - 1;
    int wrong = 0;
    for (int y = 0; y < c.height && wrong < 5; ++y) {
        for (int x = 0; x < c.width && wrong < 5; ++x) {
            // The screen pixel this target pixel shows, worked out from the placement.
            const int dx = x - c.at.left, dy = y - c.at.top;
            const int px = dx >= 0 ? dx / c.at.scale : -1, py = dy >= 0 ? dy / c.at.scale : -1;
            const bool inside = px >= std::max(c.rect.left, 0) && px < std::min(c.rect.right, PICTURE_W) &&
                                py >= std::max(c.rect.top, 0) && py < std::min(c.rect.bottom, PICTURE_H);
            const std::uint8_t* at = &pixels[static_cast<std::size_t>(y * pitch + x * c.bytes_per_pixel)];
            std::uint32_t got = 0;
            std::memcpy(&got, at, static_cast<std::size_t>(c.bytes_per_pixel));
            std::uint32_t want = 0;
            if (inside) {
                want = colours[indexes[static_cast<std::size_t>(py * PICTURE_W + px)]] & value_mask;
            } else {
                std::memset(&want, UNTOUCHED, static_cast<std::size_t>(c.bytes_per_pixel));
            }
            if (got != want) {
                ADD_FAILURE() << "target pixel " << x << "," << y << (inside ? " (inside)" : " (outside)") << ": got 0x"
                              << std::hex << got << ", want 0x" << want;
                ++wrong;
            }
        }
    }
    // Nor is anything written in the padding past a row.
    for (int y = 0; y < c.height; ++y)
        for (int b = c.width * c.bytes_per_pixel; b < pitch; ++b)
            ASSERT_EQ(pixels[static_cast<std::size_t>(y * pitch + b)], UNTOUCHED) << "row " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ScreenRectOnSurface,
    ::testing::Values(
        DrawCase{"WholeScreenAtOne", 4, 640, 480, {1, 0, 0}, pc::WHOLE_SCREEN},
        DrawCase{"PanelAtOneInBorders", 4, 700, 500, {1, 30, 10}, {0, 0, 161, 113}},
        DrawCase{"WholeScreenAtTwo", 4, 1300, 1000, {2, 10, 20}, pc::WHOLE_SCREEN},
        DrawCase{"InnerRectAtThree", 4, 1920, 1440, {3, 0, 0}, {101, 57, 333, 301}},
        DrawCase{"PanelAtFour", 4, 2560, 1920, {4, 0, 0}, {0, 0, 161, 113}},
        DrawCase{"CornerAtFour", 4, 2560, 1920, {4, 0, 0}, {600, 450, 640, 480}},
        // A window smaller than the picture: the middle shows, the rest is cut.
        DrawCase{"CutBySmallTarget", 4, 333, 222, {1, -153, -129}, pc::WHOLE_SCREEN},
        DrawCase{"CutAtTwo", 4, 700, 500, {2, -290, -230}, {100, 100, 500, 400}},
        DrawCase{"RectPastTheScreen", 4, 640, 480, {1, 0, 0}, {600, 470, 700, 500}},
        DrawCase{"RectOffTheTarget", 4, 333, 222, {1, -153, -129}, {0, 0, 100, 100}},
        DrawCase{"EmptyRect", 4, 640, 480, {1, 0, 0}, {10, 10, 10, 20}},
        // Other pixel sizes a window system may use.
        DrawCase{"SixteenBitAtTwo", 2, 1300, 1000, {2, 10, 20}, {5, 7, 200, 150}},
        DrawCase{"TwentyFourBitAtOne", 3, 640, 480, {1, 0, 0}, {5, 7, 200, 150}},
        DrawCase{"TwentyFourBitAtThree", 3, 1920, 1440, {3, 0, 0}, {300, 200, 340, 230}},
        DrawCase{"EightBitAtFour", 1, 2560, 1920, {4, 0, 0}, {0, 0, 40, 30}}),
    testing_support::CaseName{});

TEST(PictureBorders, CoverWhatThePictureDoesNotAndNothingElse) {
    struct Target {
        int w, h;
    };
    for (const Target s : {Target{640, 480}, Target{1000, 700}, Target{1500, 1000}, Target{333, 222}, Target{641, 1000}}) {
        SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
        const PixelTarget t{nullptr, 0, 4, s.w, s.h};
        const Placement p = pc::window::place_picture(s.w, s.h);
        std::vector<int> cover(static_cast<std::size_t>(s.w) * s.h, 0);
        const auto mark = [&](const SurfaceRect& r) {
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) ++cover[static_cast<std::size_t>(y * s.w + x)];
        };
        std::array<SurfaceRect, 4> around{};
        const int n = pc::window::borders(t, p, around);
        for (int i = 0; i < n; ++i) mark(around[static_cast<std::size_t>(i)]);
        mark(pc::window::on_surface(t, p, pc::WHOLE_SCREEN));
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) ASSERT_EQ(cover[static_cast<std::size_t>(y * s.w + x)], 1) << x << "," << y;
    }
}

}  // namespace

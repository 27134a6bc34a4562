// What the host is told changed: the rectangle each drawing service reports for what it
// touched, and how the rectangles of several calls are kept to a few.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gfx.hpp"
#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "support/case_name.hpp"

namespace pc {
void PrintTo(const ScreenRect& r, std::ostream* os) {
    *os << "[" << r.left << "," << r.top << " .. " << r.right << "," << r.bottom << ")";
}
}  // namespace pc

namespace {

using namespace pc;
using Rects = std::vector<ScreenRect>;

Rects sorted(Rects r) {
    std::sort(r.begin(), r.end(), [](const ScreenRect& a, const ScreenRect& b) {
        return std::tie(a.top, a.left, a.bottom, a.right) < std::tie(b.top, b.left, b.bottom, b.right);
    });
    return r;
}

Rects sorted(const Damage& d) { return sorted(Rects(d.begin(), d.end())); }

// ---- the rectangles kept ----

struct KeepCase {
    const char* name;
    Rects added;
    Rects kept;
};

class DamageKeeps : public ::testing::TestWithParam<KeepCase> {};

TEST_P(DamageKeeps, TheRectanglesThatCoverWhatWasAdded) {
    Damage d;
    for (const ScreenRect& r : GetParam().added) d.add(r);
    EXPECT_EQ(sorted(d), sorted(GetParam().kept));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageKeeps,
    ::testing::Values(
        KeepCase{"NothingAdded", {}, {}},
        KeepCase{"EmptyOnesAddNothing", {{5, 5, 5, 9}, {5, 5, 9, 5}, {9, 9, 5, 5}}, {}},
        KeepCase{"CutToTheScreen", {{-10, -20, 5, 6}, {630, 470, 700, 500}}, {{0, 0, 5, 6}, {630, 470, 640, 480}}},
        KeepCase{"WhollyOffTheScreen", {{-10, 0, 0, 10}, {640, 0, 650, 10}, {0, 480, 10, 490}, {0, -9, 10, 0}}, {}},
        KeepCase{"OneInsideAnother", {{10, 10, 100, 100}, {20, 20, 30, 30}}, {{10, 10, 100, 100}}},
        KeepCase{"OneAroundOthers", {{20, 20, 30, 30}, {50, 50, 60, 60}, {10, 10, 100, 100}}, {{10, 10, 100, 100}}},
        // Side by side, or overlapping so that the union costs no more than the two apart.
        KeepCase{"SideBySide", {{0, 0, 10, 10}, {10, 0, 20, 10}}, {{0, 0, 20, 10}}},
        KeepCase{"OverlappingInARow", {{0, 0, 10, 10}, {5, 0, 15, 10}}, {{0, 0, 15, 10}}},
        KeepCase{"OneAboveTheOther", {{0, 0, 10, 10}, {0, 10, 10, 30}}, {{0, 0, 10, 30}}},
        // Apart, or a union that would cover pixels neither has: kept apart.
        KeepCase{"Apart", {{0, 0, 10, 10}, {100, 100, 110, 110}}, {{0, 0, 10, 10}, {100, 100, 110, 110}}},
        KeepCase{"Diagonal", {{0, 0, 10, 10}, {9, 9, 19, 19}}, {{0, 0, 10, 10}, {9, 9, 19, 19}}},
        // A merge that grows a rectangle over others takes them in as well.
        KeepCase{"AMergeThatCoversAThird",
                 {{0, 0, 10, 10}, {4, 30, 6, 32}, {0, 10, 10, 40}},
                 {{0, 0, 10, 40}}},
        // The ninth apart goes into the one it costs the fewest new pixels to join.
        KeepCase{"NinthApartJoinsTheNearest",
                 {{0, 0, 2, 2}, {100, 0, 102, 2}, {200, 0, 202, 2}, {300, 0, 302, 2}, {400, 0, 402, 2},
                  {500, 0, 502, 2}, {0, 100, 2, 102}, {100, 100, 102, 102}, {103, 103, 105, 105}},
                 {{0, 0, 2, 2}, {100, 0, 102, 2}, {200, 0, 202, 2}, {300, 0, 302, 2}, {400, 0, 402, 2},
                  {500, 0, 502, 2}, {0, 100, 2, 102}, {100, 100, 105, 105}}},
        KeepCase{"TheWholeScreenTakesAll", {{1, 1, 5, 5}, WHOLE_SCREEN, {7, 7, 9, 9}}, {WHOLE_SCREEN}}),
    testing_support::CaseName{});

// Whatever is added, every pixel of it stays covered and no more than the limit of
// rectangles is kept. A long, fixed sequence of rectangles of every size, on and off the
// screen.
// A merge that grows a rectangle takes in the rectangles kept before that now lie inside
// it: none is shown twice. Here B is kept first, then A beside it (their union would cost
// more than the two); the strip above A joins A cheaply, and A grown so covers B.
TEST(Damage, ARectangleGrownByAMergeTakesInTheOnesItNowCovers) {
    Damage d;
    d.add({0, 0, 4, 4});     // B
    d.add({0, 2, 20, 20});   // A: B's lower half lies in it, its upper half not
    ASSERT_EQ(d.size(), 2u);
    d.add({0, 0, 20, 2});    // joins A, whose union with it is {0, 0, 20, 20}
    EXPECT_EQ(sorted(d), (Rects{{0, 0, 20, 20}}));
}

// The same where there is no room left and the new rectangle goes into the one it costs
// least to grow: what that one grows over goes. Nine small rectangles; the ninth, {34,
// 20, 36, 21}, costs least joined to {39, 13, 46, 18} (61 pixels more; 62 with {44, 15,
// 46, 20}, 77 with {31, 5, 34, 6}), and the union {34, 13, 46, 21} covers {44, 15, 46, 20}.
TEST(Damage, TheMergeForWantOfRoomTakesInWhatItGrowsOver) {
    Damage d;
    for (const ScreenRect& r : Rects{{16, 2, 19, 4}, {31, 5, 34, 6}, {1, 8, 4, 13}, {4, 32, 8, 36}, {17, 40, 24, 46},
                                     {37, 53, 43, 58}, {44, 15, 46, 20}, {39, 13, 46, 18}, {34, 20, 36, 21}})
        d.add(r);
    for (const ScreenRect& a : d)
        for (const ScreenRect& b : d)
            EXPECT_TRUE(&a == &b || !a.contains(b)) << testing::PrintToString(b) << " lies in " << testing::PrintToString(a);
    EXPECT_EQ(sorted(d), sorted(Rects{{1, 8, 4, 13}, {4, 32, 8, 36}, {16, 2, 19, 4}, {17, 40, 24, 46}, {31, 5, 34, 6},
                                      {34, 13, 46, 21}, {37, 53, 43, 58}}));
}

TEST(Damage, CoversEveryPixelAddedWithAtMostTheLimitOfRectangles) {
    std::uint32_t seed = 12345;
    const auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
    };
    for (int round = 0; round < 200; ++round) {
        Damage d;
        std::vector<std::uint8_t> added(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
        const int count = 1 + next(30);
        for (int i = 0; i < count; ++i) {
            const int big = next(4) == 0 ? 400 : 40;
            const int x = next(SCREEN_WIDTH + 40) - 20, y = next(SCREEN_HEIGHT + 40) - 20;
            const ScreenRect r{x, y, x + 1 + next(big), y + 1 + next(big)};
            d.add(r);
            for (int py = std::max(r.top, 0); py < std::min(r.bottom, SCREEN_HEIGHT); ++py)
                for (int px = std::max(r.left, 0); px < std::min(r.right, SCREEN_WIDTH); ++px)
                    added[static_cast<std::size_t>(py * SCREEN_WIDTH + px)] = 1;
            ASSERT_LE(d.size(), Damage::MAX_RECTS);
        }
        for (const ScreenRect& r : d) {
            ASSERT_FALSE(r.empty());
            ASSERT_TRUE(WHOLE_SCREEN.contains(r));
            for (int py = r.top; py < r.bottom; ++py)
                for (int px = r.left; px < r.right; ++px) added[static_cast<std::size_t>(py * SCREEN_WIDTH + px)] = 0;
        }
        ASSERT_EQ(std::count(added.begin(), added.end(), 1), 0) << "round " << round << ": pixels added but not kept";
    }
}

// ---- what each drawing service reports ----

// Keeps what each frame says changed.
class DamageHost final : public Host {
public:
    void set_mode(ScreenKind) override {}
    void present(const Frame& f) override {
        if (f.pixels == nullptr) {  // the text screen: only its text, no picture to change
            text_screen_damage |= f.pixels_changed || !f.changed.empty();
            return;
        }
        frames.push_back(f.pixels_changed ? sorted(f.changed) : Rects{});
    }
    MouseSample read_mouse() override { return {0, 0, 0}; }
    void warp_mouse(int, int) override {}
    bool key_waiting() override { return false; }
    int read_key() override { return 0; }
    void tone(double) override {}
    std::int32_t millis() override { return 0; }
    int quit_request() override { return -1; }
    void quit(int) override {}
    std::vector<Rects> frames;  // of the graphics screen
    bool text_screen_damage = false;
};

// A small stored image of w x h pixels.
std::vector<std::uint8_t> image(int w, int h) {
    std::vector<std::uint8_t> b(6 + static_cast<std::size_t>(w * h), 7);
    b[0] = 'V', b[1] = 'I', b[2] = static_cast<std::uint8_t>(w), b[3] = 0, b[4] = static_cast<std::uint8_t>(h), b[5] = 0;
    return b;
}

struct DrawCase {
    const char* name;
    std::function<void()> draw;
    Rects changed;  // in the next frame; none at all when nothing changed
};

class DamageOfADrawing : public ::testing::TestWithParam<DrawCase> {
protected:
    void SetUp() override {
        reset_machine();
        set_host(&host_);
        gfx_set_video_mode(GRAPHICS_MODE);
        gfx_set_window(1, -320, -240, 320, 240);
        poll();  // the new screen, all of it
        ASSERT_EQ(host_.frames, std::vector<Rects>{{WHOLE_SCREEN}});
        host_.frames.clear();
    }
    void TearDown() override { set_host(nullptr); }
    static void poll() {
        Regs r{MOUSE_STATE};
        int33(r);
    }
    DamageHost host_;
};

TEST_P(DamageOfADrawing, IsTheRectangleItTouched) {
    GetParam().draw();
    poll();
    const Rects& want = GetParam().changed;
    if (want.empty()) {
        EXPECT_TRUE(host_.frames.empty()) << "a frame went out though nothing changed";
    } else {
        ASSERT_EQ(host_.frames.size(), 1u);
        EXPECT_EQ(host_.frames[0], sorted(want));
    }
}

// World position of a pixel's centre in the window (-320, -240)-(320, 240).
double wx(int px) { return -320.0 + px * 640.0 / 639.0; }
double wy(int py) { return 240.0 - py * 480.0 / 479.0; }

const std::vector<std::uint8_t> IMAGE20X10 = image(20, 10);

INSTANTIATE_TEST_SUITE_P(
    Services, DamageOfADrawing,
    ::testing::Values(
        DrawCase{"FilledRectangle", [] { gfx_rectangle_pixels(GFX_FILL, 30, 40, 10, 20); }, {{10, 20, 31, 41}}},
        DrawCase{"FilledPartlyOffTheScreen", [] { gfx_rectangle_pixels(GFX_FILL, -5, -5, 3, 700); }, {{0, 0, 4, 480}}},
        DrawCase{"FilledWhollyOffTheScreen", [] { gfx_rectangle_pixels(GFX_FILL, -50, -5, -3, 70); }, {}},
        // An outline's four sides, each its own line.
        DrawCase{"Outline",
                 [] { gfx_rectangle_pixels(GFX_OUTLINE, 10, 20, 30, 40); },
                 {{10, 20, 31, 21}, {30, 20, 31, 41}, {10, 40, 31, 41}, {10, 20, 11, 41}}},
        DrawCase{"Line",
                 [] {
                     gfx_move_to_world(wx(50), wy(8));
                     gfx_line_to_world(wx(5), wy(30));
                 },
                 {{5, 8, 51, 31}}},
        DrawCase{"LineFromFarOff",
                 [] {
                     gfx_move_to_world(-1e9, wy(100));
                     gfx_line_to_world(wx(200), wy(100));
                 },
                 {{0, 100, 201, 101}}},
        DrawCase{"MoveAlone", [] { gfx_move_to_world(wx(5), wy(5)); }, {}},
        // Text cells of 8 x 16 from row 2, column 3.
        DrawCase{"Text",
                 [] {
                     gfx_set_text_position(2, 3);
                     gfx_out_text("abc");
                 },
                 {{16, 16, 40, 32}}},
        DrawCase{"TextPastTheRightEdge",
                 [] {
                     gfx_set_text_position(30, 79);
                     gfx_out_text("abcd");
                 },
                 {{624, 464, 640, 480}}},
        DrawCase{"NoText",
                 [] {
                     gfx_set_text_position(2, 3);
                     gfx_out_text("");
                 },
                 {}},
        // A label block: 8n + 1 by 17 pixels from its corner.
        DrawCase{"TextBlock", [] { gfx_text_block_world(wx(100), wy(200), "xy"); }, {{100, 200, 117, 217}}},
        DrawCase{"PutImage",
                 [] { gfx_put_image_pixels(100, 50, IMAGE20X10.data(), IMAGE20X10.size(), GFX_COPY); },
                 {{100, 50, 120, 60}}},
        DrawCase{"PutImageAtTheCorner",
                 [] { gfx_put_image_pixels(630, 475, IMAGE20X10.data(), IMAGE20X10.size(), GFX_COPY); },
                 {{630, 475, 640, 480}}},
        DrawCase{"GetImage",
                 [] {
                     std::vector<std::uint8_t> b(1000);
                     gfx_get_image_pixels(0, 0, 9, 9, b.data(), b.size());
                 },
                 {}},
        DrawCase{"ColoursAndStyles",
                 [] {
                     gfx_set_colour(3);
                     gfx_set_text_colour(4);
                     gfx_set_line_style(0xAAAA);
                     gfx_set_text_position(5, 5);
                 },
                 {}},
        DrawCase{"Clear", [] { gfx_clear_screen(0); }, {WHOLE_SCREEN}},
        DrawCase{"Palette",
                 [] {
                     const std::int32_t p[16] = {};
                     gfx_remap_palette(p);
                 },
                 {WHOLE_SCREEN}},
        // Two drawings between polls: side by side they go out as one.
        DrawCase{"TwoSideBySide",
                 [] {
                     gfx_rectangle_pixels(GFX_FILL, 0, 0, 9, 9);
                     gfx_rectangle_pixels(GFX_FILL, 10, 0, 19, 9);
                 },
                 {{0, 0, 20, 10}}},
        DrawCase{"TwoApart",
                 [] {
                     gfx_rectangle_pixels(GFX_FILL, 0, 0, 9, 9);
                     gfx_rectangle_pixels(GFX_FILL, 200, 100, 209, 109);
                 },
                 {{0, 0, 10, 10}, {200, 100, 210, 110}}}),
    testing_support::CaseName{});

TEST(DamageOnTheTextScreen, NoneGoesOut) {
    DamageHost host;
    reset_machine();
    set_host(&host);
    gfx_set_video_mode(TEXT_MODE);
    gfx_rectangle_pixels(GFX_FILL, 0, 0, 9, 9);
    gfx_set_text_position(1, 1);
    gfx_out_text("abc");
    Regs r{MOUSE_STATE};
    int33(r);
    EXPECT_TRUE(host.frames.empty());
    EXPECT_FALSE(host.text_screen_damage);
    set_host(nullptr);
}

}  // namespace

// The window host seen from outside, as a person would: the probe program runs on a
// private Xvfb, xdotool moves, clicks and types, xwd takes the window's picture, and
// every expectation is worked out here from the picture's definition.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <thread>

#include "platform/pc.hpp"
#include "probe_pattern.hpp"
#include "tone_measure.hpp"
#include "support/case_name.hpp"
#include "support/png_reader.hpp"
#include "x_session.hpp"
#include "support/temp_dir.hpp"

namespace window_test {
namespace {

using testing_support::RgbImage;
constexpr int PICTURE_W = 640, PICTURE_H = 480;
const Seconds PATIENCE{15};  // generous: the tests run many at a time

// 6-bit palette component to 8 bits, as a VGA's DAC output is usually widened.
std::uint32_t rgb8(std::uint32_t packed6) {
    const auto widen = [](std::uint32_t v) { return ((v << 2) | (v >> 4)) & 0xFF; };
    return widen(packed6 & 0x3F) << 16 | widen((packed6 >> 8) & 0x3F) << 8 | widen((packed6 >> 16) & 0x3F);
}

std::uint32_t colour_rgb(int index) { return rgb8(window_probe::PALETTE[static_cast<std::size_t>(index)]); }

std::string hex(std::uint32_t c) {
    char b[16];
    std::snprintf(b, sizeof b, "#%06x", c);
    return b;
}

// A folder of its own for each probe's files.
struct TempDir : testing_support::TempDir {
    TempDir() : testing_support::TempDir("vemra-window") {}
};

std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string mouse_line(unsigned mask, int x, int y) {
    return "mouse " + std::to_string(mask) + " " + std::to_string(x) + " " + std::to_string(y);
}

// The probe showing its picture on a private X server of the given size.
class ProbeSession {
public:
    ProbeSession(int screen_w, int screen_h, int slow_ms = 0) : x(screen_w, screen_h) {
        if (!x.ok() || dir.path().empty()) return;
        capture_path = dir.file("capture.png");
        std::vector<std::string> argv{WINDOW_PROBE, "picture", capture_path};
        if (slow_ms > 0) argv.insert(argv.end(), {"--slow", std::to_string(slow_ms)});
        probe = std::make_unique<Process>(argv, env(), dir.file("stderr.txt"));
        if (!probe->expect_line("ready", PATIENCE)) return;
        window = x.wait_for_window(window_test::PROBE_TITLE, PATIENCE);
        if (!testing_support::read_png(capture_path, capture)) window = 0;
    }
    ~ProbeSession() {
        if (::testing::Test::HasFailure()) {
            dir.keep();
            std::fprintf(stderr, "window test files kept in %s; probe stderr: %s\n", dir.path().c_str(),
                         read_all(dir.file("stderr.txt")).c_str());
        }
    }
    bool ok() const { return window != 0; }
    EnvChanges env() const {
        EnvChanges e = x.env();
        // This Xvfb and nothing else, whatever desktop the tests are started from; and
        // the window tests make no sound.
        e.insert(e.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
        return e;
    }
    std::string probe_stderr() const { return read_all(dir.file("stderr.txt")); }

    // Screenshots until one matches (the probe presents at its own pace); the last
    // difference if none did in time, saved beside the capture.
    std::string wait_for_picture(const RgbImage& want, int scale, int left, int top) {
        std::string diff = "no screenshot";
        const auto end = std::chrono::steady_clock::now() + PATIENCE;
        do {
            if (const auto shot = x.screenshot(window)) {
                diff = compare_scaled(*shot, want, scale, left, top);
                if (diff.empty()) return diff;
                write_ppm(dir.file("screenshot.ppm"), *shot);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < end);
        return diff;
    }

    // The text screen (the window must go), then graphics again: the new window is
    // `window`, and the path of the capture the probe made for it is returned ("" if
    // any step failed).
    std::string back_to_graphics() {
        probe->write_line("text");
        if (!probe->expect_line("done text", PATIENCE) || !x.wait_until_gone(window_test::PROBE_TITLE, PATIENCE))
            return "";
        const std::string again = dir.file("again.png");
        probe->write_line("graphics " + again);
        if (!probe->expect_line("done graphics " + again, PATIENCE)) return "";
        window = x.wait_for_window(window_test::PROBE_TITLE, PATIENCE);
        return window != 0 ? again : "";
    }

    // Moves the pointer to window coordinates and waits for the probe to report it.
    bool move_to(int wx, int wy, int px, int py) {
        if (!x.xdotool({"mousemove", "--sync", "--window", std::to_string(window), std::to_string(wx), std::to_string(wy)}))
            return false;
        return probe->expect_line(mouse_line(0, px, py), PATIENCE);
    }

    // The lines after the ones already read, up to and including want.
    std::vector<std::string> lines_until(const std::string& want) {
        const std::size_t from = probe->seen().size();
        probe->expect_line(want, PATIENCE);
        return {probe->seen().begin() + static_cast<std::ptrdiff_t>(from), probe->seen().end()};
    }

    Xvfb x;
    TempDir dir;
    std::unique_ptr<Process> probe;
    std::string capture_path;
    RgbImage capture;
    unsigned long window = 0;
};

// ---- the picture, the pointer and the cursor at each whole-number scale ----

struct ScaleCase {
    const char* name;
    int screen_w, screen_h;
    int scale;  // what the window should open at on such a desktop
};

class WindowAtScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(WindowAtScale, OpensAtTheLargestScaleThatFitsAndShowsTheFramebufferPixelForPixel) {
    const ScaleCase c = GetParam();
    ProbeSession s(c.screen_w, c.screen_h);
    ASSERT_TRUE(s.ok()) << "the probe did not come up: " << s.probe_stderr();
    EXPECT_EQ(s.x.windows_titled(window_test::PROBE_TITLE).size(), 1u);
    const auto g = s.x.geometry(s.window);
    ASSERT_TRUE(g);
    ASSERT_EQ(g->width, PICTURE_W * c.scale);
    ASSERT_EQ(g->height, PICTURE_H * c.scale);

    // The capture is the picture the probe meant to draw, in the probe's palette.
    struct Named {
        int x, y, colour;
    };
    std::vector<Named> named = {{0, 0, 15},   {639, 0, 15},  {0, 479, 15}, {639, 479, 15},
                                {320, 0, 15}, {0, 240, 15},  {320, 20, 0}, {320, 460, 0}};
    for (int i = 0; i < 16; ++i) named.push_back({i * window_probe::BAR_WIDTH + 20, 240, i});
    for (const Named& n : named)
        ASSERT_EQ(hex(s.capture.at(n.x, n.y)), hex(colour_rgb(n.colour))) << "capture at " << n.x << "," << n.y;

    EXPECT_EQ(s.wait_for_picture(s.capture, c.scale, 0, 0), "");
}

TEST_P(WindowAtScale, AClickArrivesAsTheButtonMaskAtThePixelUnderThePointer) {
    const ScaleCase c = GetParam();
    ProbeSession s(c.screen_w, c.screen_h);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    struct Click {
        int xdotool_button;
        unsigned mask;
        int x, y;
    };
    const Click clicks[] = {{1, 1, 0, 0}, {3, 2, 639, 479}, {2, 4, 321, 123}, {1, 1, 17, 400}, {3, 2, 638, 1}};
    for (const Click& k : clicks) {
        SCOPED_TRACE("button " + std::to_string(k.xdotool_button) + " at " + std::to_string(k.x) + "," + std::to_string(k.y));
        // Anywhere inside the scaled pixel must give that pixel: its far corner.
        ASSERT_TRUE(s.move_to(k.x * c.scale + c.scale - 1, k.y * c.scale + c.scale - 1, k.x, k.y));
        ASSERT_TRUE(s.x.xdotool({"click", std::to_string(k.xdotool_button)}));
        EXPECT_EQ(s.lines_until(mouse_line(0, k.x, k.y)),
                  (std::vector<std::string>{mouse_line(k.mask, k.x, k.y), mouse_line(0, k.x, k.y)}));
    }
}

TEST_P(WindowAtScale, FunctionFourMovesThePointerThePersonSees) {
    const ScaleCase c = GetParam();
    ProbeSession s(c.screen_w, c.screen_h);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    ASSERT_TRUE(s.move_to(10 * c.scale, 10 * c.scale, 10, 10));
    s.probe->write_line("warp 100 200");
    ASSERT_TRUE(s.probe->expect_line("done warp 100 200", PATIENCE));
    const auto p = s.x.pointer_in(s.window);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->first / c.scale, 100) << "pointer x in the window " << p->first;
    EXPECT_EQ(p->second / c.scale, 200) << "pointer y in the window " << p->second;
    EXPECT_TRUE(s.probe->expect_line(mouse_line(0, 100, 200), PATIENCE));
    // And the driver keeps following the person's pointer from there.
    EXPECT_TRUE(s.move_to(300 * c.scale, 50 * c.scale, 300, 50));
}

TEST_P(WindowAtScale, TheCursorIsShownExactlyWhileTheDriverShowsIt) {
    const ScaleCase c = GetParam();
    ProbeSession s(c.screen_w, c.screen_h);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    ASSERT_TRUE(s.move_to(50 * c.scale, 60 * c.scale, 50, 60));
    const auto cursor_becomes = [&](bool visible) {
        const auto end = std::chrono::steady_clock::now() + PATIENCE;
        do {
            if (s.x.cursor_visible() == visible) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < end);
        return false;
    };
    EXPECT_TRUE(cursor_becomes(true)) << "shown after the probe's show";
    s.probe->write_line("hide");
    ASSERT_TRUE(s.probe->expect_line("done hide", PATIENCE));
    EXPECT_TRUE(cursor_becomes(false)) << "hidden after a hide";
    s.probe->write_line("show");
    ASSERT_TRUE(s.probe->expect_line("done show", PATIENCE));
    EXPECT_TRUE(cursor_becomes(true)) << "shown again after the matching show";
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowAtScale,
                         ::testing::Values(ScaleCase{"Small", 1024, 768, 1}, ScaleCase{"FullHd", 1920, 1080, 2},
                                           ScaleCase{"FourTimes", 2600, 2000, 4},
                                           // Room for twice the picture, but not for the window's
                                           // frame beside it (32 pixels across, 64 down): once.
                                           ScaleCase{"WidthWithin32OfTwice", 1300, 1100, 1},
                                           ScaleCase{"HeightWithin64OfTwice", 1400, 1000, 1}),
                         testing_support::CaseName{});

// ---- a resized window keeps a whole-number scale inside black borders ----

struct ResizeCase {
    const char* name;
    int screen_w, screen_h;
    int window_w, window_h;
    int scale;
};

class WindowResized : public ::testing::TestWithParam<ResizeCase> {};

TEST_P(WindowResized, KeepsAWholeNumberScaleInBlackBordersAndMapsThePointerThroughThem) {
    const ResizeCase c = GetParam();
    ProbeSession s(c.screen_w, c.screen_h);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    // At the screen's corner, so that the whole window stays on screen for xwd.
    ASSERT_TRUE(s.x.xdotool({"windowmove", std::to_string(s.window), "0", "0"}));
    ASSERT_TRUE(s.x.xdotool({"windowsize", std::to_string(s.window), std::to_string(c.window_w), std::to_string(c.window_h)}));
    const int left = (c.window_w - PICTURE_W * c.scale) / 2, top = (c.window_h - PICTURE_H * c.scale) / 2;
    EXPECT_EQ(s.wait_for_picture(s.capture, c.scale, left, top), "");

    struct Point {
        int wx, wy;  // in the window
        int x, y;    // on the 640 x 480 grid
    };
    const Point points[] = {
        {left + 50 * c.scale, top + 60 * c.scale, 50, 60},
        {left + 639 * c.scale + c.scale - 1, top + 479 * c.scale + c.scale - 1, 639, 479},
        {2, 2, 0, 0},                                   // the top left border
        {c.window_w - 3, c.window_h - 3, 639, 479},     // the bottom right border
        {left + 320 * c.scale, 1, 320, 0},              // above the picture
    };
    for (const Point& p : points) {
        SCOPED_TRACE("window point " + std::to_string(p.wx) + "," + std::to_string(p.wy));
        ASSERT_TRUE(s.move_to(p.wx, p.wy, p.x, p.y));
        ASSERT_TRUE(s.x.xdotool({"click", "1"}));
        EXPECT_EQ(s.lines_until(mouse_line(0, p.x, p.y)),
                  (std::vector<std::string>{mouse_line(1, p.x, p.y), mouse_line(0, p.x, p.y)}));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowResized,
                         ::testing::Values(ResizeCase{"Wider", 1024, 768, 1000, 700, 1},
                                           ResizeCase{"TwiceWithBorders", 1920, 1080, 1500, 1000, 2},
                                           // Twice as wide, not twice as high: still one, menu and all.
                                           ResizeCase{"WideAndLow", 1920, 1080, 1400, 600, 1}),
                         testing_support::CaseName{});

// ---- buttons and keys queue between polls ----

class WindowInput : public ::testing::TestWithParam<int> {};  // the probe's pause between polls, ms

TEST_P(WindowInput, EveryButtonChangeIsReadInOrderEvenBetweenTwoPolls) {
    ProbeSession s(1024, 768, GetParam());
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    ASSERT_TRUE(s.move_to(200, 100, 200, 100));
    // A quick click, then both buttons pressed together and let go one at a time.
    ASSERT_TRUE(s.x.xdotool({"click", "1"}));
    ASSERT_TRUE(s.x.xdotool({"mousedown", "1", "mousedown", "3", "mouseup", "1", "mouseup", "3"}));
    const std::vector<std::string> want = {mouse_line(1, 200, 100), mouse_line(0, 200, 100), mouse_line(1, 200, 100),
                                           mouse_line(3, 200, 100), mouse_line(2, 200, 100), mouse_line(0, 200, 100)};
    std::vector<std::string> got;
    std::string line;
    while (got.size() < want.size() && s.probe->read_line(line, PATIENCE)) got.push_back(line);
    EXPECT_EQ(got, want);
}

// The person comes back from another program by clicking in the window: a window
// manager that focuses on click gives the window the focus and then passes it the press,
// and that press is a click like any other. (xdotool does the two in that order, as one
// client: the window reads the focus and the press together.)
TEST_P(WindowInput, TheClickThatGivesTheWindowTheFocusIsAClick) {
    ProbeSession s(1024, 768, GetParam());
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    ASSERT_TRUE(s.move_to(200, 100, 200, 100));
    const auto g = s.x.geometry(s.window);
    ASSERT_TRUE(g);
    // Beside the window, so that the pointer stays over it.
    OtherWindow other(s.x, 0, 0, g->x, g->y);
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(s.x.xdotool({"windowfocus", std::to_string(s.window), "click", "1"}));
    EXPECT_EQ(s.lines_until(mouse_line(0, 200, 100)),
              (std::vector<std::string>{mouse_line(1, 200, 100), mouse_line(0, 200, 100)}));
}

TEST_P(WindowInput, KeysArriveOneEachAndQueue) {
    ProbeSession s(1024, 768, GetParam());
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    ASSERT_TRUE(s.move_to(100, 100, 100, 100));
    ASSERT_TRUE(s.x.xdotool({"windowfocus", "--sync", std::to_string(s.window)}));
    struct Key {
        const char* keysym;
        int code;  // -1: the copy shortcut, which the program never sees
    };
    const Key keys[] = {{"a", 'a'},          {"shift+a", 'A'},    {"7", '7'},        {"space", ' '},
                        {"Escape", pc::ESC_KEY}, {"Return", 13},      {"KP_Enter", 13},  {"BackSpace", 8},
                        {"Tab", 9},          {"Up", 0x4800},      {"F1", 0x3B00},    {"Delete", 0x5300},
                        {"ctrl+d", 4},       {"ctrl+c", -1},      {"ctrl+Insert", -1}, {"b", 'b'}};
    std::vector<std::string> args{"key", "--delay", "20"};
    std::vector<std::string> want;
    for (const Key& k : keys) {
        args.emplace_back(k.keysym);
        if (k.code >= 0) want.push_back("key " + std::to_string(k.code));
    }
    ASSERT_TRUE(s.x.xdotool(args));
    std::vector<std::string> got;
    std::string line;
    while (got.size() < want.size() && s.probe->read_line(line, PATIENCE)) got.push_back(line);
    EXPECT_EQ(got, want);
}

// ---- the copy shortcut ----

// The clipboard as another program reads it.
std::string clipboard(const Xvfb& x) { return run({"xclip", "-o", "-selection", "clipboard"}, x.env(), Seconds(5)).out; }

bool clipboard_becomes(const Xvfb& x, const std::function<bool(const std::string&)>& want) {
    const auto end = std::chrono::steady_clock::now() + PATIENCE;
    do {
        if (want(clipboard(x))) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Ctrl+Alt (AltGr on many layouts) with C or Insert types a key; the clipboard keeps
// what another program put there, until Ctrl+C takes it (the probe shows no text a copy
// carries, so its copy is empty).
TEST(WindowCopy, CtrlAltCAndCtrlAltInsertAreKeysNotACopy) {
    ProbeSession s(1024, 768);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    ASSERT_EQ(run({"/bin/sh", "-c", "printf 'held elsewhere' | xclip -i -selection clipboard >/dev/null 2>&1"}, s.x.env())
                  .status,
              0);
    ASSERT_TRUE(clipboard_becomes(s.x, [](const std::string& c) { return c == "held elsewhere"; }));
    ASSERT_TRUE(s.move_to(100, 100, 100, 100));
    ASSERT_TRUE(s.x.xdotool({"windowfocus", "--sync", std::to_string(s.window)}));
    ASSERT_TRUE(s.x.xdotool({"key", "--delay", "20", "ctrl+alt+c", "ctrl+alt+Insert", "b"}));
    // Insert's scan code in the high byte; then b, read after the two before it.
    EXPECT_EQ(s.lines_until("key 98"), (std::vector<std::string>{"key " + std::to_string(0x5200), "key 98"}));
    EXPECT_EQ(clipboard(s.x), "held elsewhere");

    ASSERT_TRUE(s.x.xdotool({"key", "ctrl+c"}));
    EXPECT_TRUE(clipboard_becomes(s.x, [](const std::string& c) { return c != "held elsewhere"; })) << "Ctrl+C copied nothing";
}

// ---- input while the tone sounds ----

// The program waits on the clock for the tone's length and reads neither mouse nor keys:
// clicks made meanwhile are gone when it ends, as on the PC, whose driver answers with the
// buttons as they are; keys wait in the buffer, which holds 15 and drops the rest.
class WhileTheToneSounds : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(s.ok()) << s.probe_stderr();
        ASSERT_TRUE(s.move_to(200, 100, 200, 100));
        ASSERT_TRUE(s.x.xdotool({"windowfocus", "--sync", std::to_string(s.window)}));
        s.probe->write_line("tone");
        ASSERT_TRUE(s.probe->expect_line("sounding", PATIENCE));
    }
    // Ends the tone once the server has handed the probe everything done before: its
    // events go out before it answers a client that comes after them.
    void end_tone() {
        ASSERT_TRUE(s.x.xdotool({"getmouselocation"}));
        s.probe->write_line("quiet");
        ASSERT_TRUE(s.probe->expect_line("done tone", PATIENCE));
    }
    ProbeSession s{1024, 768};
};

TEST_F(WhileTheToneSounds, AClickIsGoneWhenItEnds) {
    ASSERT_TRUE(s.x.xdotool({"click", "1"}));
    end_tone();
    ASSERT_TRUE(s.x.xdotool({"click", "3"}));
    EXPECT_EQ(s.lines_until(mouse_line(0, 200, 100)),
              (std::vector<std::string>{mouse_line(2, 200, 100), mouse_line(0, 200, 100)}));
}

TEST_F(WhileTheToneSounds, FifteenKeysWaitAndTheSixteenthIsDropped) {
    std::vector<std::string> args{"key", "--delay", "20"};
    std::vector<std::string> want;
    for (char c = 'a'; c <= 'o'; ++c) {
        args.emplace_back(1, c);
        want.push_back("key " + std::to_string(c));
    }
    args.emplace_back("Escape");  // the sixteenth: no room for it
    ASSERT_TRUE(s.x.xdotool(args));
    end_tone();
    ASSERT_TRUE(s.x.xdotool({"key", "p"}));
    want.push_back("key " + std::to_string('p'));
    EXPECT_EQ(s.lines_until(want.back()), want);
}

INSTANTIATE_TEST_SUITE_P(PollGaps, WindowInput, ::testing::Values(0, 300),
                         [](const auto& p) { return p.param == 0 ? std::string("TightLoop") : std::string("SlowPolls"); });

// ---- frames, modes, the close button ----

TEST(WindowFrames, AFrameHeldBackForTheDisplayRateStillComesUpWithoutAnyEvent) {
    ProbeSession s(1024, 768);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    const std::string after = s.dir.file("after.png");
    s.probe->write_line("draw " + after);
    ASSERT_TRUE(s.probe->expect_line("done draw " + after, PATIENCE));
    RgbImage want;
    ASSERT_TRUE(testing_support::read_png(after, want));
    // The probe's second box, drawn straight after a present, is in the capture.
    ASSERT_EQ(hex(want.at(250, 125)), hex(colour_rgb(window_probe::BOX_COLOUR + 1)));
    ASSERT_EQ(hex(want.at(window_probe::BOX_LEFT, window_probe::BOX_TOP)), hex(colour_rgb(window_probe::BOX_COLOUR)));
    EXPECT_EQ(s.wait_for_picture(want, 1, 0, 0), "");
}

TEST(WindowFrames, WhatWasDrawnBeforeABlockingKeyReadComesUpWhileItWaits) {
    ProbeSession s(1024, 768);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    const std::string after = s.dir.file("after.png");
    s.probe->write_line("wait-key " + after);
    ASSERT_TRUE(s.probe->expect_line("waiting", PATIENCE));
    RgbImage want;
    ASSERT_TRUE(testing_support::read_png(after, want));
    EXPECT_EQ(s.wait_for_picture(want, 1, 0, 0), "");
    ASSERT_TRUE(s.x.xdotool({"windowfocus", "--sync", std::to_string(s.window)}));
    ASSERT_TRUE(s.x.xdotool({"key", "x"}));
    EXPECT_TRUE(s.probe->expect_line("key 120", PATIENCE));
}

TEST(WindowModes, TheTextScreenClosesTheWindowAndGraphicsOpensItAgain) {
    ProbeSession s(1024, 768);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    const std::string again = s.back_to_graphics();
    ASSERT_NE(again, "") << "the window did not close for the text screen and open again";
    RgbImage want;
    ASSERT_TRUE(testing_support::read_png(again, want));
    EXPECT_EQ(s.wait_for_picture(want, 1, 0, 0), "");
    // Input works in the new window.
    ASSERT_TRUE(s.move_to(30, 40, 30, 40));
    ASSERT_TRUE(s.x.xdotool({"click", "3"}));
    EXPECT_EQ(s.lines_until(mouse_line(0, 30, 40)), (std::vector<std::string>{mouse_line(2, 30, 40), mouse_line(0, 30, 40)}));
}

// A note on the program's input goes to standard error, and into the window's title for
// a person with no terminal, also while the window is up.
TEST(WindowTitle, TakesEveryNoteOnTheInput) {
    ProbeSession s(1024, 768);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    const std::string note = "vemra: VEMRA.DAT:4: 'H1, 10, 20' read as (0, 10): a field that is no number";
    s.probe->write_line("note " + note);
    ASSERT_TRUE(s.probe->expect_line("done note " + note, PATIENCE));
    EXPECT_NE(s.x.wait_for_window(window_test::PROBE_TITLE + " \xE2\x80\x94 " + note, PATIENCE), 0u);
    s.probe->write_line("note second");
    ASSERT_TRUE(s.probe->expect_line("done note second", PATIENCE));
    EXPECT_NE(s.x.wait_for_window(window_test::PROBE_TITLE + " \xE2\x80\x94 " + note + " \xE2\x80\x94 second", PATIENCE), 0u);
    EXPECT_EQ(s.probe_stderr(), note + "\nsecond\n");
}

// The window may not be made smaller than one whole scale, so that the menu stays within
// reach; also the window a renderer made SDL recreate, and one opened again later.
TEST(WindowSize, TheShownWindowAsksForOneWholeScaleAtLeast) {
    ProbeSession s(1920, 1080);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    const std::optional<std::pair<int, int>> whole_scale = std::make_pair(PICTURE_W, PICTURE_H);
    EXPECT_EQ(s.x.minimum_size(s.window), whole_scale);

    ASSERT_NE(s.back_to_graphics(), "") << "the window did not close for the text screen and open again";
    EXPECT_EQ(s.x.minimum_size(s.window), whole_scale);
}

class WindowClose : public ::testing::TestWithParam<int> {};

TEST_P(WindowClose, TheCloseButtonEndsTheProgramAtOnceWithStatusZero) {
    ProbeSession s(1024, 768, GetParam());
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    ASSERT_TRUE(s.x.send_close(s.window));
    const std::optional<int> status = s.probe->wait(PATIENCE);
    ASSERT_TRUE(status) << "the probe is still running after the close";
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(s.probe_stderr(), "");
}

TEST(WindowDisplayLost, TheProgramEndsWithStatusTwoAndSaysSoRatherThanSpinOn) {
    ProbeSession s(1024, 768);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    const std::string display = s.x.display();
    s.x.stop();
    const std::optional<int> status = s.probe->wait(PATIENCE);
    ASSERT_TRUE(status) << "the probe is still running with its display gone";
    EXPECT_EQ(*status, 2);
    EXPECT_EQ(s.probe_stderr(), "vemra: lost the display: the X server on " + display + " went away\n");
}

// An X error on anything but the program's window is not the end of it: SDL itself meets
// BadWindow on windows it has replaced. Here one made on purpose on the same connection.
TEST(WindowXError, OnAnotherResourceLeavesTheProgramRunning) {
    ProbeSession s(1024, 768);
    ASSERT_TRUE(s.ok()) << s.probe_stderr();
    s.probe->write_line("bad-request");
    ASSERT_TRUE(s.probe->expect_line("done bad-request", PATIENCE)) << s.probe_stderr();
    EXPECT_TRUE(s.move_to(30, 40, 30, 40)) << "the probe no longer follows the pointer";
    EXPECT_FALSE(s.probe->wait(Seconds(0)));
    EXPECT_EQ(s.probe_stderr(), "");
}

INSTANTIATE_TEST_SUITE_P(PollGaps, WindowClose, ::testing::Values(0, 300),
                         [](const auto& p) { return p.param == 0 ? std::string("TightLoop") : std::string("SlowPolls"); });

// ---- no display at all ----

// A display number no server answers on.
std::string unused_display() {
    for (int n = 4321;; ++n) {
        struct stat st {};
        const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (stat(sock.c_str(), &st) != 0 && stat(lock.c_str(), &st) != 0) return std::string(":").append(std::to_string(n));
    }
}

struct NoDisplayCase {
    const char* name;
    std::string display;  // empty: DISPLAY not set at all
};

class NoDisplay : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplay, EndsWithStatusTwoAndOneLineNamingTheCause) {
    const NoDisplayCase& c = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // No window system of any kind within reach, not even a Wayland socket found by default.
    EnvChanges env = {c.display.empty() ? "DISPLAY" : "DISPLAY=" + c.display, "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                      "XDG_RUNTIME_DIR=" + dir.path().string(), "SDL_AUDIODRIVER=dummy"};
    Process probe({WINDOW_PROBE, "picture", dir.file("capture.png")}, env, dir.file("stderr.txt"));
    const std::optional<int> status = probe.wait(PATIENCE);
    ASSERT_TRUE(status) << "still running";
    EXPECT_EQ(*status, 2);
    const std::string err = read_all(dir.file("stderr.txt"));
    ASSERT_FALSE(err.empty());
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n') << err;
    const std::string named = c.display.empty() ? "DISPLAY" : c.display;
    EXPECT_NE(err.find(named), std::string::npos) << err;
    std::string line;
    EXPECT_FALSE(probe.read_line(line, Seconds(1))) << "printed: " << line;
}

INSTANTIATE_TEST_SUITE_P(Causes, NoDisplay,
                         ::testing::Values(NoDisplayCase{"NothingSet", ""}, NoDisplayCase{"NoServer", unused_display()}),
                         testing_support::CaseName{});

// ---- the tests' own X server ----

// A server that resets when its last client leaves drops the clients still connecting:
// an xdotool query ending just as the program under test comes up would take its display
// away ("no X server answers"). Every window test stands on this.
TEST(PrivateXServer, TakesEveryClientWhileOthersComeAndGo) {
    const Xvfb x(640, 480);
    ASSERT_TRUE(x.ok());
    EXPECT_EQ(x.refused_while_clients_come_and_go(200), 0);
}

// ---- the speaker ----

struct ToneCase {
    const char* name;
    const char* mode;  // the probe's
    int divisor;       // of the last tone it sounds
};

class Speaker : public ::testing::TestWithParam<ToneCase> {};

// The first tone, and one after a long quiet wait: the host may have let the device go
// meanwhile and must have it back in time.
TEST_P(Speaker, AToneOfOneHundredMillisecondsComesOutAtTheTimersFrequency) {
    const ToneCase& c = GetParam();
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string raw = dir.file("speaker.raw");
    Process probe({WINDOW_PROBE, c.mode}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw}, dir.file("stderr.txt"));
    const std::optional<int> status = probe.wait(PATIENCE);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << read_all(dir.file("stderr.txt"));  // (the disk driver announces itself there)

    // The host asks SDL for 48 kHz mono signed 16-bit and lets SDL convert; the disk
    // driver writes exactly that.
    const std::string bytes = read_all(raw);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    ASSERT_GT(samples.size(), 48000u / 10) << "less than 100 ms written";
    const Tone t = measure_last_tone(samples, 48000);
    const double want_hz = 1193180.0 / c.divisor;
    EXPECT_NEAR(t.hz, want_hz, want_hz * 0.01);
    EXPECT_NEAR(t.length_ms, 100.0, 25.0);
    // A moderate level, and edges that ramp instead of jumping to it.
    EXPECT_GT(t.peak, 32767 / 10);
    EXPECT_LT(t.peak, 32767 / 2);
    EXPECT_LT(t.onset_max, t.peak / 2) << "the tone starts with a click";
    EXPECT_LT(t.end_max, t.peak / 2) << "the tone ends with a click";
    EXPECT_GE(t.full_after, 8) << "no ramp at the start";
    EXPECT_LE(t.full_after, 48000 * 4 / 1000) << "the start ramps far too slowly";
}

INSTANTIATE_TEST_SUITE_P(Tones, Speaker,
                         ::testing::Values(ToneCase{"First", "tone", 2711}, ToneCase{"AfterAQuietWait", "tone-twice", 1356}),
                         testing_support::CaseName{});

// The device is let go only after three quiet seconds: two tones 1.5 s apart come out of
// one opening of it, as one stream. (SDL's disk driver starts its file afresh at each
// opening: had the device been let go between them, the first tone would be gone.)
TEST(SpeakerQuietSpell, ShorterThanThreeSecondsKeepsTheDeviceOpen) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string raw = dir.file("speaker.raw");
    Process probe({WINDOW_PROBE, "tone-gap", "1500"}, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + raw},
                  dir.file("stderr.txt"));
    const std::optional<int> status = probe.wait(PATIENCE);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << read_all(dir.file("stderr.txt"));
    const std::string bytes = read_all(raw);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const Tone second = measure_last_tone(samples, 48000);
    EXPECT_NEAR(second.hz, 1193180.0 / 1356, 1193180.0 / 1356 * 0.01);
    // What came before the second tone (and the 5 ms of silence that part tones).
    const auto before = static_cast<std::size_t>(std::max(0.0, (second.start_ms - 5.0) * 48.0));
    samples.resize(std::min(before, samples.size()));
    const Tone first = measure_last_tone(samples, 48000);
    EXPECT_NEAR(first.hz, 1193180.0 / 2711, 1193180.0 / 2711 * 0.01) << "the first tone is gone: the device was let go";
}

TEST(SpeakerWithoutDevice, MeansSilenceAndNoMessage) {
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    Process probe({WINDOW_PROBE, "tone"}, {"SDL_AUDIODRIVER=no-such-driver"}, dir.file("stderr.txt"));
    const std::optional<int> status = probe.wait(PATIENCE);
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(read_all(dir.file("stderr.txt")), "");
}

}  // namespace
}  // namespace window_test

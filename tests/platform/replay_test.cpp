// The replay host: every scripted step is seen as a person's would be.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <limits>
#include <utility>
#include <filesystem>
#include <sstream>

#include "platform/hosts/replay/replay_host.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "platform/gfx.hpp"
#include "support/case_name.hpp"
#include "support/machine_fixture.hpp"
#include "support/png_reader.hpp"

namespace {

using namespace pc;
using testing_support::MachineTest;

// Polls like a program waiting for a click: mouse, then keyboard, until a press, then the
// mouse until every button is up. Returns the largest mask seen.
unsigned poll_click(int& release_x, int& release_y) {
    Regs r{MOUSE_STATE};
    for (;;) {
        r = Regs{MOUSE_STATE};
        int33(r);
        key_waiting();
        if (r.bx != 0) break;
    }
    unsigned peak = r.bx;
    do {
        r = Regs{MOUSE_STATE};
        int33(r);
        peak = std::max<unsigned>(peak, r.bx);
    } while (r.bx != 0);
    release_x = r.cx;
    release_y = r.dx;
    return peak;
}

using ReplayTest = MachineTest;

TEST_F(ReplayTest, ClicksAreNeverLostAndHeldButtonsCombine) {
    use_script(
        "click 10 20\n"
        "click 30 40 2\n"
        "move 5 5\ndown 1\ndown 3\nmove 99 98\nup\n"
        "move 1 1\ndown 1\ndown 2\nup\n");
    struct Expected {
        unsigned mask;
        int x, y;
    };
    for (const Expected e : {Expected{1, 10, 20}, Expected{2, 30, 40}, Expected{3, 99, 98}, Expected{2, 1, 1}}) {
        int x = -1, y = -1;
        EXPECT_EQ(poll_click(x, y), e.mask);
        EXPECT_EQ(x, e.x);
        EXPECT_EQ(y, e.y);
    }
    int x, y;
    EXPECT_THROW(poll_click(x, y), testing_support::ScriptExhausted);
}

TEST_F(ReplayTest, AHeldButtonWithNoScriptLeftEndsTheRun) {
    use_script("down 1\n");
    int x, y;
    EXPECT_THROW(poll_click(x, y), testing_support::ScriptExhausted);
}

// The program may be waiting for the release, which it asks the mouse about: a key query
// meanwhile does not end the run; the mouse read that finds the button still held with
// nothing left to come does.
TEST_F(ReplayTest, AHeldButtonWithNoScriptLeftEndsTheRunAtAMouseReadNotAKeyQuery) {
    use_script("down 1\n");
    EXPECT_FALSE(key_waiting());  // takes the press
    Regs r{MOUSE_STATE};
    int33(r);
    EXPECT_EQ(r.bx, 1);
    EXPECT_NO_THROW(key_waiting());
    EXPECT_EQ(host().inner().stopped(), replay::ReplayHost::Stop::None);
    r = Regs{MOUSE_STATE};
    EXPECT_THROW(int33(r), testing_support::ScriptExhausted);
}

TEST_F(ReplayTest, ReadKeySkipsMouseStepsUntilAKeyComes) {
    use_script("click 1 1\nkey q\n");
    EXPECT_EQ(read_key(), 'q');
    EXPECT_TRUE(host().inner().script_finished());
    EXPECT_THROW(read_key(), testing_support::ScriptExhausted);
}

TEST(ReplayScript, RejectsLinesItCannotRead) {
    for (const char* bad : {"jump 1 2", "move 1", "move a b", "down", "down 8", "down 0", "click 1 2 9", "key",
                            "key abc", "capture", "capture ../x", "up 1", "pick", "pick 0", "pick -1", "pick a",
                            "pick 1.5", "pick 1 8", "pick 1 0", "pick 1 2 3"}) {
        std::istringstream in(std::string("# a comment\n\n") + bad + "\n");
        std::vector<replay::Step> steps;
        std::string error;
        EXPECT_FALSE(replay::parse_script(in, steps, error)) << bad;
        EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;
    }
}

// A line may hold 4096 characters; a longer one is refused where it stands, and no
// more of it is read than that (a script from /dev/zero never ends its first line).
class EndlessLine final : public std::streambuf {
public:
    explicit EndlessLine(std::string start) : start_(std::move(start)) {}
    std::size_t taken() const { return taken_; }

private:
    // No buffer: every character taken passes through uflow.
    int_type underflow() override {
        // It ends after 1 MiB all the same, so that a reader that does not stop still ends.
        if (taken_ >= (1u << 20)) return traits_type::eof();
        return traits_type::to_int_type(taken_ < start_.size() ? start_[taken_] : 'x');
    }
    int_type uflow() override {
        const int_type c = underflow();
        if (c != traits_type::eof()) ++taken_;
        return c;
    }
    std::string start_;
    std::size_t taken_ = 0;
};

TEST(ReplayScript, ALineOfMoreThan4096CharactersIsRefusedAndReadNoFurther) {
    const std::string step = "move 1 2 #";
    EndlessLine endless("key a\n" + step);
    std::istream in(&endless);
    replay::ScriptReader reader(in);
    replay::Step s;
    ASSERT_TRUE(reader.next(s)) << reader.error();
    EXPECT_EQ(s.key, 'a');
    EXPECT_FALSE(reader.next(s));
    EXPECT_EQ(reader.error(), "line 2: longer than 4096 characters");
    EXPECT_LE(endless.taken(), 6u + 4097u) << "read on past the limit";

    struct Case {
        std::string lines;
        bool ok;
    };
    const std::string longest = step + std::string(4096 - step.size(), 'x');
    for (const Case& c : {Case{longest + "\nkey esc\n", true}, Case{longest, true}, Case{longest + "x\nkey esc\n", false},
                          Case{std::string(4096, ' ') + "\n", true}, Case{std::string(4097, ' ') + "\n", false}}) {
        std::istringstream lines("up\n" + c.lines);
        std::vector<replay::Step> steps;
        std::string error;
        EXPECT_EQ(replay::parse_script(lines, steps, error), c.ok) << c.lines.size() << " characters";
        EXPECT_EQ(error, c.ok ? "" : "line 2: longer than 4096 characters");
    }
}

TEST(ReplayScript, ReadsEveryStepAndComments) {
    std::istringstream in("move 1 2 # there\n  click 3 4 5\nkey esc\ncapture shot\nup\n");
    std::vector<replay::Step> steps;
    std::string error;
    ASSERT_TRUE(replay::parse_script(in, steps, error)) << error;
    ASSERT_EQ(steps.size(), 7u);
    EXPECT_EQ(steps[2].kind, replay::Step::Kind::Down);
    EXPECT_EQ(steps[2].mask, 5u);
    EXPECT_EQ(steps[4].key, ESC_KEY);
    EXPECT_EQ(steps[5].name, "shot");
}

// pick ROW: a press and release where the program last said it plotted that row, since
// the screen was cleared; without a window set, world positions are pixels.
TEST_F(ReplayTest, PickPressesWhereTheRowWasLastPlotted) {
    use_script("pick 3\npick 1 2\npick 2\n");
    gfx_set_video_mode(GRAPHICS_MODE);
    gfx_mark_plotted(1, 10.4, 20.6);
    gfx_mark_plotted(2, 30, 40);
    gfx_mark_plotted(3, 100, 50);
    gfx_mark_plotted(3, 200.5, 61.49);  // drawn again: this place counts
    int x = -1, y = -1;
    EXPECT_EQ(poll_click(x, y), 1u);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(201, 61));
    EXPECT_EQ(poll_click(x, y), 2u);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(10, 21));
    gfx_clear_screen(0);  // a new redraw starts: nothing is plotted yet
    try {
        poll_click(x, y);
        ADD_FAILURE() << "pressed at " << x << "," << y;
    } catch (const testing_support::BadScriptLine& e) {
        EXPECT_EQ(e.message, "vemra-replay: 'script': line 3: pick 2: the latest redraw plotted no rows");
    }
}

struct UnreachableRow {
    const char* name;
    bool graphics;
    double x, y;
    std::string why;
};

class PickOfAnUnreachableRow : public testing_support::MachineTest,
                               public ::testing::WithParamInterface<UnreachableRow> {};

TEST_P(PickOfAnUnreachableRow, StopsTheRunWithoutAPress) {
    const UnreachableRow& c = GetParam();
    use_script("pick 1\n");
    if (c.graphics) {
        gfx_set_video_mode(GRAPHICS_MODE);
        gfx_mark_plotted(1, c.x, c.y);
    }
    try {
        Regs r{MOUSE_STATE};
        int33(r);
        key_waiting();
        int33(r);
        ADD_FAILURE() << "buttons " << r.bx << " at " << r.cx << "," << r.dx;
    } catch (const testing_support::BadScriptLine& e) {
        EXPECT_EQ(e.message, "vemra-replay: 'script': line 1: pick 1: " + c.why);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, PickOfAnUnreachableRow,
    ::testing::Values(UnreachableRow{"OnTheTextScreen", false, 0, 0, "no plot is shown"},
                      UnreachableRow{"RightOfTheScreen", true, 639.5, 10, "it is plotted off the screen"},
                      UnreachableRow{"AboveTheScreen", true, 10, -0.6, "it is plotted off the screen"},
                      UnreachableRow{"FarOff", true, 1e300, 10, "it is plotted off the screen"},
                      UnreachableRow{"AtNoPlace", true, std::numeric_limits<double>::quiet_NaN(), 10,
                                     "it is plotted off the screen"},
                      UnreachableRow{"AtInfinity", true, 10, -std::numeric_limits<double>::infinity(),
                                     "it is plotted off the screen"}),
    testing_support::CaseName{});

TEST_F(ReplayTest, CaptureWritesThePaletteAppliedScreenAtTheNextKeyboardQuery) {
    const auto dir = std::filesystem::temp_directory_path() / ("vemra-replay-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    replay::Options options;
    options.capture_dir = dir.string();
    testing_support::ThrowingReplayHost h(testing_support::script("capture shot\nkey x\n"), options);
    set_host(&h);

    gfx_set_video_mode(GRAPHICS_MODE);
    std::int32_t table[16] = {};
    table[4] = (10 << 16) | (20 << 8) | 63;  // blue 10, green 20, red 63
    gfx_remap_palette(table);
    gfx_set_colour(4);
    gfx_rectangle_pixels(GFX_FILL, 100, 200, 109, 204);
    Regs show{MOUSE_SHOW};
    int33(show);  // a visible cursor is not part of the capture

    ASSERT_TRUE(key_waiting());
    testing_support::RgbImage img;
    ASSERT_TRUE(testing_support::read_png((dir / "shot.png").string(), img));
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    const std::uint32_t expected = (((63u << 2) | (63u >> 4)) << 16) | (((20u << 2) | (20u >> 4)) << 8) | ((10u << 2) | (10u >> 4));
    int lit = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 100 && x <= 109 && y >= 200 && y <= 204;
            ASSERT_EQ(img.at(x, y), inside ? expected : 0u) << x << "," << y;
            lit += inside;
        }
    EXPECT_EQ(lit, 50);
    set_host(nullptr);
    std::filesystem::remove_all(dir);
}

// Past 2^31 ms (long runs of tones) the clock runs on; the host's 32-bit answer wraps,
// and a tone across the wrap keeps its length.
TEST(ReplayClock, RunsOnPastTwoToThe31Milliseconds) {
    replay::ReplayHost host(nullptr, replay::Options{});
    for (std::int32_t t = 0; t < INT32_MAX - 9; ++t) host.millis();
    host.tone(440.0);
    std::int32_t last = 0;
    for (int i = 0; i < 20; ++i) last = host.millis();
    EXPECT_EQ(last, INT32_MIN + 9);
    host.tone(0.0);
    ASSERT_EQ(host.tones().size(), 1u);
    EXPECT_EQ(host.tones()[0].ms, 20);
}

TEST_F(ReplayTest, VirtualClockAdvancesWithEveryRead) {
    const std::int32_t a = clock_ms();
    EXPECT_EQ(clock_ms(), a + 1);
    EXPECT_EQ(clock_ms(), a + 2);
}

}  // namespace

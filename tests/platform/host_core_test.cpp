// The input rules every interactive host shares, on a host whose toolkit is the test:
// events are handed over as the test says, the clock is the test's, and every wait the
// core asks for is recorded instead of slept.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_core.hpp"
#include "platform/pc.hpp"
#include "support/case_name.hpp"

namespace pc {
void PrintTo(const MouseSample& s, std::ostream* os) { *os << "(" << s.x << ", " << s.y << ", buttons " << s.buttons << ")"; }
}  // namespace pc

namespace {

using pc::Button;
using pc::MouseSample;

class ToolkitHost final : public pc::HostCore {
public:
    // What the toolkit hands over: one batch of events at each pump or wait.
    std::deque<std::function<void(ToolkitHost&)>> pending;
    std::vector<int> waits;  // each wait the core asked for, in ms
    std::vector<double> tones;
    std::vector<std::pair<int, int>> pointer_moves;  // each time the person's pointer was moved
    double clock_ms = 1000.0;
    bool keyboard = true;

    void move(int x, int y) { pointer_at(x, y); }
    void press(Button b, bool down, int x, int y) { button(b, down, x, y); }
    bool press_key(pc::KeyPress k) { return key(k); }
    void type(std::string_view t) { text(t); }
    void ask_to_quit(int status) { request_quit(status); }
    void lose_window() { release_buttons(); }

    void set_mode(pc::ScreenKind) override {}
    void present(const pc::Frame&) override {}
    std::int32_t millis() override { return static_cast<std::int32_t>(clock_ms); }
    void quit(int) override {}

private:
    void deliver() {
        if (pending.empty()) return;
        const auto batch = std::move(pending.front());
        pending.pop_front();
        batch(*this);
    }
    void pump_events() override { deliver(); }
    void wait_for_events(int ms) override {
        waits.push_back(ms);
        clock_ms += 0.5;
        deliver();
    }
    double now_ms() override { return clock_ms; }
    bool keyboard_attached() override { return keyboard; }
    void play_tone(double hz) override { tones.push_back(hz); }
    void move_pointer(int x, int y) override { pointer_moves.emplace_back(x, y); }
};

TEST(HostCoreMouse, APressAndReleaseBetweenTwoPollsAreBothReportedInOrder) {
    ToolkitHost h;
    h.press(Button::Left, true, 10, 20);
    h.press(Button::Left, false, 12, 22);
    EXPECT_EQ(h.read_mouse(), (MouseSample{10, 20, 1}));
    EXPECT_EQ(h.read_mouse(), (MouseSample{12, 22, 0}));
    EXPECT_EQ(h.read_mouse(), (MouseSample{12, 22, 0}));
}

TEST(HostCoreMouse, ButtonsMapToTheDriversBitsAndCombine) {
    ToolkitHost h;
    h.press(Button::Right, true, 1, 1);
    h.press(Button::Middle, true, 1, 1);
    h.press(Button::Left, true, 1, 1);
    EXPECT_EQ(h.read_mouse().buttons, 2u);
    EXPECT_EQ(h.read_mouse().buttons, 6u);
    EXPECT_EQ(h.read_mouse().buttons, 7u);
}

TEST(HostCoreMouse, PositionsAreClampedToTheScreen) {
    ToolkitHost h;
    h.move(-5, 10000);
    EXPECT_EQ(h.read_mouse(), (MouseSample{0, pc::SCREEN_HEIGHT - 1, 0}));
    h.press(Button::Left, true, 7000, -3);
    EXPECT_EQ(h.read_mouse(), (MouseSample{pc::SCREEN_WIDTH - 1, 0, 1}));
}

TEST(HostCoreMouse, AReleaseWithoutAPressChangesNothingAndQueuesNothing) {
    ToolkitHost h;
    h.move(5, 5);
    EXPECT_EQ(h.read_mouse(), (MouseSample{5, 5, 0}));
    h.press(Button::Left, false, 5, 5);
    h.move(6, 6);
    EXPECT_EQ(h.read_mouse(), (MouseSample{6, 6, 0}));  // the pointer as it is, no stale release
}

TEST(HostCoreMouse, TheQueueKeepsSixtyFourChangesAndDropsTheRest) {
    ToolkitHost h;
    for (int i = 0; i < 40; ++i) {
        h.press(Button::Left, true, i, 0);
        h.press(Button::Left, false, i, 0);
    }
    for (std::size_t i = 0; i < pc::HostCore::BUTTON_QUEUE; ++i)
        EXPECT_EQ(h.read_mouse().buttons, i % 2 == 0 ? 1u : 0u) << i;
    // Past the queue the pointer stands where the last change put it.
    EXPECT_EQ(h.read_mouse(), (MouseSample{39, 0, 0}));
}

TEST(HostCoreMouse, LosingTheWindowLetsGoOfHeldButtonsAndQueuedChanges) {
    ToolkitHost h;
    h.press(Button::Left, true, 3, 4);
    h.lose_window();
    EXPECT_EQ(h.read_mouse(), (MouseSample{3, 4, 0}));
}

// The driver's function 4 (and its reset) put the person's pointer where the cursor
// goes; a pointer already on that pixel is not moved, which costs a round trip to the
// window system for nothing. What the driver then reads is the same either way.
struct WarpCase {
    const char* name;
    std::function<void(ToolkitHost&)> before;  // where the pointer is, as the toolkit said
    int x, y;                                  // the driver moves the cursor here
    std::vector<std::pair<int, int>> moved;    // the person's pointer moved to
    MouseSample read_after;
};

class HostCoreWarp : public ::testing::TestWithParam<WarpCase> {};

TEST_P(HostCoreWarp, MovesThePersonsPointerOnlyWhenItIsNotOnThatPixelAlready) {
    const WarpCase& c = GetParam();
    ToolkitHost h;
    c.before(h);
    h.warp_mouse(c.x, c.y);
    EXPECT_EQ(h.pointer_moves, c.moved);
    EXPECT_EQ(h.read_mouse(), c.read_after);
}

INSTANTIATE_TEST_SUITE_P(
    Pointer, HostCoreWarp,
    ::testing::Values(
        // Before any movement the pointer is taken to be at the screen's centre, where
        // the driver's reset and the program's first move put the cursor.
        WarpCase{"ResetAtStart", [](ToolkitHost&) {}, 320, 240, {}, {320, 240, 0}},
        WarpCase{"ToWhereItIs", [](ToolkitHost& h) { h.move(17, 400); }, 17, 400, {}, {17, 400, 0}},
        WarpCase{"ElsewhereInTheSameColumn", [](ToolkitHost& h) { h.move(17, 400); }, 17, 401, {{17, 401}}, {17, 401, 0}},
        WarpCase{"ElsewhereInTheSameRow", [](ToolkitHost& h) { h.move(17, 400); }, 16, 400, {{16, 400}}, {16, 400, 0}},
        // A movement not yet handed over is taken in first: the pointer has left.
        WarpCase{"AfterAMovementStillPending",
                 [](ToolkitHost& h) {
                     h.move(100, 100);
                     h.pending.push_back([](ToolkitHost& later) { later.move(300, 50); });
                 },
                 100, 100, {{100, 100}}, {100, 100, 0}},
        WarpCase{"AfterAMovementThatEndsThere",
                 [](ToolkitHost& h) {
                     h.move(100, 100);
                     h.pending.push_back([](ToolkitHost& later) { later.move(300, 50); });
                 },
                 300, 50, {}, {300, 50, 0}},
        // The driver's range runs to 640 x 480; the pointer stops at the last pixel.
        WarpCase{"PastTheLastPixel", [](ToolkitHost& h) { h.move(639, 479); }, 640, 480, {}, {639, 479, 0}},
        WarpCase{"PastTheLastPixelFromElsewhere", [](ToolkitHost& h) { h.move(10, 10); }, 640, 480, {{639, 479}},
                 {639, 479, 0}}),
    testing_support::CaseName{});

TEST(HostCoreKeys, TheBufferHoldsFifteenKeysAndDropsTheSixteenth) {
    ToolkitHost h;
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(h.press_key({"a"}));
    EXPECT_TRUE(h.press_key({"Escape"}));  // a key of the PC's, but no room for it
    for (int i = 0; i < 15; ++i) EXPECT_EQ(h.read_key(), 'a') << i;
    EXPECT_FALSE(h.key_waiting());
}

// Keys read and keys added by turns take the buffer round its end many times over.
TEST(HostCoreKeys, TheBufferKeepsTheKeysInOrderRoundAndRoundAndStillHoldsFifteen) {
    ToolkitHost h;
    int added = 0, read = 0;
    const auto add = [&](int n) {
        for (int i = 0; i < n; ++i, ++added) EXPECT_TRUE(h.press_key({std::string(1, static_cast<char>('a' + added % 26))}));
    };
    add(5);
    for (int round = 0; round < 10; ++round) {  // 95 keys through the 15 places
        add(9);
        for (int i = 0; i < 9; ++i, ++read) EXPECT_EQ(h.read_key(), 'a' + read % 26) << round << " " << i;
    }
    add(10);  // full again
    const int kept = added;
    add(1);  // no room: dropped
    for (; read < kept; ++read) EXPECT_EQ(h.read_key(), 'a' + read % 26) << read;
    EXPECT_FALSE(h.key_waiting());
}

TEST(HostCoreKeys, TypedTextIsOneKeyACharacter) {
    ToolkitHost h;
    h.type("x\xC3\xA9");
    EXPECT_TRUE(h.key_waiting());
    EXPECT_EQ(h.read_key(), 'x');
    EXPECT_EQ(h.read_key(), 0xE9);
    EXPECT_FALSE(h.key_waiting());
}

TEST(HostCoreKeys, APressThatIsNoKeyOfThePcsIsRefused) {
    ToolkitHost h;
    EXPECT_FALSE(h.press_key({"Shift"}));
    EXPECT_FALSE(h.press_key({"r", false, false, true}));
    EXPECT_FALSE(h.key_waiting());
}

TEST(HostCoreKeys, ABlockingReadWaitsForTheKeyAndForgetsTheClicksMadeMeanwhile) {
    ToolkitHost h;
    h.pending.push_back([](ToolkitHost& t) {
        t.press(Button::Left, true, 50, 60);
        t.press(Button::Left, false, 50, 60);
    });
    h.pending.push_back([](ToolkitHost& t) { t.press_key({"q"}); });
    EXPECT_EQ(h.read_key(), 'q');
    EXPECT_FALSE(h.waits.empty());
    // The pointer is where the hand left it; the click itself is gone.
    EXPECT_EQ(h.read_mouse(), (MouseSample{50, 60, 0}));
}

TEST(HostCoreKeys, AKeyAlreadyWaitingIsReadAtOnceAndClicksStay) {
    ToolkitHost h;
    h.press(Button::Left, true, 1, 2);
    h.press_key({"Enter"});
    EXPECT_EQ(h.read_key(), 13);
    EXPECT_TRUE(h.waits.empty());
    EXPECT_EQ(h.read_mouse(), (MouseSample{1, 2, 1}));
}

TEST(HostCoreKeys, WithNoKeyboardAttachedAReadAnswersEscRatherThanHang) {
    ToolkitHost h;
    h.keyboard = false;
    EXPECT_EQ(h.read_key(), pc::ESC_KEY);
    EXPECT_TRUE(h.waits.empty());
}

TEST(HostCoreKeys, AQuitRequestedWhileBlockedEndsTheReadAndTheFirstStatusStands) {
    ToolkitHost h;
    h.pending.push_back([](ToolkitHost& t) {
        t.ask_to_quit(0);
        t.ask_to_quit(2);
    });
    EXPECT_EQ(h.quit_request(), -1);
    h.read_key();
    EXPECT_EQ(h.quit_request(), 0);
}

TEST(HostCoreTone, ClicksMadeWhileATonePlaysAreGoneWhenItEnds) {
    ToolkitHost h;
    h.tone(440.0);
    h.press(Button::Left, true, 9, 9);
    h.press(Button::Left, false, 9, 9);
    h.tone(0.0);
    EXPECT_EQ(h.tones, (std::vector<double>{440.0, 0.0}));
    EXPECT_EQ(h.read_mouse(), (MouseSample{9, 9, 0}));
}

TEST(HostCoreTone, SilenceWithoutAToneForgetsNothing) {
    ToolkitHost h;
    h.press(Button::Left, true, 9, 9);
    h.tone(0.0);
    EXPECT_EQ(h.read_mouse().buttons, 1u);
}

TEST(HostCoreIdle, OnlyAPollSoonAfterAnEmptyOneSleeps) {
    ToolkitHost h;
    h.read_mouse();  // news: the first report
    EXPECT_TRUE(h.waits.empty());
    h.read_mouse();  // nothing new, but the one before had news
    EXPECT_TRUE(h.waits.empty());
    h.read_mouse();  // tight after an empty poll: the program is spinning
    EXPECT_EQ(h.waits, (std::vector<int>{pc::HostCore::IDLE_WAIT_MS}));
    h.clock_ms += 100;  // the program did its own work in between
    h.waits.clear();
    h.read_mouse();
    EXPECT_TRUE(h.waits.empty());
}

TEST(HostCoreIdle, AKeyQuerySleepsOnlyWhileNoKeyCameSinceTheLastOne) {
    ToolkitHost h;
    h.key_waiting();
    h.key_waiting();
    EXPECT_EQ(h.waits.size(), 1u);
    h.pending.push_back([](ToolkitHost& t) { t.press_key({"z"}); });
    EXPECT_TRUE(h.key_waiting());
}

}  // namespace

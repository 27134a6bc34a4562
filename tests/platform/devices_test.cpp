// The emulated mouse driver, keyboard, timer and speaker ports.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "platform/gfx.hpp"
#include "support/case_name.hpp"
#include "support/machine_fixture.hpp"

namespace {

using namespace pc;
using testing_support::MachineTest;

// Runs one driver function by number and returns the registers as the driver left them, so a test
// reads its answers from ax, bx, cx and dx. bx goes in as 0.
Regs call(std::uint16_t ax, std::uint16_t cx = 0, std::uint16_t dx = 0) {
    Regs r{ax, 0, cx, dx};
    int33(r);
    return r;
}

using MouseDriverTest = MachineTest;

// The counter is -1 after a reset and the cursor is drawn at 0. A show stops at 0, but hides keep
// counting down: the two hides in a row near the end reach -2, and then one show gives -1, still
// not drawn, and the second gives 0.
TEST_F(MouseDriverTest, ShowCapsTheVisibilityCounterAtZero) {
    gfx_set_video_mode(GRAPHICS_MODE);
    struct Step {
        std::uint16_t function;
        int counter;
        bool drawn;
    };
    // reset, show, show, hide, show: a second show of a visible cursor must not need two hides.
    for (const Step s : {Step{MOUSE_RESET, -1, false}, Step{MOUSE_SHOW, 0, true}, Step{MOUSE_SHOW, 0, true},
                         Step{MOUSE_HIDE, -1, false}, Step{MOUSE_SHOW, 0, true}, Step{MOUSE_HIDE, -1, false},
                         Step{MOUSE_HIDE, -2, false}, Step{MOUSE_SHOW, -1, false}, Step{MOUSE_SHOW, 0, true}}) {
        call(s.function);
        EXPECT_EQ(mouse_state().visibility, s.counter) << "after function " << s.function;
        EXPECT_EQ(current_frame().cursor_visible, s.drawn) << "after function " << s.function;
    }
}

TEST_F(MouseDriverTest, ResetAnswersThatADriverIsThere) {
    const Regs r = call(MOUSE_RESET);
    EXPECT_EQ(r.ax, 0xFFFF);
    EXPECT_EQ(mouse_state().visibility, -1);
}

// The script's raw positions lie outside the ranges on both axes: (10, 470) is held to x 100 and y
// 60, then (630, 5) to x 200 and y 50.
TEST_F(MouseDriverTest, PositionIsClampedToTheRanges) {
    use_script("move 10 470\nmove 630 5\n");
    call(MOUSE_RESET);
    call(MOUSE_X_RANGE, 100, 200);
    call(MOUSE_Y_RANGE, 60, 50);  // least and greatest in either order
    struct Case {
        int x, y;
    };
    // Both ranges are set before the first scripted move is played, so the moves themselves have
    // to be clamped.
    for (const Case expected : {Case{100, 60}, Case{200, 50}}) {
        key_waiting();  // the replay host moves the pointer at keyboard queries
        const Regs r = call(MOUSE_STATE);
        EXPECT_EQ(r.cx, expected.x);
        EXPECT_EQ(r.dx, expected.y);
    }
}

// Both ends of a range can be reached, so x may be 640, one past the last pixel column.
TEST_F(MouseDriverTest, MoveCursorIsClampedAndMovesThePointerSeen) {
    call(MOUSE_RESET);
    call(MOUSE_X_RANGE, 0, 640);
    call(MOUSE_Y_RANGE, 0, 480);
    call(MOUSE_MOVE, 640, 480);  // the greatest position of the ranges is reachable
    EXPECT_EQ(mouse_state().x, 640);
    EXPECT_EQ(mouse_state().y, 480);
    call(MOUSE_MOVE, 320, 240);
    Regs r = call(MOUSE_STATE);
    EXPECT_EQ(r.cx, 320);
    EXPECT_EQ(r.dx, 240);
    // Narrowing x leaves the y range at 0 to 480: a move to (500, 10) has its x cut to 100 and
    // keeps its y.
    call(MOUSE_X_RANGE, 0, 100);
    call(MOUSE_MOVE, 500, 10);
    r = call(MOUSE_STATE);
    EXPECT_EQ(r.cx, 100);
    EXPECT_EQ(r.dx, 10);
}

// The mask passes through as a number, here 5, which is bits 0 and 2. The state must be read
// between press and release, or the press would go unseen.
TEST_F(MouseDriverTest, ButtonMaskComesFromTheHost) {
    use_script("move 33 44\ndown 5\nup\n");
    call(MOUSE_RESET);
    host().key_waiting();  // move
    call(MOUSE_STATE);
    host().key_waiting();  // down 5
    Regs r = call(MOUSE_STATE);
    EXPECT_EQ(r.bx, 5);
    EXPECT_EQ(r.cx, 33);
    EXPECT_EQ(r.dx, 44);
    r = call(MOUSE_STATE);  // the release follows the press
    EXPECT_EQ(r.bx, 0);
}

using KeyboardTest = MachineTest;

// When the script runs out, the query throws instead of answering no, so code that waits for a key
// ends the test rather than looping for good.
TEST_F(KeyboardTest, KeysArriveOneAtATimeAndEscIs27) {
    use_script("key a\nkey esc\nkey space\nkey enter\n");
    for (int expected : {int{'a'}, ESC_KEY, int{' '}, int{'\r'}}) {
        ASSERT_TRUE(key_waiting());
        EXPECT_EQ(read_key(), expected);
    }
    EXPECT_THROW(key_waiting(), testing_support::ScriptExhausted);
}

using SpeakerTest = MachineTest;

TEST_F(SpeakerTest, ProgrammedDivisorSoundsWhileBothGateBitsAreSet) {
    outp(TIMER_COMMAND_PORT, TIMER2_SQUARE_WAVE);
    outp(TIMER2_DATA_PORT, 0x97);
    outp(TIMER2_DATA_PORT, 0x0A);
    EXPECT_EQ(speaker_state().divisor, 2711);
    EXPECT_FALSE(speaker_state().sounding);
    const std::int32_t t0 = clock_ms();
    // The port is read, changed and written back, so its other bits stay as they were.
    outp(SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>(inp(SYSTEM_CONTROL_PORT) | SPEAKER_BITS));
    EXPECT_TRUE(speaker_state().sounding);
    // The empty loop ends because the replay's clock moves on when it is asked; the tone lasts as
    // long as the loop counts.
    while (clock_ms() - t0 < 100) {
    }
    outp(SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>(inp(SYSTEM_CONTROL_PORT) & ~SPEAKER_BITS));
    EXPECT_FALSE(speaker_state().sounding);
    const auto& tones = host().inner().tones();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].hz, 440.13, 0.005);
    EXPECT_EQ(tones[0].ms, 100);
}

// The count programmed into channel 2, low byte then high byte, sets the pitch: the
// timer's clock divided by it, where a count of 0 stands for 65536.
struct DivisorCase {
    const char* name;
    std::uint8_t low, high;
    double hz;
};

void PrintTo(const DivisorCase& c, std::ostream* os) { *os << c.name; }

// MachineTest already brings in the test base class, so the parameter comes through
// WithParamInterface; TestWithParam would add a second one.
class SpeakerDivisor : public MachineTest, public ::testing::WithParamInterface<DivisorCase> {};

TEST_P(SpeakerDivisor, SoundsTheClockDividedByTheCount) {
    const DivisorCase& c = GetParam();
    // Plain port numbers are used here, so these cases do not depend on the named constants.
    outp(0x43, 0xB6);
    outp(0x42, c.low);
    outp(0x42, c.high);
    // A count of 0 is kept as 0 in the state; it counts as 65536 in the pitch alone, about 18.2
    // Hz.
    EXPECT_EQ(speaker_state().divisor, c.low | (c.high << 8));
    outp(0x61, 3);
    EXPECT_TRUE(speaker_state().sounding);
    EXPECT_DOUBLE_EQ(speaker_state().hz, c.hz);
    outp(0x61, 0);
    const auto& tones = host().inner().tones();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_DOUBLE_EQ(tones[0].hz, c.hz);
}

INSTANTIATE_TEST_SUITE_P(Counts, SpeakerDivisor,
                         ::testing::Values(DivisorCase{"error_tone", 0x97, 0x0A, 1193180.0 / 2711},
                                           DivisorCase{"one", 0x01, 0x00, 1193180.0},
                                           DivisorCase{"high_byte_only", 0x00, 0x10, 1193180.0 / 4096},
                                           DivisorCase{"largest", 0xFF, 0xFF, 1193180.0 / 65535},
                                           DivisorCase{"zero_counts_65536", 0x00, 0x00, 1193180.0 / 65536}),
                         testing_support::CaseName{});

// 0x01 and 0x02 each set one of the two gate bits, and the log must stay empty, without even a
// tone of no length.
TEST_F(SpeakerTest, OneGateBitAloneIsSilent) {
    outp(TIMER_COMMAND_PORT, TIMER2_SQUARE_WAVE);
    outp(TIMER2_DATA_PORT, 0x97);
    outp(TIMER2_DATA_PORT, 0x0A);
    for (std::uint8_t v : {0x01, 0x02, 0x00}) {
        outp(SYSTEM_CONTROL_PORT, v);
        EXPECT_FALSE(speaker_state().sounding) << int{v};
    }
    EXPECT_TRUE(host().inner().tones().empty());
}

// The port must read back what was written, or the read, change and write done to switch the
// speaker would lose the upper four bits.
TEST_F(SpeakerTest, OtherBitsOfPort61KeepWhatWasWritten) {
    outp(SYSTEM_CONTROL_PORT, 0xF0);
    EXPECT_EQ(inp(SYSTEM_CONTROL_PORT), 0xF0);
    outp(SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>(inp(SYSTEM_CONTROL_PORT) | SPEAKER_BITS));
    EXPECT_EQ(inp(SYSTEM_CONTROL_PORT), 0xF3);
    outp(SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>(inp(SYSTEM_CONTROL_PORT) & ~SPEAKER_BITS));
    EXPECT_EQ(inp(SYSTEM_CONTROL_PORT), 0xF0);
}

// The second reading must be strictly greater, as loops that wait on the clock rely on it.
TEST_F(SpeakerTest, ClockCountsMillisecondsForward) {
    const std::int32_t a = clock_ms();
    const std::int32_t b = clock_ms();
    EXPECT_GT(b, a);
}

// The tone is still on when the program exits, and it must reach the log all the same. The count
// 0x1000 is 4096, about 291.3 Hz. This host's exit throws, which carries the status back to the
// test.
TEST_F(SpeakerTest, ExitSilencesTheSpeakerAndReportsTheStatus) {
    outp(TIMER_COMMAND_PORT, TIMER2_SQUARE_WAVE);
    outp(TIMER2_DATA_PORT, 0x00);
    outp(TIMER2_DATA_PORT, 0x10);
    outp(SYSTEM_CONTROL_PORT, 3);
    try {
        exit_program(7);
    } catch (const testing_support::ThrowingReplayHost::ProgramExit& e) {
        EXPECT_EQ(e.status, 7);
    }
    ASSERT_EQ(host().inner().tones().size(), 1u);
    EXPECT_NEAR(host().inner().tones()[0].hz, 1193180.0 / 4096, 1e-9);
}

}  // namespace

// Mouse input: the driver's set-up and turning its reports into one completed click.
#include <gtest/gtest.h>

#include <string>

#include "interaction/mouse.hpp"
#include "platform/machine.hpp"
#include "platform/gfx.hpp"
#include "support/case_name.hpp"
#include "support/display_fixture.hpp"

namespace {

using testing_support::ScriptExhausted;

class Mouse : public testing_support::DisplayTest {};

TEST_F(Mouse, InitMouseResetsRangesSpeedAndCentresTheCursor) {
    // Leave the driver in a state init_mouse must undo.
    vemra::mouse_call(vemra::MOUSE_X_RANGE, 0, 0, 10);
    vemra::mouse_call(vemra::MOUSE_Y_RANGE, 0, 0, 10);
    vemra::mouse_call(vemra::MOUSE_MOVE, 0, 5, 5);
    vemra::mouse_call(vemra::MOUSE_SPEED, 0, 1, 1);
    vemra::mouse_call(vemra::MOUSE_SHOW, 0, 0, 0);
    ASSERT_EQ(pc::mouse_state().visibility, 0);

    vemra::init_mouse();
    const pc::MouseState& m = pc::mouse_state();
    EXPECT_EQ(m.visibility, -1);  // reset: hidden
    EXPECT_EQ(m.min_x, 0);
    EXPECT_EQ(m.max_x, 640);  // the pixel count itself, not 639
    EXPECT_EQ(m.min_y, 0);
    EXPECT_EQ(m.max_y, 480);
    EXPECT_EQ(m.mickeys_x, 8);
    EXPECT_EQ(m.mickeys_y, 16);
    EXPECT_EQ(m.x, 320);
    EXPECT_EQ(m.y, 240);
    // The move to the centre is the last request.
    EXPECT_EQ(vemra::mouse_regs.ax, 4);
    EXPECT_EQ(vemra::mouse_regs.bx, 0);
    EXPECT_EQ(vemra::mouse_regs.cx, 320);
    EXPECT_EQ(vemra::mouse_regs.dx, 240);
    EXPECT_FALSE(pc::current_frame().cursor_visible);

    // The cursor can go as far as x 640 and y 480, and no further.
    vemra::mouse_call(vemra::MOUSE_MOVE, 0, 640, 480);
    EXPECT_EQ(pc::mouse_state().x, 640);
    EXPECT_EQ(pc::mouse_state().y, 480);
    vemra::mouse_call(vemra::MOUSE_MOVE, 0, 700, 500);
    EXPECT_EQ(pc::mouse_state().x, 640);
    EXPECT_EQ(pc::mouse_state().y, 480);
}

TEST_F(Mouse, CallKeepsTheRegistersTheDriverReturned) {
    pc::host().warp_mouse(123, 456);
    vemra::mouse_call(vemra::MOUSE_STATE, 0, 0, 0);
    EXPECT_EQ(vemra::mouse_regs.bx, 0);
    EXPECT_EQ(vemra::mouse_regs.cx, 123);
    EXPECT_EQ(vemra::mouse_regs.dx, 456);
}

struct ClickCase {
    const char* name;
    const char* script;
    int waits;  // wait_click calls; the last one is checked
    std::uint16_t buttons;
    int px, py;  // release pixel, whose world position and row the click gets
};

void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.name; }

class WaitClick : public Mouse, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(WaitClick, GivesPeakButtonsRowAndReleasePosition) {
    const ClickCase& c = GetParam();
    start_script(c.script);
    try {
        for (int i = 0; i < c.waits; ++i) vemra::wait_click();
    } catch (const ScriptExhausted&) {
        FAIL() << "wait_click was still waiting when the script ran out";
    }
    EXPECT_TRUE(host().inner().script_finished()) << "the click ended before its script did";
    EXPECT_EQ(vemra::mouse_click.buttons, c.buttons);
    EXPECT_EQ(vemra::mouse_click.row, c.py / 16 + 1);
    // The release pixel's world position: the inverse of the window's pixel mapping.
    EXPECT_DOUBLE_EQ(vemra::mouse_click.world_x, -320.0 + c.px * 640.0 / 639.0);
    EXPECT_DOUBLE_EQ(vemra::mouse_click.world_y, 240.0 - c.py * 480.0 / 479.0);
    EXPECT_EQ(pc::mouse_state().visibility, 0) << "wait_click returns with the cursor shown";
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, WaitClick,
    ::testing::Values(
        ClickCase{"left", "click 100 200", 1, 1, 100, 200},
        ClickCase{"right", "click 100 200 2", 1, 2, 100, 200},
        ClickCase{"both", "click 100 200 3", 1, 3, 100, 200},
        ClickCase{"middle", "click 100 200 4", 1, 4, 100, 200},
        ClickCase{"left_and_middle", "click 100 200 5", 1, 5, 100, 200},
        // The largest mask seen, as a number, not the buttons' union.
        ClickCase{"peak_of_1_then_2", "move 50 60\ndown 1\ndown 2\nup", 1, 2, 50, 60},
        ClickCase{"peak_of_1_3_2", "move 50 60\ndown 1\ndown 3\ndown 2\nup", 1, 3, 50, 60},
        ClickCase{"both_then_one_let_go", "move 50 60\ndown 3\ndown 1\nup", 1, 3, 50, 60},
        ClickCase{"peak_of_4_then_1", "move 50 60\ndown 4\ndown 1\nup", 1, 4, 50, 60},
        // Esc gives 3 and leaves the row and position of the click before.
        ClickCase{"esc_keeps_the_previous_click", "click 100 200\nmove 600 400\nkey esc", 2, 3, 100, 200},
        ClickCase{"other_keys_are_dropped", "key a\nkey 5\nkey space\nkey enter\nclick 30 40", 1, 1, 30, 40},
        // A key pressed while a button is held waits for the next wait_click.
        ClickCase{"esc_during_a_press_waits", "move 70 80\ndown 1\nmove 72 84\nkey esc\nup", 2, 3, 72, 84},
        ClickCase{"release_at_y_111_is_row_7", "click 10 111", 1, 1, 10, 111},
        ClickCase{"release_at_y_112_is_row_8", "click 10 112", 1, 1, 10, 112},
        ClickCase{"release_at_the_top_left_pixel", "click 0 0", 1, 1, 0, 0},
        ClickCase{"release_at_the_bottom_right_pixel", "click 639 479 2", 1, 2, 639, 479},
        ClickCase{"released_elsewhere", "move 10 10\ndown 1\nmove 300 400\nup", 1, 1, 300, 400}),
    testing_support::CaseName{});

TEST_F(Mouse, EscBeforeAnyClickLeavesTheClickAsItWas) {
    vemra::mouse_click = {0, 9, 12.5, -7.25};
    start_script("key esc");
    vemra::wait_click();
    EXPECT_EQ(vemra::mouse_click.buttons, 3);
    EXPECT_EQ(vemra::mouse_click.row, 9);
    EXPECT_EQ(vemra::mouse_click.world_x, 12.5);
    EXPECT_EQ(vemra::mouse_click.world_y, -7.25);
}

TEST_F(Mouse, ShowAtTheStartOfAWaitDoesNotStack) {
    // One hide must take the cursor away however many waits showed it.
    start_script("click 10 10\nclick 20 20");
    vemra::wait_click();
    EXPECT_TRUE(pc::current_frame().cursor_visible);
    vemra::wait_click();
    vemra::mouse_call(vemra::MOUSE_HIDE, 0, 0, 0);
    EXPECT_FALSE(pc::current_frame().cursor_visible);
}

}  // namespace

// The menu panel: drawn over the plot and taken away by putting back what it covered.
#include <gtest/gtest.h>

#include <string>

#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "interaction/pick.hpp"
#include "platform/machine.hpp"
#include "platform/gfx.hpp"
#include "screen/plot.hpp"
#include "support/display_fixture.hpp"
#include "support/screen_model.hpp"

namespace {

using testing_support::px_of;
using testing_support::py_of;
using testing_support::screen_matches;
using testing_support::ScreenModel;

class Menu : public testing_support::DisplayTest {
protected:
    // A plot, and a pattern of every colour over the panel's box and a little beyond it.
    static void busy_screen() {
        use_points({{3, 4}, {-1, 2}, {0, -2}});
        vemra::redraw_plot(vemra::points);
        for (std::int16_t y = 0; y < 130; ++y)
            for (std::int16_t x = 0; x < 180; ++x) {
                if ((x + y) % 3 != 0) continue;
                pc::gfx_set_colour(static_cast<std::int16_t>((x * 5 + y) % 16));
                pc::gfx_rectangle_pixels(pc::GFX_FILL, x, y, x, y);
            }
    }
    // The panel over the given screen: the box (both corners included) in colour 0 and
    // the rows in colour 6 from text column 1.
    static ScreenModel with_panel(ScreenModel m, const char* row5) {
        m.fill_px(px_of(-320), py_of(240), px_of(-160), py_of(128), 0);
        const char* rows[7] = {"Exit (RL or Esc)", "Toggle menu (R)", "Reference", "Align", row5, "Distance",
                               "Pitch circle"};
        for (long r = 0; r < 7; ++r) m.text_px(0, r * 16, rows[r], 6);
        return m;
    }
};

TEST_F(Menu, HideAfterShowRestoresTheScreenAndTheCursor) {
    for (int visibility_before : {-1, 0}) {
        SCOPED_TRACE(visibility_before);
        busy_screen();
        if (visibility_before == 0) vemra::mouse_call(vemra::MOUSE_SHOW, 0, 0, 0);
        ASSERT_EQ(pc::mouse_state().visibility, visibility_before);
        vemra::mouse_call(vemra::MOUSE_MOVE, 0, 400, 300);
        const ScreenModel before = ScreenModel::of_screen();

        vemra::show_menu();
        EXPECT_EQ(vemra::menu_shown, 1);
        EXPECT_EQ(pc::mouse_state().visibility, visibility_before);
        EXPECT_EQ(vemra::menu_cursor.x, 400);
        EXPECT_EQ(vemra::menu_cursor.y, 300);
        EXPECT_TRUE(screen_matches(with_panel(before, "Snap ON")));

        // The person moves the mouse before the panel goes away.
        pc::host().warp_mouse(20, 50);
        vemra::mouse_call(vemra::MOUSE_STATE, 0, 0, 0);
        ASSERT_EQ(pc::mouse_state().x, 20);

        vemra::hide_menu();
        EXPECT_EQ(vemra::menu_shown, 0);
        EXPECT_TRUE(screen_matches(before));
        EXPECT_EQ(pc::mouse_state().x, 400);
        EXPECT_EQ(pc::mouse_state().y, 300);
        EXPECT_EQ(pc::mouse_state().visibility, visibility_before);
        vemra::mouse_call(vemra::MOUSE_STATE, 0, 0, 0);  // the pointer itself went back too
        EXPECT_EQ(vemra::mouse_regs.cx, 400);
        EXPECT_EQ(vemra::mouse_regs.dx, 300);
    }
}

TEST_F(Menu, RowFiveShowsTheSnapState) {
    struct Case {
        std::uint8_t snap;
        const char* text;
    };
    // OFF first, so that a shorter ON must not leave the F behind.
    for (const Case c : {Case{0, "Snap OFF"}, Case{1, "Snap ON"}, Case{2, "Snap ON"}, Case{0, "Snap OFF"}}) {
        SCOPED_TRACE(c.text);
        vemra::snap_on = c.snap;
        const ScreenModel before = ScreenModel::of_screen();
        vemra::show_menu();
        EXPECT_TRUE(screen_matches(with_panel(before, c.text)));
    }
}

TEST_F(Menu, PanelIsColour6OnColour0OverExactlyItsBox) {
    pc::gfx_set_colour(9);
    pc::gfx_rectangle_pixels(pc::GFX_FILL, 0, 0, 639, 479);
    vemra::show_menu();
    // Text column 20 and row 7 end at pixel 159 and 111; the box's edges take one more.
    for (int y = 0; y <= 112; ++y) EXPECT_EQ(pc::pixel_at(161, y), 9) << y;
    for (int x = 0; x <= 160; ++x) EXPECT_EQ(pc::pixel_at(x, 113), 9) << x;
    int text = 0;
    for (int y = 0; y <= 112; ++y)
        for (int x = 0; x <= 160; ++x) {
            const std::uint8_t p = pc::pixel_at(x, y);
            ASSERT_TRUE(p == 0 || p == 6) << x << "," << y << " is " << int{p};
            text += p == 6;
        }
    EXPECT_GT(text, 0);
}

TEST_F(Menu, ARedrawUnderTheShownPanelIsWhatTheNextHideBringsBack) {
    busy_screen();
    vemra::show_menu();
    // A full redraw clears the screen and shows the panel again over the new plot.
    use_points({{2, 1}});
    vemra::redraw_plot(vemra::points);
    const ScreenModel plot = ScreenModel::of_screen();
    vemra::show_menu();
    vemra::hide_menu();
    EXPECT_TRUE(screen_matches(plot));
}

}  // namespace

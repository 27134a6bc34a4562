// Display set-up: the layout every other part draws into, the palette, the two modes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/machine.hpp"
#include "platform/gfx.hpp"
#include "support/display_fixture.hpp"
#include "support/screen_model.hpp"
#include "support/expected_palette.hpp"

namespace {

using testing_support::px_of;
using testing_support::py_of;

// Checks the state that display set-up leaves behind: layout globals in world units, a cleared
// graphics screen, the palette and the menu's image buffer. The tests read the vemra globals and
// compare them with what the pc layer reports or draws. The last two go further, switching to text
// mode and running init_display a second time.
class DisplaySetUp : public testing_support::DisplayTest {};

TEST_F(DisplaySetUp, LayoutValuesOnA640By480Screen) {
    EXPECT_EQ(vemra::x_pixels, 640);
    EXPECT_EQ(vemra::y_pixels, 480);
    // World units have their origin at the screen's centre and y grows upward, opposite to pixel
    // rows.
    EXPECT_EQ(vemra::window_left, -320.0);
    EXPECT_EQ(vemra::window_right, 320.0);
    EXPECT_EQ(vemra::window_bottom, -240.0);
    EXPECT_EQ(vemra::window_top, 240.0);
    EXPECT_EQ(vemra::window_width, 640.0);
    EXPECT_EQ(vemra::window_height, 480.0);

    EXPECT_EQ(vemra::plot_frame.left, -300.0);
    EXPECT_EQ(vemra::plot_frame.right, -20.0);
    EXPECT_EQ(vemra::plot_frame.top, 100.0);
    EXPECT_EQ(vemra::plot_frame.bottom, -110.0);
    EXPECT_EQ(vemra::result_pos.x, -300.0);
    EXPECT_EQ(vemra::result_pos.y, -120.0);
    EXPECT_EQ(vemra::prompt_pos.x, -300.0);
    EXPECT_EQ(vemra::prompt_pos.y, -160.0);

    EXPECT_EQ(vemra::menu_width, 160.0);
    EXPECT_EQ(vemra::menu_height, 112.0);  // seven 16-pixel text rows
    EXPECT_EQ(vemra::menu_box.left, -320.0);
    EXPECT_EQ(vemra::menu_box.top, 240.0);
    EXPECT_EQ(vemra::menu_box.right, -160.0);
    EXPECT_EQ(vemra::menu_box.bottom, 128.0);
    // Its right and bottom edges fall on the first pixel past text column 20 and row 7.
    EXPECT_EQ(px_of(vemra::menu_box.right), 20 * 8);
    // 640 world units span 639 pixel steps, so the right edge falls at 160 * 639 / 640 = 159.75
    // and the bottom at 112 * 479 / 480 = 111.77. Rounding gives 160 and 112; truncating would
    // fall one pixel short.
    EXPECT_EQ(py_of(vemra::menu_box.bottom), 7 * 16);

    EXPECT_EQ(vemra::menu_shown, 0);
    ASSERT_NE(vemra::menu_image, nullptr);
    // The buffer must hold at least an image of the whole menu box.
    EXPECT_GE(vemra::menu_image_size,
              static_cast<std::size_t>(pc::gfx_image_size_world(-320, 240, -160, 128)));
}

TEST_F(DisplaySetUp, GraphicsScreenIsClearWithTheWindowSpanningIt) {
    ASSERT_EQ(host().inner().screen(), pc::ScreenKind::Graphics);
    EXPECT_EQ(pc::screen().mode, pc::GRAPHICS_MODE);
    for (std::uint8_t p : pc::screen().pixels) ASSERT_EQ(p, 0);
    // The setter returns the previous value, so this reads the background by replacing it.
    EXPECT_EQ(pc::gfx_set_background(5), 0);

    const pc::WorldPoint tl = pc::gfx_pixel_to_world(0, 0), br = pc::gfx_pixel_to_world(639, 479);
    EXPECT_EQ(tl.x, -320.0);
    EXPECT_EQ(tl.y, 240.0);
    EXPECT_EQ(br.x, 320.0);
    EXPECT_EQ(br.y, -240.0);

    // Lines start out solid.
    pc::gfx_set_colour(3);
    pc::gfx_move_to_world(-100, 0);
    pc::gfx_line_to_world(100, 0);
    // Both end points count as part of the line, and a dashed style would fail at its first gap.
    for (long x = px_of(-100); x <= px_of(100); ++x) ASSERT_EQ(pc::pixel_at(static_cast<int>(x), static_cast<int>(py_of(0))), 3) << x;
}

TEST_F(DisplaySetUp, PaletteIsTheProgramsOwn) {
    const pc::Frame frame = pc::current_frame();
    for (std::size_t i = 0; i < 16; ++i) {
        const testing_support::Rgb6& c = testing_support::EXPECTED_PALETTE[i];
        const std::uint32_t packed = (c.b << 16) | (c.g << 8) | c.r;
        EXPECT_EQ(static_cast<std::uint32_t>(vemra::palette[i]), packed) << "entry " << i;
        EXPECT_EQ(pc::screen().palette[i], packed) << "entry " << i;
        EXPECT_EQ(frame.rgb[i], testing_support::expected_rgb8(static_cast<int>(i))) << "entry " << i;
    }
    // Red is the low byte: entry 9 is red 11, green 28, blue 63.
    EXPECT_EQ(vemra::palette[9], 0x003F1C0B);
    EXPECT_EQ(frame.rgb[9], 0x2C71FFu);
}

TEST_F(DisplaySetUp, TextModeHasBackground2AndTextColour14) {
    vemra::set_text_mode();
    EXPECT_EQ(host().inner().screen(), pc::ScreenKind::Text);
    EXPECT_EQ(pc::screen().mode, 3);
    EXPECT_EQ(pc::gfx_set_background(0), 2);
    EXPECT_EQ(pc::gfx_set_text_colour(7), 14);
}

TEST_F(DisplaySetUp, SetUpAgainHidesThePanelFlag) {
    vemra::menu_shown = 1;
    std::free(vemra::menu_image);
    // With the pointer cleared, the last check passes only if init_display supplies a buffer
    // itself.
    vemra::menu_image = nullptr;
    vemra::init_display();
    EXPECT_EQ(vemra::menu_shown, 0);
    EXPECT_NE(vemra::menu_image, nullptr);
}

}  // namespace

#include "screen/display.hpp"

#include <cmath>
#include <cstdlib>

#include "interaction/mouse.hpp"
#include "interaction/menu.hpp"
#include "platform/gfx.hpp"

namespace vemra {

std::int16_t x_pixels = 0;
std::int16_t y_pixels = 0;
double window_left = 0.0;
double window_right = 0.0;
double window_bottom = 0.0;
double window_top = 0.0;
double window_width = 0.0;
double window_height = 0.0;
Box plot_frame;
Box menu_box;
double menu_width = 0.0;
double menu_height = 0.0;
WorldPos prompt_pos;
WorldPos result_pos;
void* menu_image = nullptr;
std::size_t menu_image_size = 0;
std::array<std::int32_t, 16> palette{};

namespace {

struct Rgb6 {
    std::int32_t r, g, b;
};

constexpr std::array<Rgb6, 16> PALETTE_RGB = {{
    {0, 0, 0},    {0, 37, 63},  {0, 63, 42},  {0, 48, 48},  {63, 37, 0},   {63, 0, 37},
    {54, 47, 0},  {50, 50, 50}, {32, 32, 32}, {11, 28, 63}, {21, 63, 21},  {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

}  // namespace

void set_text_mode() {
    pc::gfx_set_video_mode(TEXT_MODE);
    // Both colours are chosen before the clear, so that the clear can paint with them.
    pc::gfx_set_background(2);
    pc::gfx_set_text_colour(14);
    pc::gfx_clear_screen(0);
}

void set_graphics_mode() {
    pc::gfx_set_video_mode(GRAPHICS_MODE);
    pc::gfx_set_background(0);
    pc::VideoConfig config{};
    pc::gfx_get_video_config(config);
    pc::gfx_set_line_style(0xFFFF);
    x_pixels = config.num_x_pixels;
    y_pixels = config.num_y_pixels;
}

void load_palette() {
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgb6& c = PALETTE_RGB[i];
        palette[i] = ((c.b & 0x3F) << 16) | ((c.g & 0x3F) << 8) | (c.r & 0x3F);
    }
    pc::gfx_remap_palette(palette.data());
}

void init_display() {
    window_left = -320;
    window_right = 320;
    window_bottom = -240;
    window_top = 240;

    plot_frame.right = -20;
    plot_frame.left = -300;
    plot_frame.top = 100;
    // The frame is 280 wide and three quarters as high, 210, so its bottom lies at -110 and the
    // result and prompt lines start at -120 and -160.
    plot_frame.bottom = plot_frame.top - 0.75 * (plot_frame.right - plot_frame.left);

    result_pos = {plot_frame.left, plot_frame.bottom - 10};
    prompt_pos = {plot_frame.left, plot_frame.bottom - 50};

    set_graphics_mode();
    load_palette();
    pc::gfx_set_window(1, window_left, window_bottom, window_right, window_top);
    init_mouse();

    window_width = std::fabs(window_right - window_left);
    window_height = std::fabs(window_top - window_bottom);
    menu_width = 0.25 * window_width;
    // Converts text rows to world units, which needs the y_pixels that set_graphics_mode stored
    // above.
    menu_height = MENU_ROWS * window_height * TEXT_CELL_HEIGHT / y_pixels;

    menu_box.left = window_left;
    menu_box.top = window_top;
    menu_box.right = menu_box.left + menu_width;
    menu_box.bottom = menu_box.top - menu_height;

    menu_shown = 0;

    // Only the low 16 bits of the size are kept, as the menu always fits in them.
    const auto size = static_cast<std::uint16_t>(
        pc::gfx_image_size_world(menu_box.left, menu_box.top, menu_box.right, menu_box.bottom));
    menu_image = std::malloc(size);
    menu_image_size = menu_image != nullptr ? size : 0;
}

}  // namespace vemra

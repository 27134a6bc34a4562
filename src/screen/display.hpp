// Display set-up: text and graphics modes, the palette, the world window and the layout
// every other part of the screen draws into.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/gfx.hpp"

namespace vemra {

using pc::GRAPHICS_MODE;  // 640 x 480, 16 colours
using pc::TEXT_MODE;      // 80 x 25 colour text
using pc::TEXT_CELL_HEIGHT;
using pc::TEXT_CELL_WIDTH;

struct Box {
    double left = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double top = 0.0;
};

struct WorldPos {
    double x = 0.0;
    double y = 0.0;
};

extern std::int16_t x_pixels;
extern std::int16_t y_pixels;
extern double window_left;
extern double window_right;
extern double window_bottom;
extern double window_top;
extern double window_width;
extern double window_height;
extern Box plot_frame;
extern Box menu_box;
extern double menu_width;
extern double menu_height;
extern WorldPos prompt_pos;
extern WorldPos result_pos;
extern void* menu_image;               // the screen under the menu panel while it is shown
extern std::size_t menu_image_size;    // bytes allocated for it (0 when the allocation failed)
extern std::array<std::int32_t, 16> palette;  // 0x00BBGGRR, 6-bit components

void set_text_mode();
void init_display();
void set_graphics_mode();
void load_palette();

}  // namespace vemra

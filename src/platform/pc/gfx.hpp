// Graphics services: the runtime graphics library the screen code draws through.
// The implementation lives in the platform layer (src/platform/pc/gfx.cpp); this header is
// all the system sees of it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen_size.hpp"
#include "platform/text_tag.hpp"

namespace pc {

inline constexpr std::int16_t GRAPHICS_MODE = 18;  // 640 x 480, 16 colours
inline constexpr std::int16_t TEXT_MODE = 3;       // 80 x 25 colour text

// A text cell of the graphics mode, in pixels; row i and column j (from 1) start at
// pixel ((j - 1) * TEXT_CELL_WIDTH, (i - 1) * TEXT_CELL_HEIGHT).
inline constexpr std::int16_t TEXT_CELL_WIDTH = 8;
inline constexpr std::int16_t TEXT_CELL_HEIGHT = 16;

inline constexpr std::int16_t GFX_OUTLINE = 2;
inline constexpr std::int16_t GFX_FILL = 3;
inline constexpr std::int16_t GFX_COPY = 3;

struct VideoConfig {
    std::int16_t num_x_pixels;
    std::int16_t num_y_pixels;
    std::int16_t num_text_cols;
    std::int16_t num_text_rows;
    std::int16_t num_colours;
    std::int16_t bits_per_pixel;
    std::int16_t mode;
};

struct WorldPoint {
    double x;
    double y;
};

void gfx_set_video_mode(std::int16_t mode);
std::int32_t gfx_set_background(std::int32_t colour);
VideoConfig& gfx_get_video_config(VideoConfig& config);
void gfx_remap_palette(const std::int32_t* palette);  // 16 values 0x00BBGGRR, 6-bit components
std::int16_t gfx_set_colour(std::int16_t colour);
std::int16_t gfx_set_text_colour(std::int16_t colour);
void gfx_set_line_style(std::uint16_t mask);
void gfx_clear_screen(std::int16_t area);
void gfx_set_text_position(std::int16_t row, std::int16_t col);
void gfx_out_text(const char* text);
// Text at any pixel, not only on the text grid: fills the 8n + 1 by 17 pixels from a
// world position (rounded to a pixel as an image's corner is) in the drawing colour, then
// writes the n characters from that corner in 8 x 16 cells as gfx_out_text does (unlit
// pixels colour 0, a character without a glyph an empty cell), clipped to the screen.
// The text position is left alone.
void gfx_text_block_world(double x, double y, const char* text);
// What the next text drawn (gfx_out_text or gfx_text_block_world) is, for the text a
// host is shown beside the pixels: it holds for that one call, after which the tag is
// TextRole::None again, so that text nobody tagged is never taken for something else.
void gfx_set_text_tag(const TextTag& tag);
// The program plotted its row `row` (from 1) at this world position: kept with the
// screen until it is cleared, for a host that clicks on a row by its number. Changes no
// pixel.
void gfx_mark_plotted(std::int16_t row, double x, double y);
// The same for a cell or a header of the table, with the whole text its format wrote,
// which the drawing may cut or the screen's edge may hide: the host is given every cell
// drawn since the screen was last cleared, whole (without it, the text drawn counts).
void gfx_set_text_tag(const TextTag& tag, std::string_view whole);
void gfx_set_window(std::int16_t invert, double x1, double y1, double x2, double y2);
WorldPoint gfx_pixel_to_world(std::int16_t px, std::int16_t py);
void gfx_move_to_world(double x, double y);
void gfx_line_to_world(double x, double y);
void gfx_rectangle_world(std::int16_t control, double x1, double y1, double x2, double y2);
void gfx_rectangle_pixels(std::int16_t control, std::int16_t x1, std::int16_t y1, std::int16_t x2,
                          std::int16_t y2);

// Stored images: a 6-byte header (magic "VI", width and height as little-endian 16-bit)
// followed by one byte a pixel. Every call is told the size of the buffer it may touch:
// a get writes nothing past it, and a put reads nothing past it and refuses a bad header.
std::int32_t gfx_image_size_world(double x1, double y1, double x2, double y2);
std::int32_t gfx_image_size_pixels(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2);
void gfx_get_image_world(double x1, double y1, double x2, double y2, void* buffer, std::size_t capacity);
void gfx_get_image_pixels(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer,
                          std::size_t capacity);
void gfx_put_image_world(double x, double y, const void* buffer, std::size_t capacity, std::int16_t action);
void gfx_put_image_pixels(std::int16_t x, std::int16_t y, const void* buffer, std::size_t capacity,
                          std::int16_t action);

}  // namespace pc

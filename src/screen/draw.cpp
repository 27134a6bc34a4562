/*
 * Draws text, lines, rectangles, markers and labels by setting the graphics layer's current colour
 * or position and then issuing the call that uses it. A formatted line passes through text_buf:
 * format_text fills it, and the caller must use it before the next format_text overwrites it.
 * Marker sizes are fractions of the window and label shifts are in pixels; both become world units
 * through the display's dimensions, so the display must be set up first.
 */
#include "screen/draw.hpp"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <limits>

#include "screen/display.hpp"
#include "platform/gfx.hpp"
#include "screen/text_format.hpp"

namespace vemra {

std::array<char, TEXT_BUF_SIZE> text_buf{};

// text_buf must not itself be a %s argument, since the line is written there while the arguments
// are still being read.
void format_text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    format_line(text_buf.data(), text_buf.size(), format, args);
    va_end(args);
}

float to_single(double v) {
    // NaN fails both comparisons and goes through the cast as NaN.
    if (v > static_cast<double>(FLT_MAX)) return std::numeric_limits<float>::infinity();
    if (v < -static_cast<double>(FLT_MAX)) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(v);
}

void draw_text_at(const char* text, std::int16_t row, std::int16_t col, std::int16_t colour) {
    pc::gfx_set_text_position(row, col);
    const std::int16_t previous = pc::gfx_set_text_colour(colour);
    pc::gfx_out_text(text);
    pc::gfx_set_text_colour(previous);
}

void draw_line(double x1, double y1, double x2, double y2, std::int16_t colour) {
    const std::int16_t previous = pc::gfx_set_colour(colour);
    pc::gfx_move_to_world(x1, y1);
    pc::gfx_line_to_world(x2, y2);
    pc::gfx_set_colour(previous);
}

void draw_rect(double x1, double y1, double x2, double y2, std::int16_t colour, std::int16_t filled) {
    const std::int16_t previous = pc::gfx_set_colour(colour);
    pc::gfx_rectangle_world(filled == 0 ? pc::GFX_OUTLINE : pc::GFX_FILL, x1, y1, x2, y2);
    pc::gfx_set_colour(previous);
}

void draw_marker(float x, float y, float size, std::int16_t colour) {
    draw_marker_stroke('h', x, y, size, colour);
    // The vertical stroke multiplies by window_height, so the size is rescaled to give equal arms:
    // 0.005 in a 640 by 480 window makes both half-lengths 3.2.
    draw_marker_stroke('v', x, y, to_single(static_cast<double>(size) * window_width / window_height), colour);
}

void draw_marker_stroke(char kind, float x, float y, float size, std::int16_t colour) {
    pc::gfx_set_line_style(0xFFFF);
    if (kind == 'h') {
        const float half = to_single(static_cast<double>(size) * window_width);
        draw_line(static_cast<double>(x - half), static_cast<double>(y), static_cast<double>(x + half),
                  static_cast<double>(y), colour);
    } else if (kind == 'v') {
        const float half = to_single(static_cast<double>(size) * window_height);
        draw_line(static_cast<double>(x), static_cast<double>(y - half), static_cast<double>(x),
                  static_cast<double>(y + half), colour);
    }
}

void draw_label(const char* text, double x, double y, std::int16_t colour, std::uint8_t shift_left,
                std::uint8_t shift_up) {
    // An opaque block that can stand anywhere, not only on the text grid; its text is cut
    // to a line of text_buf's length like every other line.
    char line[TEXT_BUF_SIZE];
    std::size_t length = 0;
    for (; text != nullptr && length < TEXT_BUF_SIZE - 1 && text[length] != '\0'; ++length) line[length] = text[length];
    line[length] = '\0';
    const auto n = static_cast<std::int16_t>(length);

    double px = x;
    double py = y;
    // Moves left 4 pixels for each character after the first: with one world unit to a pixel, "12"
    // starts 4 units left of x.
    if (shift_left != 0) px = x - 4 * (n - 1) * (window_width / x_pixels);
    if (shift_up != 0) py = y + 7 * (window_height / y_pixels);
    // Both colours stay set after the call.
    pc::gfx_set_colour(0);  // the block's ground
    pc::gfx_set_text_colour(colour);
    pc::gfx_text_block_world(px, py, line);
}

}  // namespace vemra

// Lines and rectangles: clipped in floating point, then walked pixel by pixel.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gfx_state.hpp"
#include "platform/text_layer.hpp"

namespace pc {

using namespace gfx_detail;

namespace {

// Liang-Barsky clip of a segment to the square of +-PIXEL_LIMIT; false if nothing is
// left. The segment is measured from its end nearer the screen, so the part that shows
// keeps its place even when the other end is astronomically far away.
bool clip_segment(double& x0, double& y0, double& x1, double& y1) {
    constexpr double FAR = 1e300;  // keeps every difference below finite
    x0 = std::clamp(x0, -FAR, FAR), y0 = std::clamp(y0, -FAR, FAR);
    x1 = std::clamp(x1, -FAR, FAR), y1 = std::clamp(y1, -FAR, FAR);
    const bool from_end = std::max(std::fabs(x1), std::fabs(y1)) < std::max(std::fabs(x0), std::fabs(y0));
    const double ax = from_end ? x1 : x0, ay = from_end ? y1 : y0;
    const double dx = (from_end ? x0 : x1) - ax, dy = (from_end ? y0 : y1) - ay;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax + PIXEL_LIMIT, PIXEL_LIMIT - ax, ay + PIXEL_LIMIT, PIXEL_LIMIT - ay};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    const double nax = ax + t0 * dx, nay = ay + t0 * dy;  // nearer end, clipped
    const double nbx = ax + t1 * dx, nby = ay + t1 * dy;  // farther end, clipped
    if (from_end) {
        x0 = nbx, y0 = nby, x1 = nax, y1 = nay;
    } else {
        x0 = nax, y0 = nay, x1 = nbx, y1 = nby;
    }
    return true;
}

// Bresenham from (x0, y0) to (x1, y1), both ends drawn; the style mask is applied one
// bit a pixel from bit 15 and starts afresh with every line.
void line_pixels(long x0, long y0, long x1, long y1) {
    const auto c = static_cast<std::uint8_t>(g.colour);
    const long dx = std::labs(x1 - x0), dy = -std::labs(y1 - y0);
    const long sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    long err = dx + dy;
    unsigned bit = 0;
    changed(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
    text_layer::LineMarks marks(x0, y0, x1, y1);
    // Known before the walk: a pixel written could be taken for anything the marks hold.
    const bool near_text = marks.near_text();
    const std::uint16_t style = g.line_style;
    std::uint8_t* const pixels = g.screen.pixels.data();
    for (;;) {
        if (((style >> (15 - (bit & 15))) & 1u) && on_screen(x0, y0)) {
            std::uint8_t& p = pixels[static_cast<std::size_t>(y0 * SCREEN_WIDTH + x0)];
            if (near_text && p != c) marks.pixel(x0, y0);  // a cell the line leaves as it was is not crossed
            p = c;
        }
        ++bit;
        if (x0 == x1 && y0 == y1) break;
        const long e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void line_doubles(double x0, double y0, double x1, double y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    const bool far = std::fabs(x0) > PIXEL_LIMIT || std::fabs(y0) > PIXEL_LIMIT || std::fabs(x1) > PIXEL_LIMIT ||
                     std::fabs(y1) > PIXEL_LIMIT;
    if (far && !clip_segment(x0, y0, x1, y1)) return;
    line_pixels(round_clamped(x0), round_clamped(y0), round_clamped(x1), round_clamped(y1));
}

void rectangle_pixels(std::int16_t control, long x1, long y1, long x2, long y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    if (control == GFX_FILL) {
        const long l = std::max(x1, 0L), r = std::min(x2, static_cast<long>(SCREEN_WIDTH - 1));
        const long t = std::max(y1, 0L), b = std::min(y2, static_cast<long>(SCREEN_HEIGHT - 1));
        if (l > r || t > b) return;
        const text_layer::Cover cover(l, t, r, b);
        for (long y = t; y <= b; ++y) {
            auto* row = &g.screen.pixels[static_cast<std::size_t>(y * SCREEN_WIDTH)];
            std::fill(row + l, row + r + 1, static_cast<std::uint8_t>(g.colour));
        }
        changed(l, t, r + 1, b + 1);
    } else if (control == GFX_OUTLINE) {
        line_pixels(x1, y1, x2, y1);
        line_pixels(x2, y1, x2, y2);
        line_pixels(x2, y2, x1, y2);
        line_pixels(x1, y2, x1, y1);
    }
}

}  // namespace

void gfx_line_to_world(double x, double y) {
    if (graphics()) line_doubles(world_to_px(g.cur_x), world_to_py(g.cur_y), world_to_px(x), world_to_py(y));
    g.cur_x = x;
    g.cur_y = y;
}

void gfx_rectangle_world(std::int16_t control, double x1, double y1, double x2, double y2) {
    long a, b, c, d;
    if (graphics() && world_corners(x1, y1, x2, y2, a, b, c, d)) rectangle_pixels(control, a, b, c, d);
}

void gfx_rectangle_pixels(std::int16_t control, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    if (graphics()) rectangle_pixels(control, x1, y1, x2, y2);
}
}  // namespace pc

// The graphics services' state and the helpers their files share: one framebuffer,
// its palette and mode, the drawing and text colours, the world window.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/gfx.hpp"
#include "platform/machine.hpp"

namespace pc::gfx_detail {

// Pixel coordinates beyond this are clipped in floating point before any conversion to
// an integer; within it, lines are walked exactly so that dotted patterns keep their phase.
inline constexpr double PIXEL_LIMIT = 32768.0;

struct WorldWindow {
    bool set = false;
    bool invert = false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct GfxState {
    Screen screen;
    std::int16_t colour = 15;
    std::int16_t text_colour = 15;
    std::uint16_t line_style = 0xFFFF;
    std::int32_t background = 0;
    int text_row = 1;
    int text_col = 1;
    WorldWindow window;
    double cur_x = 0.0;  // current position, world units
    double cur_y = 0.0;
    std::vector<PlotMark> plotted;  // since the screen was last cleared, a row at most once
};


// The one graphics adapter.
extern GfxState g;

inline bool on_screen(long x, long y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

inline void put_pixel(long x, long y, std::uint8_t c) {
    if (on_screen(x, y)) g.screen.pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = c;
}

inline bool graphics() { return g.screen.mode == GRAPHICS_MODE; }

// The pixels from (left, top) to (right - 1, bottom - 1) may have changed: what of them
// lies on the screen goes to the host at the next present.
inline void changed(long left, long top, long right, long bottom) {
    const auto x = [](long v) { return static_cast<int>(std::clamp(v, 0L, static_cast<long>(SCREEN_WIDTH))); };
    const auto y = [](long v) { return static_cast<int>(std::clamp(v, 0L, static_cast<long>(SCREEN_HEIGHT))); };
    mark_changed(ScreenRect{x(left), y(top), x(right), y(bottom)});
}

double world_to_px(double x);
double world_to_py(double y);

// Rounds a finite pixel coordinate to the nearest pixel, halves away from zero, after
// clamping it into the range the drawing code walks.
inline long round_clamped(double v) { return std::lround(std::clamp(v, -PIXEL_LIMIT, PIXEL_LIMIT)); }

// A world rectangle's corners in pixels; false if a corner is not a number.
bool world_corners(double x1, double y1, double x2, double y2, long& px1, long& py1, long& px2, long& py2);

}  // namespace pc::gfx_detail

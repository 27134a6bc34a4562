// Graphics services on a 640 x 480 framebuffer of 4-bit colour indexes: the adapter's
// state, its modes, palette and colours, and the world window.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/gfx_state.hpp"
#include "platform/text_layer.hpp"

namespace pc {

namespace gfx_detail {
namespace {

constexpr std::array<std::uint32_t, 16> DEFAULT_PALETTE = {
    0x000000, 0x2A0000, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A, 0x00152A, 0x2A2A2A,
    0x151515, 0x3F1515, 0x153F15, 0x3F3F15, 0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F,
};

GfxState power_on_state() {
    GfxState s;
    s.screen.palette = DEFAULT_PALETTE;
    return s;
}

// Offset d of a world extent along an axis to pixels: multiplied first so that exact
// halves stay exact, divided first where the product could overflow.
double scale_offset(double d, double last_pixel, double extent) {
    return std::fabs(d) < 1e300 ? d * last_pixel / extent : d / extent * last_pixel;
}

}  // namespace

GfxState g = power_on_state();

double world_to_px(double x) {
    if (!g.window.set) return x;
    return scale_offset(x - g.window.x1, SCREEN_WIDTH - 1, g.window.x2 - g.window.x1);
}

double world_to_py(double y) {
    if (!g.window.set) return y;
    if (g.window.invert) return scale_offset(g.window.y2 - y, SCREEN_HEIGHT - 1, g.window.y2 - g.window.y1);
    return scale_offset(y - g.window.y1, SCREEN_HEIGHT - 1, g.window.y2 - g.window.y1);
}

// A world rectangle's corners in pixels; false if a corner is not a number.
bool world_corners(double x1, double y1, double x2, double y2, long& px1, long& py1, long& px2, long& py2) {
    const double a = world_to_px(x1), b = world_to_py(y1), c = world_to_px(x2), d = world_to_py(y2);
    if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d)) return false;
    px1 = round_clamped(a), py1 = round_clamped(b), px2 = round_clamped(c), py2 = round_clamped(d);
    return true;
}

}  // namespace gfx_detail

using namespace gfx_detail;

const Screen& screen() { return g.screen; }

std::uint8_t pixel_at(int x, int y) {
    return on_screen(x, y) ? g.screen.pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] : 0;
}

std::uint32_t palette_to_rgb8(std::uint32_t packed6) {
    const auto widen = [](std::uint32_t v) { return ((v << 2) | (v >> 4)) & 0xFF; };
    const std::uint32_t r = packed6 & 0x3F, gr = (packed6 >> 8) & 0x3F, b = (packed6 >> 16) & 0x3F;
    return (widen(r) << 16) | (widen(gr) << 8) | widen(b);
}

namespace detail {
void reset_graphics() {
    g = power_on_state();
    text_layer::reset();
    mark_dirty();
}
}  // namespace detail

Frame detail::frame_without_cursor() {
    Frame f;
    f.pixels = g.screen.pixels.data();
    for (std::size_t i = 0; i < 16; ++i) f.rgb[i] = palette_to_rgb8(g.screen.palette[i]);
    f.plotted = g.plotted;
    return f;
}

void gfx_set_video_mode(std::int16_t mode) {
    if (mode != GRAPHICS_MODE && mode != TEXT_MODE) return;
    // What the program wrote is on the screen it wrote it on before the screen changes,
    // as on the PC: a pipe or a file gets it now, not when the program ends.
    std::fflush(stdout);
    g.screen.mode = mode;
    g.text_row = g.text_col = 1;
    g.cur_x = g.cur_y = 0.0;
    text_layer::clear();
    g.plotted.clear();
    if (mode == GRAPHICS_MODE) {
        g.screen.pixels.fill(0);
        g.screen.palette = DEFAULT_PALETTE;
        g.colour = 15;
        g.text_colour = 15;
        g.line_style = 0xFFFF;
        g.background = 0;
    } else {
        g.text_colour = 7;
        g.background = 0;
    }
    mark_dirty();
    host().set_mode(mode == GRAPHICS_MODE ? ScreenKind::Graphics : ScreenKind::Text);
    act_on_quit_request();  // a window that could not be opened
    // The text screen is not polled: its host hears of its text (none yet) now. A
    // graphics screen goes out at the first poll, as the program has drawn it by then.
    if (mode == TEXT_MODE) sync_display();
}

std::int32_t gfx_set_background(std::int32_t colour) {
    const std::int32_t old = g.background;
    g.background = colour;
    return old;
}

VideoConfig& gfx_get_video_config(VideoConfig& config) {
    const bool gr = graphics();
    config = VideoConfig{static_cast<std::int16_t>(gr ? SCREEN_WIDTH : 0),
                         static_cast<std::int16_t>(gr ? SCREEN_HEIGHT : 0),
                         80,
                         static_cast<std::int16_t>(gr ? 30 : 25),
                         16,
                         static_cast<std::int16_t>(gr ? 4 : 0),
                         g.screen.mode};
    return config;
}

void gfx_remap_palette(const std::int32_t* palette) {
    if (palette == nullptr) return;
    for (std::size_t i = 0; i < 16; ++i) g.screen.palette[i] = static_cast<std::uint32_t>(palette[i]) & 0x3F3F3F;
    mark_dirty();
}

std::int16_t gfx_set_colour(std::int16_t colour) {
    const std::int16_t old = g.colour;
    g.colour = static_cast<std::int16_t>(colour & 15);
    return old;
}

std::int16_t gfx_set_text_colour(std::int16_t colour) {
    const std::int16_t old = g.text_colour;
    g.text_colour = static_cast<std::int16_t>(colour & 15);
    return old;
}

void gfx_set_line_style(std::uint16_t mask) { g.line_style = mask; }

void gfx_clear_screen(std::int16_t /*area*/) {
    if (graphics()) {
        g.screen.pixels.fill(0);
        mark_dirty();
    } else {
        detail::text_screen_clear(g.background, g.text_colour);
    }
    text_layer::clear();
    g.plotted.clear();
    g.text_row = g.text_col = 1;
}

void gfx_mark_plotted(std::int16_t row, double x, double y) {
    if (!graphics()) return;
    PlotMark m;
    m.row = row;
    const double px = world_to_px(x), py = world_to_py(y);
    if (std::isfinite(px) && std::isfinite(py)) {
        const long lx = round_clamped(px), ly = round_clamped(py);
        m.on_screen = on_screen(lx, ly);
        if (m.on_screen) m.x = static_cast<int>(lx), m.y = static_cast<int>(ly);
    }
    // A row drawn again since the clear is where it was drawn last.
    const auto same = std::find_if(g.plotted.begin(), g.plotted.end(), [row](const PlotMark& p) { return p.row == row; });
    if (same != g.plotted.end()) {
        *same = m;
    } else {
        g.plotted.push_back(m);
    }
}

void gfx_set_text_position(std::int16_t row, std::int16_t col) {
    g.text_row = row;
    g.text_col = col;
}
void gfx_set_window(std::int16_t invert, double x1, double y1, double x2, double y2) {
    if (!(std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2)) || x1 == x2 || y1 == y2)
        return;
    g.window = WorldWindow{true, invert != 0, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

WorldPoint gfx_pixel_to_world(std::int16_t px, std::int16_t py) {
    if (!g.window.set) return {static_cast<double>(px), static_cast<double>(py)};
    const WorldWindow& w = g.window;
    const double wx = w.x1 + px * (w.x2 - w.x1) / (SCREEN_WIDTH - 1);
    const double wy = w.invert ? w.y2 - py * (w.y2 - w.y1) / (SCREEN_HEIGHT - 1)
                               : w.y1 + py * (w.y2 - w.y1) / (SCREEN_HEIGHT - 1);
    return {wx, wy};
}

void gfx_move_to_world(double x, double y) {
    g.cur_x = x;
    g.cur_y = y;
}
}  // namespace pc

// Graphics services on a 640 x 480 framebuffer of 4-bit colour indexes.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/font.hpp"
#include "platform/machine.hpp"
#include "screen/gfx.hpp"

namespace pc {
namespace {

// Pixel coordinates beyond this are clipped in floating point before any conversion to
// an integer; within it, lines are walked exactly so that dotted patterns keep their phase.
constexpr double kPixelLimit = 32768.0;
constexpr std::size_t kImageHeader = 6;

constexpr std::array<std::uint32_t, 16> kDefaultPalette = {
    0x000000, 0x2A0000, 0x002A00, 0x2A2A00, 0x00002A, 0x2A002A, 0x00152A, 0x2A2A2A,
    0x151515, 0x3F1515, 0x153F15, 0x3F3F15, 0x15153F, 0x3F153F, 0x153F3F, 0x3F3F3F,
};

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
};

// Byte b of kSpreadBits[v] is 1 where bit 7 - b of v is set: a glyph row in memory order.
constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned b = 0; b < 8; ++b)
            if ((v >> (7 - b)) & 1u) t[v] |= std::uint64_t{1} << (8 * b);
    return t;
}();
static_assert(std::endian::native == std::endian::little, "glyph rows are spread for a little-endian machine");

GfxState power_on_state() {
    GfxState s;
    s.screen.palette = kDefaultPalette;
    return s;
}

GfxState g = power_on_state();

bool on_screen(long x, long y) { return x >= 0 && x < SCREEN_WIDTH && y >= 0 && y < SCREEN_HEIGHT; }

void put_pixel(long x, long y, std::uint8_t c) {
    if (on_screen(x, y)) g.screen.pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + x)] = c;
}

bool graphics() { return g.screen.mode == GFX_GRAPHICS_MODE; }

// Offset d of a world extent along an axis to pixels: multiplied first so that exact
// halves stay exact, divided first where the product could overflow.
double scale_offset(double d, double last_pixel, double extent) {
    return std::fabs(d) < 1e300 ? d * last_pixel / extent : d / extent * last_pixel;
}

double world_to_px(double x) {
    if (!g.window.set) return x;
    return scale_offset(x - g.window.x1, SCREEN_WIDTH - 1, g.window.x2 - g.window.x1);
}

double world_to_py(double y) {
    if (!g.window.set) return y;
    if (g.window.invert) return scale_offset(g.window.y2 - y, SCREEN_HEIGHT - 1, g.window.y2 - g.window.y1);
    return scale_offset(y - g.window.y1, SCREEN_HEIGHT - 1, g.window.y2 - g.window.y1);
}

// Rounds a finite pixel coordinate to the nearest pixel, halves away from zero, after
// clamping it into the range the drawing code walks.
long round_clamped(double v) {
    return std::lround(std::clamp(v, -kPixelLimit, kPixelLimit));
}

// Liang-Barsky clip of a segment to the square of +-kPixelLimit; false if nothing is
// left. The segment is measured from its end nearer the screen, so the part that shows
// keeps its place even when the other end is astronomically far away.
bool clip_segment(double& x0, double& y0, double& x1, double& y1) {
    constexpr double kFar = 1e300;  // keeps every difference below finite
    x0 = std::clamp(x0, -kFar, kFar), y0 = std::clamp(y0, -kFar, kFar);
    x1 = std::clamp(x1, -kFar, kFar), y1 = std::clamp(y1, -kFar, kFar);
    const bool from_end = std::max(std::fabs(x1), std::fabs(y1)) < std::max(std::fabs(x0), std::fabs(y0));
    const double ax = from_end ? x1 : x0, ay = from_end ? y1 : y0;
    const double dx = (from_end ? x0 : x1) - ax, dy = (from_end ? y0 : y1) - ay;
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax + kPixelLimit, kPixelLimit - ax, ay + kPixelLimit, kPixelLimit - ay};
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
    for (;;) {
        if ((g.line_style >> (15 - (bit & 15))) & 1u) put_pixel(x0, y0, c);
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
    mark_dirty();
}

void line_doubles(double x0, double y0, double x1, double y1) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
    const bool far = std::fabs(x0) > kPixelLimit || std::fabs(y0) > kPixelLimit || std::fabs(x1) > kPixelLimit ||
                     std::fabs(y1) > kPixelLimit;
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
        for (long y = t; y <= b; ++y) {
            auto* row = &g.screen.pixels[static_cast<std::size_t>(y * SCREEN_WIDTH)];
            std::fill(row + l, row + r + 1, static_cast<std::uint8_t>(g.colour));
        }
        mark_dirty();
    } else if (control == GFX_OUTLINE) {
        line_pixels(x1, y1, x2, y1);
        line_pixels(x2, y1, x2, y2);
        line_pixels(x2, y2, x1, y2);
        line_pixels(x1, y2, x1, y1);
    }
}

// A world rectangle's corners in pixels; false if a corner is not a number.
bool world_corners(double x1, double y1, double x2, double y2, long& px1, long& py1, long& px2, long& py2) {
    const double a = world_to_px(x1), b = world_to_py(y1), c = world_to_px(x2), d = world_to_py(y2);
    if (std::isnan(a) || std::isnan(b) || std::isnan(c) || std::isnan(d)) return false;
    px1 = round_clamped(a), py1 = round_clamped(b), px2 = round_clamped(c), py2 = round_clamped(d);
    return true;
}

std::int32_t image_size(long x1, long y1, long x2, long y2) {
    const long long w = std::labs(x2 - x1) + 1, h = std::labs(y2 - y1) + 1;
    const long long size = static_cast<long long>(kImageHeader) + w * h;
    return static_cast<std::int32_t>(std::min<long long>(size, INT32_MAX));
}

void get_image(long x1, long y1, long x2, long y2, void* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity < kImageHeader) return;
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const long w = x2 - x1 + 1, h = y2 - y1 + 1;
    const bool fits = w <= 0xFFFF && h <= 0xFFFF &&
                      static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) <= capacity - kImageHeader;
    const long sw = fits ? w : 0, sh = fits ? h : 0;  // an image that does not fit is stored empty
    out[0] = 'V';
    out[1] = 'I';
    out[2] = static_cast<std::uint8_t>(sw & 0xFF);
    out[3] = static_cast<std::uint8_t>(sw >> 8);
    out[4] = static_cast<std::uint8_t>(sh & 0xFF);
    out[5] = static_cast<std::uint8_t>(sh >> 8);
    std::uint8_t* p = out + kImageHeader;
    // Row by row: the part on the screen copied, the rest stored as colour 0.
    const long l = std::clamp(x1, 0L, static_cast<long>(SCREEN_WIDTH)), r = std::clamp(x1 + sw, 0L, static_cast<long>(SCREEN_WIDTH));
    for (long y = y1; y < y1 + sh; ++y, p += sw) {
        if (y < 0 || y >= SCREEN_HEIGHT || l >= r) {
            std::memset(p, 0, static_cast<std::size_t>(sw));
            continue;
        }
        std::memset(p, 0, static_cast<std::size_t>(l - x1));
        std::memcpy(p + (l - x1), &g.screen.pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + l)], static_cast<std::size_t>(r - l));
        std::memset(p + (r - x1), 0, static_cast<std::size_t>(x1 + sw - r));
    }
}

void put_image(long x, long y, const void* buffer, std::size_t capacity, std::int16_t action) {
    if (buffer == nullptr || capacity < kImageHeader || action != GFX_COPY) return;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (in[0] != 'V' || in[1] != 'I') return;
    const long w = in[2] | (in[3] << 8), h = in[4] | (in[5] << 8);
    if (static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) > capacity - kImageHeader) return;
    for (long r = 0; r < h; ++r) {
        const long sy = y + r;
        if (sy < 0 || sy >= SCREEN_HEIGHT) continue;
        const long l = std::max(0L, -x), rr = std::min(w, SCREEN_WIDTH - x);
        if (l >= rr) continue;
        std::memcpy(&g.screen.pixels[static_cast<std::size_t>(sy * SCREEN_WIDTH + x + l)],
                    in + kImageHeader + r * w + l, static_cast<std::size_t>(rr - l));
    }
    mark_dirty();
}

}  // namespace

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
    mark_dirty();
}
}  // namespace detail

Frame detail::frame_without_cursor() {
    Frame f;
    f.pixels = g.screen.pixels.data();
    for (std::size_t i = 0; i < 16; ++i) f.rgb[i] = palette_to_rgb8(g.screen.palette[i]);
    return f;
}

void gfx_set_video_mode(std::int16_t mode) {
    if (mode != GFX_GRAPHICS_MODE && mode != GFX_TEXT_MODE) return;
    // What the program wrote is on the screen it wrote it on before the screen changes,
    // as on the PC: a pipe or a file gets it now, not when the program ends.
    std::fflush(stdout);
    g.screen.mode = mode;
    g.text_row = g.text_col = 1;
    g.cur_x = g.cur_y = 0.0;
    if (mode == GFX_GRAPHICS_MODE) {
        g.screen.pixels.fill(0);
        g.screen.palette = kDefaultPalette;
        g.colour = 15;
        g.text_colour = 15;
        g.line_style = 0xFFFF;
        g.background = 0;
    } else {
        g.text_colour = 7;
        g.background = 0;
    }
    mark_dirty();
    host().set_mode(mode);
    act_on_quit_request();  // a window that could not be opened
    sync_display();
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
    g.text_row = g.text_col = 1;
}

void gfx_set_text_position(std::int16_t row, std::int16_t col) {
    g.text_row = row;
    g.text_col = col;
}

void gfx_out_text(const char* text) {
    if (text == nullptr || !graphics()) return;
    const auto c = static_cast<std::uint8_t>(g.text_colour);
    for (; *text != '\0'; ++text, ++g.text_col) {
        const long px = (static_cast<long>(g.text_col) - 1) * GLYPH_WIDTH;
        const long py = (static_cast<long>(g.text_row) - 1) * GLYPH_HEIGHT;
        if (px >= SCREEN_WIDTH || px + GLYPH_WIDTH <= 0 || py >= SCREEN_HEIGHT || py + GLYPH_HEIGHT <= 0) continue;
        const std::uint8_t* rows = glyph_rows(static_cast<unsigned char>(*text));
        const bool whole = px >= 0 && px + GLYPH_WIDTH <= SCREEN_WIDTH && py >= 0 && py + GLYPH_HEIGHT <= SCREEN_HEIGHT;
        for (int r = 0; r < GLYPH_HEIGHT; ++r) {
            const unsigned bits = rows != nullptr ? rows[r] : 0u;
            if (whole) {
                // Eight pixels at once: the glyph row's bits spread to bytes, times the colour.
                const std::uint64_t eight = kSpreadBits[bits] * c;
                std::memcpy(&g.screen.pixels[static_cast<std::size_t>((py + r) * SCREEN_WIDTH + px)], &eight, sizeof eight);
            } else {
                for (int b = 0; b < GLYPH_WIDTH; ++b) put_pixel(px + b, py + r, ((bits >> (7 - b)) & 1u) ? c : 0);
            }
        }
    }
    mark_dirty();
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

std::int32_t gfx_image_size_world(double x1, double y1, double x2, double y2) {
    long a, b, c, d;
    if (!world_corners(x1, y1, x2, y2, a, b, c, d)) return static_cast<std::int32_t>(kImageHeader);
    return image_size(a, b, c, d);
}

std::int32_t gfx_image_size_pixels(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
    return image_size(x1, y1, x2, y2);
}

void gfx_get_image_world(double x1, double y1, double x2, double y2, void* buffer, std::size_t capacity) {
    long a, b, c, d;
    if (world_corners(x1, y1, x2, y2, a, b, c, d)) {
        get_image(a, b, c, d, buffer, capacity);
    } else {
        get_image(0, 0, 0, 0, buffer, std::min(capacity, kImageHeader));  // stored empty
    }
}

void gfx_get_image_pixels(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, void* buffer,
                          std::size_t capacity) {
    get_image(x1, y1, x2, y2, buffer, capacity);
}

void gfx_put_image_world(double x, double y, const void* buffer, std::size_t capacity, std::int16_t action) {
    const double px = world_to_px(x), py = world_to_py(y);
    if (graphics() && !std::isnan(px) && !std::isnan(py))
        put_image(round_clamped(px), round_clamped(py), buffer, capacity, action);
}

void gfx_put_image_pixels(std::int16_t x, std::int16_t y, const void* buffer, std::size_t capacity,
                          std::int16_t action) {
    if (graphics()) put_image(x, y, buffer, capacity, action);
}

}  // namespace pc

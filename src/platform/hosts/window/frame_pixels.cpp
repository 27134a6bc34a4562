#include "frame_pixels.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#include "exact/floor_div.hpp"

namespace pc::window {
namespace {

// Pixels are written by copying the first N bytes of a 32-bit value, which are its low bytes only
// in this order.
static_assert(std::endian::native == std::endian::little, "pixel values are stored low byte first");

using exact::floor_div;  // surface pixels left of or above the picture fall in negative cells

// One screen row's stretch [x0, x1) (surface columns, already cut to the target) from
// row `src`, each index widened to `scale` pixels of N bytes.
template <int N>
void widen_row(std::uint8_t* out, const std::uint8_t* src, const std::array<std::uint32_t, 16>& colours, int left,
               int scale, int x0, int x1) {
    if (N == 4 && scale == 1) {
        // The everyday case at a scale of one: a lookup a pixel.
        auto* o = out + static_cast<std::ptrdiff_t>(x0) * 4;
        for (int x = x0; x < x1; ++x, o += 4) {
            const std::uint32_t v = colours[src[x - left] & 15u];
            std::memcpy(o, &v, 4);
        }
        return;
    }
    // The source columns the stretch touches. With left 10, scale 3 and the stretch [12, 17), they
    // are 0 to 2, giving one, three and one surface pixels, since the first and last are cut at
    // the stretch's ends.
    const int first = floor_div(x0 - left, scale), last = floor_div(x1 - 1 - left, scale);
    std::uint8_t* o = out + static_cast<std::ptrdiff_t>(x0) * N;
    for (int sx = first; sx <= last; ++sx) {
        const std::uint32_t v = colours[src[sx] & 15u];
        const int c0 = std::max(left + sx * scale, x0), c1 = std::min(left + (sx + 1) * scale, x1);
        for (int c = c0; c < c1; ++c, o += N) std::memcpy(o, &v, N);
    }
}

using RowWriter = void (*)(std::uint8_t*, const std::uint8_t*, const std::array<std::uint32_t, 16>&, int, int, int, int);

RowWriter writer_for(int bytes_per_pixel) {
    switch (bytes_per_pixel) {
    case 1: return &widen_row<1>;
    case 2: return &widen_row<2>;
    case 3: return &widen_row<3>;
    case 4: return &widen_row<4>;
    default: return nullptr;
    }
}

SurfaceRect cut(const PixelTarget& t, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, t.width), y1 = std::min(y1, t.height);
    if (x0 >= x1 || y0 >= y1) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// The scale is the largest whole one that fits both ways: a surface 2.5 screens wide and 3 high
// gets 2. It never drops below 1, so on a smaller surface the offsets turn negative and the
// picture's edges are cut off.
Placement place_picture(int surface_w, int surface_h) {
    const int scale = std::max(1, std::min(surface_w / SCREEN_WIDTH, surface_h / SCREEN_HEIGHT));
    return {scale, (surface_w - SCREEN_WIDTH * scale) / 2, (surface_h - SCREEN_HEIGHT * scale) / 2};
}

// Not clamped: a point in the border gives a negative position or one past the screen's end.
int screen_x(const Placement& p, int surface_x) { return floor_div(surface_x - p.left, p.scale); }
int screen_y(const Placement& p, int surface_y) { return floor_div(surface_y - p.top, p.scale); }
// Aims at the middle of the enlarged pixel, so screen_x leads back to the same column: with left
// 10 and scale 3, column 4 gives 23, and (23 - 10) / 3 is 4.
int surface_x(const Placement& p, int screen_x) { return p.left + screen_x * p.scale + p.scale / 2; }
int surface_y(const Placement& p, int screen_y) { return p.top + screen_y * p.scale + p.scale / 2; }

SurfaceRect on_surface(const PixelTarget& t, const Placement& p, const ScreenRect& r) {
    if (r.empty()) return {};
    return cut(t, p.left + r.left * p.scale, p.top + r.top * p.scale, p.left + r.right * p.scale,
               p.top + r.bottom * p.scale);
}

// Returns how many entries of out were filled; the rest are left as they were.
int borders(const PixelTarget& t, const Placement& p, std::array<SurfaceRect, 4>& out) {
    const SurfaceRect pic = on_surface(t, p, WHOLE_SCREEN);
    int n = 0;
    const auto keep = [&](SurfaceRect r) {
        if (!r.empty()) out[static_cast<std::size_t>(n++)] = r;
    };
    if (pic.empty()) {
        keep({0, 0, t.width, t.height});
        return n;
    }
    keep({0, 0, t.width, pic.y});
    keep({0, pic.y + pic.h, t.width, t.height - (pic.y + pic.h)});
    // The side strips span only the picture's height, as the top and bottom ones already cover the
    // corners.
    keep({0, pic.y, pic.x, pic.h});
    keep({pic.x + pic.w, pic.y, t.width - (pic.x + pic.w), pic.h});
    return n;
}

SurfaceRect draw_screen_rect(const PixelTarget& t, const Placement& p, const std::uint8_t* indexes,
                             const std::array<std::uint32_t, 16>& colours, const ScreenRect& r) {
    const RowWriter write = writer_for(t.bytes_per_pixel);
    // Cut to the screen first, so that no index outside the picture is read.
    const ScreenRect clipped{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, SCREEN_WIDTH),
                             std::min(r.bottom, SCREEN_HEIGHT)};
    const SurfaceRect area = on_surface(t, p, clipped);
    // A scale below 1 must be turned away here, before the divisions by it.
    if (write == nullptr || t.pixels == nullptr || area.empty() || p.scale < 1) return {};
    const int x0 = area.x, x1 = area.x + area.w;
    const auto row_bytes = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(t.bytes_per_pixel);
    const int first_row = floor_div(area.y - p.top, p.scale), last_row = floor_div(area.y + area.h - 1 - p.top, p.scale);
    for (int sy = first_row; sy <= last_row; ++sy) {
        // A screen row cut by the area's top or bottom edge fills only its visible surface rows.
        const int y0 = std::max(p.top + sy * p.scale, area.y), y1 = std::min(p.top + (sy + 1) * p.scale, area.y + area.h);
        std::uint8_t* first = t.pixels + static_cast<std::ptrdiff_t>(y0) * t.pitch;
        write(first, indexes + static_cast<std::ptrdiff_t>(sy) * SCREEN_WIDTH, colours, p.left, p.scale, x0, x1);
        // The other rows of the scaled pixel are copies of the first.
        const std::uint8_t* from = first + static_cast<std::ptrdiff_t>(x0) * t.bytes_per_pixel;
        for (int y = y0 + 1; y < y1; ++y)
            std::memcpy(t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch + static_cast<std::ptrdiff_t>(x0) * t.bytes_per_pixel,
                        from, row_bytes);
    }
    return area;
}

// value is already in the target's pixel format; its low n bytes are written.
void fill_rect(const PixelTarget& t, const SurfaceRect& r, std::uint32_t value) {
    const SurfaceRect a = cut(t, r.x, r.y, r.x + r.w, r.y + r.h);
    const int n = t.bytes_per_pixel;
    if (a.empty() || t.pixels == nullptr || n < 1 || n > 4) return;
    for (int y = a.y; y < a.y + a.h; ++y) {
        std::uint8_t* o = t.pixels + static_cast<std::ptrdiff_t>(y) * t.pitch + static_cast<std::ptrdiff_t>(a.x) * n;
        for (int x = 0; x < a.w; ++x, o += n) std::memcpy(o, &value, static_cast<std::size_t>(n));
    }
}

}  // namespace pc::window

// Stored images: rectangles of the screen saved to a buffer and put back.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/gfx_state.hpp"
#include "platform/text_layer.hpp"

namespace pc {

using namespace gfx_detail;

namespace {

constexpr std::size_t IMAGE_HEADER = 6;

std::int32_t image_size(long x1, long y1, long x2, long y2) {
    const long long w = std::labs(x2 - x1) + 1, h = std::labs(y2 - y1) + 1;
    const long long size = static_cast<long long>(IMAGE_HEADER) + w * h;
    return static_cast<std::int32_t>(std::min<long long>(size, INT32_MAX));
}

void get_image(long x1, long y1, long x2, long y2, void* buffer, std::size_t capacity) {
    if (buffer == nullptr || capacity < IMAGE_HEADER) return;
    auto* out = static_cast<std::uint8_t*>(buffer);
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const long w = x2 - x1 + 1, h = y2 - y1 + 1;
    const bool fits = w <= 0xFFFF && h <= 0xFFFF &&
                      static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) <= capacity - IMAGE_HEADER;
    const long sw = fits ? w : 0, sh = fits ? h : 0;  // an image that does not fit is stored empty
    out[0] = 'V';
    out[1] = 'I';
    out[2] = static_cast<std::uint8_t>(sw & 0xFF);
    out[3] = static_cast<std::uint8_t>(sw >> 8);
    out[4] = static_cast<std::uint8_t>(sh & 0xFF);
    out[5] = static_cast<std::uint8_t>(sh >> 8);
    std::uint8_t* p = out + IMAGE_HEADER;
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
    // The text screen's text has no place among pixels: only the graphics screen's goes along.
    const bool text = graphics();
    text_layer::save(buffer, IMAGE_HEADER + static_cast<std::size_t>(sw * sh), x1, y1, text ? sw : 0, text ? sh : 0);
}

void put_image(long x, long y, const void* buffer, std::size_t capacity, std::int16_t action) {
    if (buffer == nullptr || capacity < IMAGE_HEADER || action != GFX_COPY) return;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    if (in[0] != 'V' || in[1] != 'I') return;
    const long w = in[2] | (in[3] << 8), h = in[4] | (in[5] << 8);
    if (static_cast<unsigned long long>(w) * static_cast<unsigned long long>(h) > capacity - IMAGE_HEADER) return;
    {
        const text_layer::Cover cover(x, y, x + w - 1, y + h - 1);
        for (long r = 0; r < h; ++r) {
            const long sy = y + r;
            if (sy < 0 || sy >= SCREEN_HEIGHT) continue;
            const long l = std::max(0L, -x), rr = std::min(w, SCREEN_WIDTH - x);
            if (l >= rr) continue;
            std::memcpy(&g.screen.pixels[static_cast<std::size_t>(sy * SCREEN_WIDTH + x + l)],
                        in + IMAGE_HEADER + r * w + l, static_cast<std::size_t>(rr - l));
        }
    }
    text_layer::restore(buffer, IMAGE_HEADER + static_cast<std::size_t>(w * h), x, y);
    changed(x, y, x + w, y + h);
}

}  // namespace

std::int32_t gfx_image_size_world(double x1, double y1, double x2, double y2) {
    long a, b, c, d;
    if (!world_corners(x1, y1, x2, y2, a, b, c, d)) return static_cast<std::int32_t>(IMAGE_HEADER);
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
        get_image(0, 0, 0, 0, buffer, std::min(capacity, IMAGE_HEADER));  // stored empty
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

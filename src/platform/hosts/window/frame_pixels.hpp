// The screen as the window's surface takes it: where the 640 x 480 picture lies at a
// whole-number scale, and its colour indexes turned into the surface's pixels one changed
// rectangle at a time. Plain arithmetic, no SDL: the host calls it on every present, a
// benchmark times it alone and a test checks it pixel by pixel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/host.hpp"

namespace pc::window {

// The picture in a surface: each screen pixel a square of scale x scale surface pixels,
// the screen's top left corner at (left, top). Borders around it are black.
struct Placement {
    int scale = 1;
    int left = 0, top = 0;
    bool operator==(const Placement&) const = default;
};

// The largest whole scale that fits (at least 1), centred; a surface smaller than the
// picture shows its middle. Offsets are halves rounded toward zero either way.
Placement place_picture(int surface_w, int surface_h);

// The screen column (row) under a surface column (row); past the picture, in the
// borders, the result runs past the screen for the caller to clamp.
int screen_x(const Placement& p, int surface_x);
int screen_y(const Placement& p, int surface_y);
// The surface column (row) in the middle of a screen column (row): the way back from
// there lands on the same pixel.
int surface_x(const Placement& p, int screen_x);
int surface_y(const Placement& p, int screen_y);

// A rectangle of surface pixels.
struct SurfaceRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const SurfaceRect&) const = default;
};

// Pixels of some size, rows pitch bytes apart, each pixel a value of bytes_per_pixel
// (1 to 4) bytes in the machine's byte order.
struct PixelTarget {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;
    int bytes_per_pixel = 4;
    int width = 0, height = 0;
};

// The part of the target that shows screen rectangle r, cut to the target.
SurfaceRect on_surface(const PixelTarget& t, const Placement& p, const ScreenRect& r);

// The parts of the target outside the picture, up to four (above, below, left, right);
// returns how many.
int borders(const PixelTarget& t, const Placement& p, std::array<SurfaceRect, 4>& out);

// Screen rectangle r of the 640 x 480 colour indexes into the target, each index
// through colours (pixel values in the target's format) to a square of the scale; only
// what falls on the target is written. Returns the part written.
SurfaceRect draw_screen_rect(const PixelTarget& t, const Placement& p, const std::uint8_t* indexes,
                             const std::array<std::uint32_t, 16>& colours, const ScreenRect& r);

// Fills a rectangle of the target, cut to it, with one pixel value.
void fill_rect(const PixelTarget& t, const SurfaceRect& r, std::uint32_t value);

}  // namespace pc::window

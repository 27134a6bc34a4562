// The parts of the screen that changed since a host was last shown it.
#pragma once

#include <array>
#include <cstddef>

#include "platform/screen_size.hpp"

namespace pc {

// A rectangle of screen pixels: columns left to right - 1, rows top to bottom - 1.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
    long area() const { return empty() ? 0 : static_cast<long>(right - left) * (bottom - top); }
    bool contains(const ScreenRect& r) const {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    bool operator==(const ScreenRect&) const = default;
};

inline constexpr ScreenRect WHOLE_SCREEN{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

// The smallest rectangle around both; an empty one adds nothing.
ScreenRect bounding(const ScreenRect& a, const ScreenRect& b);

// A few rectangles that together cover every pixel that changed (and perhaps some that
// did not): what a host has to show anew. A rectangle that would make more than
// MAX_RECTS is merged with the one whose union with it costs the fewest extra pixels.
class Damage {
public:
    static constexpr std::size_t MAX_RECTS = 8;
    // Adds r, clipped to the screen.
    void add(ScreenRect r);
    void add_all() { add(WHOLE_SCREEN); }
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    const ScreenRect* begin() const { return rects_.data(); }
    const ScreenRect* end() const { return rects_.data() + count_; }

private:
    void remove(std::size_t i) { rects_[i] = rects_[--count_]; }
    std::array<ScreenRect, MAX_RECTS> rects_{};
    std::size_t count_ = 0;
};

}  // namespace pc

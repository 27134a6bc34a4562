// The parts of the screen that changed, as a few rectangles for the host to show anew.
#include <algorithm>

#include "platform/damage.hpp"

namespace pc {

ScreenRect bounding(const ScreenRect& a, const ScreenRect& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

void Damage::add(ScreenRect r) {
    r = {std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, SCREEN_WIDTH), std::min(r.bottom, SCREEN_HEIGHT)};
    if (r.empty()) return;
    for (;;) {
        // Whatever it covers goes; a rectangle that covers it, or whose union with it
        // costs no more pixels than the two apart, takes it in.
        bool merged = false;
        for (std::size_t i = 0; i < count_;) {
            const ScreenRect u = bounding(rects_[i], r);
            if (rects_[i].contains(r)) return;
            if (r.contains(rects_[i]) || u.area() <= rects_[i].area() + r.area()) {
                r = u;
                remove(i);
                merged = true;
            } else {
                ++i;
            }
        }
        if (merged) continue;  // the larger rectangle may now take in others
        if (count_ < MAX_RECTS) {
            rects_[count_++] = r;
            return;
        }
        // No room: into the one it costs the fewest extra pixels to join.
        std::size_t best = 0;
        long best_cost = 0;
        for (std::size_t i = 0; i < count_; ++i) {
            const long cost = bounding(rects_[i], r).area() - rects_[i].area();
            if (i == 0 || cost < best_cost) best = i, best_cost = cost;
        }
        r = bounding(rects_[best], r);
        remove(best);
    }
}

}  // namespace pc

// The minimum circumscribed circle: the smallest circle holding every hole. Welzl's
// algorithm in its iterative (move-to-front) form: expected linear time over the holes
// in a shuffled order, the same order each run so that the answer is repeatable.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "fitting/fits.hpp"
#include "fitting/private/frame.hpp"

namespace vemra {

using namespace fitting_detail;

namespace {

struct Disc {
    FitPoint c;
    double r2 = 0.0;
};

// Inside, with room for the rounding of the circle's own construction.
bool holds(const Disc& d, FitPoint p) {
    return distance2(d.c, p) <= d.r2 * (1.0 + 16.0 * std::numeric_limits<double>::epsilon());
}

Disc on_two(FitPoint a, FitPoint b) {
    const FitPoint c{(a.x + b.x) * 0.5, (a.y + b.y) * 0.5};
    return {c, std::max(distance2(c, a), distance2(c, b))};
}

// The circle through the three: the loop that asks for it has a and b on the circle's
// edge, and a smaller circle holding the three without one of them on its edge would let
// an earlier hole fall outside unseen. Three on one line have none: the circle on the
// longest side, which holds the third.
Disc on_three(FitPoint a, FitPoint b, FitPoint p) {
    FitPoint c;
    if (circumcentre(a, b, p, c)) return {c, std::max({distance2(c, a), distance2(c, b), distance2(c, p)})};
    const Disc sides[] = {on_two(a, b), on_two(a, p), on_two(b, p)};
    return sides[0].r2 >= sides[1].r2 && sides[0].r2 >= sides[2].r2 ? sides[0]
           : sides[1].r2 >= sides[2].r2                              ? sides[1]
                                                                     : sides[2];
}

}  // namespace

CircumscribedCircle fit_minimum_circumscribed(std::span<const FitPoint> holes) {
    CircumscribedCircle out;
    Frame f;
    out.error = make_frame(holes, f);
    if (!out.error.empty()) return out;

    // A fixed shuffle (a small linear congruential generator): expected linear time on
    // any input order, the same answer every run.
    std::array<FitPoint, FIT_MAX_POINTS> q{};
    std::copy(f.p.begin(), f.p.begin() + static_cast<std::ptrdiff_t>(f.n), q.begin());
    std::uint32_t seed = 0x9e3779b9u;
    for (std::size_t i = f.n; i > 1; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(q[i - 1], q[(seed >> 8) % i]);
    }
    Disc d{q[0], 0.0};
    for (std::size_t i = 1; i < f.n; ++i) {
        if (holds(d, q[i])) continue;
        d = {q[i], 0.0};
        for (std::size_t j = 0; j < i; ++j) {
            if (holds(d, q[j])) continue;
            d = on_two(q[i], q[j]);
            for (std::size_t k = 0; k < j; ++k)
                if (!holds(d, q[k])) d = on_three(q[i], q[j], q[k]);
        }
    }
    // The radius is the farthest hole's distance: the circle holds every hole exactly.
    double r2 = 0.0;
    for (std::size_t i = 0; i < f.n; ++i) r2 = std::max(r2, distance2(d.c, f.p[i]));
    return placed(f, d.c, r2, out);
}

}  // namespace vemra

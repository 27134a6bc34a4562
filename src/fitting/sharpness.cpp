// How sharply a vertex stands: the bounds the quick zone and inscribed circle prove with.
#include <algorithm>
#include <cmath>
#include <limits>

#include "fitting/private/quick.hpp"

namespace vemra::fitting_detail {

namespace {

double cross(FitPoint o, FitPoint a, FitPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

}  // namespace

double sharpness(const FitPoint* w, std::size_t count) {
    // Each ordered pair with every other point on its left is a counter-clockwise edge of
    // the hull; the origin must be strictly left of every such edge.
    double least = std::numeric_limits<double>::infinity();
    bool any = false;
    for (std::size_t j = 0; j < count; ++j) {
        for (std::size_t l = 0; l < count; ++l) {
            const double length = distance(w[j], w[l]);
            if (l == j || length == 0.0) continue;
            bool edge = true;
            for (std::size_t m = 0; m < count && edge; ++m)
                if (m != j && m != l && cross(w[j], w[l], w[m]) < 0.0) edge = false;
            if (!edge) continue;
            any = true;
            const double side = cross(w[j], w[l], FitPoint{0.0, 0.0});
            if (!(side > 0.0)) return 0.0;
            least = std::min(least, side / length);
        }
    }
    return any ? least : 0.0;
}

double depth_in_hull(const Frame& f, const std::array<std::size_t, FIT_MAX_POINTS>& hull, std::size_t h, FitPoint c) {
    if (h < 3) return 0.0;
    double least = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < h; ++k) {
        const FitPoint a = f.p[hull[k]], b = f.p[hull[k + 1 == h ? 0 : k + 1]];
        const double side = cross(a, b, c) / distance(a, b);
        if (!(side > 0.0)) return 0.0;
        least = std::min(least, side);
    }
    return least;
}

}  // namespace vemra::fitting_detail

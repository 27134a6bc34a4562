// The maximum inscribed circle: the largest circle with no hole strictly inside and its
// centre inside the holes' convex hull. The distance to the nearest hole is greatest, over
// a hole's Voronoi cell cut to the hull, at one of the cut cell's corners: a Voronoi
// vertex inside the hull or a Voronoi edge meeting the hull. Each corner is constructed
// again from the holes it lies between and measured against every hole.
#include <algorithm>
#include <cmath>
#include <limits>

#include "fitting/fits.hpp"
#include "fitting/private/cells.hpp"
#include "fitting/private/frame.hpp"
#include "fitting/private/full.hpp"
#include "fitting/private/quick.hpp"

namespace vemra {

using namespace fitting_detail;

namespace {

double nearest2(const Frame& f, FitPoint c) {
    double m = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < f.n; ++i) m = std::min(m, distance2(c, f.p[i]));
    return m;
}

}  // namespace

void fitting_detail::full_inscribed(const Frame& f, const std::array<std::size_t, FIT_MAX_POINTS>& hull, std::size_t h,
                                    FitPoint ls, FitPoint& centre, double& radius2) {
    Cell start;
    for (std::size_t k = 0; k < h; ++k) {
        start.corner[k] = f.p[hull[k]];
        start.edge[k] = {false, k};
    }
    start.size = h;

    // Each corner with its approximate radius first, keeping only those that may be the
    // largest; then those constructed again and measured against every hole.
    struct Corner {
        FitPoint at;
        std::size_t hole;
        EdgeLabel before, after;
        double r2;
    };
    static constexpr std::size_t KEPT = 32;
    static constexpr double NEAR = 1.0 - 1e-6;  // far beyond the corners' rounding
    std::array<Corner, KEPT> corners;
    std::size_t count = 0;
    double best_guess = 0.0;
    Cell cell, scratch;
    for (std::size_t i = 0; i < f.n; ++i) {
        voronoi_cell(f, i, Nearest::NEAREST, start, cell, scratch);
        for (std::size_t k = 0; k < cell.size; ++k) {
            const Corner c{cell.corner[k], i, cell.edge[k == 0 ? cell.size - 1 : k - 1], cell.edge[k],
                           distance2(cell.corner[k], f.p[i])};
            if (!c.before.bisector && !c.after.bisector) continue;  // a corner of the hull: a hole
            if (c.r2 < best_guess * NEAR) continue;
            if (c.r2 > best_guess) {
                best_guess = c.r2;
                std::size_t kept = 0;
                for (std::size_t m = 0; m < count; ++m)
                    if (corners[m].r2 >= best_guess * NEAR) corners[kept++] = corners[m];
                count = kept;
            }
            if (count == KEPT) {
                // As many ties as this are holes on one circle, whose corners are one point.
                std::size_t low = 0;
                for (std::size_t m = 1; m < count; ++m)
                    if (corners[m].r2 < corners[low].r2) low = m;
                if (corners[low].r2 >= c.r2) continue;
                corners[low] = c;
            } else {
                corners[count++] = c;
            }
        }
    }
    FitPoint best_at = ls;
    double best = -1.0;
    std::size_t best_hole = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const Corner& c = corners[k];
        if (c.r2 < best_guess * NEAR) continue;
        FitPoint at = c.at;
        const FitPoint p = f.p[c.hole];
        if (c.before.bisector && c.after.bisector) {
            circumcentre(p, f.p[c.before.index], f.p[c.after.index], at);
        } else {
            const EdgeLabel b = c.before.bisector ? c.before : c.after;
            const EdgeLabel e = c.before.bisector ? c.after : c.before;
            bisector_meets_line(p, f.p[b.index], f.p[hull[e.index]], f.p[hull[e.index + 1 == h ? 0 : e.index + 1]], at);
        }
        // Equals (one centre built from each of its holes' cells) go to the lowest hole,
        // whatever order the corners were kept in.
        const double r2 = nearest2(f, at);
        if (r2 > best || (r2 == best && c.hole < best_hole)) {
            best = r2;
            best_at = at;
            best_hole = c.hole;
        }
    }
    if (best < 0.0) {
        // No corner but the hull's own (cannot happen for holes not on one line); the
        // least-squares centre, which is inside.
        best_at = ls;
        best = nearest2(f, ls);
    }
    centre = best_at;
    radius2 = best;
}

InscribedCircle fit_maximum_inscribed(std::span<const FitPoint> holes) {
    return fit_maximum_inscribed(holes, fit_least_squares(holes));
}

InscribedCircle fit_maximum_inscribed(std::span<const FitPoint> holes, const LeastSquaresCircle& least_squares) {
    InscribedCircle out;
    Frame all;
    out.error = make_frame(holes, all);
    if (!out.error.empty()) return out;
    const Frame f = distinct(all);
    if (!least_squares.ok) {
        out.error = least_squares.error;
        return out;
    }
    std::array<std::size_t, FIT_MAX_POINTS> hull{};
    const std::size_t h = convex_hull(f, hull);
    // Holes on less than half a circle surround no centre.
    const FitPoint ls{std::ldexp(least_squares.x - f.ox, f.exponent), std::ldexp(least_squares.y - f.oy, f.exponent)};
    for (std::size_t k = 0; k < h; ++k) {
        const FitPoint a = f.p[hull[k]], b = f.p[hull[k + 1 == h ? 0 : k + 1]];
        if ((b.x - a.x) * (ls.y - a.y) - (b.y - a.y) * (ls.x - a.x) < 0.0) {
            out.none = true;
            out.error = FIT_NONE_OUTSIDE_HULL;
            return out;
        }
    }

    // Most patterns: a few centres near the least-squares one, proved the largest.
    FitPoint at;
    double r2 = 0.0;
    if (!quick_inscribed(f, hull, h, ls, at, r2)) full_inscribed(f, hull, h, ls, at, r2);
    return placed(f, at, r2, out);
}

}  // namespace vemra

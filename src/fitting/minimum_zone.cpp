// The minimum-zone circles: the two concentric circles of least radial separation that
// hold every hole between them. The width, farthest distance less nearest, is smallest
// at a vertex of the overlay of the nearest-point and the farthest-point Voronoi
// diagrams: a nearest-point vertex (three holes on the inner circle), a farthest-point
// vertex (three on the outer) or where an edge of one crosses an edge of the other (two
// on each). Every such place is found, constructed again exactly from its four holes and
// measured against every hole, so the answer is the true minimum over all centres, not a
// local one.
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

// The cells are cut from a square this many half-extents across each way: a centre farther
// out belongs to holes on so flat an arc that its zone is a band across the pattern.
constexpr double BOX = 0x1p24;
// Crossings within this fraction of an edge's ends count: a false one costs a measurement.
constexpr double SLACK = 1e-7;

struct Edge {
    FitPoint a, b;
    std::size_t i, j;  // the bisector of holes i and j
    double lo_x, hi_x, lo_y, hi_y;  // its box, for the quick test
};

Edge edge(FitPoint a, FitPoint b, std::size_t i, std::size_t j) {
    return {a, b, i, j, std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}

struct Best {
    double width = std::numeric_limits<double>::infinity();
    FitPoint at{};
    double outer2 = 0.0, inner2 = 0.0;
};

// The zone about c, kept if narrower than the best so far. The width only grows as holes
// are added, so a centre is given up as soon as the holes seen make it no better.
void measure(const Frame& f, FitPoint c, Best& best) {
    double hi = 0.0, lo = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < f.n; ++i) {
        const double d2 = distance2(c, f.p[i]);
        hi = std::max(hi, d2);
        lo = std::min(lo, d2);
        if ((i & 3) == 3 && std::sqrt(hi) - std::sqrt(lo) >= best.width) return;
    }
    const double width = std::sqrt(hi) - std::sqrt(lo);
    if (width < best.width) best = {width, c, hi, lo};
}

// The edges of hole i's cell that lie on bisectors with later holes (each edge once), and
// its corners between two bisectors measured as candidates; the corners where an edge
// leaves the square measured into `far_out`.
template <std::size_t N>
void collect(const Frame& f, std::size_t i, const Cell& cell, std::array<Edge, N>& edges, std::size_t& count,
             Best& best, Best& far_out) {
    for (std::size_t k = 0; k < cell.size; ++k) {
        const EdgeLabel before = cell.edge[k == 0 ? cell.size - 1 : k - 1], after = cell.edge[k];
        if (before.bisector && after.bisector && i < std::min(before.index, after.index)) {
            FitPoint c;
            if (circumcentre(f.p[i], f.p[before.index], f.p[after.index], c)) measure(f, c, best);
        } else if (before.bisector != after.bisector) {
            // Only whether it is narrower than the best matters; the best only falls.
            Best probe = best;
            measure(f, cell.corner[k], probe);
            far_out.width = std::min(far_out.width, probe.width < best.width ? probe.width : far_out.width);
        }
        if (after.bisector && after.index > i && count < N)
            edges[count++] = edge(cell.corner[k], cell.corner[k + 1 == cell.size ? 0 : k + 1], i, after.index);
    }
}

bool cross(const Edge& e, const Edge& g) {
    if (e.hi_x < g.lo_x || g.hi_x < e.lo_x || e.hi_y < g.lo_y || g.hi_y < e.lo_y) return false;
    const double ex = e.b.x - e.a.x, ey = e.b.y - e.a.y, gx = g.b.x - g.a.x, gy = g.b.y - g.a.y;
    const double den = ex * gy - ey * gx;
    if (den == 0.0) return false;
    const double wx = g.a.x - e.a.x, wy = g.a.y - e.a.y;
    const double t = (wx * gy - wy * gx) / den, u = (wx * ey - wy * ex) / den;
    return t >= -SLACK && t <= 1.0 + SLACK && u >= -SLACK && u <= 1.0 + SLACK;
}

// Every vertex of the overlay, measured: the best into `best`, the best where an edge
// leaves the square into `far_out`.
void every_vertex(const Frame& f, Best& best, Best& far_out) {
    Cell box;
    box.size = 4;
    box.corner = {};
    box.corner[0] = {-BOX, -BOX};
    box.corner[1] = {BOX, -BOX};
    box.corner[2] = {BOX, BOX};
    box.corner[3] = {-BOX, BOX};
    for (std::size_t k = 0; k < 4; ++k) box.edge[k] = {false, k};

    // Only corners of the hull have a farthest-point cell.
    std::array<std::size_t, FIT_MAX_POINTS> hull{};
    const std::size_t h = convex_hull(f, hull);
    std::array<bool, FIT_MAX_POINTS> on_hull{};
    for (std::size_t k = 0; k < h; ++k) on_hull[hull[k]] = true;

    // A diagram of n sites has at most 3n - 6 edges; the room beyond is for the
    // slivers rounding may leave.
    std::array<Edge, 4 * FIT_MAX_POINTS> nearest_edges;
    std::array<Edge, 4 * FIT_MAX_POINTS> farthest_edges;
    std::size_t nn = 0, nf = 0;
    Cell cell, scratch;
    for (std::size_t i = 0; i < f.n; ++i) {
        Neighbours order;
        const std::size_t others = neighbour_order(f, i, order);
        voronoi_cell(f, i, Nearest::NEAREST, box, order, others, cell, scratch);
        collect(f, i, cell, nearest_edges, nn, best, far_out);
        if (!on_hull[i]) continue;
        voronoi_cell(f, i, Nearest::FARTHEST, box, order, others, cell, scratch);
        collect(f, i, cell, farthest_edges, nf, best, far_out);
    }
    for (std::size_t a = 0; a < nn; ++a) {
        const Edge& e = nearest_edges[a];
        for (std::size_t b = 0; b < nf; ++b) {
            const Edge& g = farthest_edges[b];
            if (!cross(e, g)) continue;
            FitPoint c;
            if (bisectors_cross(f.p[e.i], f.p[e.j], f.p[g.i], f.p[g.j], c)) measure(f, c, best);
        }
    }
}

}  // namespace

bool fitting_detail::full_zone(const Frame& f, const FitPoint* start, ZoneVertex& out) {
    Best best, far_out;
    // The zone about the start first: most candidates are then given up after a few
    // holes. (It is only a bound: a candidate always beats or equals it.)
    if (start) {
        measure(f, *start, best);
        best.width = std::nextafter(best.width, std::numeric_limits<double>::infinity());
    }
    every_vertex(f, best, far_out);
    // Narrower at the square's edge than at every vertex inside: the least width is out
    // past it, where the circles are as good as two lines.
    if (far_out.width < best.width) return false;
    // No vertex in the square and no start (cannot happen for holes not on one line):
    // the zone about the middle of the pattern.
    if (!std::isfinite(best.width)) measure(f, {0.0, 0.0}, best);
    out = {best.at, best.width, best.outer2, best.inner2};
    return true;
}

MinimumZoneCircles fit_minimum_zone(std::span<const FitPoint> holes) {
    MinimumZoneCircles out;
    Frame all;
    out.error = make_frame(holes, all);
    if (!out.error.empty()) return out;
    const Frame f = distinct(all);

    Best best;
    if (f.n == 3) {
        FitPoint c;
        if (circumcentre(f.p[0], f.p[1], f.p[2], c)) measure(f, c, best);
        if (all.n == 3) out.note = FIT_NOTE_THREE_POINTS;
    } else {
        const LeastSquaresCircle ls = fit_least_squares(holes);
        const FitPoint start{std::ldexp(ls.x - f.ox, f.exponent), std::ldexp(ls.y - f.oy, f.exponent)};
        ZoneVertex v;
        if (!(ls.ok && quick_zone(f, start, v)) && !full_zone(f, ls.ok ? &start : nullptr, v)) {
            out.error = FIT_ERROR_ZONE_UNBOUNDED;
            return out;
        }
        best = {v.width, v.at, v.outer2, v.inner2};
    }
    out.ok = true;
    out.x = to_x(f, best.at.x);
    out.y = to_y(f, best.at.y);
    out.outer_radius = to_length(f, std::sqrt(best.outer2));
    out.inner_radius = to_length(f, std::sqrt(best.inner2));
    // From the frame's width: outer less inner after the scale would be inf - inf for a
    // zone wider than the largest double.
    out.form = f.n == 3 ? 0.0 : to_length(f, best.width);
    for (double v : {out.x, out.y, out.outer_radius, out.inner_radius, out.form}) {
        if (!std::isfinite(v)) {
            out = {};
            out.error = FIT_ERROR_OUT_OF_RANGE;
        }
    }
    return out;
}

}  // namespace vemra

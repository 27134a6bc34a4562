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
};

struct Best {
    double width = std::numeric_limits<double>::infinity();
    FitPoint at{};
    double outer2 = 0.0, inner2 = 0.0;
};

void measure(const Frame& f, FitPoint c, Best& best) {
    double hi = 0.0, lo = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < f.n; ++i) {
        const double d2 = distance2(c, f.p[i]);
        hi = std::max(hi, d2);
        lo = std::min(lo, d2);
    }
    const double width = std::sqrt(hi) - std::sqrt(lo);
    if (width < best.width) best = {width, c, hi, lo};
}

// The edges of hole i's cell that lie on bisectors with later holes (each edge once), and
// its corners between two bisectors measured as candidates.
template <std::size_t N>
void collect(const Frame& f, std::size_t i, const Cell& cell, std::array<Edge, N>& edges, std::size_t& count,
             Best& best) {
    for (std::size_t k = 0; k < cell.size; ++k) {
        const EdgeLabel before = cell.edge[k == 0 ? cell.size - 1 : k - 1], after = cell.edge[k];
        if (before.bisector && after.bisector && i < std::min(before.index, after.index)) {
            FitPoint c;
            if (circumcentre(f.p[i], f.p[before.index], f.p[after.index], c)) measure(f, c, best);
        }
        if (after.bisector && after.index > i && count < N)
            edges[count++] = {cell.corner[k], cell.corner[k + 1 == cell.size ? 0 : k + 1], i, after.index};
    }
}

bool cross(const Edge& e, const Edge& g) {
    const double ex = e.b.x - e.a.x, ey = e.b.y - e.a.y, gx = g.b.x - g.a.x, gy = g.b.y - g.a.y;
    if (std::max(e.a.x, e.b.x) < std::min(g.a.x, g.b.x) || std::max(g.a.x, g.b.x) < std::min(e.a.x, e.b.x) ||
        std::max(e.a.y, e.b.y) < std::min(g.a.y, g.b.y) || std::max(g.a.y, g.b.y) < std::min(e.a.y, e.b.y))
        return false;
    const double den = ex * gy - ey * gx;
    if (den == 0.0) return false;
    const double wx = g.a.x - e.a.x, wy = g.a.y - e.a.y;
    const double t = (wx * gy - wy * gx) / den, u = (wx * ey - wy * ex) / den;
    return t >= -SLACK && t <= 1.0 + SLACK && u >= -SLACK && u <= 1.0 + SLACK;
}

}  // namespace

MinimumZoneCircles fit_minimum_zone(std::span<const FitPoint> holes) {
    MinimumZoneCircles out;
    Frame f;
    out.error = make_frame(holes, f);
    if (!out.error.empty()) return out;

    Best best;
    if (f.n == 3) {
        FitPoint c;
        if (circumcentre(f.p[0], f.p[1], f.p[2], c)) measure(f, c, best);
        out.note = FIT_NOTE_THREE_POINTS;
    } else {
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
        Cell cell;
        for (std::size_t i = 0; i < f.n; ++i) {
            voronoi_cell(f, i, Nearest::NEAREST, box, cell);
            collect(f, i, cell, nearest_edges, nn, best);
            if (!on_hull[i]) continue;
            voronoi_cell(f, i, Nearest::FARTHEST, box, cell);
            collect(f, i, cell, farthest_edges, nf, best);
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
        if (!std::isfinite(best.width)) {
            // No vertex in the box at all (cannot happen for holes not on one line): the
            // least-squares centre still gives a zone.
            const LeastSquaresCircle ls = fit_least_squares(holes);
            measure(f, {std::ldexp(ls.x - f.ox, f.exponent), std::ldexp(ls.y - f.oy, f.exponent)}, best);
        }
    }
    out.ok = true;
    out.x = to_x(f, best.at.x);
    out.y = to_y(f, best.at.y);
    out.outer_radius = to_length(f, std::sqrt(best.outer2));
    out.inner_radius = to_length(f, std::sqrt(best.inner2));
    out.form = f.n == 3 ? 0.0 : out.outer_radius - out.inner_radius;
    return out;
}

}  // namespace vemra

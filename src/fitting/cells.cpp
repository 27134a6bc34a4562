// Voronoi cells by clipping a convex polygon, and the convex hull they start from.
#include "fitting/private/cells.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace vemra::fitting_detail {

namespace {

// In frame units (the pattern's half-extent is about 1).
constexpr double NEAR = 4.0;

double cross(FitPoint o, FitPoint a, FitPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Where the line of `edge` meets the bisector of holes i and j, constructed from the holes
// (and the start polygon's corners) rather than along the edge: a corner's error is then
// its own, not the far ends' of the edge it cuts (the start square reaches 2^24 out).
bool meet(const Frame& f, std::size_t i, std::size_t j, EdgeLabel edge, const Cell& start, FitPoint& at) {
    if (edge.bisector) return circumcentre(f.p[i], f.p[edge.index], f.p[j], at);
    const std::size_t next = edge.index + 1 == start.size ? 0 : edge.index + 1;
    return bisector_meets_line(f.p[i], f.p[j], start.corner[edge.index], start.corner[next], at);
}

// The part of `cell` (hole i's) where nx * (x - mx) + ny * (y - my) <= 0, the side of
// the bisector of holes i and j that the cell keeps, into `out`; false (and `out` left)
// when that is all of it.
bool clip(const Frame& f, std::size_t i, std::size_t j, const Cell& start, const Cell& cell, Cell& out, double nx,
          double ny, double mx, double my) {
    std::array<double, Cell::MAX_CORNERS> side;  // only the first cell.size are used
    bool any_out = false, any_in = false;
    for (std::size_t k = 0; k < cell.size; ++k) {
        side[k] = nx * (cell.corner[k].x - mx) + ny * (cell.corner[k].y - my);
        if (side[k] > 0.0) any_out = true;
        else any_in = true;
    }
    if (!any_out) return false;
    out.size = 0;
    if (!any_in) return true;
    const EdgeLabel label{true, j};
    for (std::size_t k = 0; k < cell.size && out.size + 2 <= Cell::MAX_CORNERS; ++k) {
        const std::size_t next = k + 1 == cell.size ? 0 : k + 1;
        const bool in = side[k] <= 0.0, next_in = side[next] <= 0.0;
        if (in) {
            out.corner[out.size] = cell.corner[k];
            out.edge[out.size++] = cell.edge[k];
        }
        if (in != next_in) {
            const FitPoint a = cell.corner[k], b = cell.corner[next];
            FitPoint at;
            // Along an edge near the holes the cut is as good as constructed, and cheaper;
            // an edge out towards the square is constructed.
            const bool near = std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)}) <= NEAR;
            if (near || !meet(f, i, j, cell.edge[k], start, at)) {
                const double t = side[k] / (side[k] - side[next]);
                at = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            }
            out.corner[out.size] = at;
            // Leaving the half-plane the new corner starts the new edge; coming back in
            // it starts the rest of the old one.
            out.edge[out.size++] = in ? label : cell.edge[k];
        }
    }
    return true;
}

void copy_cell(const Cell& from, Cell& to) {
    std::copy(from.corner.begin(), from.corner.begin() + static_cast<std::ptrdiff_t>(from.size), to.corner.begin());
    std::copy(from.edge.begin(), from.edge.begin() + static_cast<std::ptrdiff_t>(from.size), to.edge.begin());
    to.size = from.size;
}

}  // namespace

std::size_t convex_hull(const Frame& f, std::array<std::size_t, FIT_MAX_POINTS>& hull) {
    // Andrew's monotone chain over the holes in x, then y, order; coincident and
    // collinear holes are left out.
    std::array<std::size_t, FIT_MAX_POINTS> order{};
    for (std::size_t i = 0; i < f.n; ++i) order[i] = i;
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(f.n), [&](std::size_t a, std::size_t b) {
        return f.p[a].x < f.p[b].x || (f.p[a].x == f.p[b].x && (f.p[a].y < f.p[b].y || (f.p[a].y == f.p[b].y && a < b)));
    });
    std::array<std::size_t, 2 * FIT_MAX_POINTS> chain{};
    std::size_t k = 0;
    for (std::size_t i = 0; i < f.n; ++i) {
        while (k >= 2 && cross(f.p[chain[k - 2]], f.p[chain[k - 1]], f.p[order[i]]) <= 0.0) --k;
        chain[k++] = order[i];
    }
    for (std::size_t i = f.n - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(f.p[chain[k - 2]], f.p[chain[k - 1]], f.p[order[i]]) <= 0.0) --k;
        chain[k++] = order[i];
    }
    const std::size_t size = k > 1 ? k - 1 : k;
    std::copy(chain.begin(), chain.begin() + static_cast<std::ptrdiff_t>(size), hull.begin());
    return size;
}

std::size_t neighbour_order(const Frame& f, std::size_t i, Neighbours& order) {
    std::size_t others = 0;
    for (std::size_t j = 0; j < f.n; ++j) {
        const double d2 = distance2(f.p[i], f.p[j]);
        if (j == i || d2 == 0.0) continue;  // the same place: the same cell
        order[others++] = {d2, j};
    }
    std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(others));
    return others;
}

void voronoi_cell(const Frame& f, std::size_t i, Nearest kind, const Cell& start, Cell& out, Cell& scratch) {
    Neighbours order;
    voronoi_cell(f, i, kind, start, order, neighbour_order(f, i, order), out, scratch);
}

void voronoi_cell(const Frame& f, std::size_t i, Nearest kind, const Cell& start, const Neighbours& order,
                  std::size_t others, Cell& out, Cell& scratch) {
    // Each clip writes the other of the two cells: no cell is copied whole.
    Cell* cur = &out;
    Cell* other = &scratch;
    copy_cell(start, out);
    const FitPoint p = f.p[i];
    // The nearest holes cut a cell to its size soonest (a farthest-point cell too: its
    // wedge lies between the bisectors with its hole's neighbours on the hull): in that
    // order most later cuts miss, and cost a look at each corner only. A nearest-point
    // cell whose every corner is within rho of its hole cannot be cut by a hole farther
    // than 2 rho: the order lets those go at once.
    double reach2 = std::numeric_limits<double>::infinity();  // (2 rho)^2
    for (std::size_t k = 0; k < others && cur->size > 0; ++k) {
        const std::size_t j = order[k].second;
        if (kind == Nearest::NEAREST && order[k].first > reach2) break;
        const FitPoint q = f.p[j];
        double nx = q.x - p.x, ny = q.y - p.y;
        if (kind == Nearest::FARTHEST) {
            nx = -nx;
            ny = -ny;
        }
        if (!clip(f, i, j, start, *cur, *other, nx, ny, (p.x + q.x) * 0.5, (p.y + q.y) * 0.5)) continue;
        std::swap(cur, other);
        if (kind == Nearest::NEAREST) {
            double rho2 = 0.0;
            for (std::size_t m = 0; m < cur->size; ++m) rho2 = std::max(rho2, distance2(p, cur->corner[m]));
            reach2 = 4.0 * rho2;
        }
    }
    if (cur != &out) copy_cell(*cur, out);
}

}  // namespace vemra::fitting_detail

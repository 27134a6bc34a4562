// Voronoi cells by clipping a convex polygon, and the convex hull they start from.
#include "fitting/private/cells.hpp"

#include <algorithm>
#include <cmath>

namespace vemra::fitting_detail {

namespace {

double cross(FitPoint o, FitPoint a, FitPoint b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Keeps the part of `cell` where nx * (x - mx) + ny * (y - my) <= 0, the new edge
// labelled `label`.
void clip(Cell& cell, double nx, double ny, double mx, double my, EdgeLabel label) {
    std::array<double, Cell::MAX_CORNERS> side{};
    bool any_out = false, any_in = false;
    for (std::size_t k = 0; k < cell.size; ++k) {
        side[k] = nx * (cell.corner[k].x - mx) + ny * (cell.corner[k].y - my);
        if (side[k] > 0.0) any_out = true;
        else any_in = true;
    }
    if (!any_out) return;
    if (!any_in) {
        cell.size = 0;
        return;
    }
    Cell out;
    for (std::size_t k = 0; k < cell.size && out.size + 2 <= Cell::MAX_CORNERS; ++k) {
        const std::size_t next = k + 1 == cell.size ? 0 : k + 1;
        const bool in = side[k] <= 0.0, next_in = side[next] <= 0.0;
        if (in) {
            out.corner[out.size] = cell.corner[k];
            out.edge[out.size++] = cell.edge[k];
        }
        if (in != next_in) {
            const double t = side[k] / (side[k] - side[next]);
            const FitPoint a = cell.corner[k], b = cell.corner[next];
            out.corner[out.size] = {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
            // Leaving the half-plane the new corner starts the new edge; coming back in
            // it starts the rest of the old one.
            out.edge[out.size++] = in ? label : cell.edge[k];
        }
    }
    cell = out;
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

void voronoi_cell(const Frame& f, std::size_t i, Nearest kind, const Cell& start, Cell& out) {
    out = start;
    const FitPoint p = f.p[i];
    // Each other hole's bisector cuts it down; an empty cell stops early.
    for (std::size_t j = 0; j < f.n && out.size > 0; ++j) {
        if (j == i) continue;
        const FitPoint q = f.p[j];
        double nx = q.x - p.x, ny = q.y - p.y;
        if (nx == 0.0 && ny == 0.0) continue;  // the same place: the same cell
        if (kind == Nearest::FARTHEST) {
            nx = -nx;
            ny = -ny;
        }
        clip(out, nx, ny, (p.x + q.x) * 0.5, (p.y + q.y) * 0.5, {true, j});
    }
}

}  // namespace vemra::fitting_detail

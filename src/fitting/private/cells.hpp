// Voronoi cells by clipping: a hole's nearest-point cell is the part of a start polygon
// nearer to it than to every other hole, its farthest-point cell the part farther from it
// than from every other. Clipping a convex polygon by half-planes never fails the way an
// incremental triangulation can on holes that lie on one circle; each corner keeps the
// two lines it lies on, so that a fit can construct it again exactly from the holes.
#pragma once

#include <array>
#include <cstddef>
#include <utility>

#include "fitting/fits.hpp"
#include "fitting/private/frame.hpp"

namespace vemra::fitting_detail {

// What a cell's edge lies on: the bisector of the cell's hole and hole `index`, or edge
// `index` of the start polygon.
struct EdgeLabel {
    bool bisector = false;
    std::size_t index = 0;
};

// A convex polygon, counter-clockwise; edge k runs from corner k to corner k + 1.
struct Cell {
    static constexpr std::size_t MAX_CORNERS = 2 * FIT_MAX_POINTS + 8;
    std::array<FitPoint, MAX_CORNERS> corner{};
    std::array<EdgeLabel, MAX_CORNERS> edge{};
    std::size_t size = 0;
};

// The holes' convex hull, counter-clockwise, as hole indexes; its length.
std::size_t convex_hull(const Frame& f, std::array<std::size_t, FIT_MAX_POINTS>& hull);

enum class Nearest { NEAREST, FARTHEST };

// The other holes by their squared distance from hole i, nearest first (those at its
// place left out); how many.
using Neighbours = std::array<std::pair<double, std::size_t>, FIT_MAX_POINTS>;
std::size_t neighbour_order(const Frame& f, std::size_t i, Neighbours& order);

// The cell of hole i within `start` (whose edges keep their labels), into `out`;
// `scratch` is room to work in. The second form takes the order ready made.
void voronoi_cell(const Frame& f, std::size_t i, Nearest kind, const Cell& start, Cell& out, Cell& scratch);
void voronoi_cell(const Frame& f, std::size_t i, Nearest kind, const Cell& start, const Neighbours& order,
                  std::size_t others, Cell& out, Cell& scratch);

}  // namespace vemra::fitting_detail

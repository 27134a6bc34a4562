// Picking a position on the plot, snapped to the nearest plotted point or free.
#pragma once

#include <cstdint>

#include "geometry/points.hpp"

namespace vemra {

extern std::uint8_t snap_on;
// The table row (from 0) the last pick took its point from; -1 when it took the clicked
// place (snap off) or found no point.
extern std::int16_t pick_row;

std::int16_t nearest_point(PointTable table);
void pick_point(PointTable table, double& x_out, double& y_out);

// A position a command picked: the table row it snapped to (from 0), or -1 for a place.
struct Pick {
    std::int16_t row = -1;
    double x = 0.0;
    double y = 0.0;
};

// The pick just made: pick_row and the coordinates pick_point gave.
Pick last_pick(double x, double y);

}  // namespace vemra

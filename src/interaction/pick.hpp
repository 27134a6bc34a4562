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

}  // namespace vemra

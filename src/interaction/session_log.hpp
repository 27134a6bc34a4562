// The session's log, line by line as things happen: the points read, each result as it
// is shown, each change of frame with the table after it. The numbers are those the
// screen shows, without its padding. Everything logged is handed in; nothing here
// changes what it logs.
#pragma once

#include <span>

#include "geometry/points.hpp"
#include "interaction/pick.hpp"

namespace vemra {

void log_points_read(const char* file_name, PointTable table);
void log_distance(double distance, const Pick& first, const Pick& second);
void log_circle(double centre_x, double centre_y, double radius, std::span<const Pick> picks);
void log_no_circle(const char* reason, std::span<const Pick> picks);
void log_reference(const Pick& origin, PointTable table);
void log_align(const Pick& origin, const Pick& alignment, PointTable table);

}  // namespace vemra

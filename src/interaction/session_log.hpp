// The session's log, line by line as things happen: the points read, each result as it
// is shown, each change of frame with the table after it. The numbers are those the
// screen shows, without its padding.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "geometry/points.hpp"

namespace vemra {

// A position a command picked: the table row it snapped to (from 0), or -1 for a place.
struct Pick {
    std::int16_t row = -1;
    double x = 0.0;
    double y = 0.0;
};

// The pick just made (pick_row and the coordinates it gave).
Pick last_pick(double x, double y);

void log_points_read(const char* file_name);
// A data line of the point file read as something else than its text says: its file and
// line number, then the note (what it says, what it was read as, and why).
void log_line_read_as(const char* file_name, long line, std::string_view note);
void log_distance(double distance, const Pick& first, const Pick& second);
void log_circle(std::span<const Pick> picks);
void log_no_circle(const char* reason, std::span<const Pick> picks);
void log_reference(const Pick& origin);
void log_align(const Pick& origin, const Pick& alignment);

}  // namespace vemra

// The session's log, line by line as things happen: a run's part of it opens with when,
// which version and which file, then the points read, each result as it is shown, each
// change of frame with the table after it, the points read and each change of frame
// also with the table's least-squares circle, and closes with how the run ended. The
// numbers are those the screen shows, without its padding. Everything logged is handed
// in; nothing here changes what it logs.
#pragma once

#include <ctime>
#include <span>
#include <string>
#include <string_view>

#include "geometry/points.hpp"
#include "interaction/pick.hpp"

namespace vemra {

// The first line of the run's part: the local date and time of now (ISO 8601 with the
// offset from UTC), the version, the point file and the lines of its heading (those
// before STARTOFDATA).
void log_run_started(const char* file_name, std::span<const std::string> heading, std::time_t now);
// A line the point file reader writes to standard output, as it writes it there.
void log_reader_message(std::string_view text);
// The last line: how the run ended and the status it ends with.
void log_run_ended(const char* how, int status);

void log_points_read(const char* file_name, PointTable table);
// A data line of the point file read as something else than its text says: its file and
// line number, then the note (what it says, what it was read as, and why).
void log_line_read_as(const char* file_name, long line, std::string_view note);
// Results say whether snap was on for their picks.
void log_distance(double distance, const Pick& first, const Pick& second, bool snap);
void log_circle(double centre_x, double centre_y, double radius, std::span<const Pick> picks, bool snap);
void log_no_circle(const char* reason, std::span<const Pick> picks, bool snap);
void log_reference(const Pick& origin, PointTable table);
void log_align(const Pick& origin, const Pick& alignment, PointTable table);

}  // namespace vemra

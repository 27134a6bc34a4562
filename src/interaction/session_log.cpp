#include "interaction/session_log.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <string>

#include "fitting/fits.hpp"
#include "platform/pc.hpp"
#include "screen/text_format.hpp"
#include "vemra_version.hpp"

namespace vemra {
namespace {

std::string number(double v, int precision) {
    char out[FIXED_MAX_CHARS];
    return std::string(out, fixed_chars(out, v, precision));
}

std::string place(double x, double y) { return "x,y = " + number(x, 3) + "," + number(y, 3); }

// One line, whatever the text holds: control characters as '?'.
std::string shown(std::string_view text) {
    std::string s;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        s += (u < 32 || u == 127) ? '?' : c;
    }
    return s;
}

std::string snap_text(bool snap) { return snap ? ", snap on" : ", snap off"; }

// "2027-01-02T19:05:00+05:30": the local time, and its offset from UTC.
// Written digit by digit rather than by strftime and snprintf, whose locale and format
// machinery would be a sixth of the web page's code for this one line; and worked out
// from the offset alone (the days since 1970 to the calendar date), rather than from the
// C library's broken-down local time, whose time-zone code the page would carry too.
std::string local_time(std::time_t t) {
    long offset = 0;  // seconds east of UTC
    if (!pc::utc_offset(t, offset)) return "unknown time";
    const long long local = static_cast<long long>(t) + offset;
    const long long day = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
    const long second = static_cast<long>(local - day * 86400);
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    std::string text;
    const auto digits = [&text](long v, int width) {
        std::string d = std::to_string(v < 0 ? -v : v);
        if (v < 0) text += '-';
        if (static_cast<int>(d.size()) < width) text.append(static_cast<std::size_t>(width) - d.size(), '0');
        text += d;
    };
    digits(static_cast<int>(date.year()), 4);
    text += '-';
    digits(static_cast<long>(static_cast<unsigned>(date.month())), 2);
    text += '-';
    digits(static_cast<long>(static_cast<unsigned>(date.day())), 2);
    text += 'T';
    digits(second / 3600, 2);
    text += ':';
    digits(second / 60 % 60, 2);
    text += ':';
    digits(second % 60, 2);
    const long east = offset / 60;  // the offset from UTC in minutes
    text += east < 0 ? '-' : '+';
    digits((east < 0 ? -east : east) / 60, 2);
    text += ':';
    digits((east < 0 ? -east : east) % 60, 2);
    return text;
}

// "row 3", "rows 1 and 2", "rows 1, 2 and 3"; places as "x,y = 1.000,2.000".
std::string picks_text(std::span<const Pick> picks) {
    bool all_rows = true;
    for (const Pick& p : picks) all_rows = all_rows && p.row >= 0;
    std::string s = all_rows ? (picks.size() == 1 ? "row " : "rows ") : "";
    for (std::size_t i = 0; i < picks.size(); ++i) {
        if (i > 0) s += i + 1 == picks.size() ? " and " : ", ";
        const Pick& p = picks[i];
        if (all_rows) {
            s += std::to_string(p.row + 1);
        } else {
            s += p.row >= 0 ? "row " + std::to_string(p.row + 1) : place(p.x, p.y);
        }
    }
    return s;
}

// The table as the screen shows it after the next redraw: a header, then one line a
// point, the cells separated by tabs. Its r and ang are worked out on a copy, as the
// redraw will work them out: the table itself stays as it was handed in.
void log_table(PointTable table) {
    std::array<PointRec, MAX_POINTS> shown{};
    const std::size_t rows = std::min(table.size(), shown.size());
    std::copy_n(table.begin(), rows, shown.begin());
    polar_points(shown);
    pc::session_log("\tx\ty\tr\tang");
    for (std::int16_t i = 0; i < point_count && static_cast<std::size_t>(i) < rows; ++i) {
        const PointRec& p = shown[static_cast<std::size_t>(i)];
        pc::session_log(std::to_string(i + 1) + "\t" + number(p.x, 3) + "\t" + number(p.y, 3) + "\t" + number(p.r, 3) +
                        "\t" + number(p.ang, 4));
    }
}

// The least-squares circle of the table's points in the table's frame, or why there is
// none: the pattern's own centre and form beside the three picks of Pitch circle.
void log_least_squares(PointTable table) {
    static_assert(MAX_POINTS <= FIT_MAX_POINTS);
    std::array<FitPoint, MAX_POINTS> holes{};
    const std::size_t n =
        std::min({table.size(), holes.size(), static_cast<std::size_t>(std::max<std::int16_t>(point_count, 0))});
    for (std::size_t i = 0; i < n; ++i) holes[i] = {table[i].x, table[i].y};
    const LeastSquaresCircle c = fit_least_squares(std::span<const FitPoint>(holes.data(), n));
    std::string line = "Least-squares circle";
    if (!c.ok) {
        pc::session_log(line + ": " + std::string(c.error));
        return;
    }
    line += " center at " + place(c.x, c.y) + ", diameter = " + number(2.0 * c.radius, 3) + ", form = " +
            number(c.form, 3);
    if (!c.note.empty()) {
        line += " (" + std::string(c.note) + ")";
    } else {
        line += ", largest deviation row " + std::to_string(c.index_of_max + 1) + ", smallest row " +
                std::to_string(c.index_of_min + 1);
    }
    pc::session_log(line);
}

}  // namespace

void log_run_started(const char* file_name, std::span<const std::string> heading, std::time_t now) {
    std::string line = "Started " + local_time(now) + ", vemra " VEMRA_VERSION ", point file " +
                       shown(file_name != nullptr ? file_name : "");
    line += heading.empty() ? ", no heading" : ", heading: ";
    for (std::size_t i = 0; i < heading.size(); ++i) line += (i > 0 ? " | " : "") + shown(heading[i]);
    pc::session_log(line);
}

void log_reader_message(std::string_view text) { pc::session_log(shown(text)); }

void log_run_ended(const char* how, int status) {
    pc::session_log(std::string("End: ") + how + ", status " + std::to_string(status));
}

void log_points_read(const char* file_name, PointTable table) {
    pc::session_log("Read " + std::to_string(point_count) + (point_count == 1 ? " point" : " points") + " from " +
                    shown(file_name != nullptr ? file_name : ""));
    log_table(table);
    log_least_squares(table);
}

void log_line_read_as(const char* file_name, long line, std::string_view note) {
    std::string text = shown(file_name != nullptr ? file_name : "");
    text += ':';
    text += std::to_string(line);
    text += ": ";
    text += note;
    pc::session_log(text);
}

// dx and dy from the first pick to the second, and the direction of that step in degrees
// as the table's ang column gives one (-180 to 180, counterclockwise from the x axis).
void log_distance(double distance, const Pick& first, const Pick& second, bool snap) {
    const Pick picks[2] = {first, second};
    const double dx = difference(second.x, first.x), dy = difference(second.y, first.y);
    pc::session_log("Distance = " + number(distance, 3) + " between " + picks_text(picks) + ", dx = " + number(dx, 3) +
                    ", dy = " + number(dy, 3) + ", direction = " + number(std::atan2(dy, dx) * deg_per_rad, 4) +
                    " degrees" + snap_text(snap));
}

void log_circle(double centre_x, double centre_y, double radius, std::span<const Pick> picks, bool snap) {
    pc::session_log("Circle center at " + place(centre_x, centre_y) + ", radius = " + number(radius, 3) +
                    ", through " + picks_text(picks) + snap_text(snap));
}

void log_no_circle(const char* reason, std::span<const Pick> picks, bool snap) {
    pc::session_log(std::string(reason) + " (picked " + picks_text(picks) + ")" + snap_text(snap));
}

void log_reference(const Pick& origin, PointTable table) {
    pc::session_log("Reference on " + picks_text(std::span<const Pick>(&origin, 1)));
    log_table(table);
    log_least_squares(table);
}

void log_align(const Pick& origin, const Pick& alignment, PointTable table) {
    const Pick picks[2] = {origin, alignment};
    pc::session_log("Align on " + picks_text(picks));
    log_table(table);
    log_least_squares(table);
}

}  // namespace vemra

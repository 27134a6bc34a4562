#include "interaction/session_log.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <string>

#include "fitting/fits.hpp"
#include "platform/pc.hpp"
#include "screen/text_format.hpp"
#include "vemra_version.hpp"

namespace vemra {
namespace {

// A log line built in one string, a piece at a time: each piece one call, with no
// string of its own to make and free, which chains of operator+ would have.
class Line {
public:
    Line& operator<<(std::string_view piece) {
        text_.append(piece);
        return *this;
    }
    Line& operator<<(char c) {
        text_ += c;
        return *this;
    }
    Line& operator<<(long long v) {
        char out[24];
        const auto size = static_cast<std::size_t>(std::to_chars(out, out + sizeof out, v).ptr - out);
        return *this << std::string_view(out, size);
    }
    Line& operator<<(int v) { return *this << static_cast<long long>(v); }
    Line& operator<<(std::size_t v) { return *this << static_cast<long long>(v); }
    // v to so many decimals, as the table writes it.
    Line& fixed(double v, int precision) {
        char out[FIXED_MAX_CHARS];
        return *this << std::string_view(out, fixed_chars(out, v, precision));
    }
    // "x,y = 1.000,2.000"
    Line& place(double x, double y) {
        (*this << "x,y = ").fixed(x, 3) << ',';
        return fixed(y, 3);
    }
    // One line, whatever the text holds: control characters as '?'.
    Line& shown(std::string_view text) {
        for (const char c : text) {
            const auto u = static_cast<unsigned char>(c);
            text_ += (u < 32 || u == 127) ? '?' : c;
        }
        return *this;
    }
    Line& snap(bool on) { return *this << (on ? ", snap on" : ", snap off"); }
    void log() const { pc::session_log(text_); }

private:
    std::string text_;
};

// "2027-01-02T19:05:00+05:30": the local time, and its offset from UTC.
// Written digit by digit rather than by strftime and snprintf, whose locale and format
// machinery would be a sixth of the web page's code for this one line; and worked out
// from the offset alone (the days since 1970 to the calendar date), rather than from the
// C library's broken-down local time, whose time-zone code the page would carry too.
void local_time(Line& line, std::time_t t) {
    long offset = 0;  // seconds east of UTC
    if (!pc::utc_offset(t, offset)) {
        line << "unknown time";
        return;
    }
    const long long local = static_cast<long long>(t) + offset;
    const long long day = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
    const long second = static_cast<long>(local - day * 86400);
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
    const auto digits = [&line](long v, int width) {
        char out[24];
        const long long magnitude = v < 0 ? -v : v;
        const auto size = static_cast<int>(std::to_chars(out, out + sizeof out, magnitude).ptr - out);
        if (v < 0) line << '-';
        for (int i = size; i < width; ++i) line << '0';
        line << std::string_view(out, static_cast<std::size_t>(size));
    };
    const long east = offset / 60;  // the offset from UTC in minutes
    const long fields[] = {static_cast<int>(date.year()),
                           static_cast<long>(static_cast<unsigned>(date.month())),
                           static_cast<long>(static_cast<unsigned>(date.day())),
                           second / 3600,
                           second / 60 % 60,
                           second % 60,
                           (east < 0 ? -east : east) / 60,
                           (east < 0 ? -east : east) % 60};
    const char before[] = {'-', '-', 'T', ':', ':', east < 0 ? '-' : '+', ':'};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        if (i > 0) line << before[i - 1];
        digits(fields[i], i == 0 ? 4 : 2);
    }
}

// "row 3", "rows 1 and 2", "rows 1, 2 and 3"; places as "x,y = 1.000,2.000".
Line& picks_text(Line& line, std::span<const Pick> picks) {
    bool all_rows = true;
    for (const Pick& p : picks) all_rows = all_rows && p.row >= 0;
    if (all_rows) line << (picks.size() == 1 ? "row " : "rows ");
    for (std::size_t i = 0; i < picks.size(); ++i) {
        if (i > 0) line << (i + 1 == picks.size() ? " and " : ", ");
        const Pick& p = picks[i];
        if (p.row >= 0) {
            line << (all_rows ? "" : "row ") << p.row + 1;
        } else {
            line.place(p.x, p.y);
        }
    }
    return line;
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
        Line line;
        (line << i + 1 << '\t').fixed(p.x, 3) << '\t';
        line.fixed(p.y, 3) << '\t';
        line.fixed(p.r, 3) << '\t';
        line.fixed(p.ang, 4).log();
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
    Line line;
    line << "Least-squares circle";
    if (!c.ok) {
        (line << ": " << c.error).log();
        return;
    }
    line << " center at ";
    line.place(c.x, c.y) << ", diameter = ";
    line.fixed(2.0 * c.radius, 3) << ", form = ";
    line.fixed(c.form, 3);
    if (!c.note.empty()) {
        line << " (" << c.note << ')';
    } else {
        line << ", largest deviation row " << c.index_of_max + 1 << ", smallest row " << c.index_of_min + 1;
    }
    line.log();
}

}  // namespace

void log_run_started(const char* file_name, std::span<const std::string> heading, std::time_t now) {
    Line line;
    line << "Started ";
    local_time(line, now);
    line << ", vemra " VEMRA_VERSION ", point file ";
    line.shown(file_name != nullptr ? file_name : "");
    line << (heading.empty() ? ", no heading" : ", heading: ");
    for (std::size_t i = 0; i < heading.size(); ++i) (line << (i > 0 ? " | " : "")).shown(heading[i]);
    line.log();
}

void log_reader_message(std::string_view text) { Line().shown(text).log(); }

void log_run_ended(const char* how, int status) { (Line() << "End: " << how << ", status " << status).log(); }

void log_points_read(const char* file_name, PointTable table) {
    Line line;
    line << "Read " << point_count << (point_count == 1 ? " point" : " points") << " from ";
    line.shown(file_name != nullptr ? file_name : "").log();
    log_table(table);
    log_least_squares(table);
}

void log_line_read_as(const char* file_name, long line_number, std::string_view note) {
    Line line;
    line.shown(file_name != nullptr ? file_name : "") << ':' << static_cast<long long>(line_number) << ": " << note;
    line.log();
}

// dx and dy from the first pick to the second, and the direction of that step in degrees
// as the table's ang column gives one (-180 to 180, counterclockwise from the x axis).
void log_distance(double distance, const Pick& first, const Pick& second, bool snap) {
    const Pick picks[2] = {first, second};
    const double dx = difference(second.x, first.x), dy = difference(second.y, first.y);
    Line line;
    line << "Distance = ";
    picks_text(line.fixed(distance, 3) << " between ", picks) << ", dx = ";
    line.fixed(dx, 3) << ", dy = ";
    line.fixed(dy, 3) << ", direction = ";
    line.fixed(std::atan2(dy, dx) * deg_per_rad, 4) << " degrees";
    line.snap(snap).log();
}

void log_circle(double centre_x, double centre_y, double radius, std::span<const Pick> picks, bool snap) {
    Line line;
    line << "Circle center at ";
    line.place(centre_x, centre_y) << ", radius = ";
    picks_text(line.fixed(radius, 3) << ", through ", picks).snap(snap).log();
}

void log_no_circle(const char* reason, std::span<const Pick> picks, bool snap) {
    Line line;
    picks_text(line << reason << " (picked ", picks) << ')';
    line.snap(snap).log();
}

void log_reference(const Pick& origin, PointTable table) {
    Line line;
    picks_text(line << "Reference on ", std::span<const Pick>(&origin, 1)).log();
    log_table(table);
    log_least_squares(table);
}

void log_align(const Pick& origin, const Pick& alignment, PointTable table) {
    const Pick picks[2] = {origin, alignment};
    Line line;
    picks_text(line << "Align on ", picks).log();
    log_table(table);
    log_least_squares(table);
}

}  // namespace vemra

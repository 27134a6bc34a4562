#include "interaction/session_log.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "platform/pc.hpp"
#include "screen/text_format.hpp"

namespace vemra {
namespace {

std::string number(double v, int precision) {
    char out[FIXED_MAX_CHARS];
    return std::string(out, fixed_chars(out, v, precision));
}

std::string place(double x, double y) { return "x,y = " + number(x, 3) + "," + number(y, 3); }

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

}  // namespace

void log_points_read(const char* file_name, PointTable table) {
    std::string line = "Read " + std::to_string(point_count) + (point_count == 1 ? " point" : " points") + " from ";
    // One line, whatever the name holds.
    for (const char* c = file_name; c != nullptr && *c != '\0'; ++c) {
        const auto u = static_cast<unsigned char>(*c);
        line += (u < 32 || u == 127) ? '?' : *c;
    }
    pc::session_log(line);
    log_table(table);
}

void log_distance(double distance, const Pick& first, const Pick& second) {
    const Pick picks[2] = {first, second};
    pc::session_log("Distance = " + number(distance, 3) + " between " + picks_text(picks));
}

void log_circle(double centre_x, double centre_y, double radius, std::span<const Pick> picks) {
    pc::session_log("Circle center at " + place(centre_x, centre_y) + ", radius = " + number(radius, 3) +
                    ", through " + picks_text(picks));
}

void log_no_circle(const char* reason, std::span<const Pick> picks) {
    pc::session_log(std::string(reason) + " (picked " + picks_text(picks) + ")");
}

void log_reference(const Pick& origin, PointTable table) {
    pc::session_log("Reference on " + picks_text(std::span<const Pick>(&origin, 1)));
    log_table(table);
}

void log_align(const Pick& origin, const Pick& alignment, PointTable table) {
    const Pick picks[2] = {origin, alignment};
    pc::session_log("Align on " + picks_text(picks));
    log_table(table);
}

}  // namespace vemra

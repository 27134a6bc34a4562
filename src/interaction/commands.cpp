#include "interaction/commands.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "control/tone.hpp"
#include "geometry/circle.hpp"
#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "interaction/pick.hpp"
#include "interaction/session_log.hpp"
#include "screen/display.hpp"
#include "screen/draw.hpp"
#include "screen/plot.hpp"

namespace vemra {

double circle_centre_x = 0.0;
double circle_centre_y = 0.0;
double circle_radius = 0.0;

namespace {

constexpr std::int16_t PROMPT_COLOUR = 15;
constexpr std::int16_t RESULT_COLOUR = 14;
constexpr std::int16_t CENTRE_COLOUR = 15;

void prompt(const char* text) {
    format_text("%s", text);
    pc::gfx_set_text_tag({pc::TextRole::Prompt, 0, 0});
    draw_label(text_buf.data(), prompt_pos.x, prompt_pos.y, PROMPT_COLOUR, 0, 0);
}

// Result line 1 at result_pos, line 2 the text row below it.
void result_line(int line) {
    pc::gfx_set_text_tag({pc::TextRole::Result, line, 0});
    draw_label(text_buf.data(), result_pos.x, result_pos.y - (line - 1) * TEXT_CELL_HEIGHT, RESULT_COLOUR, 0, 0);
}

void press_a_key() {
    prompt(PRESS_KEY_TEXT);
    pc::read_key();
}

bool same_pick(const double (&x)[3], const double (&y)[3], int i, int j) { return x[i] == x[j] && y[i] == y[j]; }

// The largest finite magnitude of the coordinates as read: every pick in any frame is
// worked out from them and carries their rounding.
double magnitude_as_read() {
    double m = 0.0;
    const auto rows = static_cast<std::size_t>(std::clamp<long>(point_count, 0, MAX_POINTS));
    for (std::size_t i = 0; i < rows; ++i)
        for (const double v : {raw_points[i].x, raw_points[i].y})
            if (std::isfinite(v)) m = std::max(m, std::fabs(v));
    return m;
}

// Why three picks give no circle, or nullptr when they give one.
const char* no_circle_reason(const double (&x)[3], const double (&y)[3]) {
    if (same_pick(x, y, 0, 1) || same_pick(x, y, 1, 2) || same_pick(x, y, 0, 2))
        return "No circle: a point was picked twice";
    // A row past the largest double has no place a circle could pass through.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return "No circle: a point lies at infinity";
    if (on_one_line(x[0], y[0], x[1], y[1], x[2], y[2], magnitude_as_read()))
        return "No circle: the three points lie on one line";
    return nullptr;
}

}  // namespace

void reference_command(PointTable table) {
    // A pick that finds no point writes nothing: start from 0 rather than from garbage.
    double x = 0.0, y = 0.0;
    prompt("Select reference point by clicking on it");
    pick_point(table, x, y);
    const Pick origin = last_pick(x, y);
    translate_points(table, x, y, points);
    log_reference(origin);
}

void align_command(PointTable table) {
    double ox = 0.0, oy = 0.0, ax = 0.0, ay = 0.0;
    prompt("Select origin point by clicking on it");
    pick_point(table, ox, oy);
    const Pick origin = last_pick(ox, oy);
    prompt("Select alignment point by clicking on it");
    pick_point(table, ax, ay);
    const Pick alignment = last_pick(ax, ay);
    align_points(table, ox, oy, ax, ay, points);
    log_align(origin, alignment);
}

void distance_command(PointTable table) {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    prompt("Select first point by clicking on it");
    pick_point(table, x1, y1);
    const Pick first = last_pick(x1, y1);
    prompt("Select second point by clicking on it");
    pick_point(table, x2, y2);
    const Pick second = last_pick(x2, y2);
    const double d = point_distance(x1, y1, x2, y2);
    format_text("Distance = %8.3lf", d);
    result_line(1);
    log_distance(d, first, second);
    press_a_key();
}

void pitch_circle_command(PointTable table) {
    double x[3] = {0.0, 0.0, 0.0}, y[3] = {0.0, 0.0, 0.0};
    static constexpr const char* kPrompts[3] = {
        "Select first of three points by clicking on it",
        "Select second of three points by clicking on it",
        // One space more, to the second prompt's length, so that it covers all of it.
        "Select third of three points by clicking on it ",
    };
    static_assert(std::string_view(kPrompts[2]).size() == std::string_view(kPrompts[1]).size());
    Pick picks[3];
    for (int i = 0; i < 3; ++i) {
        prompt(kPrompts[i]);
        pick_point(table, x[i], y[i]);
        picks[i] = last_pick(x[i], y[i]);
    }
    circle_through_points(x[0], y[0], x[1], y[1], x[2], y[2], circle_centre_x, circle_centre_y, circle_radius);
    // Picks that make no circle get no centre: the tone and a line that says why.
    if (const char* reason = no_circle_reason(x, y)) {
        beep(ERROR_TONE_HZ, ERROR_TONE_MS);
        format_text("%s", reason);
        result_line(1);
        log_no_circle(reason, picks);
        press_a_key();
        return;
    }

    copy_points(points, scratch_points);
    if (plot_count >= 0 && plot_count < static_cast<std::int16_t>(scratch_points.size())) {
        scratch_points[static_cast<std::size_t>(plot_count)].x = circle_centre_x;
        scratch_points[static_cast<std::size_t>(plot_count)].y = circle_centre_y;
    }
    plot_count = static_cast<std::int16_t>(plot_count + 1);
    point_count = static_cast<std::int16_t>(point_count + 1);
    polar_points(scratch_points);

    mouse_call(MOUSE_HIDE, 0, 0, 0);
    redraw_plot(scratch_points);
    mouse_call(MOUSE_SHOW, 0, 0, 0);
    show_menu();
    // A centre that is no finite number (picks at infinity) has no place to mark.
    if (std::isfinite(circle_centre_x) && std::isfinite(circle_centre_y))
        draw_marker(to_single(to_plot_x(circle_centre_x)), to_single(to_plot_y(circle_centre_y)), 0.008f,
                    CENTRE_COLOUR);

    plot_count = static_cast<std::int16_t>(plot_count - 1);
    point_count = static_cast<std::int16_t>(point_count - 1);

    format_text("Circle center at x,y = %8.3lf,%8.3lf", circle_centre_x, circle_centre_y);
    result_line(1);
    format_text("Circle radius = %8.3lf", circle_radius);
    result_line(2);
    log_circle(picks);
    press_a_key();
}

}  // namespace vemra

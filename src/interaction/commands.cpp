#include "interaction/commands.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "tone/tone.hpp"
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

// The prompt, then the pick it asks for. A pick that finds no point writes nothing: the
// place starts from 0 rather than from garbage.
Pick prompted_pick(PointTable table, const char* text) {
    prompt(text);
    double x = 0.0, y = 0.0;
    pick_point(table, x, y);
    return last_pick(x, y);
}

bool same_place(const Pick& a, const Pick& b) { return a.x == b.x && a.y == b.y; }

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
const char* no_circle_reason(const Pick (&p)[3]) {
    if (same_place(p[0], p[1]) || same_place(p[1], p[2]) || same_place(p[0], p[2]))
        return "No circle: a point was picked twice";
    // A row past the largest double has no place a circle could pass through.
    for (const Pick& pick : p)
        if (!std::isfinite(pick.x) || !std::isfinite(pick.y)) return "No circle: a point lies at infinity";
    if (on_one_line(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, magnitude_as_read()))
        return "No circle: the three points lie on one line";
    return nullptr;
}

}  // namespace

void reference_command(PointTable table) {
    const Pick origin = prompted_pick(table, "Select reference point by clicking on it");
    translate_points(table, origin.x, origin.y, points);
    log_reference(origin, points);
}

void align_command(PointTable table) {
    const Pick origin = prompted_pick(table, "Select origin point by clicking on it");
    const Pick alignment = prompted_pick(table, "Select alignment point by clicking on it");
    align_points(table, origin.x, origin.y, alignment.x, alignment.y, points);
    log_align(origin, alignment, points);
}

void distance_command(PointTable table) {
    const Pick first = prompted_pick(table, "Select first point by clicking on it");
    const Pick second = prompted_pick(table, "Select second point by clicking on it");
    const double d = point_distance(first.x, first.y, second.x, second.y);
    format_text("Distance = %8.3lf", d);
    result_line(1);
    log_distance(d, first, second, snap_on != 0);
    press_a_key();
}

void pitch_circle_command(PointTable table) {
    static constexpr const char* PROMPTS[3] = {
        "Select first of three points by clicking on it",
        "Select second of three points by clicking on it",
        // One space more, to the second prompt's length, so that it covers all of it.
        "Select third of three points by clicking on it ",
    };
    static_assert(std::string_view(PROMPTS[2]).size() == std::string_view(PROMPTS[1]).size());
    Pick picks[3];
    for (int i = 0; i < 3; ++i) picks[i] = prompted_pick(table, PROMPTS[i]);
    circle_through_points(picks[0].x, picks[0].y, picks[1].x, picks[1].y, picks[2].x, picks[2].y, circle_centre_x,
                          circle_centre_y, circle_radius);
    // Picks that make no circle get no centre: the tone and a line that says why.
    if (const char* reason = no_circle_reason(picks)) {
        beep(ERROR_TONE_HZ, ERROR_TONE_MS);
        format_text("%s", reason);
        result_line(1);
        log_no_circle(reason, picks, snap_on != 0);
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

    full_redraw(scratch_points);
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
    log_circle(circle_centre_x, circle_centre_y, circle_radius, picks, snap_on != 0);
    press_a_key();
}

}  // namespace vemra

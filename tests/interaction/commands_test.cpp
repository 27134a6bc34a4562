// The Pitch circle command run in-process on a plotted table: the circle through three
// picks with its centre plotted and listed, or, for picks that make no circle, the
// error tone and a line that says why; and the loop's redraw afterwards.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "interaction/commands.hpp"
#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "platform/machine.hpp"
#include "screen/plot.hpp"
#include "support/case_name.hpp"
#include "support/display_fixture.hpp"
#include "support/screen_model.hpp"

namespace {

using testing_support::label_shown_at;
using testing_support::px_of;
using testing_support::py_of;
using testing_support::screen_matches;
using testing_support::ScreenModel;

constexpr const char* PRESS_KEY = "Press a key                                         ";
constexpr double RESULT_X = -300, RESULT_Y = -120, PROMPT_X = -300, PROMPT_Y = -160;

struct Xy {
    double x, y;
};

// The circle through three points, worked out directly (not by the construction).
struct Circle {
    double cx, cy, r;
};
Circle circumcircle(Xy a, Xy b, Xy c) {
    using L = long double;
    const L bx = L(b.x) - L(a.x), by = L(b.y) - L(a.y), cx = L(c.x) - L(a.x), cy = L(c.y) - L(a.y);
    const long double d = 2 * (bx * cy - by * cx);
    const long double ux = (cy * (bx * bx + by * by) - by * (cx * cx + cy * cy)) / d;
    const long double uy = (bx * (cx * cx + cy * cy) - cx * (bx * bx + by * by)) / d;
    return {static_cast<double>(L(a.x) + ux), static_cast<double>(L(a.y) + uy), static_cast<double>(std::sqrt(ux * ux + uy * uy))};
}

__attribute__((format(printf, 1, 2))) std::string format(const char* f, ...) {
    char buf[200];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buf, sizeof buf, f, args);
    va_end(args);
    return buf;
}

struct PitchCase {
    const char* name;
    std::vector<Xy> points;
    std::vector<int> picks;  // three rows, in the order picked
    const char* no_circle;   // the reason shown, or nullptr for a circle
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

class PitchCircle : public testing_support::DisplayTest, public ::testing::WithParamInterface<PitchCase> {
protected:
    // The command loop's full redraw.
    static void full_redraw() { vemra::full_redraw(vemra::points); }
};

TEST_P(PitchCircle, ShowsTheCircleOrSaysWhyThereIsNone) {
    const PitchCase& c = GetParam();
    for (std::size_t i = 0; i < c.points.size(); ++i) vemra::points[i] = vemra::PointRec{c.points[i].x, c.points[i].y, 0, 0};
    const auto n = static_cast<std::int16_t>(c.points.size());
    vemra::point_count = vemra::plot_count = n;
    full_redraw();
    const ScreenModel before = ScreenModel::of_screen();

    // Snap on: a click on each picked point's plotted pixel, then the key after the result.
    std::string script;
    for (int row : c.picks) {
        const Xy p = c.points[static_cast<std::size_t>(row)];
        script += "click " + std::to_string(px_of(vemra::to_plot_x(p.x))) + " " +
                  std::to_string(py_of(vemra::to_plot_y(p.y))) + "\n";
    }
    start_script((script + "key x\n").c_str());
    vemra::pitch_circle_command(vemra::points);
    EXPECT_TRUE(host().inner().script_finished());
    EXPECT_EQ(vemra::point_count, n);
    EXPECT_EQ(vemra::plot_count, n);

    const auto& tones = host().inner().tones();
    if (c.no_circle != nullptr) {
        // The tone, the reason and the key prompt over the screen as it was: no centre
        // row, no marker, no redraw.
        ASSERT_EQ(tones.size(), 1u);
        EXPECT_NEAR(tones[0].hz, 1193180.0 / 2711, 1e-9);
        EXPECT_EQ(tones[0].ms, 100);
        ScreenModel expected = before;
        expected.label(RESULT_X, RESULT_Y, c.no_circle, 14);
        expected.label(PROMPT_X, PROMPT_Y, PRESS_KEY, 15);
        EXPECT_TRUE(screen_matches(expected));
    } else {
        EXPECT_TRUE(tones.empty());
        const Xy a = c.points[static_cast<std::size_t>(c.picks[0])], b = c.points[static_cast<std::size_t>(c.picks[1])],
                 d = c.points[static_cast<std::size_t>(c.picks[2])];
        const Circle want = circumcircle(a, b, d);
        EXPECT_TRUE(label_shown_at(px_of(RESULT_X), py_of(RESULT_Y),
                                   format("Circle center at x,y = %8.3lf,%8.3lf", want.cx, want.cy), 14));
        EXPECT_TRUE(label_shown_at(px_of(RESULT_X), py_of(RESULT_Y - 16), format("Circle radius = %8.3lf", want.r), 14));
        EXPECT_TRUE(label_shown_at(px_of(PROMPT_X), py_of(PROMPT_Y), PRESS_KEY, 15));
        // The centre as one more row of the table, and as a larger cross where the plot,
        // scaled to take it in, puts it.
        const double row_y = 210 - 16.0 * n;
        EXPECT_TRUE(label_shown_at(px_of(-10), py_of(row_y), format("%2d:", n + 1), 2));
        EXPECT_TRUE(label_shown_at(px_of(20), py_of(row_y), format("%8.3lf", want.cx), 4, px_of(90) - px_of(20)));
        double min_x = std::min(0.0, want.cx), max_x = std::max(0.0, want.cx);
        double min_y = std::min(0.0, want.cy), max_y = std::max(0.0, want.cy);
        for (const Xy p : c.points) {
            min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
            min_y = std::min(min_y, p.y), max_y = std::max(max_y, p.y);
        }
        const double X = -272 + (want.cx - min_x) * 224 / (max_x - min_x);
        const double Y = -89 + (want.cy - min_y) * 168 / (max_y - min_y);
        for (const double arm : {-5.0, -2.0, 2.0, 5.0}) {
            EXPECT_EQ(pc::pixel_at(int(px_of(X + arm)), int(py_of(Y))), 15) << arm;
            EXPECT_EQ(pc::pixel_at(int(px_of(X)), int(py_of(Y + arm))), 15) << arm;
        }
    }

    // The loop's redraw afterwards: the points alone again, at the scale they had.
    full_redraw();
    EXPECT_TRUE(screen_matches(before));
}

const std::vector<Xy> CORNER = {{0, 0}, {10, 0}, {0, 10}};
const std::vector<Xy> CORNER_AND_INFINITY = {
    {0, 0}, {10, 0}, {0, 10}, {-std::numeric_limits<double>::infinity(), 5}, {3, std::numeric_limits<double>::infinity()}};

INSTANTIATE_TEST_SUITE_P(
    Picks, PitchCircle,
    ::testing::Values(
        PitchCase{"right_angle", CORNER, {0, 1, 2}, nullptr},
        PitchCase{"right_angle_other_order", CORNER, {2, 0, 1}, nullptr},
        // Centre (1, -2.4), below the points: the plot takes it in while it shows.
        PitchCase{"centre_outside_the_points", {{0, 0}, {2, 0}, {1, 0.2}}, {0, 1, 2}, nullptr},
        // Nearly straight: a real circle, centre (10, -12499.998), radius 12500.002.
        PitchCase{"nearly_straight", {{0, 0}, {10, 0.004}, {20, 0}}, {0, 1, 2}, nullptr},
        PitchCase{"on_a_horizontal_line", {{10, 0}, {20, 0}, {30, 0}}, {0, 1, 2},
                  "No circle: the three points lie on one line"},
        PitchCase{"on_a_vertical_line", {{3, 0}, {3, 5}, {3, 9}}, {0, 1, 2},
                  "No circle: the three points lie on one line"},
        PitchCase{"on_a_sloping_line", {{1, 2}, {2, 4}, {3, 6}, {0, 5}}, {2, 0, 1},
                  "No circle: the three points lie on one line"},
        // Not on one line to the last bit, but within the rounding of the typed numbers
        // (and the construction's bisectors come out exactly parallel).
        PitchCase{"parallel_bisectors", {{0.4, 0.5}, {0.8, 1}, {1.2, 1.5}}, {0, 1, 2},
                  "No circle: the three points lie on one line"},
        // Evenly spaced, as typed with two decimals: on one line within the rounding of
        // the typed numbers, though not to the last bit.
        PitchCase{"evenly_spaced_two_decimals", {{0.7, 0.1}, {1.9, 0.4}, {3.1, 0.7}}, {0, 1, 2},
                  "No circle: the three points lie on one line"},
        PitchCase{"first_picked_twice", CORNER, {0, 0, 1}, "No circle: a point was picked twice"},
        PitchCase{"last_picked_twice", CORNER, {0, 1, 1}, "No circle: a point was picked twice"},
        PitchCase{"first_and_last_the_same", CORNER, {1, 2, 1}, "No circle: a point was picked twice"},
        PitchCase{"one_point_three_times", CORNER, {2, 2, 2}, "No circle: a point was picked twice"},
        // A row past the largest double (plotted in the margin, and picked there) has no
        // place a circle could pass through; picked twice, it is that first.
        PitchCase{"a_row_at_infinity", CORNER_AND_INFINITY, {0, 3, 1}, "No circle: a point lies at infinity"},
        PitchCase{"a_row_at_infinity_along_y", CORNER_AND_INFINITY, {4, 1, 2}, "No circle: a point lies at infinity"},
        PitchCase{"a_row_at_infinity_twice", CORNER_AND_INFINITY, {3, 0, 3}, "No circle: a point was picked twice"}),
    testing_support::CaseName{});

}  // namespace

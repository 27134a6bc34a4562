// The full redraw: frames, axis stubs, markers, numbers and the table, checked pixel for
// pixel against a screen the test paints from the layout's own numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "screen/draw.hpp"
#include "platform/gfx.hpp"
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

// The inner box on the layout of a 640 x 480 screen.
constexpr double INNER_LEFT = -272, INNER_RIGHT = -48, INNER_BOTTOM = -89, INNER_TOP = 79;

// A cell's text as the table formats it, cut at 79 characters like every label.
__attribute__((format(printf, 1, 2))) std::string format(const char* f, ...) {
    char buf[512];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buf, sizeof buf, f, args);
    va_end(args);
    return std::string(buf).substr(0, 79);
}

struct Row {
    double x, y;  // the point
    double X, Y;  // where it is plotted, worked out by hand
};

// The screen a full redraw of these rows draws, origin plotted at (ox, oy).
ScreenModel expected_redraw(double ox, double oy, const std::vector<Row>& rows, std::uint8_t last_colour = 2) {
    ScreenModel m;
    m.outline(-320, -240, 320, 240, 15);
    m.outline(-300, -110, -20, 100, 14);
    // Dotted stubs 28 right and 21 up, captions at (ox + 14, oy - 2.1) and (ox - 14, oy + 16.8).
    m.hline_px(px_of(ox), px_of(ox + 28), py_of(oy), 4, 0xAAAA);
    m.label(ox + 14, oy - 2.1, "x", 4);
    m.vline_px(px_of(ox), py_of(oy), py_of(oy + 21), 1, 0xAAAA);
    m.label(ox - 14, oy + 16.8, "y", 1);
    m.label(45, 230, "x", 4);
    m.label(115, 230, "y", 1);
    m.label(185, 230, "r", 5);
    m.label(270, 230, "ang", 7);

    // Marker arms in single precision, both 0.005 x 640 world units long.
    const float half_h = static_cast<float>(static_cast<double>(0.005f) * 640.0);
    const float size_v = static_cast<float>(static_cast<double>(0.005f) * 640.0 / 480.0);
    const float half_v = static_cast<float>(static_cast<double>(size_v) * 480.0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& p = rows[i];
        const auto colour = static_cast<std::uint8_t>(i + 1 < rows.size() ? 2 : last_colour);
        const float X = static_cast<float>(p.X), Y = static_cast<float>(p.Y);
        m.hline_px(px_of(static_cast<double>(X - half_h)), px_of(static_cast<double>(X + half_h)),
                   py_of(static_cast<double>(Y)), colour);
        m.vline_px(px_of(static_cast<double>(X)), py_of(static_cast<double>(Y - half_v)),
                   py_of(static_cast<double>(Y + half_v)), colour);
        char number[8];
        std::snprintf(number, sizeof number, "%2d", static_cast<int>(i + 1));
        m.label(p.X - 6.8, p.Y - 3.5, number, colour);

        const double y0 = 210 - 16.0 * static_cast<double>(i);
        const double r = std::sqrt(p.x * p.x + p.y * p.y);
        const double ang = (p.y != 0 || p.x != 0) ? std::atan2(p.y, p.x) * 180.0 / std::acos(-1.0) : 0.0;
        char row_number[8];
        std::snprintf(row_number, sizeof row_number, "%2d:", static_cast<int>(i + 1));
        m.label(-10, y0, row_number, colour);
        m.label(20, y0, format("%8.3lf", p.x), 4);
        m.label(90, y0, format("%8.3lf", p.y), 1);
        m.label(160, y0, format("%8.3lf", r), 5);
        m.label(245, y0, format("%9.4lf", ang), 7);
    }
    return m;
}

struct RedrawCase {
    const char* name;
    double ox, oy;
    std::vector<Row> rows;
    std::int16_t last_colour = 2;
};

double inf() { return std::numeric_limits<double>::infinity(); }

std::vector<Row> diagonal(int n) {
    // (i, i) for i = 1 .. n: the box runs from 0 to n on both axes.
    std::vector<Row> rows;
    for (int i = 1; i <= n; ++i)
        rows.push_back(Row{double(i), double(i), INNER_LEFT + i * (224.0 / n), INNER_BOTTOM + i * (168.0 / n)});
    return rows;
}

std::vector<RedrawCase> redraw_cases() {
    return {
        {"empty_table", INNER_LEFT, INNER_BOTTOM, {}},
        {"single_point_2_1", INNER_LEFT, INNER_BOTTOM, {{2, 1, -48, 79}}},
        {"single_point_minus4_3", INNER_RIGHT, INNER_BOTTOM, {{-4, 3, -272, 79}}},
        // Box -1..3 by -2..4: 56 and 28 world units a point unit.
        {"three_points", -216, -33, {{3, 4, -48, 79}, {-1, 2, -272, 23}, {0, -2, -216, -89}}},
        // After an Align: both rows on the x axis, whose zero range maps one unit onto the box.
        {"aligned_pair", INNER_LEFT, INNER_BOTTOM, {{0, 0, -272, -89}, {5, 0, -48, -89}}},
        {"last_row_in_its_own_colour", INNER_LEFT, INNER_BOTTOM, {{1, 1, -160, -5}, {2, 2, -48, 79}}, 15},
        {"far_from_the_origin",
         INNER_LEFT,
         INNER_BOTTOM,
         {{100, 100, INNER_LEFT + 100 * (224.0 / 101), INNER_BOTTOM + 100 * (168.0 / 101)}, {101, 101, -48, 79}}},
        // Row 29 reaches below the window's bottom edge.
        {"twenty_nine_rows", INNER_LEFT, INNER_BOTTOM, diagonal(29)},
        // A coordinate past the largest double takes no part in the box: it is plotted
        // halfway across the margin between the inner box and the plot frame, on its side
        // (x -286 or -34, y -99.5 or 89.5), apart from the finite rows on the box's edge.
        {"row_past_the_largest_double", INNER_LEFT, INNER_BOTTOM, {{0, 0, -272, -89}, {-inf(), 0, -286, -89}}},
        {"infinities_beside_finite_rows",
         -216,
         -33,
         {{3, 4, -48, 79},
          {inf(), -inf(), -34, -99.5},
          {-1, 2, -272, 23},
          {-inf(), 3, -286, 51},
          {0, -2, -216, -89},
          {1, inf(), -160, 89.5}}},
    };
}

void PrintTo(const RedrawCase& c, std::ostream* os) { *os << c.name; }

// A table of points, and a name for it.
struct TableCase {
    const char* name;
    std::vector<std::pair<double, double>> xy;
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

class Redraw : public testing_support::DisplayTest {
protected:
    static void use_rows(const std::vector<Row>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) vemra::points[i] = vemra::PointRec{rows[i].x, rows[i].y, 0, 0};
        vemra::point_count = vemra::plot_count = static_cast<std::int16_t>(rows.size());
    }
    static void use_table(const TableCase& c) {
        for (std::size_t i = 0; i < c.xy.size(); ++i) vemra::points[i] = vemra::PointRec{c.xy[i].first, c.xy[i].second, 0, 0};
        vemra::point_count = vemra::plot_count = static_cast<std::int16_t>(c.xy.size());
    }
};

class RedrawScreen : public Redraw, public ::testing::WithParamInterface<RedrawCase> {};

TEST_P(RedrawScreen, MatchesTheLayoutPixelForPixel) {
    const RedrawCase& c = GetParam();
    use_rows(c.rows);
    vemra::last_label_colour = c.last_colour;
    // Whatever stood on the screen before is cleared.
    pc::gfx_set_colour(12);
    pc::gfx_rectangle_pixels(pc::GFX_FILL, 0, 0, 639, 479);
    vemra::redraw_plot(vemra::points);
    EXPECT_TRUE(screen_matches(expected_redraw(c.ox, c.oy, c.rows, static_cast<std::uint8_t>(c.last_colour))));
}

INSTANTIATE_TEST_SUITE_P(Tables, RedrawScreen, ::testing::ValuesIn(redraw_cases()),
                         testing_support::CaseName{});

struct ScaleCase {
    const char* name;
    std::vector<std::pair<double, double>> xy;
    double min_x, max_x, min_y, max_y;
    double x_scale, y_scale;
    double ox, oy;  // the plotted origin
};

void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class RedrawScale : public Redraw, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(RedrawScale, BoxScalesAndMappings) {
    const ScaleCase& c = GetParam();
    for (std::size_t i = 0; i < c.xy.size(); ++i) vemra::points[i] = vemra::PointRec{c.xy[i].first, c.xy[i].second, 0, 0};
    vemra::point_count = vemra::plot_count = static_cast<std::int16_t>(c.xy.size());
    vemra::redraw_plot(vemra::points);

    EXPECT_EQ(vemra::inner_box.left, INNER_LEFT);
    EXPECT_EQ(vemra::inner_box.right, INNER_RIGHT);
    EXPECT_EQ(vemra::inner_box.bottom, INNER_BOTTOM);
    EXPECT_EQ(vemra::inner_box.top, INNER_TOP);
    EXPECT_EQ(vemra::data_box.min_x, c.min_x);
    EXPECT_EQ(vemra::data_box.max_x, c.max_x);
    EXPECT_EQ(vemra::data_box.min_y, c.min_y);
    EXPECT_EQ(vemra::data_box.max_y, c.max_y);
    EXPECT_DOUBLE_EQ(vemra::x_scale, c.x_scale);
    EXPECT_DOUBLE_EQ(vemra::y_scale, c.y_scale);
    EXPECT_DOUBLE_EQ(vemra::to_plot_x(0), c.ox);
    EXPECT_DOUBLE_EQ(vemra::to_plot_y(0), c.oy);
    // The box's corners land on the inner box's edges (the far ones unless the range got
    // the one-unit scale).
    EXPECT_DOUBLE_EQ(vemra::to_plot_x(c.min_x), INNER_LEFT);
    EXPECT_DOUBLE_EQ(vemra::to_plot_y(c.min_y), INNER_BOTTOM);
    if (std::fabs(c.x_scale * (c.max_x - c.min_x) - 224) < 1e-9) {
        EXPECT_DOUBLE_EQ(vemra::to_plot_x(c.max_x), INNER_RIGHT);
    }
    if (std::fabs(c.y_scale * (c.max_y - c.min_y) - 168) < 1e-9) {
        EXPECT_DOUBLE_EQ(vemra::to_plot_y(c.max_y), INNER_TOP);
    }

    // Back again within rounding, inside and outside the box, also along a zero range.
    const double span_x = std::max(1.0, c.max_x - c.min_x), span_y = std::max(1.0, c.max_y - c.min_y);
    for (double t : {-0.5, 0.0, 0.25, 1.0, 3.0}) {
        const double x = c.min_x + t * span_x, y = c.min_y + t * span_y;
        // The mappings themselves, to the bit, for data of ordinary size.
        EXPECT_EQ(vemra::to_plot_x(x), (x - c.min_x) * vemra::x_scale + INNER_LEFT) << t;
        EXPECT_EQ(vemra::to_plot_y(y), (y - c.min_y) * vemra::y_scale + INNER_BOTTOM) << t;
        EXPECT_EQ(vemra::from_plot_x(x), (x - INNER_LEFT) / vemra::x_scale + c.min_x) << t;
        EXPECT_EQ(vemra::from_plot_y(y), (y - INNER_BOTTOM) / vemra::y_scale + c.min_y) << t;
        EXPECT_NEAR(vemra::from_plot_x(vemra::to_plot_x(x)), x, 1e-12 * span_x) << t;
        EXPECT_NEAR(vemra::from_plot_y(vemra::to_plot_y(y)), y, 1e-12 * span_y) << t;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RedrawScale,
    ::testing::Values(ScaleCase{"single_point_2_1", {{2, 1}}, 0, 2, 0, 1, 112, 168, -272, -89},
                      ScaleCase{"single_point_minus4_3", {{-4, 3}}, -4, 0, 0, 3, 56, 56, -48, -89},
                      ScaleCase{"three_points", {{3, 4}, {-1, 2}, {0, -2}}, -1, 3, -2, 4, 56, 28, -216, -33},
                      // Zero ranges get the scale that maps one point unit onto the inner box.
                      ScaleCase{"empty_table", {}, 0, 0, 0, 0, 224, 168, -272, -89},
                      ScaleCase{"point_at_the_origin", {{0, 0}}, 0, 0, 0, 0, 224, 168, -272, -89},
                      ScaleCase{"aligned_pair", {{0, 0}, {5, 0}}, 0, 5, 0, 0, 224.0 / 5, 168, -272, -89},
                      ScaleCase{"points_on_the_y_axis", {{0, -3}, {0, 6}}, 0, 0, -3, 6, 224, 168.0 / 9, -272, -33},
                      // A range too small for a usable scale gets the same fallback.
                      ScaleCase{"subnormal_range", {{4e-320, 1}}, 0, 4e-320, 0, 1, 224, 168, -272, -89},
                      ScaleCase{"large_values", {{-2e6, 1e-3}, {3e6, 0}}, -2e6, 3e6, 0, 1e-3, 224.0 / 5e6,
                                168.0 / 1e-3, -272 + 2e6 * (224.0 / 5e6), -89}),
    testing_support::CaseName{});

TEST_F(Redraw, RowOfTheFirstPointReadsItsNumbersInTheColumnsColours) {
    use_points({{3, 4}});
    vemra::redraw_plot(vemra::points);
    const long y = py_of(210);
    EXPECT_TRUE(label_shown_at(px_of(-10), y, " 1:", 2));
    EXPECT_TRUE(label_shown_at(px_of(20), y, "   3.000", 4));
    EXPECT_TRUE(label_shown_at(px_of(90), y, "   4.000", 1));
    EXPECT_TRUE(label_shown_at(px_of(160), y, "   5.000", 5));
    EXPECT_TRUE(label_shown_at(px_of(245), y, "  53.1301", 7));
    // The header line above it.
    EXPECT_TRUE(label_shown_at(px_of(45), py_of(230), "x", 4));
    EXPECT_TRUE(label_shown_at(px_of(115), py_of(230), "y", 1));
    EXPECT_TRUE(label_shown_at(px_of(185), py_of(230), "r", 5));
    EXPECT_TRUE(label_shown_at(px_of(270), py_of(230), "ang", 7));
}

TEST_F(Redraw, RowsGoDownSixteenUnitsAtATime) {
    use_points({{1, 0}, {0, 1}, {-1, 0}});
    vemra::redraw_plot(vemra::points);
    EXPECT_TRUE(label_shown_at(px_of(-10), py_of(210), " 1:", 2));
    EXPECT_TRUE(label_shown_at(px_of(-10), py_of(194), " 2:", 2));
    EXPECT_TRUE(label_shown_at(px_of(-10), py_of(178), " 3:", 2));
    EXPECT_TRUE(label_shown_at(px_of(245), py_of(178), " 180.0000", 7));
    EXPECT_TRUE(label_shown_at(px_of(245), py_of(194), "  90.0000", 7));
}

TEST_F(Redraw, PointNumberBlockSitsBelowAndLeftOfTheMarker) {
    use_points({{2, 1}});
    vemra::redraw_plot(vemra::points);
    // Plotted at (-48, 79): block at (-54.8, 75.5).
    EXPECT_TRUE(label_shown_at(px_of(-54.8), py_of(75.5), " 1", 2));
    // The marker's arms around (-48, 79), 3.2 units each way, where the block leaves them.
    for (long x = px_of(-51.2); x <= px_of(-44.8); ++x) EXPECT_EQ(pc::pixel_at(int(x), int(py_of(79))), 2) << x;
    for (long y = py_of(82.2); y < py_of(75.5); ++y) EXPECT_EQ(pc::pixel_at(int(px_of(-48)), int(y)), 2) << y;
    EXPECT_EQ(pc::pixel_at(int(px_of(-51.2)) - 1, int(py_of(79))), 0);
    EXPECT_EQ(pc::pixel_at(int(px_of(-44.8)) + 1, int(py_of(79))), 0);
    EXPECT_EQ(pc::pixel_at(int(px_of(-48)), int(py_of(82.2)) - 1), 0);
}

TEST_F(Redraw, AxisStubsAreDottedFromThePlottedOrigin) {
    use_points({{3, 4}, {-1, 2}, {0, -2}});  // origin plotted at (-216, -33)
    vemra::redraw_plot(vemra::points);
    const long ox = px_of(-216), oy = py_of(-33);
    ASSERT_EQ(px_of(-216 + 28) - ox, 28);
    ASSERT_EQ(oy - py_of(-33 + 21), 21);
    EXPECT_EQ(pc::pixel_at(int(ox), int(oy)), 1);  // the y stub is drawn last over the shared pixel
    for (long i = 1; i <= 28; ++i) EXPECT_EQ(pc::pixel_at(int(ox + i), int(oy)), i % 2 == 0 ? 4 : 0) << i;
    for (long i = 1; i <= 21; ++i) EXPECT_EQ(pc::pixel_at(int(ox), int(oy - i)), i % 2 == 0 ? 1 : 0) << i;
    EXPECT_EQ(pc::pixel_at(int(ox + 30), int(oy)), 0);
    EXPECT_EQ(pc::pixel_at(int(ox), int(oy - 22)), 0);
    EXPECT_TRUE(label_shown_at(px_of(-216 + 14), py_of(-33 - 2.1), "x", 4));
    EXPECT_TRUE(label_shown_at(px_of(-216 - 14), py_of(-33 + 16.8), "y", 1));
}

// Rows near both ends of the double's range: the span of an axis is past the largest
// double, and so is x - min_x for a row at the top. The finite rows still plot inside the
// inner box, with the smallest and largest on its edges, and map back again.
class RedrawWideRange : public Redraw, public ::testing::WithParamInterface<TableCase> {};

TEST_P(RedrawWideRange, FiniteRowsPlotInsideTheBoxAndMapBack) {
    const TableCase& c = GetParam();
    use_table(c);
    vemra::redraw_plot(vemra::points);

    EXPECT_TRUE(std::isfinite(vemra::x_scale) && vemra::x_scale > 0) << vemra::x_scale;
    EXPECT_TRUE(std::isfinite(vemra::y_scale) && vemra::y_scale > 0) << vemra::y_scale;
    const vemra::DataBox box = vemra::data_box;
    constexpr double EDGE = 1e-9;  // world units of rounding at the box's edges
    EXPECT_NEAR(vemra::to_plot_x(box.min_x), INNER_LEFT, EDGE);
    EXPECT_NEAR(vemra::to_plot_x(box.max_x), INNER_RIGHT, EDGE);
    EXPECT_NEAR(vemra::to_plot_y(box.min_y), INNER_BOTTOM, EDGE);
    EXPECT_NEAR(vemra::to_plot_y(box.max_y), INNER_TOP, EDGE);

    // Where the origin lands, by its share of each axis's span in half units.
    const double ox = INNER_LEFT + (-box.min_x * 0.5) / (box.max_x * 0.5 - box.min_x * 0.5) * 224;
    const double oy = INNER_BOTTOM + (-box.min_y * 0.5) / (box.max_y * 0.5 - box.min_y * 0.5) * 168;
    EXPECT_NEAR(vemra::to_plot_x(0), ox, EDGE);
    EXPECT_NEAR(vemra::to_plot_y(0), oy, EDGE);
    // The x axis stub, dotted from the origin: its even pixels are drawn.
    EXPECT_EQ(pc::pixel_at(int(px_of(ox)) + 10, int(py_of(oy))), 4);

    const double size_x = std::max(std::fabs(box.min_x), box.max_x), size_y = std::max(std::fabs(box.min_y), box.max_y);
    for (std::size_t i = 0; i < c.xy.size(); ++i) {
        const auto [x, y] = c.xy[i];
        const double X = vemra::to_plot_x(x), Y = vemra::to_plot_y(y);
        EXPECT_GE(X, INNER_LEFT - EDGE) << "row " << i;
        EXPECT_LE(X, INNER_RIGHT + EDGE) << "row " << i;
        EXPECT_GE(Y, INNER_BOTTOM - EDGE) << "row " << i;
        EXPECT_LE(Y, INNER_TOP + EDGE) << "row " << i;
        EXPECT_NEAR(vemra::from_plot_x(X), x, 1e-14 * size_x) << "row " << i;
        EXPECT_NEAR(vemra::from_plot_y(Y), y, 1e-14 * size_y) << "row " << i;
        // The marker's crossing, above its number's block.
        EXPECT_EQ(pc::pixel_at(int(px_of(X)), int(py_of(Y))), 2) << "row " << i;
    }
    // Positions beyond the box map back past it; a place between maps between.
    EXPECT_NEAR(vemra::from_plot_x((INNER_LEFT + INNER_RIGHT) / 2), box.min_x * 0.5 + box.max_x * 0.5, 1e-14 * size_x);
    EXPECT_NEAR(vemra::from_plot_y((INNER_BOTTOM + INNER_TOP) / 2), box.min_y * 0.5 + box.max_y * 0.5, 1e-14 * size_y);
    EXPECT_GT(vemra::from_plot_x(INNER_RIGHT + 50), box.max_x);
    EXPECT_LT(vemra::from_plot_y(INNER_BOTTOM - 50), box.min_y);

    // A snap pick on each plotted row finds that row, without the error tone.
    for (std::size_t i = 0; i < c.xy.size(); ++i) {
        const double X = vemra::to_plot_x(c.xy[i].first), Y = vemra::to_plot_y(c.xy[i].second);
        start_script(("click " + std::to_string(px_of(X)) + " " + std::to_string(py_of(Y))).c_str());
        double x_out = -1, y_out = -1;
        vemra::pick_point(vemra::points, x_out, y_out);
        EXPECT_EQ(x_out, c.xy[i].first) << "row " << i;
        EXPECT_EQ(y_out, c.xy[i].second) << "row " << i;
        EXPECT_TRUE(host().inner().tones().empty()) << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, RedrawWideRange,
    ::testing::Values(TableCase{"corners_at_the_limits_and_a_point", {{1e308, -1e308}, {-1e308, 1e308}, {5, 5}}},
                      TableCase{"largest_doubles", {{1.7976931348623157e308, -1.7976931348623157e308},
                                                   {-1.7976931348623157e308, 1.7976931348623157e308},
                                                   {-3e307, 2e2}}},
                      TableCase{"wide_along_x_only", {{1.5e308, 1}, {-0.9e308, 2}, {0, -2}}},
                      TableCase{"one_sided_then_wide", {{1e308, 1e308}, {-9e307, 3}}}),
    testing_support::CaseName{});

// Tables no point file should be able to break the screen with: infinities, values near
// the double's limits, NaN, and the Pitch circle's extra row.
class RedrawHostile : public Redraw, public ::testing::WithParamInterface<TableCase> {};

TEST_P(RedrawHostile, DrawsWhatItCanAndPrintsTheNumbers) {
    use_table(GetParam());
    vemra::redraw_plot(vemra::points);

    EXPECT_TRUE(std::isfinite(vemra::x_scale) && vemra::x_scale != 0) << vemra::x_scale;
    EXPECT_TRUE(std::isfinite(vemra::y_scale) && vemra::y_scale != 0) << vemra::y_scale;
    EXPECT_EQ(pc::pixel_at(0, 479), 15);  // the window frame's bottom-left corner
    EXPECT_EQ(pc::pixel_at(int(px_of(-20)), int(py_of(-110))), 14);
    EXPECT_TRUE(label_shown_at(px_of(270), py_of(230), "ang", 7));
    EXPECT_TRUE(label_shown_at(px_of(-10), py_of(210), " 1:", 2));
    // The panel and a label still work on this screen.
    vemra::show_menu();
    vemra::draw_label("Press a key", vemra::prompt_pos.x, vemra::prompt_pos.y, 15, 0, 0);
    EXPECT_TRUE(label_shown_at(px_of(-300), py_of(-160), "Press a key", 15));
    vemra::hide_menu();
}

TEST_P(RedrawHostile, TableRowPrintsWhatTheNumbersAre) {
    use_table(GetParam());
    vemra::polar_points(vemra::points);
    pc::gfx_clear_screen(0);
    vemra::draw_table_row(vemra::points, 0, -10, 0, 2);
    // Cut at 79 characters; a cell longer than its column is covered by the next one.
    const vemra::PointRec& p = vemra::points[0];
    const long y = py_of(0);
    EXPECT_TRUE(label_shown_at(px_of(-10), y, " 1:", 2));
    EXPECT_TRUE(label_shown_at(px_of(20), y, format("%8.3lf", p.x), 4, px_of(90) - px_of(20)));
    EXPECT_TRUE(label_shown_at(px_of(90), y, format("%8.3lf", p.y), 1, px_of(160) - px_of(90)));
    EXPECT_TRUE(label_shown_at(px_of(160), y, format("%8.3lf", p.r), 5, px_of(245) - px_of(160)));
    EXPECT_TRUE(label_shown_at(px_of(245), y, format("%9.4lf", p.ang), 7));
}

std::vector<TableCase> hostile_cases() {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<std::pair<double, double>> full;
    for (int i = 0; i < 50; ++i) full.emplace_back(i * 7.5 - 100, 50 - i * 3.25);
    return {
        {"near_the_limits", {{1e308, 1e308}, {-1e308, 5}}},
        {"both_corners_at_the_limits", {{1e308, -1e308}, {-1e308, 1e308}}},
        {"plotted_beyond_single_precision", {{1e308, 0}, {-1e308, 0}, {-9.9999999e307, 1}}},
        {"infinities", {{inf, 1}, {2, -inf}}},
        {"infinity_alone", {{-inf, inf}}},
        {"not_a_number", {{nan, 1}, {1, nan}}},
        {"subnormal", {{4e-320, -4e-320}}},
        {"full_table", full},
    };
}

INSTANTIATE_TEST_SUITE_P(Tables, RedrawHostile, ::testing::ValuesIn(hostile_cases()),
                         testing_support::CaseName{});

TEST_F(Redraw, FiftyOneRowsOnTheScratchTable) {
    // Pitch circle draws its table with the centre appended as row 51.
    for (std::size_t i = 0; i < vemra::scratch_points.size(); ++i)
        vemra::scratch_points[i] = vemra::PointRec{double(i), -double(i) / 2, 0, 0};
    vemra::point_count = vemra::plot_count = 51;
    vemra::last_label_colour = 15;
    vemra::redraw_plot(vemra::scratch_points);
    EXPECT_EQ(vemra::data_box.max_x, 50.0);
    EXPECT_EQ(vemra::data_box.min_y, -25.0);
    EXPECT_EQ(vemra::scratch_points[50].r, std::sqrt(50.0 * 50.0 + 25.0 * 25.0));
    // Row 28 is the last wholly inside the window.
    EXPECT_TRUE(label_shown_at(px_of(-10), py_of(210 - 16 * 27), "28:", 2));
}

}  // namespace

// The program as a person uses it, run headless through vemra-replay.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "scenario.hpp"
#include "support/temp_dir.hpp"

namespace {

using e2e::has_label;
using e2e::has_label_start;
using e2e::has_table_row;
using e2e::has_text_at_cell;
using e2e::menu_click;
using e2e::PlotMap;
using e2e::Outcome;
using Pts = std::vector<std::array<double, 2>>;

constexpr const char* PRESS_KEY = "Press a key                                         ";
constexpr double RESULT_X = -300, RESULT_Y = -120, PROMPT_X = -300, PROMPT_Y = -160;
const std::string ERROR_TONE = "440.13 100";

double deg(double y, double x) { return (y != 0 || x != 0) ? std::atan2(y, x) * (180.0 / std::acos(-1.0)) : 0.0; }

TEST(Scenario, DistanceWithSnapBetweenTwoPoints) {
    const Pts pts = {{0, 0}, {3, 4}};
    const PlotMap map(pts);
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(),
                           "capture plot\n" + menu_click(6) + "capture first\n" + map.click(0, 0) +
                               "capture second\n" + map.click(3, 4) + "capture result\nkey a\ncapture after\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.tones.empty());
    EXPECT_TRUE(has_label(r.capture("first"), "Select first point by clicking on it", PROMPT_X, PROMPT_Y, 15));
    EXPECT_TRUE(has_label(r.capture("second"), "Select second point by clicking on it", PROMPT_X, PROMPT_Y, 15));
    const auto result = r.capture("result");
    EXPECT_TRUE(has_label(result, "Distance =    5.000", RESULT_X, RESULT_Y, 14));
    EXPECT_TRUE(has_label(result, PRESS_KEY, PROMPT_X, PROMPT_Y, 15));
    EXPECT_TRUE(e2e::same_pixels(r.capture("after"), r.capture("plot")));
}

TEST(Scenario, ReferenceMovesTheOriginToThePickedPoint) {
    const Pts pts = {{3, 4}, {5, 4}, {3, 7}};
    const PlotMap map(pts);
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(),
                           menu_click(3) + "capture prompt\n" + map.click(3, 4) + "capture after\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_label(r.capture("prompt"), "Select reference point by clicking on it", PROMPT_X, PROMPT_Y, 15));
    const auto after = r.capture("after");
    EXPECT_TRUE(has_table_row(after, {1, 0, 0, 0, 0}));
    EXPECT_TRUE(has_table_row(after, {2, 2, 0, 2, 0}));
    EXPECT_TRUE(has_table_row(after, {3, 0, 3, 3, 90}));
}

TEST(Scenario, AlignPutsTheSecondPointOnThePositiveXAxis) {
    const Pts pts = {{1, 1}, {1, 3}, {0, 1}};
    const PlotMap map(pts);
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(), menu_click(4) + "capture origin\n" + map.click(1, 1) +
                                                             "capture alignment\n" + map.click(1, 3) +
                                                             "capture after\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_label(r.capture("origin"), "Select origin point by clicking on it", PROMPT_X, PROMPT_Y, 15));
    EXPECT_TRUE(has_label(r.capture("alignment"), "Select alignment point by clicking on it", PROMPT_X, PROMPT_Y, 15));
    // Turned by 90 degrees about (1, 1): what the table shows, to the printed digits.
    const double pi = std::acos(-1.0), c = std::cos(90 * pi / 180), s = std::sin(90 * pi / 180);
    const auto after = r.capture("after");
    for (int i = 0; i < 3; ++i) {
        const double tx = pts[static_cast<std::size_t>(i)][0] - 1, ty = pts[static_cast<std::size_t>(i)][1] - 1;
        const double x = c * tx + s * ty, y = -s * tx + c * ty;
        EXPECT_TRUE(has_table_row(after, {i + 1, x, y, std::sqrt(x * x + y * y), deg(y, x)})) << "row " << i + 1;
    }
    EXPECT_TRUE(has_table_row(after, {2, 2, 0, 2, 0}));
}

TEST(Scenario, PitchCircleShowsCentreRadiusAndAnExtraRow) {
    const Pts pts = {{0, 0}, {10, 0}, {0, 10}};
    const PlotMap map(pts);
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(),
                           "capture plot\n" + menu_click(7) + "capture first\n" + map.click(0, 0) + "capture second\n" +
                               map.click(10, 0) + "capture third\n" + map.click(0, 10) +
                               "capture result\nkey x\ncapture after\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.tones.empty());
    EXPECT_TRUE(has_label(r.capture("first"), "Select first of three points by clicking on it", PROMPT_X, PROMPT_Y, 15));
    EXPECT_TRUE(has_label(r.capture("second"), "Select second of three points by clicking on it", PROMPT_X, PROMPT_Y, 15));
    EXPECT_TRUE(has_label(r.capture("third"), "Select third of three points by clicking on it", PROMPT_X, PROMPT_Y, 15));

    const auto result = r.capture("result");
    EXPECT_TRUE(has_label(result, "Circle center at x,y =    5.000,   5.000", RESULT_X, RESULT_Y, 14));
    EXPECT_TRUE(has_label(result, "Circle radius =    7.071", RESULT_X, RESULT_Y - 16, 14));
    EXPECT_TRUE(has_label(result, PRESS_KEY, PROMPT_X, PROMPT_Y, 15));
    EXPECT_TRUE(has_table_row(result, {1, 0, 0, 0, 0}));
    EXPECT_TRUE(has_table_row(result, {4, 5, 5, std::sqrt(50.0), 45}));
    // The centre's cross, colour 15, arms of 5.12 world units about its plotted place.
    const PlotMap with_centre({{0, 0}, {10, 0}, {0, 10}, {5, 5}});
    const double cx = with_centre.to_x(5), cy = with_centre.to_y(5);
    for (int x = e2e::px(cx - 5.12); x <= e2e::px(cx + 5.12); ++x) EXPECT_EQ(result.at(x, e2e::py(cy)), e2e::colour_rgb(15)) << x;
    for (int y = e2e::py(cy + 5.12); y <= e2e::py(cy - 5.12); ++y) EXPECT_EQ(result.at(e2e::px(cx), y), e2e::colour_rgb(15)) << y;
    EXPECT_NE(result.at(e2e::px(cx + 5.12) + 1, e2e::py(cy)), e2e::colour_rgb(15));
    EXPECT_NE(result.at(e2e::px(cx - 5.12) - 1, e2e::py(cy)), e2e::colour_rgb(15));
    // After the key, the points alone again, at their old scale.
    EXPECT_TRUE(e2e::same_pixels(r.capture("after"), r.capture("plot")));
}

TEST(Scenario, PitchCircleOnAFullTableAndRefusedWithTwoPoints) {
    Pts full;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < 50; ++k) full.push_back({1 + 10 * std::cos(2 * pi * k / 50), 2 + 10 * std::sin(2 * pi * k / 50)});
    const PlotMap map(full);
    const Outcome r = e2e::run(e2e::point_file(full).c_str(), menu_click(7) + map.click(full[0][0], full[0][1]) +
                                                              map.click(full[16][0], full[16][1]) +
                                                              map.click(full[33][0], full[33][1]) +
                                                              "capture result\nkey x\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto result = r.capture("result");
    EXPECT_TRUE(has_label(result, "Circle center at x,y =    1.000,   2.000", RESULT_X, RESULT_Y, 14));
    EXPECT_TRUE(has_label(result, "Circle radius =   10.000", RESULT_X, RESULT_Y - 16, 14));

    const Pts two = {{0, 0}, {1, 1}};
    const Outcome refused = e2e::run(e2e::point_file(two).c_str(), "capture plot\n" + menu_click(7) + "capture after\nkey esc\n");
    ASSERT_EQ(refused.status, 0) << refused.err;
    EXPECT_EQ(refused.tones, std::vector<std::string>{ERROR_TONE});
    EXPECT_TRUE(e2e::same_pixels(refused.capture("after"), refused.capture("plot")));
}

TEST(Scenario, SnapOffTakesTheClickedPlaceItself) {
    const Pts pts = {{0, 0}, {3, 4}};
    const PlotMap map(pts);
    const int ax = e2e::px(map.to_x(0)), ay = e2e::py(map.to_y(0)), bx = e2e::px(map.to_x(3)), by = e2e::py(map.to_y(4));
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(),
                           menu_click(5) + "capture snap_off\n" + menu_click(6) + map.click(0, 0) + map.click(3, 4) +
                               "capture result\nkey a\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_text_at_cell(r.capture("snap_off"), "Snap OFF", 5, 1, 6));
    // The clicked pixels mapped back into the frame: close to the points, not exactly on them.
    const double x1 = map.from_x(e2e::wx(ax)), y1 = map.from_y(e2e::wy(ay));
    const double x2 = map.from_x(e2e::wx(bx)), y2 = map.from_y(e2e::wy(by));
    const double d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    EXPECT_NEAR(d, 5.0, 0.05);
    char text[80];
    std::snprintf(text, sizeof text, "Distance = %8.3f", d);
    EXPECT_TRUE(has_label(r.capture("result"), text, RESULT_X, RESULT_Y, 14));
}

TEST(Scenario, ReferenceWithSnapOffOnAnEmptySpot) {
    const Pts pts = {{0, 0}, {3, 4}};
    const PlotMap map(pts);
    const int cx = 120, cy = 250;  // a place on the plot where no point is
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(), menu_click(5) + menu_click(3) + "click " + std::to_string(cx) +
                                                             " " + std::to_string(cy) + "\ncapture after\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const double ox = map.from_x(e2e::wx(cx)), oy = map.from_y(e2e::wy(cy));
    const auto after = r.capture("after");
    for (int i = 0; i < 2; ++i) {
        const double x = pts[static_cast<std::size_t>(i)][0] - ox, y = pts[static_cast<std::size_t>(i)][1] - oy;
        EXPECT_TRUE(has_table_row(after, {i + 1, x, y, std::sqrt(x * x + y * y), deg(y, x)})) << "row " << i + 1;
    }
}

TEST(Scenario, PanelTogglesAndClicksOffThePanel) {
    const Pts pts = {{0, 0}, {3, 4}};
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(),
                           "capture shown\n"
                           "click 400 300 2\ncapture hidden_by_right\n"
                           "click 400 300 2\ncapture shown_by_right\n" +
                               menu_click(2) + "capture hidden_by_row2\n"
                               "click 300 400\ncapture left_while_hidden\n"
                               "click 500 400\ncapture left_outside\n"
                               // the last pixel column and row that count as on the panel
                               "click 160 40\ncapture right_of_edge\n"
                               "click 159 40\ncapture on_right_edge\n" + PlotMap(pts).click(0, 0) +
                               // Reference on the origin point changes nothing
                               "click 40 112\ncapture below_edge\n"
                               "click 40 111\ncapture on_bottom_edge\n" +
                               menu_click(5) + "capture snap_off\n" + menu_click(5) + "capture snap_on\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto shown = r.capture("shown");
    EXPECT_TRUE(has_text_at_cell(shown, "Exit (RL or Esc)", 1, 1, 6));
    EXPECT_TRUE(has_text_at_cell(shown, "Snap ON", 5, 1, 6));
    const auto hidden = r.capture("hidden_by_right");
    EXPECT_EQ(e2e::count_colour(hidden, 6, 0, 0, 160, 112), 0);
    EXPECT_EQ(hidden.at(0, 50), e2e::colour_rgb(15));  // the window frame under the panel
    EXPECT_EQ(hidden.at(50, 0), e2e::colour_rgb(15));
    EXPECT_TRUE(e2e::same_pixels(r.capture("shown_by_right"), shown));
    EXPECT_TRUE(e2e::same_pixels(r.capture("hidden_by_row2"), hidden));
    EXPECT_TRUE(e2e::same_pixels(r.capture("left_while_hidden"), shown));
    EXPECT_TRUE(e2e::same_pixels(r.capture("left_outside"), shown));
    EXPECT_TRUE(e2e::same_pixels(r.capture("right_of_edge"), shown));
    EXPECT_TRUE(has_label(r.capture("on_right_edge"), "Select reference point by clicking on it", PROMPT_X, PROMPT_Y, 15));
    EXPECT_TRUE(e2e::same_pixels(r.capture("below_edge"), shown));
    // Row 7 with two points: refused with the tone, which is the only one in the run.
    EXPECT_EQ(r.tones, std::vector<std::string>{ERROR_TONE});
    EXPECT_TRUE(has_text_at_cell(r.capture("snap_off"), "Snap OFF", 5, 1, 6));
    EXPECT_TRUE(e2e::same_pixels(r.capture("snap_on"), shown));
}

TEST(Scenario, EscAndTheMiddleButton) {
    const Pts pts = {{0, 0}, {3, 4}, {0, 4}};
    const PlotMap map(pts);
    // Esc at the first pick: the pick goes on from the menu click, nearest to point 3.
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(), "capture plot\n"
                                                         "click 300 300 4\ncapture after_middle\n"
                                                         "click 300 300 5\n"
                                                         "click 300 300 6\n" +
                                                             menu_click(6) + "key esc\n" + map.click(0, 0) +
                                                             "capture result\nkey a\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.tones, (std::vector<std::string>{ERROR_TONE, ERROR_TONE, ERROR_TONE}));
    EXPECT_TRUE(e2e::same_pixels(r.capture("after_middle"), r.capture("plot")));
    EXPECT_TRUE(has_label(r.capture("result"), "Distance =    4.000", RESULT_X, RESULT_Y, 14));

    const Outcome esc = e2e::run(e2e::point_file(pts).c_str(), "key esc\n");
    EXPECT_EQ(esc.status, 0);
    EXPECT_EQ(esc.out, "");
    EXPECT_EQ(esc.err, "");
}

TEST(Scenario, BothButtonsAndMenuRowOneEndTheProgram) {
    const Pts pts = {{1, 2}};
    for (const std::string& script : {std::string("click 300 300 3\n"), std::string("move 300 300\ndown 1\ndown 3\ndown 1\nup\n"), menu_click(1)}) {
        const Outcome r = e2e::run(e2e::point_file(pts).c_str(), script);
        EXPECT_EQ(r.status, 0) << script;
        EXPECT_EQ(r.out, "") << script;
        EXPECT_EQ(r.err, "") << script;
    }
}

TEST(Scenario, MissingPointFile) {
    const Outcome r = e2e::run(nullptr, "capture empty\n" + menu_click(3) + "click 300 300\ncapture after\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "FAILED TO OPEN DATA FILE: VEMRA.DAT\n");
    // The file's tone, then the tone of a snap pick that finds no point.
    EXPECT_EQ(r.tones, (std::vector<std::string>{ERROR_TONE, ERROR_TONE}));
    const auto empty = r.capture("empty");
    EXPECT_EQ(empty.at(e2e::px(-300), e2e::py(0)), e2e::colour_rgb(14));  // plot frame
    EXPECT_EQ(empty.at(639, 240), e2e::colour_rgb(15));                   // window frame
    EXPECT_TRUE(has_label(empty, "x", 45, 230, 4));
    EXPECT_TRUE(has_label(empty, "ang", 270, 230, 7));
    EXPECT_EQ(e2e::count_colour(empty, 2), 0);  // no marker, no number, no row
    // The dotted axis stubs start at the inner box's bottom-left corner, where the origin lands.
    EXPECT_EQ(empty.at(e2e::px(-272) + 2, e2e::py(-89)), e2e::colour_rgb(4));
    EXPECT_EQ(empty.at(e2e::px(-272) + 1, e2e::py(-89)), e2e::colour_rgb(0));
    EXPECT_EQ(empty.at(e2e::px(-272), e2e::py(-89) - 2), e2e::colour_rgb(1));
    EXPECT_TRUE(e2e::same_pixels(r.capture("after"), empty));
}

TEST(Scenario, TooManyPointsEndsBeforeAnyScreen) {
    Pts pts;
    for (int i = 0; i < 51; ++i) pts.push_back({static_cast<double>(i), 1});
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(), "capture never\nkey esc\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "More than maximum (50) data items in data file\n");
    EXPECT_EQ(r.tones, std::vector<std::string>{ERROR_TONE});
    EXPECT_FALSE(r.has_capture("never"));
}

TEST(Scenario, ScriptThatRunsOutEndsWithStatusTwo) {
    const Outcome r = e2e::run(e2e::point_file({{1, 1}}).c_str(), menu_click(6));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("script"), std::string::npos) << r.err;
}

// The third prompt is one letter shorter than the second: written over it, it leaves
// nothing of it. Only the second prompt's block changes, and there the third prompt
// stands on black.
TEST(Scenario, ThirdPitchPromptLeavesNothingOfTheSecond) {
    const Pts pts = {{0, 0}, {10, 0}, {0, 10}};
    const PlotMap map(pts);
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(), menu_click(7) + map.click(0, 0) + "capture second\n" +
                                                             map.click(10, 0) + "capture third\n" + map.click(0, 10) +
                                                             "key x\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string second = "Select second of three points by clicking on it";
    const std::string third = "Select third of three points by clicking on it";
    const auto before = r.capture("second"), after = r.capture("third");
    ASSERT_TRUE(has_label(before, second, PROMPT_X, PROMPT_Y, 15));
    // The second prompt's block: its 8 x 16 cells, one blank column and one blank row.
    const int x0 = e2e::px(PROMPT_X), y0 = e2e::py(PROMPT_Y);
    const int x1 = x0 + static_cast<int>(second.size()) * 8, y1 = y0 + 16;
    EXPECT_TRUE(has_label(after, third, PROMPT_X, PROMPT_Y, 15));
    EXPECT_EQ(e2e::count_colour(after, 0, x0 + static_cast<int>(third.size()) * 8, y0, x1, y1),
              (x1 - x0 - static_cast<int>(third.size()) * 8 + 1) * (y1 - y0 + 1));
    int changed_outside = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x)
            if ((x < x0 || x > x1 || y < y0 || y > y1) && after.at(x, y) != before.at(x, y)) ++changed_outside;
    EXPECT_EQ(changed_outside, 0);
}

// With no points a snap pick finds nothing: the tone, and the command goes on from the
// place a pick starts at, the frame origin, so Distance measures 0.
TEST(Scenario, DistanceWithNoPointsToSnapTo) {
    const Outcome r = e2e::run(e2e::point_file({}).c_str(), menu_click(6) + "click 300 300\nclick 200 200\n"
                                                                         "capture result\nkey a\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.tones, (std::vector<std::string>{ERROR_TONE, ERROR_TONE}));
    EXPECT_TRUE(has_label(r.capture("result"), "Distance =    0.000", RESULT_X, RESULT_Y, 14));
    EXPECT_TRUE(has_label(r.capture("result"), PRESS_KEY, PROMPT_X, PROMPT_Y, 15));
}

// ---- coordinates near the ends of the range ----

// A number as the table and the result lines print it, cut to their 80-character buffer.
__attribute__((format(printf, 1, 2))) std::string printed(const char* format, ...) {
    char buf[80];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

// Lengths whose squares are past the largest double are shown as the numbers they are:
// r of a point at 1.7e308 (the table's r column shows its first 10 characters before
// the ang column covers the rest), and the distance 1e200 (the first 70 characters of
// the line are on the screen).
TEST(Scenario, LengthsWhoseSquaresArePastTheLargestDouble) {
    const Outcome table = e2e::run(e2e::point_file({{1.7e308, 0}, {0, 1}}).c_str(), "capture plot\nkey esc\n");
    ASSERT_EQ(table.status, 0) << table.err;
    const auto plot = table.capture("plot");
    EXPECT_TRUE(has_label_start(plot, printed("%8.3f", 1.7e308), 10, 160, 210, 5));
    EXPECT_FALSE(e2e::shows_text_anywhere(plot, "inf"));

    const Pts pts = {{1e200, 0}, {0, 0}};
    const PlotMap map(pts);
    const Outcome d = e2e::run(e2e::point_file(pts).c_str(),
                               menu_click(6) + map.click(1e200, 0) + map.click(0, 0) + "capture result\nkey a\nkey esc\n");
    ASSERT_EQ(d.status, 0) << d.err;
    const auto result = d.capture("result");
    EXPECT_TRUE(has_label_start(result, printed("Distance = %8.3f", 1e200), 70, RESULT_X, RESULT_Y, 14));
    EXPECT_FALSE(e2e::shows_text_anywhere(result, "inf"));
}

// Align whose translation takes a point past the largest double: that coordinate is
// shown as inf (it is past what a double holds), the others as what they are, and
// nothing as nan. The points span more than the largest double, so the data box's ends
// land on the inner box's edges, which is where the clicks go.
TEST(Scenario, AlignPastTheLargestDouble) {
    // Along the x axis: a turn by 0, which only translates.
    const Outcome flat = e2e::run(e2e::point_file({{-1.7e308, 0}, {1.7e308, 0}}).c_str(),
                                  menu_click(4) + "click " + std::to_string(e2e::px(-272)) + " " +
                                      std::to_string(e2e::py(-89)) + "\nclick " + std::to_string(e2e::px(-48)) + " " +
                                      std::to_string(e2e::py(-89)) + "\ncapture after\nkey esc\n");
    ASSERT_EQ(flat.status, 0) << flat.err;
    const double inf = std::numeric_limits<double>::infinity();
    const auto after = flat.capture("after");
    EXPECT_TRUE(has_table_row(after, {1, 0, 0, 0, 0}));
    EXPECT_TRUE(has_table_row(after, {2, inf, 0, inf, 0}));
    EXPECT_FALSE(e2e::shows_text_anywhere(after, "nan"));

    // Origin (-1e308, 0), alignment point (1e308, 1e308): the direction is atan(1/2),
    // although the x difference, 2e308, is past the largest double. The point (1e308, 0)
    // is 2e308 from the origin, at -atan(1/2) in the new frame: x = 4e308 / sqrt(5) and
    // y = -2e308 / sqrt(5) are doubles again.
    const Outcome turned = e2e::run(e2e::point_file({{-1e308, 0}, {1e308, 1e308}, {1e308, 0}}).c_str(),
                                    menu_click(4) + "click " + std::to_string(e2e::px(-272)) + " " +
                                        std::to_string(e2e::py(-89)) + "\nclick " + std::to_string(e2e::px(-48)) +
                                        " " + std::to_string(e2e::py(79)) + "\ncapture after\nkey esc\n");
    ASSERT_EQ(turned.status, 0) << turned.err;
    const auto t = turned.capture("after");
    const long double root5 = std::sqrt(5.0L);
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.3Lf", 4e308L / root5);
    EXPECT_TRUE(has_label_start(t, digits, 8, 20, 210 - 32, 4)) << digits;
    std::snprintf(digits, sizeof digits, "%.3Lf", -2e308L / root5);
    EXPECT_TRUE(has_label_start(t, digits, 8, 90, 210 - 32, 1)) << digits;
    EXPECT_TRUE(has_label(t, printed("%9.4f", -std::atan(0.5) * 180 / std::acos(-1.0)), 245, 210 - 32, 7));
    EXPECT_TRUE(has_table_row(t, {1, 0, 0, 0, 0}));
    EXPECT_FALSE(e2e::shows_text_anywhere(t, "nan"));
}

// Holes typed with two decimals on one line, measured after Reference to a hole beside
// them: the picks are small numbers now, but they carry the rounding of the typed ones,
// near 1000, and lie on one line within it.
TEST(Scenario, PitchCircleOnTypedPointsOnOneLineAfterReference) {
    const Pts pts = {{1005.20, 493.50}, {1007.27, 491.14}, {1009.34, 488.78}, {1004.77, 493.66}};
    Pts moved;
    for (const auto& p : pts) moved.push_back({p[0] - pts[3][0], p[1] - pts[3][1]});
    const PlotMap map(pts), moved_map(moved);
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(),
                               menu_click(3) + map.click(pts[3][0], pts[3][1]) + menu_click(7) +
                                   moved_map.click(moved[0][0], moved[0][1]) + moved_map.click(moved[1][0], moved[1][1]) +
                                   moved_map.click(moved[2][0], moved[2][1]) + "capture result\nkey x\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.tones, std::vector<std::string>{ERROR_TONE});
    EXPECT_TRUE(has_label(r.capture("result"), "No circle: the three points lie on one line", RESULT_X, RESULT_Y, 14));
}

// Three picks that are flat but far from one line within rounding make a circle: radius
// 5e8 (to the 9 digits the construction keeps for so flat a triangle).
TEST(Scenario, PitchCircleOnFlatPicks) {
    const Pts pts = {{0, 0}, {1000, 0.001}, {2000, 0}};
    const PlotMap map(pts);
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(), menu_click(7) + map.click(0, 0) + map.click(1000, 0.001) +
                                                             map.click(2000, 0) + "capture result\nkey x\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.tones.empty());
    const auto result = r.capture("result");
    EXPECT_TRUE(has_label_start(result, "Circle radius = 500000000", 25, RESULT_X, RESULT_Y - 16, 14) ||
                has_label_start(result, "Circle radius = 499999999", 25, RESULT_X, RESULT_Y - 16, 14));
    EXPECT_TRUE(has_label(result, " 4:", -10, 210 - 48, 2));
}

// Pitch circle on a right triangle at 1e300 and at 1e-300: the circle, its radius
// (1e300 to 13 digits; shown as 0.000 for 1e-300) and the centre's row, and no nan.
TEST(Scenario, PitchCircleAtTheEndsOfTheRange) {
    for (const double s : {1e300, 1e-300}) {
        const Pts pts = {{s, 0}, {0, s}, {-s, 0}};
        const PlotMap map(pts);
        const Outcome r = e2e::run(e2e::point_file(pts).c_str(), menu_click(7) + map.click(s, 0) + map.click(0, s) +
                                                                 map.click(-s, 0) + "capture result\nkey x\nkey esc\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(r.tones.empty()) << s;
        const auto result = r.capture("result");
        EXPECT_FALSE(e2e::shows_text_anywhere(result, "nan")) << s;
        EXPECT_TRUE(has_label(result, " 4:", -10, 210 - 48, 2)) << s;
        if (s > 1) {
            EXPECT_TRUE(has_label_start(result, "Circle radius = 1000000000000", 29, RESULT_X, RESULT_Y - 16, 14) ||
                        has_label_start(result, "Circle radius = 9999999999999", 29, RESULT_X, RESULT_Y - 16, 14));
        } else {
            EXPECT_TRUE(has_label(result, "Circle radius =    0.000", RESULT_X, RESULT_Y - 16, 14));
        }
    }
}

}  // namespace

namespace {

// On a terminal the text screen is painted green with yellow text at start and at the
// end, and the terminal's own colours come back when the program has gone.
TEST(Scenario, TerminalIsPaintedAtStartAndEndAndLeftUsable) {
    if (std::system("command -v script > /dev/null 2>&1") != 0) GTEST_SKIP() << "no script(1) for a terminal";
    testing_support::TempDir folder("vemra-tty");
    ASSERT_FALSE(folder.path().empty());
    const std::filesystem::path& dir = folder.path();
    std::ofstream(dir / "VEMRA.DAT") << e2e::point_file({{1, 1}});
    std::ofstream(dir / "script.txt") << menu_click(1);
    const std::string cmd = "cd '" + dir.string() + "' && script -qec \"'" VEMRA_REPLAY_EXE
                            "' script.txt\" /dev/null < /dev/null > tty.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir / "tty.txt", std::ios::binary);
    const std::string tty((std::istreambuf_iterator<char>(in)), {});
    const std::string clear = "\x1b[0;42;93m\x1b[2J\x1b[H";  // background 2, text colour 14
    EXPECT_EQ(tty, clear + clear + "\x1b[0m");
}

}  // namespace

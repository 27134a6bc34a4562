// The replay's `pick ROW`: a click where the latest redraw plotted that row, so that a
// script names points by their rows rather than by pixels.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "scenario.hpp"
#include "support/case_name.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/temp_dir.hpp"

namespace {

using e2e::has_label;
using e2e::menu_click;
using e2e::Outcome;
using e2e::PlotMap;
using Pts = std::vector<std::array<double, 2>>;
using Pixel = std::pair<int, int>;

constexpr double RESULT_X = -300, RESULT_Y = -120;

// Where each press of a button is first seen.
class PressWatch : public testing_support::ThrowingReplayHost {
public:
    using ThrowingReplayHost::ThrowingReplayHost;
    pc::MouseSample read_mouse() override {
        const pc::MouseSample s = ThrowingReplayHost::read_mouse();
        if (s.buttons != 0 && held_ == 0) presses.emplace_back(s.x, s.y);
        held_ = s.buttons;
        return s;
    }
    std::vector<Pixel> presses;

private:
    unsigned held_ = 0;
};

// The pixel a row is plotted at, from the layout's inner box and the data box.
Pixel plotted(const PlotMap& map, const std::array<double, 2>& p) { return {e2e::px(map.to_x(p[0])), e2e::py(map.to_y(p[1]))}; }

TEST(PickByRow, PressesWhereTheLatestRedrawPlottedTheRow) {
    const Pts pts = {{0, 0}, {3, 4}, {-2, 7}, {6, -1}, {2.5, 2.5}};
    const PlotMap map(pts);
    const testing_support::ScopedTempDir dir;  // the program's current folder
    std::ofstream("VEMRA.DAT") << e2e::point_file(pts);
    testing_support::reset_program();
    pc::replay::Options options;
    options.capture_dir = dir.path().string();
    const std::string script =
        menu_click(6) + "pick 2\npick 4\nkey a\n" + menu_click(6) + "pick 5\npick 1 1\nkey a\nkey esc\n";
    PressWatch host(testing_support::script(script.c_str()), options);
    EXPECT_EQ(testing_support::run_program(host), 0);
    const Pixel menu{40, 5 * 16 + 8};
    EXPECT_EQ(host.presses, (std::vector<Pixel>{menu, plotted(map, pts[1]), plotted(map, pts[3]), menu,
                                                plotted(map, pts[4]), plotted(map, pts[0])}));
}

// Snap on, a pick by row takes the row's own coordinates: the 3-4-5 triangle's side is
// exactly 5, and the circle through (0, 0), (10, 0), (0, 10) has its centre at (5, 5) and
// radius 5 * sqrt(2) = 7.0710678...
TEST(PickByRow, MeasuresBetweenTheRowsNamed) {
    const Outcome distance = e2e::run(e2e::point_file({{0, 0}, {3, 4}, {6, 1}}).c_str(),
                                      menu_click(6) + "pick 1\npick 2\ncapture result\nkey a\nkey esc\n");
    ASSERT_EQ(distance.status, 0) << distance.err;
    EXPECT_TRUE(has_label(distance.capture("result"), "Distance =    5.000", RESULT_X, RESULT_Y, 14));

    const Outcome circle = e2e::run(e2e::point_file({{0, 0}, {10, 0}, {0, 10}}).c_str(),
                                    menu_click(7) + "pick 1\npick 2\npick 3\ncapture result\nkey a\nkey esc\n");
    ASSERT_EQ(circle.status, 0) << circle.err;
    const auto result = circle.capture("result");
    EXPECT_TRUE(has_label(result, "Circle center at x,y =    5.000,   5.000", RESULT_X, RESULT_Y, 14));
    EXPECT_TRUE(has_label(result, "Circle radius =    7.071", RESULT_X, RESULT_Y - 16, 14));
}

// Pitch circle's redraw plots the centre as one more row; the redraw after the key plots
// the points alone, and the centre's row is gone with it.
TEST(PickByRow, TheRowsAreThoseOfTheLatestRedraw) {
    const Outcome r = e2e::run(e2e::point_file({{0, 0}, {10, 0}, {0, 10}}).c_str(),
                               menu_click(7) + "pick 1\npick 2\npick 3\npick 4\nkey a\ncapture after\npick 4\nkey esc\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vemra-replay: 'script.txt': line 8: pick 4: the latest redraw plotted rows 1 to 3\n");
    EXPECT_TRUE(r.has_capture("after")) << "the steps before it ran";
}

struct BadPick {
    const char* name;
    const char* point_file;  // nullptr: none
    std::string script;
    std::string err;
};

class PickThatCannotBeMade : public ::testing::TestWithParam<BadPick> {};

// The run ends there with status 2, the line named, before the press: a click elsewhere
// would measure the wrong thing and say nothing.
TEST_P(PickThatCannotBeMade, EndsTheRunAtItsLine) {
    const BadPick& c = GetParam();
    const Outcome r = e2e::run(c.point_file, c.script);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    EXPECT_TRUE(r.has_capture("before"));
    EXPECT_FALSE(r.has_capture("after"));
}

const std::string THREE_POINTS = e2e::point_file({{0, 0}, {3, 4}, {6, 1}});
const std::string ONE_POINT = e2e::point_file({{2, 1}});

INSTANTIATE_TEST_SUITE_P(
    Picks, PickThatCannotBeMade,
    ::testing::Values(
        BadPick{"ARowPastTheLast", THREE_POINTS.c_str(), "capture before\npick 4\ncapture after\nkey esc\n",
                "vemra-replay: 'script.txt': line 2: pick 4: the latest redraw plotted rows 1 to 3\n"},
        BadPick{"ARowWhileACommandWaits", THREE_POINTS.c_str(), menu_click(6) + "capture before\npick 1\npick 9\ncapture after\nkey esc\n",
                "vemra-replay: 'script.txt': line 4: pick 9: the latest redraw plotted rows 1 to 3\n"},
        BadPick{"ARowPastTheOnlyOne", ONE_POINT.c_str(), "capture before\npick 2\ncapture after\nkey esc\n",
                "vemra-replay: 'script.txt': line 2: pick 2: the latest redraw plotted row 1 alone\n"},
        BadPick{"NoPoints", nullptr, "capture before\npick 1\ncapture after\nkey esc\n",
                "vemra-replay: 'script.txt': line 2: pick 1: the latest redraw plotted no rows\n"}),
    testing_support::CaseName{});

}  // namespace

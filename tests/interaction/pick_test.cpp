// Picking: the row plotted nearest to the click with snap on, the click's own place with
// snap off, and the error tone alone when there is no row to snap to.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "interaction/mouse.hpp"
#include "interaction/pick.hpp"
#include "platform/machine.hpp"
#include "screen/plot.hpp"
#include "support/case_name.hpp"
#include "support/display_fixture.hpp"

namespace {

// The inner box on the layout of a 640 x 480 screen, where the extreme rows plot.
constexpr double INNER_LEFT = -272, INNER_RIGHT = -48, INNER_BOTTOM = -89, INNER_TOP = 79;
constexpr double INF = std::numeric_limits<double>::infinity();

class Pick : public testing_support::DisplayTest {
protected:
    void use_rows(const std::vector<std::pair<double, double>>& xy) {
        for (std::size_t i = 0; i < xy.size(); ++i) vemra::points[i] = vemra::PointRec{xy[i].first, xy[i].second, 0, 0};
        vemra::point_count = vemra::plot_count = static_cast<std::int16_t>(xy.size());
        vemra::redraw_plot(vemra::points);
    }
    // A click at any world position: Esc stands for a click at the previous click's place.
    void click_at(double x, double y) {
        vemra::mouse_click.world_x = x;
        vemra::mouse_click.world_y = y;
        start_script("key esc");
    }
};

struct NearestCase {
    const char* name;
    std::vector<std::pair<double, double>> xy;
    double click_x, click_y;  // world position of the click
    int row;                  // the row picked
};

void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }

class NearestPoint : public Pick, public ::testing::WithParamInterface<NearestCase> {};

TEST_P(NearestPoint, PicksTheRowPlottedNearestAndTheLowerOfEquals) {
    const NearestCase& c = GetParam();
    use_rows(c.xy);
    click_at(c.click_x, c.click_y);
    EXPECT_EQ(vemra::nearest_point(vemra::points), c.row);

    // The pick gives that row's stored coordinates, however far the click was.
    click_at(c.click_x, c.click_y);
    double x = -1, y = -1;
    vemra::pick_point(vemra::points, x, y);
    EXPECT_EQ(x, c.xy[static_cast<std::size_t>(c.row)].first);
    EXPECT_EQ(y, c.xy[static_cast<std::size_t>(c.row)].second);
    EXPECT_TRUE(host().inner().tones().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, NearestPoint,
    ::testing::Values(
        // (0, 0) plots at the inner box's bottom-left corner, (2, 1) at its top-right one.
        NearestCase{"on_a_point", {{0, 0}, {2, 1}}, INNER_RIGHT, INNER_TOP, 1},
        NearestCase{"nearer_the_second", {{0, 0}, {2, 1}}, -100, 50, 1},
        NearestCase{"nearer_the_first", {{0, 0}, {2, 1}}, -200, -50, 0},
        // Both 140 away (112 across, 84 up or down): the lower row wins, whichever it is.
        NearestCase{"equally_near_two", {{0, 0}, {2, 1}}, -160, -5, 0},
        NearestCase{"equally_near_two_swapped", {{2, 1}, {0, 0}}, -160, -5, 0},
        // Both 56 away along the bottom edge; a third row farther off.
        NearestCase{"equally_near_on_a_line", {{2, 0}, {0, 0}, {-2, 0}}, -104, -89, 0},
        // Two rows plotted at the same spot: the earlier one.
        NearestCase{"two_rows_at_one_spot", {{1, 1}, {1, 1}, {2, 2}}, -160, -5, 0},
        NearestCase{"two_rows_at_one_spot_after_another", {{2, 2}, {1, 1}, {1, 1}}, -160, -5, 1},
        // No greatest distance: a click far off still picks the nearest.
        NearestCase{"over_the_menu_panel", {{0, 0}, {2, 1}}, -300, 230, 1},
        NearestCase{"over_the_table", {{0, 0}, {2, 1}}, 200, 0, 1},
        NearestCase{"below_the_plot", {{0, 0}, {2, 1}}, -100, -239, 0},
        // A row past the largest double is plotted halfway across the margin outside the
        // inner box, x -286 or -34, y -99.5 or 89.5, and picked there; the finite rows
        // keep their places.
        NearestCase{"row_at_minus_infinity", {{0, 0}, {-INF, 0}}, -286, -89, 1},
        NearestCase{"row_beside_one_at_minus_infinity", {{0, 0}, {-INF, 0}}, INNER_LEFT, INNER_BOTTOM, 0},
        NearestCase{"row_at_infinity_both_ways", {{2, 1}, {INF, -INF}, {0, 0}}, -34, -99.5, 1},
        NearestCase{"finite_row_beside_infinities", {{2, 1}, {INF, -INF}, {0, 0}}, INNER_RIGHT, INNER_TOP, 0},
        NearestCase{"row_at_infinity_along_y", {{2, 1}, {1, INF}}, -160, 89.5, 1}),
    testing_support::CaseName{});

TEST_F(Pick, SnapWithNoPointsSoundsTheToneAndWritesNeitherOutput) {
    use_rows({});
    start_script("click 300 300");
    double x = 12.25, y = -7.5;
    vemra::pick_point(vemra::points, x, y);
    EXPECT_EQ(x, 12.25);
    EXPECT_EQ(y, -7.5);
    ASSERT_EQ(host().inner().tones().size(), 1u);
    EXPECT_NEAR(host().inner().tones()[0].hz, 1193180.0 / 2711, 1e-9);
    EXPECT_EQ(host().inner().tones()[0].ms, 100);
    EXPECT_TRUE(host().inner().script_finished()) << "the click is still awaited";
}

TEST_F(Pick, SnapOffGivesTheClickMappedBack) {
    use_rows({{0, 0}, {2, 1}});
    vemra::snap_on = 0;
    struct Case {
        double X, Y;  // world position of the click
        double x, y;  // in the frame of the points
    };
    for (const Case c : {Case{INNER_LEFT, INNER_BOTTOM, 0, 0}, Case{INNER_RIGHT, INNER_TOP, 2, 1},
                         Case{-160, -5, 1, 0.5}, Case{INNER_LEFT - 112, INNER_TOP + 168, -1, 2}}) {
        click_at(c.X, c.Y);
        double x = -1, y = -1;
        vemra::pick_point(vemra::points, x, y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.X;
        EXPECT_DOUBLE_EQ(y, c.y) << c.Y;
    }
    EXPECT_TRUE(host().inner().tones().empty());
}

}  // namespace

// Finite points whose changes of frame go past the largest double, run headless: the rows
// at infinity are shown as infinities, plotted beside the box of the finite coordinates
// and picked there, and nothing on the screen or in the log is NaN.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "scenario.hpp"

namespace {

using e2e::has_label;
using e2e::has_table_row;
using e2e::menu_click;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double RESULT_X = -300, RESULT_Y = -120;

// A click on world (x, y).
std::string click(double x, double y) { return "click " + std::to_string(e2e::px(x)) + " " + std::to_string(e2e::py(y)) + "\n"; }

bool mentions_nan(const std::string& s) { return s.find("nan") != std::string::npos || s.find("NaN") != std::string::npos; }

TEST(Overflow, ReferenceAndAlignPastTheLargestDoubleLeaveNoNaN) {
    // The inner box runs from (-272, -89) to (-48, 79) inside the plot frame (-300, -110)
    // to (-20, 100); a coordinate at infinity is plotted halfway across the margin, at
    // x -286 or -34.
    //
    // As read: x from -1e308 to 1e308, y from 0 to 5: row 1 at (-48, -89), row 2 at
    // (-272, -89), row 3 at (-160, 79).
    // Reference on row 1: (0, 0), (-inf, 0), (-1e308, 5); the box of the finite
    // coordinates is -1e308..0 by 0..5: row 1 at (-48, -89), row 2 at (-286, -89).
    // Align from row 2 towards row 1, along +x: a turn by 0, (inf, 0), (0, 0), (inf, 5);
    // x's finite span is 0 alone: row 2 at (-272, -89), rows 1 and 3 at x -34.
    const std::string script = menu_click(3) + click(-48, -89) + "capture reference\n" + menu_click(4) +
                               click(-286, -89) + click(-48, -89) + "capture align\n" + menu_click(6) +
                               click(-34, -89) + click(-34, 79) + "capture distance\nkey a\n" + menu_click(7) +
                               click(-34, -89) + click(-272, -89) + click(-34, 79) + "capture circle\nkey a\nkey esc\n";
    const e2e::Outcome r = e2e::run("Far apart\nSTARTOFDATA\n1e308, 0\n-1e308, 0\n0, 5\nENDOFDATA\n", script);
    ASSERT_EQ(r.status, 0) << r.err;

    const auto reference = r.capture("reference");
    EXPECT_TRUE(has_table_row(reference, {1, 0, 0, 0, 0}));
    EXPECT_TRUE(has_table_row(reference, {2, -INF, 0, INF, 180}));
    const auto align = r.capture("align");
    EXPECT_TRUE(has_table_row(align, {1, INF, 0, INF, 0}));
    EXPECT_TRUE(has_table_row(align, {2, 0, 0, 0, 0}));
    EXPECT_TRUE(has_table_row(align, {3, INF, 5, INF, 0}));
    // The two rows at x = inf were picked where they are plotted: 5 apart along y.
    EXPECT_TRUE(has_label(r.capture("distance"), "Distance =    5.000", RESULT_X, RESULT_Y, 14));
    EXPECT_TRUE(has_label(r.capture("circle"), "No circle: a point lies at infinity", RESULT_X, RESULT_Y, 14));
    // Every pick found its row; the one tone is the circle's.
    ASSERT_EQ(r.tones.size(), 1u);
    EXPECT_EQ(r.tones[0], "440.13 100");

    for (const char* name : {"reference", "align", "distance", "circle"})
        for (const auto& run : r.text(name)) EXPECT_FALSE(mentions_nan(run.text)) << name << ": " << run.role << " " << run.text;
    EXPECT_FALSE(mentions_nan(r.log)) << r.log;
    EXPECT_NE(r.log.find("Align on rows 2 and 1"), std::string::npos) << r.log;
}

}  // namespace

// Frame operations over the point tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "geometry/points.hpp"
#include "support/case_name.hpp"

namespace {

using vemra::PointRec;
using vemra::point_count;

constexpr double EPS = 1e-12;

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        vemra::set_angle_factors();
        point_count = 0;
        vemra::points.fill({});
        vemra::scratch_points.fill({});
    }
    void TearDown() override { point_count = 0; }

    // Puts rows into points and sets point_count to their number.
    static void load(const std::vector<PointRec>& rows) {
        for (std::size_t i = 0; i < rows.size(); ++i) vemra::points[i] = rows[i];
        point_count = static_cast<std::int16_t>(rows.size());
    }
};

void expect_xy(const PointRec& p, double x, double y, const std::string& what) {
    EXPECT_NEAR(p.x, x, EPS) << what;
    EXPECT_NEAR(p.y, y, EPS) << what;
}

// ---- polar form ----

struct PolarCase {
    const char* name;
    double x, y, r, ang;
};
void PrintTo(const PolarCase& c, std::ostream* os) { *os << c.name; }

class PolarForm : public FrameTest, public ::testing::WithParamInterface<PolarCase> {};

TEST_P(PolarForm, FillsRadiusAndAngle) {
    const PolarCase& c = GetParam();
    load({{c.x, c.y, 99.0, 99.0}});
    vemra::polar_points(vemra::points);
    // To EPS, or to 4 units in the last place where that is wider.
    EXPECT_NEAR(vemra::points[0].r, c.r, std::max(EPS, 4 * std::numeric_limits<double>::epsilon() * c.r));
    EXPECT_NEAR(vemra::points[0].ang, c.ang, EPS);
    EXPECT_EQ(vemra::points[0].x, c.x);
    EXPECT_EQ(vemra::points[0].y, c.y);
}

const PolarCase POLAR_CASES[] = {
    {"Origin", 0, 0, 0, 0},
    // atan2 would say 180 and -180 for these; the zero test says 0.
    {"OriginNegativeZeroX", -0.0, 0, 0, 0},
    {"OriginBothNegativeZero", -0.0, -0.0, 0, 0},
    {"NegativeXAxis", -5, 0, 5, 180},
    {"NegativeYAxis", 0, -2, 2, -90},
    {"PositiveYAxis", 0, 7, 7, 90},
    {"ThreeFour", 3, 4, 5, 53.13010235415598},
    {"ThirdQuadrant", -1, -1, std::sqrt(2.0), -135},
    // Each square is 1e308, their sum past the largest double: r is sqrt(2) * 1e154,
    // not the infinity of sqrt(x * x + y * y).
    {"DiagonalWithSquaresPastTheRange", 1e154, 1e154, 1.4142135623730950488e154, 45},
    {"DiagonalWithSquaresPastTheRangeBelow", -1e154, -1e154, 1.4142135623730950488e154, -135},
};

INSTANTIATE_TEST_SUITE_P(Points, PolarForm, ::testing::ValuesIn(POLAR_CASES),
                         testing_support::CaseName{});

// 180/pi and pi/180 to 21 digits, from the published value of pi.
TEST(AngleFactors, AreTheDegreesInARadianAndTheRadiansInADegree) {
    vemra::deg_per_rad = vemra::rad_per_deg = 0.0;
    vemra::set_angle_factors();
    EXPECT_DOUBLE_EQ(vemra::deg_per_rad, 57.2957795130823208768);
    EXPECT_DOUBLE_EQ(vemra::rad_per_deg, 0.0174532925199432957692);
}

TEST_F(FrameTest, PolarFormRunsOverEveryRowUpToTheCount) {
    load({{3, 4, 0, 0}, {0, -2, 0, 0}, {-5, 0, 0, 0}});
    vemra::points[3] = {1, 1, 42, 42};  // beyond the count
    vemra::polar_points(vemra::points);
    EXPECT_NEAR(vemra::points[0].r, 5, EPS);
    EXPECT_NEAR(vemra::points[1].ang, -90, EPS);
    EXPECT_NEAR(vemra::points[2].ang, 180, EPS);
    EXPECT_EQ(vemra::points[3].r, 42);
    EXPECT_EQ(vemra::points[3].ang, 42);
}

// ---- rotation ----

struct RotateCase {
    const char* name;
    double angle;
    double x, y;      // before
    double nx, ny;    // after
};
void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.name; }

class Rotation : public FrameTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(Rotation, TurnsClockwiseAndKeepsThePolarForm) {
    const RotateCase& c = GetParam();
    load({{c.x, c.y, 11.0, 22.0}});
    vemra::rotate_points(vemra::points, c.angle);
    expect_xy(vemra::points[0], c.nx, c.ny, c.name);
    EXPECT_EQ(vemra::points[0].r, 11.0);  // stale until polar_points runs
    EXPECT_EQ(vemra::points[0].ang, 22.0);
}

const RotateCase ROTATE_CASES[] = {
    {"By90TakesYAxisToXAxis", 90, 0, 1, 1, 0},
    {"By90TakesXAxisToNegativeY", 90, 1, 0, 0, -1},
    {"ByMinus90TakesNegativeYToXAxis", -90, 0, -1, 1, 0},
    // Both new coordinates come from the old ones: (1, 2) by 90 is (2, -1).
    {"By90BothFromOldValues", 90, 1, 2, 2, -1},
    {"ByItsOwnAngleEndsOnXAxis", 53.13010235415598, 3, 4, 5, 0},
    {"By180", 180, 2, -3, -2, 3},
    {"ByZero", 0, -4, 6, -4, 6},
};

INSTANTIATE_TEST_SUITE_P(Angles, Rotation, ::testing::ValuesIn(ROTATE_CASES),
                         testing_support::CaseName{});

// ---- translation ----

TEST_F(FrameTest, TranslateMovesXAndYOnlyAndMayWorkInPlace) {
    load({{1, 2, 5, 6}, {-3, 4, 7, 8}});
    vemra::translate_points(vemra::points, 1, -1, vemra::points);
    expect_xy(vemra::points[0], 0, 3, "row 0");
    expect_xy(vemra::points[1], -4, 5, "row 1");
    EXPECT_EQ(vemra::points[0].r, 5);  // stale
    EXPECT_EQ(vemra::points[1].ang, 8);
}

TEST_F(FrameTest, TranslateIntoAnotherTableLeavesItsPolarFormAndTheSource) {
    load({{1, 2, 5, 6}});
    vemra::scratch_points[0] = {0, 0, 70, 80};
    vemra::translate_points(vemra::points, 10, 20, vemra::scratch_points);
    expect_xy(vemra::scratch_points[0], -9, -18, "scratch");
    EXPECT_EQ(vemra::scratch_points[0].r, 70);
    EXPECT_EQ(vemra::scratch_points[0].ang, 80);
    expect_xy(vemra::points[0], 1, 2, "source");
}

TEST_F(FrameTest, CopyCarriesAllFourFields) {
    load({{1, 2, 3, 4}, {5, 6, 7, 8}});
    vemra::scratch_points[2] = {9, 9, 9, 9};
    vemra::copy_points(vemra::points, vemra::scratch_points);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(vemra::scratch_points[i].x, vemra::points[i].x);
        EXPECT_EQ(vemra::scratch_points[i].y, vemra::points[i].y);
        EXPECT_EQ(vemra::scratch_points[i].r, vemra::points[i].r);
        EXPECT_EQ(vemra::scratch_points[i].ang, vemra::points[i].ang);
    }
    EXPECT_EQ(vemra::scratch_points[2].x, 9);  // beyond the count
}

// ---- alignment ----

struct AlignCase {
    const char* name;
    double ox, oy, ax, ay;
    std::vector<PointRec> before;
    std::vector<PointRec> after;  // x and y
};
void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class Align : public FrameTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(Align, MovesTheOriginAndTurnsTheAlignmentPointOntoTheXAxis) {
    const AlignCase& c = GetParam();
    load(c.before);
    vemra::align_points(vemra::points, c.ox, c.oy, c.ax, c.ay, vemra::points);
    for (std::size_t i = 0; i < c.after.size(); ++i)
        expect_xy(vemra::points[i], c.after[i].x, c.after[i].y, std::string(c.name) + " row " + std::to_string(i));
}

const double R2 = std::sqrt(2.0);
const double H = std::sqrt(0.5);

const AlignCase ALIGN_CASES[] = {
    {"DiagonalIs45Degrees", 1, 1, 2, 2, {{1, 1}, {2, 2}, {1, 2}, {0, 0}}, {{0, 0}, {R2, 0}, {H, H}, {-R2, 0}}},
    // Straight down: theta -90, every point turns 90 degrees counter-clockwise.
    {"StraightDown", 0, 0, 0, -3, {{0, -3}, {1, 0}, {0, 1}, {2, 2}}, {{3, 0}, {0, 1}, {-1, 0}, {-2, 2}}},
    {"StraightDownFromAnotherOrigin", 5, 5, 5, 1, {{5, 5}, {5, 1}, {6, 5}}, {{0, 0}, {4, 0}, {0, 1}}},
    {"BothPointsEqualOnlyTranslates", 2, 3, 2, 3, {{2, 3}, {5, 5}, {-1, 0}}, {{0, 0}, {3, 2}, {-3, -3}}},
    {"AlongNegativeX", 0, 0, -2, 0, {{-2, 0}, {0, 1}}, {{2, 0}, {0, -1}}},
};

INSTANTIATE_TEST_SUITE_P(Frames, Align, ::testing::ValuesIn(ALIGN_CASES),
                         testing_support::CaseName{});

TEST_F(FrameTest, AlignIntoAnotherTableLeavesTheSource) {
    load({{1, 1}, {2, 2}});
    std::array<PointRec, 2> dst{};
    vemra::align_points(vemra::points, 1, 1, 2, 2, dst);
    expect_xy(dst[1], R2, 0, "dst");
    expect_xy(vemra::points[1], 2, 2, "source");
}

// Align's result carries the r and ang that its work table held, not the source's.
TEST_F(FrameTest, AlignLeavesTheWorkTablesStalePolarForm) {
    load({{1, 1, 5, 6}, {2, 2, 7, 8}});
    vemra::scratch_points[0].r = 111;
    vemra::scratch_points[0].ang = 222;
    vemra::scratch_points[1].r = 333;
    vemra::scratch_points[1].ang = 444;
    vemra::align_points(vemra::points, 1, 1, 2, 2, vemra::points);
    EXPECT_EQ(vemra::points[0].r, 111);
    EXPECT_EQ(vemra::points[0].ang, 222);
    EXPECT_EQ(vemra::points[1].r, 333);
    EXPECT_EQ(vemra::points[1].ang, 444);
    vemra::polar_points(vemra::points);
    EXPECT_NEAR(vemra::points[1].r, R2, EPS);
    EXPECT_NEAR(vemra::points[1].ang, 0, EPS);
}

// ---- row counts ----

struct Operation {
    const char* name;
    std::function<void(vemra::PointTable src, vemra::PointTable dst)> run;
};

const Operation OPERATIONS[] = {
    {"copy", [](vemra::PointTable s, vemra::PointTable d) { vemra::copy_points(s, d); }},
    {"translate", [](vemra::PointTable s, vemra::PointTable d) { vemra::translate_points(s, 3, 4, d); }},
    {"polar", [](vemra::PointTable s, vemra::PointTable) { vemra::polar_points(s); }},
    {"rotate", [](vemra::PointTable s, vemra::PointTable) { vemra::rotate_points(s, 30); }},
    {"align", [](vemra::PointTable s, vemra::PointTable d) { vemra::align_points(s, 1, 2, 4, 6, d); }},
};

bool same(const PointRec& a, const PointRec& b) {
    return a.x == b.x && a.y == b.y && a.r == b.r && a.ang == b.ang;
}

TEST_F(FrameTest, WithNoPointsNothingChanges) {
    for (const Operation& op : OPERATIONS) {
        std::array<PointRec, 4> src{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 1, 2, 3}, {4, 5, 6, 7}}};
        std::array<PointRec, 4> dst{{{-1, -2, -3, -4}, {-5, -6, -7, -8}, {-9, -1, -2, -3}, {-4, -5, -6, -7}}};
        const auto src0 = src, dst0 = dst;
        vemra::scratch_points.fill({12, 13, 14, 15});
        const auto scratch0 = vemra::scratch_points;
        point_count = 0;
        op.run(src, dst);
        for (std::size_t i = 0; i < src.size(); ++i) {
            EXPECT_TRUE(same(src[i], src0[i])) << op.name << " src row " << i;
            EXPECT_TRUE(same(dst[i], dst0[i])) << op.name << " dst row " << i;
        }
        for (std::size_t i = 0; i < scratch0.size(); ++i)
            EXPECT_TRUE(same(vemra::scratch_points[i], scratch0[i])) << op.name << " scratch row " << i;
    }
}

// A count larger than the tables given, or negative, never reaches past their ends.
TEST_F(FrameTest, RowCountIsClampedToTheTables) {
    for (const std::int16_t count : {std::int16_t{100}, std::int16_t{-1}}) {
        for (const Operation& op : OPERATIONS) {
            std::array<PointRec, 5> src{{{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 1, 2}}};
            std::array<PointRec, 5> dst{};
            const auto src0 = src, dst0 = dst;
            point_count = count;
            op.run(std::span(src).first(3), std::span(dst).first(2));
            for (std::size_t i = 3; i < src.size(); ++i)
                EXPECT_TRUE(same(src[i], src0[i])) << op.name << " count " << count << " src row " << i;
            for (std::size_t i = 2; i < dst.size(); ++i)
                EXPECT_TRUE(same(dst[i], dst0[i])) << op.name << " count " << count << " dst row " << i;
            if (count < 0) {
                for (std::size_t i = 0; i < src.size(); ++i)
                    EXPECT_TRUE(same(src[i], src0[i])) << op.name << " count " << count << " src row " << i;
            }
        }
    }
}

// ---- distance ----

TEST(PointDistance, IsSymmetricAndZeroToItself) {
    EXPECT_EQ(vemra::point_distance(3, 4, 3, 4), 0.0);
    EXPECT_EQ(vemra::point_distance(0, 0, 3, 4), 5.0);
    EXPECT_EQ(vemra::point_distance(3, 4, 0, 0), 5.0);
    EXPECT_EQ(vemra::point_distance(-1, 2, 5, -6), vemra::point_distance(5, -6, -1, 2));
    EXPECT_EQ(vemra::point_distance(-1, 2, 5, -6), 10.0);
}

// Lengths whose squares are past the range of doubles, above or below: the length itself
// (to 2 units in the last place), as the distance both ways and, from the origin, as r.
// Only a length past the largest double is infinite.
struct LengthCase {
    const char* name;
    double x1, y1, x2, y2;
    double length;
};
void PrintTo(const LengthCase& c, std::ostream* os) { *os << c.name; }

class Lengths : public FrameTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(Lengths, AreThoseOfTheNumbersThemselves) {
    const LengthCase& c = GetParam();
    const auto near = [&](double got) {
        if (std::isinf(c.length)) return got == c.length;
        return std::fabs(got - c.length) <= 2 * std::numeric_limits<double>::epsilon() * c.length;
    };
    EXPECT_TRUE(near(vemra::point_distance(c.x1, c.y1, c.x2, c.y2))) << vemra::point_distance(c.x1, c.y1, c.x2, c.y2);
    EXPECT_TRUE(near(vemra::point_distance(c.x2, c.y2, c.x1, c.y1))) << vemra::point_distance(c.x2, c.y2, c.x1, c.y1);
    if (c.x1 == 0 && c.y1 == 0) {
        load({{c.x2, c.y2}});
        vemra::polar_points(vemra::points);
        EXPECT_TRUE(near(vemra::points[0].r)) << vemra::points[0].r;
    }
}

const LengthCase LENGTH_CASES[] = {
    {"NearTheLargestDouble", 0, 0, 1.7e308, 0, 1.7e308},
    {"NearTheLargestDoubleDown", 0, 0, 0, -1.7e308, 1.7e308},
    {"SquarePastTheRange", 0, 0, 1e200, 0, 1e200},
    {"BothSquaresPastTheRange", 0, 0, 3e200, -4e200, 5e200},
    {"DiagonalNearTheLargestDouble", 0, 0, 1e308, 1e308, 1.4142135623730951e308},
    {"SquaresBelowTheRange", 0, 0, 3e-200, 4e-200, 5e-200},
    {"SquaresAmongTheSubnormals", 0, 0, -3e-162, 4e-162, 5e-162},
    {"BetweenFarPoints", -1e200, 3e200, 2e200, -1e200, 5e200},
    {"PastTheLargestDouble", 0, 0, 1.2e308, 1.6e308, std::numeric_limits<double>::infinity()},
    {"DifferencePastTheLargestDouble", -1e308, 0, 1e308, 0, std::numeric_limits<double>::infinity()},
};

INSTANTIATE_TEST_SUITE_P(Points, Lengths, ::testing::ValuesIn(LENGTH_CASES), testing_support::CaseName{});

// ---- alignment near the ends of the range ----

// The translation takes a point past the largest double. Only that coordinate is
// infinite; the turn makes no NaN of it, and every coordinate that is a double again
// after the turn is shown as one.
TEST_F(FrameTest, AlignPastTheLargestDouble) {
    // A turn by 0 only translates.
    load({{-1.7e308, 0}, {1.7e308, 0}, {0, 5}});
    vemra::align_points(vemra::points, -1.7e308, 0, 1.7e308, 0, vemra::points);
    EXPECT_EQ(vemra::points[0].x, 0.0);
    EXPECT_EQ(vemra::points[0].y, 0.0);
    EXPECT_EQ(vemra::points[1].x, std::numeric_limits<double>::infinity());
    EXPECT_EQ(vemra::points[1].y, 0.0);
    EXPECT_EQ(vemra::points[2].x, 1.7e308);
    EXPECT_EQ(vemra::points[2].y, 5.0);

    // Towards (1e308, 1e308) from (-1e308, 0): atan(1/2), though the x difference is
    // 2e308. (1e308, 0) is 2e308 away at -atan(1/2) in the new frame.
    load({{-1e308, 0}, {1e308, 1e308}, {1e308, 0}});
    vemra::align_points(vemra::points, -1e308, 0, 1e308, 1e308, vemra::points);
    const double rel = 8 * std::numeric_limits<double>::epsilon();
    EXPECT_EQ(vemra::points[0].x, 0.0);
    EXPECT_EQ(vemra::points[0].y, 0.0);
    EXPECT_EQ(vemra::points[1].x, std::numeric_limits<double>::infinity());  // sqrt(5) * 1e308
    EXPECT_LE(std::fabs(vemra::points[1].y), rel * 1e308);
    EXPECT_NEAR(vemra::points[2].x * 1e-300, 4e8 / std::sqrt(5.0), rel * 2e8) << vemra::points[2].x;
    EXPECT_NEAR(vemra::points[2].y * 1e-300, -2e8 / std::sqrt(5.0), rel * 2e8) << vemra::points[2].y;
}

// ---- rows past the largest double ----

// A row that went past the largest double holds an infinity. Where IEEE arithmetic
// would make NaN of it (a zero coefficient times it, the same infinity taken from itself,
// two opposite infinities added), the operation answers what the row means; every other
// coordinate is the plain IEEE result.
constexpr double INF = std::numeric_limits<double>::infinity();

struct InfinityCase {
    const char* name;
    std::function<void()> run;  // on the rows loaded
    std::vector<PointRec> before;
    std::vector<PointRec> after;  // x and y, exactly
};
void PrintTo(const InfinityCase& c, std::ostream* os) { *os << c.name; }

class Infinities : public FrameTest, public ::testing::WithParamInterface<InfinityCase> {};

TEST_P(Infinities, GiveNoNaN) {
    const InfinityCase& c = GetParam();
    load(c.before);
    c.run();
    for (std::size_t i = 0; i < c.after.size(); ++i) {
        EXPECT_EQ(vemra::points[i].x, c.after[i].x) << "row " << i;
        EXPECT_EQ(vemra::points[i].y, c.after[i].y) << "row " << i;
    }
}

const InfinityCase INFINITY_CASES[] = {
    // Reference on the row at infinity: it is the new origin.
    {"TranslateByItself", [] { vemra::translate_points(vemra::points, -INF, 3, vemra::points); },
     {{-INF, 3}, {0, 0}}, {{0, 0}, {INF, -3}}},
    // A turn by 0 takes nothing of x into y: sin 0 times infinity is no part of it.
    {"TurnByZero", [] { vemra::rotate_points(vemra::points, 0); }, {{-INF, 0}, {INF, 5}, {2, -INF}},
     {{-INF, 0}, {INF, 5}, {2, -INF}}},
    // (inf, inf) lies along 45 degrees; turned by 45 it is on the x axis.
    {"TurnOntoTheAxisItLiesAlong", [] { vemra::rotate_points(vemra::points, 45); }, {{INF, INF}}, {{INF, 0}}},
    {"TurnOntoTheAxisItLiesAlongBelow", [] { vemra::rotate_points(vemra::points, -45); }, {{INF, -INF}},
     {{INF, 0}}},
    // The same row picked as both Align points: the table is only translated.
    {"AlignOnOneRowAtInfinity", [] { vemra::align_points(vemra::points, -INF, 0, -INF, 0, vemra::points); },
     {{0, 0}, {-INF, 0}, {1, 2}}, {{INF, 0}, {0, 0}, {INF, 2}}},
    // Both points at the origin (two picks that found nothing): a turn by 0.
    {"AlignAboutTheOriginByZero", [] { vemra::align_points(vemra::points, 0, 0, 0, 0, vemra::points); },
     {{0, 0}, {-INF, 0}}, {{0, 0}, {-INF, 0}}},
};

INSTANTIATE_TEST_SUITE_P(Rows, Infinities, ::testing::ValuesIn(INFINITY_CASES), testing_support::CaseName{});

TEST(PointDistance, BetweenRowsAtInfinity) {
    EXPECT_EQ(vemra::point_distance(-INF, 0, -INF, 0), 0.0);  // a row to itself
    EXPECT_EQ(vemra::point_distance(INF, 2, INF, 5), 3.0);
    EXPECT_EQ(vemra::point_distance(INF, 0, -INF, 0), INF);
    EXPECT_EQ(vemra::point_distance(1, 1, 1, -INF), INF);
}

// Every Reference and Align that the picks of a table near the ends of the double's range
// can make, two changes of frame deep, then a Distance between every two rows: no NaN in
// any table or distance. The rows go past the largest double on the way.
TEST_F(FrameTest, NoNaNFromFinitePointsNearTheLimits) {
    const std::vector<PointRec> start = {{1e308, 0},         {-1e308, 0}, {1.7e308, 1.7e308}, {-1.7e308, -1.7e308},
                                         {0, -1.7976931348623157e308}, {3, 4}};
    const auto n = start.size();
    const auto no_nan = [&](const std::string& what) {
        for (std::size_t i = 0; i < n; ++i) {
            const PointRec& p = vemra::points[i];
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.r) || std::isnan(p.ang)) {
                ADD_FAILURE() << what << ": row " << i << " is (" << p.x << ", " << p.y << ", " << p.r << ", " << p.ang
                              << ")";
                return false;
            }
            for (std::size_t j = 0; j < n; ++j) {
                const PointRec& q = vemra::points[j];
                if (std::isnan(vemra::point_distance(p.x, p.y, q.x, q.y))) {
                    ADD_FAILURE() << what << ": distance of rows " << i << " and " << j;
                    return false;
                }
            }
        }
        return true;
    };
    // A change of frame: Reference on row a (b < 0), or Align on rows a and b.
    const auto change = [](std::size_t a, long b) {
        const PointRec o = vemra::points[a];
        if (b < 0) {
            vemra::translate_points(vemra::points, o.x, o.y, vemra::points);
        } else {
            const PointRec t = vemra::points[static_cast<std::size_t>(b)];
            vemra::align_points(vemra::points, o.x, o.y, t.x, t.y, vemra::points);
        }
        vemra::polar_points(vemra::points);
    };
    int infinite = 0;
    for (std::size_t a1 = 0; a1 < n; ++a1)
        for (long b1 = -1; b1 < long(n); ++b1)
            for (std::size_t a2 = 0; a2 < n; ++a2)
                for (long b2 = -1; b2 < long(n); ++b2) {
                    load(start);
                    change(a1, b1);
                    const std::string first = std::to_string(a1) + "," + std::to_string(b1);
                    if (!no_nan(first)) return;
                    change(a2, b2);
                    if (!no_nan(first + " then " + std::to_string(a2) + "," + std::to_string(b2))) return;
                    for (std::size_t i = 0; i < n; ++i) infinite += std::isinf(vemra::points[i].x) ? 1 : 0;
                }
    EXPECT_GT(infinite, 0) << "no row went past the largest double";
}

}  // namespace

// The circle through three points, by compass-and-ruler construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <ostream>
#include <string>

#include "geometry/circle.hpp"
#include "geometry/points.hpp"
#include "support/case_name.hpp"

namespace {

constexpr double TOL = 1e-9;

// Calls check with the three points (x, y pairs) in each of their six orders, and the
// order as digits ("021": the first point, then the third, then the second).
template <typename Check>
void in_every_order(const std::array<double, 6>& pts, Check check) {
    std::array<std::size_t, 3> order{0, 1, 2};
    do {
        std::array<double, 6> p{};
        std::string digits;
        for (std::size_t n = 0; n < 3; ++n) {
            p[2 * n] = pts[2 * order[n]];
            p[2 * n + 1] = pts[2 * order[n] + 1];
            digits += static_cast<char>('0' + order[n]);
        }
        check(p, digits);
    } while (std::next_permutation(order.begin(), order.end()));
}

class CircleTest : public ::testing::Test {
protected:
    void SetUp() override {
        vemra::set_angle_factors();
    }
};

struct Circle {
    double cx = 0, cy = 0, radius = 0;
};

Circle through(double x1, double y1, double x2, double y2, double x3, double y3) {
    Circle c;
    vemra::circle_through_points(x1, y1, x2, y2, x3, y3, c.cx, c.cy, c.radius);
    return c;
}

struct CircleCase {
    const char* name;
    std::array<double, 6> pts;
    double cx, cy, radius;
};
void PrintTo(const CircleCase& c, std::ostream* os) { *os << c.name; }

class CircleExamples : public CircleTest, public ::testing::WithParamInterface<CircleCase> {};

// Every order of the three points gives the same circle; the radius is the distance of
// the first of them from the centre.
TEST_P(CircleExamples, CentreAndRadiusInEveryOrder) {
    const CircleCase& c = GetParam();
    in_every_order(c.pts, [&](const std::array<double, 6>& p, const std::string& order) {
        const Circle got = through(p[0], p[1], p[2], p[3], p[4], p[5]);
        const std::string what = std::string(c.name) + " order " + order;
        EXPECT_NEAR(got.cx, c.cx, TOL) << what;
        EXPECT_NEAR(got.cy, c.cy, TOL) << what;
        EXPECT_NEAR(got.radius, c.radius, TOL) << what;
        EXPECT_EQ(got.radius, std::sqrt((p[0] - got.cx) * (p[0] - got.cx) + (p[1] - got.cy) * (p[1] - got.cy))) << what;
    });
}

const CircleCase CIRCLE_CASES[] = {
    {"RightAngleAtOrigin", {0, 0, 10, 0, 0, 10}, 5, 5, std::sqrt(50.0)},
    {"UnitCircle", {1, 0, 0, 1, -1, 0}, 0, 0, 1},
    {"RadiusFive", {3, 4, -4, 3, 0, -5}, 0, 0, 5},
    {"OffOrigin", {110, 20, 100, 30, 90, 20}, 100, 20, 10},
    {"Obtuse", {-7, 1, 7, 1, 0, 2}, 0, -23, 25},
};

INSTANTIATE_TEST_SUITE_P(Triples, CircleExamples, ::testing::ValuesIn(CIRCLE_CASES),
                         testing_support::CaseName{});

TEST_F(CircleTest, ChordBisectorPointsAreTheApexesClockwiseSideFirst) {
    double px, py, qx, qy;
    vemra::chord_bisector_points(0, 0, 10, 0, px, py, qx, qy);
    const double h = 10 * std::sqrt(3.0) / 2;  // 8.660...
    EXPECT_NEAR(px, 5, TOL);
    EXPECT_NEAR(py, -h, TOL);
    EXPECT_NEAR(qx, 5, TOL);
    EXPECT_NEAR(qy, h, TOL);

    // Reversed chord: the clockwise side of the direction from the first end is now above.
    vemra::chord_bisector_points(10, 0, 0, 0, px, py, qx, qy);
    EXPECT_NEAR(px, 5, TOL);
    EXPECT_NEAR(py, h, TOL);
    EXPECT_NEAR(qx, 5, TOL);
    EXPECT_NEAR(qy, -h, TOL);
}

TEST_F(CircleTest, CircleIntersectionsOfCrossingAndTouchingCircles) {
    double x1, y1, x2, y2;
    // Radii 5 and 5 about (0, 0) and (8, 0) meet at (4, -3) and (4, 3).
    vemra::circle_intersections(0, 0, 5, 8, 0, 5, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 4, TOL);
    EXPECT_NEAR(y1, -3, TOL);
    EXPECT_NEAR(x2, 4, TOL);
    EXPECT_NEAR(y2, 3, TOL);
    // Unequal radii: 3-4-5 triangle on the y axis, B straight above A.
    vemra::circle_intersections(0, 0, 3, 0, 5, 4, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 3 * 4.0 / 5, TOL);
    EXPECT_NEAR(y1, 3 * 3.0 / 5, TOL);
    EXPECT_NEAR(x2, -3 * 4.0 / 5, TOL);
    EXPECT_NEAR(y2, 3 * 3.0 / 5, TOL);
    // Touching circles: the touching point twice.
    vemra::circle_intersections(0, 0, 3, 5, 0, 2, x1, y1, x2, y2);
    EXPECT_NEAR(x1, 3, TOL);
    EXPECT_NEAR(y1, 0, TOL);
    EXPECT_NEAR(x2, 3, TOL);
    EXPECT_NEAR(y2, 0, TOL);
}

TEST_F(CircleTest, LineIntersection) {
    double x = -1, y = -1;
    // x = 5 and x = 15: parallel.
    EXPECT_EQ(vemra::line_intersection(5, 0, 5, 10, 15, -3, 15, 7, x, y), 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(vemra::line_intersection(0, 1, 4, 1, 2, 6, 9, 6, x, y), 0);
    EXPECT_EQ(vemra::line_intersection(0, 0, 1, 1, 0, 2, 2, 0, x, y), 1);
    EXPECT_NEAR(x, 1, TOL);
    EXPECT_NEAR(y, 1, TOL);
    EXPECT_EQ(vemra::line_intersection(5, 0, 5, 10, -3, 7, 20, 7, x, y), 1);
    EXPECT_NEAR(x, 5, TOL);
    EXPECT_NEAR(y, 7, TOL);
}

TEST(ClampUnit, CapsAtOneEitherWay) {
    EXPECT_EQ(vemra::clamp_unit(0.5), 0.5);
    EXPECT_EQ(vemra::clamp_unit(-0.25), -0.25);
    EXPECT_EQ(vemra::clamp_unit(0.0), 0.0);
    EXPECT_EQ(vemra::clamp_unit(1.0), 1.0);
    EXPECT_EQ(vemra::clamp_unit(1.0000001), 1.0);
    EXPECT_EQ(vemra::clamp_unit(-1.0), -1.0);
    EXPECT_EQ(vemra::clamp_unit(-7.0), -1.0);
    EXPECT_EQ(vemra::clamp_unit(std::numeric_limits<double>::infinity()), 1.0);
    EXPECT_TRUE(std::isnan(vemra::clamp_unit(std::numeric_limits<double>::quiet_NaN())));
}

// Independent reference: the circumcentre from the perpendicular-bisector equations,
// in long double.
void circumcentre(long double ax, long double ay, long double bx, long double by, long double cx, long double cy,
                  long double& ux, long double& uy) {
    const long double d = 2 * (ax * (by - cy) + bx * (cy - ay) + cx * (ay - by));
    const long double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    ux = (a2 * (by - cy) + b2 * (cy - ay) + c2 * (ay - by)) / d;
    uy = (a2 * (cx - bx) + b2 * (ax - cx) + c2 * (bx - ax)) / d;
}

// Three points on the circle about (cx, cy) of radius r, at least 30 degrees apart
// along it, as x, y pairs.
std::array<double, 6> on_circle(std::mt19937_64& rng, double cx, double cy, double r) {
    std::uniform_real_distribution<double> turn(0, 360);
    std::array<double, 3> a;
    do {
        for (double& t : a) t = turn(rng);
    } while ([&] {
        for (std::size_t i = 0; i < 3; ++i) {
            const double gap = std::fabs(a[i] - a[(i + 1) % 3]);
            if (std::min(gap, 360 - gap) < 30) return true;
        }
        return false;
    }());
    std::array<double, 6> p;
    for (std::size_t i = 0; i < 3; ++i) {
        const double t = a[i] * std::acos(-1.0) / 180;
        p[2 * i] = cx + r * std::cos(t);
        p[2 * i + 1] = cy + r * std::sin(t);
    }
    return p;
}

// Well-conditioned triples: three points on a circle of the screen's size, at least 30
// degrees apart from each other along it.
TEST_F(CircleTest, AgreesWithTheCircumcentreOnRandomTriples) {
    std::mt19937_64 rng(20240611);
    std::uniform_real_distribution<double> centre(-400, 400), radius(0.5, 600);
    double worst = 0;  // centre error as a fraction of the radius
    for (int n = 0; n < 10000; ++n) {
        const double cx = centre(rng), cy = centre(rng), r = radius(rng);
        const std::array<double, 6> p = on_circle(rng, cx, cy, r);
        std::array<long double, 6> lp;
        for (std::size_t i = 0; i < 6; ++i) lp[i] = static_cast<long double>(p[i]);
        long double ux, uy;
        circumcentre(lp[0], lp[1], lp[2], lp[3], lp[4], lp[5], ux, uy);
        const long double ur = std::sqrt((lp[0] - ux) * (lp[0] - ux) + (lp[1] - uy) * (lp[1] - uy));
        const Circle got = through(p[0], p[1], p[2], p[3], p[4], p[5]);
        const long double err = std::hypot(static_cast<long double>(got.cx) - ux, static_cast<long double>(got.cy) - uy) / ur;
        const long double rerr = std::fabs(static_cast<long double>(got.radius) - ur) / ur;
        ASSERT_LE(err, TOL) << "triple " << n << ": (" << p[0] << ", " << p[1] << ") (" << p[2] << ", " << p[3]
                            << ") (" << p[4] << ", " << p[5] << ")";
        ASSERT_LE(rerr, TOL) << "triple " << n;
        worst = std::max({worst, static_cast<double>(err), static_cast<double>(rerr)});
    }
    std::printf("worst centre or radius error over 10000 triples: %.3g of the radius\n", worst);
    RecordProperty("worst_relative_error", std::to_string(worst));
}

// A triangle with its corners at least 30 degrees apart along its circle, centred
// within two radii of the origin: the radius is drawn from [scale / 2, scale).
std::array<double, 6> proper_triangle(std::mt19937_64& rng, double scale) {
    std::uniform_real_distribution<double> unit(0, 1);
    const double r = scale * (0.5 + 0.5 * unit(rng));
    const double cx = (2 * unit(rng) - 1) * 2 * r, cy = (2 * unit(rng) - 1) * 2 * r;
    return on_circle(rng, cx, cy, r);
}

// A scale from 1e-300 to 1e300, evenly spread over the exponents.
double any_scale(std::mt19937_64& rng) { return std::pow(10.0, std::uniform_real_distribution<double>(-300, 300)(rng)); }

// Triangles from 1e-300 to 1e300 across: the centre within 256 eps of the radius from
// the circumcentre, and so the radius, against a long double reference worked out
// relative to the first point (its exponent range holds the squares and cubes).
TEST_F(CircleTest, AgreesWithTheCircumcentreAtEveryScale) {
    if constexpr (LDBL_MAX_EXP < 4 * DBL_MAX_EXP) {
        GTEST_SKIP() << "long double cannot hold the cubes of 1e300 here";
    } else {
        std::mt19937_64 rng(20260317);
        const auto tol = static_cast<long double>(256 * std::numeric_limits<double>::epsilon());
        for (int n = 0; n < 20000; ++n) {
            const std::array<double, 6> p = proper_triangle(rng, any_scale(rng));
            using L = long double;
            const L ax = L(p[0]), ay = L(p[1]), bx = L(p[2]) - ax, by = L(p[3]) - ay, qx = L(p[4]) - ax, qy = L(p[5]) - ay;
            const L d = 2 * (bx * qy - by * qx), b2 = bx * bx + by * by, q2 = qx * qx + qy * qy;
            const L ux = (qy * b2 - by * q2) / d, uy = (bx * q2 - qx * b2) / d, ur = std::sqrt(ux * ux + uy * uy);
            const Circle got = through(p[0], p[1], p[2], p[3], p[4], p[5]);
            const L err = std::hypot(L(got.cx) - (ax + ux), L(got.cy) - (ay + uy)) / ur;
            ASSERT_LE(err, tol) << "triple " << n << ": (" << p[0] << ", " << p[1] << ") (" << p[2] << ", " << p[3]
                                << ") (" << p[4] << ", " << p[5] << ")";
            ASSERT_LE(std::fabs(L(got.radius) - ur) / ur, tol) << "triple " << n;
        }
    }
}

// Up to 2^256 either way the construction runs on the picks as they are: the circle is
// the one its steps give, bit for bit.
TEST_F(CircleTest, OrdinaryMagnitudesRunUnscaled) {
    std::mt19937_64 rng(7);
    for (int n = 0; n < 2000; ++n) {
        const double scale = std::pow(10.0, std::uniform_real_distribution<double>(-70, 70)(rng));
        const std::array<double, 6> p = proper_triangle(rng, scale);
        double p1x, p1y, q1x, q1y, p2x, p2y, q2x, q2y, cx = 0, cy = 0;
        vemra::chord_bisector_points(p[0], p[1], p[2], p[3], p1x, p1y, q1x, q1y);
        vemra::chord_bisector_points(p[2], p[3], p[4], p[5], p2x, p2y, q2x, q2y);
        vemra::line_intersection(p1x, p1y, q1x, q1y, p2x, p2y, q2x, q2y, cx, cy);
        const Circle got = through(p[0], p[1], p[2], p[3], p[4], p[5]);
        ASSERT_EQ(got.cx, cx) << n;
        ASSERT_EQ(got.cy, cy) << n;
        ASSERT_EQ(got.radius, std::sqrt((p[0] - cx) * (p[0] - cx) + (p[1] - cy) * (p[1] - cy))) << n;
    }
}

// ---- on one line, as far as the picks' rounding can tell ----

struct LineCase {
    const char* name;
    std::array<double, 6> pts;
    double carried;
    bool on_one_line;
};
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class OnOneLine : public CircleTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(OnOneLine, InEveryOrder) {
    const LineCase& c = GetParam();
    in_every_order(c.pts, [&](const std::array<double, 6>& p, const std::string& order) {
        EXPECT_EQ(vemra::on_one_line(p[0], p[1], p[2], p[3], p[4], p[5], c.carried), c.on_one_line) << "order " << order;
    });
}

const LineCase LINE_CASES[] = {
    {"Horizontal", {2, 3, 5, 3, 9, 3}, 0, true},
    {"EvenlySpacedTwoDecimals", {0.7, 0.1, 1.9, 0.4, 3.1, 0.7}, 0, true},
    {"EvenlySpacedOtherWay", {2.6, -7.7, 2.2, -6.5, 1.0, -2.9}, 0, true},
    {"OnALineAtHugeScale", {1e300, 2e300, 2e300, 4e300, 3e300, 6e300}, 0, true},
    {"OnALineAtTinyScale", {1e-300, -2e-300, 2e-300, -4e-300, 3e-300, -6e-300}, 0, true},
    // Off the line by 0.001 over 2000: the circle of radius 5e8.
    {"FlatButACircle", {0, 0, 1000, 0.001, 2000, 0}, 0, false},
    {"RightTriangleAtHugeScale", {1e300, 0, 0, 1e300, -1e300, 0}, 0, false},
    {"RightTriangleAtTinyScale", {1e-300, 0, 0, 1e-300, -1e-300, 0}, 0, false},
    // Worked out from coordinates near 1e6 (after a change of frame): a triangle of 1e-3
    // stands far above their rounding, one of 1e-12 does not.
    {"SmallTriangleFromLargeCoordinates", {0, 0, 1e-3, 0, 0, 1e-3}, 1e6, false},
    {"RoundingFromLargeCoordinates", {0, 0, 1e-12, 0, 0, 1e-12}, 1e6, true},
    // Two or three picks at one place span no triangle: zero area against a bound that
    // is itself zero when all three coincide.
    {"TwoCoincident", {4, -1, 4, -1, 7, 2}, 0, true},
    {"TwoCoincidentAtHugeScale", {1e300, 1e300, -3e300, 2e300, 1e300, 1e300}, 0, true},
    {"ThreeCoincident", {2.5, 6, 2.5, 6, 2.5, 6}, 0, true},
    {"ThreeAtTheOrigin", {0, 0, 0, 0, 0, 0}, 0, true},
};

INSTANTIATE_TEST_SUITE_P(Triples, OnOneLine, ::testing::ValuesIn(LINE_CASES), testing_support::CaseName{});

TEST_F(CircleTest, FlatPicksMakeTheirCircle) {
    const Circle got = through(0, 0, 1000, 0.001, 2000, 0);
    EXPECT_NEAR(got.cx, 1000, 1e-9 * 5e8);
    EXPECT_NEAR(got.cy, -(5e8 - 0.0005), 1e-9 * 5e8);
    EXPECT_NEAR(got.radius, 5e8 + 0.0005, 1e-9 * 5e8);
}

// Three points evenly spaced on a line, each coordinate typed with two decimals (and so
// read as the nearest double), picked in any order: on one line, also after the frame
// origin has moved to another typed point near them, as Reference does, and after the
// axes have turned about it, as Align does.
TEST_F(CircleTest, EvenlySpacedTypedPointsLieOnOneLine) {
    std::mt19937_64 rng(20260318);
    const auto typed = [&](long lo, long hi) {
        return std::uniform_int_distribution<long>(lo, hi)(rng);
    };
    int failures = 0;
    for (int n = 0; n < 200000 && failures < 5; ++n) {
        const long reach = n % 2 == 0 ? 1000'00 : 10'00;  // in hundredths
        const long ax = typed(-reach, reach), ay = typed(-reach, reach);
        const long sx = typed(-20'00, 20'00), sy = typed(-20'00, 20'00);
        if (sx == 0 && sy == 0) continue;
        std::array<double, 6> p;
        double carried = 0;
        for (std::size_t t = 0; t < 3; ++t) {
            p[2 * t] = static_cast<double>(ax + static_cast<long>(t) * sx) / 100;
            p[2 * t + 1] = static_cast<double>(ay + static_cast<long>(t) * sy) / 100;
            carried = std::max({carried, std::fabs(p[2 * t]), std::fabs(p[2 * t + 1])});
        }
        std::array<std::size_t, 3> order{0, 1, 2};
        std::shuffle(order.begin(), order.end(), rng);
        std::array<double, 6> q;
        for (std::size_t t = 0; t < 3; ++t) {
            q[2 * t] = p[2 * order[t]];
            q[2 * t + 1] = p[2 * order[t] + 1];
        }
        const auto check = [&](const std::array<double, 6>& v, double m, const char* frame) {
            if (vemra::on_one_line(v[0], v[1], v[2], v[3], v[4], v[5], m)) return;
            ++failures;
            ADD_FAILURE() << frame << ": (" << v[0] << ", " << v[1] << ") (" << v[2] << ", " << v[3] << ") (" << v[4]
                          << ", " << v[5] << ")";
        };
        check(q, 0, "as typed");
        // A typed origin within a unit of the first point, as Reference to a point near them.
        const double ox = static_cast<double>(ax + typed(-100, 100)) / 100;
        const double oy = static_cast<double>(ay + typed(-100, 100)) / 100;
        const double m = std::max({carried, std::fabs(ox), std::fabs(oy)});
        std::array<double, 6> moved;
        for (std::size_t t = 0; t < 3; ++t) {
            moved[2 * t] = q[2 * t] - ox;
            moved[2 * t + 1] = q[2 * t + 1] - oy;
        }
        check(moved, m, "moved");
        const double turn = std::uniform_real_distribution<double>(-180, 180)(rng) * vemra::rad_per_deg;
        const double c = std::cos(turn), s = std::sin(turn);
        std::array<double, 6> turned;
        for (std::size_t t = 0; t < 3; ++t) {
            turned[2 * t] = c * moved[2 * t] + s * moved[2 * t + 1];
            turned[2 * t + 1] = -s * moved[2 * t] + c * moved[2 * t + 1];
        }
        check(turned, m, "turned");
    }
}

// Proper triangles at every scale from 1e-300 to 1e300, in every order, are circles.
TEST_F(CircleTest, ProperTrianglesAreNeverOnOneLine) {
    std::mt19937_64 rng(20260319);
    for (int n = 0; n < 20000; ++n) {
        const std::array<double, 6> p = proper_triangle(rng, any_scale(rng));
        std::array<int, 3> order{0, 1, 2};
        do {
            const auto i = static_cast<std::size_t>(order[0]), j = static_cast<std::size_t>(order[1]),
                       k = static_cast<std::size_t>(order[2]);
            ASSERT_FALSE(vemra::on_one_line(p[2 * i], p[2 * i + 1], p[2 * j], p[2 * j + 1], p[2 * k], p[2 * k + 1]))
                << "triple " << n << ": (" << p[0] << ", " << p[1] << ") (" << p[2] << ", " << p[3] << ") (" << p[4]
                << ", " << p[5] << ")";
        } while (std::next_permutation(order.begin(), order.end()));
    }
}

// ---- picks the construction cannot handle: no trap, and what it gives ----

// A zero-length chord makes both half-angle quotients 0 / 0: the construction yields no
// number, and says so with NaN rather than by dividing by zero.
TEST_F(CircleTest, RepeatedPickGivesNaNWithoutDividingByZero) {
    const std::array<std::array<double, 6>, 4> cases{{
        {1, 1, 1, 1, 4, 5},
        {1, 1, 4, 5, 4, 5},
        {2, 2, 2, 2, 2, 2},
        {0, 0, 0, 0, 3, 0},
    }};
    for (const auto& p : cases) {
        const Circle got = through(p[0], p[1], p[2], p[3], p[4], p[5]);
        EXPECT_TRUE(std::isnan(got.cx) && std::isnan(got.cy) && std::isnan(got.radius))
            << got.cx << " " << got.cy << " " << got.radius;
    }
    double x1, y1, x2, y2;
    vemra::circle_intersections(3, 4, 0, 3, 4, 0, x1, y1, x2, y2);
    EXPECT_TRUE(std::isnan(x1) && std::isnan(y1) && std::isnan(x2) && std::isnan(y2));
}

// On one horizontal line the two bisectors are exactly parallel: centre (0, 0), and the
// radius is the first pick's distance from the frame origin.
TEST_F(CircleTest, CollinearPicksOnAHorizontalLineGiveTheOrigin) {
    const Circle got = through(2, 3, 5, 3, 9, 3);
    EXPECT_EQ(got.cx, 0.0);
    EXPECT_EQ(got.cy, 0.0);
    EXPECT_EQ(got.radius, std::sqrt(13.0));
}

// On other lines rounding usually leaves the bisectors just off parallel: the centre is
// either the (0, 0) of exactly parallel ones or very far off, never near the picks.
TEST_F(CircleTest, CollinearPicksElsewhereGiveNoCentreNearThem) {
    const std::array<std::array<double, 6>, 4> cases{{
        {3, 0, 3, 5, 3, 9},
        {0, 0, 1, 1, 5, 5},
        {-10, 20, 0, 0, 7, -14},
        {1, 2, 2, 4, 3, 6},
    }};
    for (const auto& p : cases) {
        const Circle got = through(p[0], p[1], p[2], p[3], p[4], p[5]);
        const bool origin = got.cx == 0.0 && got.cy == 0.0;
        EXPECT_TRUE(origin || std::hypot(got.cx, got.cy) > 1e6) << got.cx << " " << got.cy;
        EXPECT_FALSE(std::isnan(got.radius));
    }
}

}  // namespace

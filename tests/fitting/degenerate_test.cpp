// What cannot be fitted, what barely can, and patterns at the ends of the number range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "fitting/exhaustive.hpp"
#include "fitting/fits.hpp"
#include "geometry/circle.hpp"
#include "fitting/patterns.hpp"
#include "support/case_name.hpp"

namespace {

using fitting_test::Holes;

struct Refused {
    const char* name;
    Holes holes;
    std::string_view error;
};
void PrintTo(const Refused& r, std::ostream* os) { *os << r.name; }

class Unfittable : public ::testing::TestWithParam<Refused> {};

// Every fit refuses, in the same words, and leaves its numbers at 0.
TEST_P(Unfittable, EveryFitSaysWhy) {
    const Refused& c = GetParam();
    const vemra::PatternFits all = vemra::fit_pattern(c.holes);
    EXPECT_FALSE(all.least_squares.ok);
    EXPECT_EQ(all.least_squares.error, c.error);
    EXPECT_EQ(all.least_squares.radius, 0.0);
    EXPECT_FALSE(all.minimum_zone.ok);
    EXPECT_EQ(all.minimum_zone.error, c.error);
    EXPECT_FALSE(all.minimum_circumscribed.ok);
    EXPECT_EQ(all.minimum_circumscribed.error, c.error);
    EXPECT_FALSE(all.maximum_inscribed.ok);
    EXPECT_FALSE(all.maximum_inscribed.none);
    EXPECT_EQ(all.maximum_inscribed.error, c.error);
    EXPECT_FALSE(all.holes.ok);
    EXPECT_EQ(all.holes.error, c.error);
}

Holes many(std::size_t n) {
    Holes h;
    for (std::size_t k = 0; k < n; ++k) h.push_back({std::cos(0.1 * double(k)), std::sin(0.1 * double(k))});
    return h;
}

const double NAN_ = std::numeric_limits<double>::quiet_NaN();
const double INF = std::numeric_limits<double>::infinity();

const Refused REFUSED[] = {
    {"NoPoints", {}, vemra::FIT_ERROR_TOO_FEW},
    {"OnePoint", {{1, 2}}, vemra::FIT_ERROR_TOO_FEW},
    {"TwoPoints", {{1, 2}, {3, 4}}, vemra::FIT_ERROR_TOO_FEW},
    {"FiftyOnePoints", many(51), vemra::FIT_ERROR_TOO_MANY},
    {"NotANumber", {{0, 0}, {1, 0}, {NAN_, 1}}, vemra::FIT_ERROR_NOT_FINITE},
    {"Infinite", {{0, 0}, {1, 0}, {0, INF}, {1, 1}}, vemra::FIT_ERROR_NOT_FINITE},
    {"AllAtOnePlace", {{5, 5}, {5, 5}, {5, 5}, {5, 5}}, vemra::FIT_ERROR_ONE_LINE},
    {"OnALine", {{0, 0}, {1, 1}, {2, 2}, {-7, -7}, {3, 3}}, vemra::FIT_ERROR_ONE_LINE},
    {"TwoPlaces", {{0, 0}, {1, 2}, {0, 0}, {1, 2}}, vemra::FIT_ERROR_ONE_LINE},
    // Off the line by 1e-9 at 1e6: a few units in the coordinates' last place (1.2e-10),
    // which Pitch circle's test calls one line too.
    {"WithinRoundingOfALineFarOut", {{1e6, 1e6}, {1e6 + 1, 1e6 + 1}, {1e6 + 2, 1e6 + 2 + 1e-9}, {1e6 + 3, 1e6 + 3}},
     vemra::FIT_ERROR_ONE_LINE},
    {"HugeOnALine", {{-1e300, -1e300}, {0, 0}, {1e300, 1e300}, {1.7e308, 1.7e308}}, vemra::FIT_ERROR_ONE_LINE},
};
INSTANTIATE_TEST_SUITE_P(Patterns, Unfittable, ::testing::ValuesIn(REFUSED), testing_support::CaseName{});

// The fits call three holes one line exactly when Pitch circle does, at every scale and
// distance: off the line by a quarter of its bound, and by four times it. (The bound is
// 8 eps m (|b - a| + |c - a|), m the largest coordinate; a the first point, the leftmost.)
TEST(OneLine, TheSameTestAsPitchCircles) {
    const double eps = std::numeric_limits<double>::epsilon();
    for (double scale : {1e-6, 1.0, 1e6})
        for (double far : {0.0, 1e6 / 3.0, 1e9 / 7.0})
            for (double factor : {0.25, 4.0}) {
                const double m = far + 3.0 * scale;
                // a = (far, far), b = a + (3, 3) scale, c = a + (1, 1) scale moved across by h:
                // the orientation is 3 scale * h * sqrt 2.
                const double sides = 3.0 * std::sqrt(2.0) * scale + std::sqrt(2.0) * scale;
                const double h = factor * 8.0 * eps * m * sides / (3.0 * std::sqrt(2.0) * scale);
                const Holes t = {{far, far}, {far + 3.0 * scale, far + 3.0 * scale},
                                 {far + scale - h / std::sqrt(2.0), far + scale + h / std::sqrt(2.0)}};
                const bool pitch = vemra::on_one_line(t[0].x, t[0].y, t[1].x, t[1].y, t[2].x, t[2].y);
                const std::string what = "scale " + std::to_string(scale) + ", at " + std::to_string(far) +
                                         ", " + std::to_string(factor) + " of the bound";
                EXPECT_EQ(pitch, factor < 1.0) << what;
                EXPECT_EQ(vemra::fit_least_squares(t).error == vemra::FIT_ERROR_ONE_LINE, pitch) << what;
            }
}

// Three points: their circle (the one through them, worked by hand) with a form of 0,
// and the note that says why.
TEST(ThreePoints, GiveTheirCircleWithAFormOfZero) {
    const Holes h = {{0, 0}, {6, 0}, {0, 8}};  // a right angle: centre (3, 4), radius 5
    const vemra::LeastSquaresCircle ls = vemra::fit_least_squares(h);
    ASSERT_TRUE(ls.ok) << ls.error;
    EXPECT_EQ(ls.note, vemra::FIT_NOTE_THREE_POINTS);
    EXPECT_NEAR(ls.x, 3.0, 1e-15);
    EXPECT_NEAR(ls.y, 4.0, 1e-15);
    EXPECT_NEAR(ls.radius, 5.0, 4e-15);
    EXPECT_EQ(ls.rms, 0.0);
    EXPECT_EQ(ls.form, 0.0);
    const vemra::MinimumZoneCircles mz = vemra::fit_minimum_zone(h);
    ASSERT_TRUE(mz.ok) << mz.error;
    EXPECT_EQ(mz.note, vemra::FIT_NOTE_THREE_POINTS);
    EXPECT_EQ(mz.form, 0.0);
    EXPECT_NEAR(mz.outer_radius, 5.0, 4e-15);
    EXPECT_NEAR(mz.inner_radius, 5.0, 4e-15);
    // The hypotenuse is a diameter: the smallest circle holding them is the same one.
    const vemra::CircumscribedCircle mc = vemra::fit_minimum_circumscribed(h);
    ASSERT_TRUE(mc.ok);
    EXPECT_NEAR(mc.radius, 5.0, 4e-15);
    // An obtuse triangle: the smallest circle is on its longest side.
    const vemra::CircumscribedCircle obtuse = vemra::fit_minimum_circumscribed(Holes{{0, 0}, {10, 0}, {5, 1}});
    ASSERT_TRUE(obtuse.ok);
    EXPECT_NEAR(obtuse.x, 5.0, 1e-14);
    EXPECT_NEAR(obtuse.y, 0.0, 1e-14);
    EXPECT_NEAR(obtuse.radius, 5.0, 1e-14);
}

// Holes on a quarter of a circle surround no centre: no inscribed circle, and why.
TEST(Inscribed, NoneWhenTheCentreIsOutsideTheHull) {
    Holes h;
    for (int k = 0; k <= 6; ++k) {
        const double a = k * 15.0 * 3.14159265358979 / 180.0;
        h.push_back({100 + 50 * std::cos(a), -20 + 50 * std::sin(a)});
    }
    const vemra::InscribedCircle mi = vemra::fit_maximum_inscribed(h);
    EXPECT_FALSE(mi.ok);
    EXPECT_TRUE(mi.none);
    EXPECT_EQ(mi.error, vemra::FIT_NONE_OUTSIDE_HULL);
    // The other circles are still there.
    EXPECT_TRUE(vemra::fit_least_squares(h).ok);
    EXPECT_TRUE(vemra::fit_minimum_zone(h).ok);
    EXPECT_TRUE(vemra::fit_minimum_circumscribed(h).ok);
}

// Holes scattered in a square, not round at all: the zone between two circles through
// (-0.39, 4) and (4, 4) outside and (1.9, 1.9) inside narrows without end as its centre
// runs down their bisector (x = 1.80392...), towards the band between two lines. The
// zone says so; the other circles are still there.
TEST(MinimumZone, NoneWhereItNarrowsToABand) {
    const Holes h = {{1.8980392156862745, 1.8980392156862745}, {-0.39215686274509804, 4.0000000000000001},
                     {4.0000000000000001, 4.0000000000000001}, {-3.8117647058823531, 1.8980392156862745},
                     {1.8980392156862745, 2.5568627450980391}};
    // Down the bisector the width keeps falling: at 20, 200 and 2000 below.
    const double x = (-0.39215686274509804 + 4.0000000000000001) / 2.0;
    double last = INF;
    for (double y : {-20.0, -200.0, -2000.0}) {
        double hi = 0.0, lo = INF;
        for (const auto& p : h) {
            hi = std::max(hi, std::hypot(p.x - x, p.y - y));
            lo = std::min(lo, std::hypot(p.x - x, p.y - y));
        }
        EXPECT_LT(hi - lo, last) << y;
        last = hi - lo;
    }
    const vemra::MinimumZoneCircles mz = vemra::fit_minimum_zone(h);
    EXPECT_FALSE(mz.ok);
    EXPECT_EQ(mz.error, vemra::FIT_ERROR_ZONE_UNBOUNDED);
    EXPECT_TRUE(vemra::fit_least_squares(h).ok);
    EXPECT_TRUE(vemra::fit_minimum_circumscribed(h).ok);
}

bool finite(const vemra::PatternFits& f) {
    const auto& ls = f.least_squares;
    const auto& mz = f.minimum_zone;
    const auto& mc = f.minimum_circumscribed;
    const auto& mi = f.maximum_inscribed;
    bool ok = std::isfinite(ls.x) && std::isfinite(ls.y) && std::isfinite(ls.radius) && std::isfinite(ls.rms) &&
              std::isfinite(ls.form) && std::isfinite(mz.x) && std::isfinite(mz.y) &&
              std::isfinite(mz.outer_radius) && std::isfinite(mz.inner_radius) && std::isfinite(mc.x) &&
              std::isfinite(mc.y) && std::isfinite(mc.radius) && std::isfinite(mi.x) && std::isfinite(mi.y) &&
              std::isfinite(mi.radius) && std::isfinite(f.holes.phase);
    for (std::size_t i = 0; i < f.holes.count; ++i) {
        const auto& d = f.holes.holes[i];
        ok = ok && std::isfinite(d.r) && std::isfinite(d.ang) && std::isfinite(d.radial) && std::isfinite(d.angular) &&
             std::isfinite(d.position);
    }
    return ok;
}

// A pattern scaled by a power of two gives every answer scaled by it, bit for bit: the
// fits work at one size whatever the holes' (2^-990 and 2^990 reach past 1e-298 and 1e298).
TEST(Scale, APowerOfTwoScalesEveryAnswerExactly) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        const Holes h = fitting_test::holes_near_circle(seed, 5 + seed * 3, 0.05);
        const vemra::PatternFits at = vemra::fit_pattern(h);
        for (int e : {-990, -60, 40, 990}) {
            Holes s;
            for (const auto& p : h) s.push_back({std::ldexp(p.x, e), std::ldexp(p.y, e)});
            const vemra::PatternFits got = vemra::fit_pattern(s);
            const std::string what = "seed " + std::to_string(seed) + " at 2^" + std::to_string(e);
            ASSERT_TRUE(got.least_squares.ok && got.minimum_zone.ok && got.minimum_circumscribed.ok &&
                        got.maximum_inscribed.ok) << what;
            EXPECT_EQ(got.least_squares.x, std::ldexp(at.least_squares.x, e)) << what;
            EXPECT_EQ(got.least_squares.radius, std::ldexp(at.least_squares.radius, e)) << what;
            EXPECT_EQ(got.least_squares.rms, std::ldexp(at.least_squares.rms, e)) << what;
            EXPECT_EQ(got.minimum_zone.y, std::ldexp(at.minimum_zone.y, e)) << what;
            EXPECT_EQ(got.minimum_zone.form, std::ldexp(at.minimum_zone.form, e)) << what;
            EXPECT_EQ(got.minimum_circumscribed.radius, std::ldexp(at.minimum_circumscribed.radius, e)) << what;
            EXPECT_EQ(got.maximum_inscribed.x, std::ldexp(at.maximum_inscribed.x, e)) << what;
            EXPECT_EQ(got.maximum_inscribed.radius, std::ldexp(at.maximum_inscribed.radius, e)) << what;
            EXPECT_TRUE(finite(got)) << what;
        }
    }
}

// Holes given twice change none of the circles: the search that the exhaustive test
// makes over every candidate finds the same ones.
TEST(Coincident, HolesGivenTwiceChangeNoCircle) {
    for (std::uint32_t seed = 3; seed <= 9; ++seed) {
        const Holes h = fitting_test::holes_near_circle(seed, 6, 0.05);
        Holes twice = h;
        twice.push_back(h[1]);
        twice.push_back(h[4]);
        twice.push_back(h[4]);
        const double tol = fitting_test::ulps(h, 16);
        const fitting_test::Reference zone = fitting_test::exhaustive_zone(h);
        const vemra::MinimumZoneCircles mz = vemra::fit_minimum_zone(twice);
        ASSERT_TRUE(mz.ok) << mz.error;
        EXPECT_NEAR(mz.form, double(zone.outer - zone.inner), tol);
        const fitting_test::Reference in = fitting_test::exhaustive_inscribed(h);
        const vemra::InscribedCircle mi = vemra::fit_maximum_inscribed(twice);
        ASSERT_TRUE(mi.ok) << mi.error;
        EXPECT_NEAR(mi.radius, double(in.outer), tol);
        const fitting_test::Reference out = fitting_test::exhaustive_circumscribed(h);
        EXPECT_NEAR(vemra::fit_minimum_circumscribed(twice).radius, double(out.outer), tol);
    }
}

// Flat arcs that are no line yet: a huge radius, every number finite.
TEST(NearlyOnALine, FitsWithFiniteNumbers) {
    for (double sag : {1e-3, 1e-6, 1e-9}) {
        Holes h;
        for (int k = 0; k < 9; ++k) {
            const double x = (k - 4) * 0.25;
            h.push_back({1e3 + x, -5e2 + sag * (1.0 - x * x)});  // a parabola: about a circle of radius 1 / (2 sag)
        }
        const vemra::PatternFits all = vemra::fit_pattern(h);
        const std::string what = "sag " + std::to_string(sag);
        ASSERT_TRUE(all.least_squares.ok) << what << ": " << all.least_squares.error;
        EXPECT_TRUE(finite(all)) << what;
        // A circle through three of the holes: nearly the same radius, 1 / (2 sag).
        EXPECT_NEAR(all.least_squares.radius * 2.0 * sag, 1.0, 0.05) << what;
    }
}

}  // namespace

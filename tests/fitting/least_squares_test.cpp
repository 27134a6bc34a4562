// The least-squares circle: published data, a profile of known shape, and the conditions
// a minimum of the sum of squares must meet.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "fitting/fits.hpp"
#include "fitting/patterns.hpp"
#include "support/case_name.hpp"

namespace {

using fitting_test::Holes;

// Six points whose geometric least-squares circle is published to these digits.
const Holes SIX = {{1, 7}, {2, 6}, {5, 8}, {7, 7}, {9, 5}, {3, 7}};
constexpr double SIX_X = 4.739782, SIX_Y = 2.983533, SIX_R = 4.714226, SIX_RMS = 0.4523271;

struct Placement {
    const char* name;
    double degrees, scale, dx, dy;
};
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class PublishedSix : public ::testing::TestWithParam<Placement> {};

// The published answer, moved, turned and scaled with the points.
TEST_P(PublishedSix, MatchesThePublishedCircle) {
    const Placement& p = GetParam();
    const Holes h = fitting_test::transformed(SIX, p.degrees, p.scale, p.dx, p.dy);
    const Holes centre = fitting_test::transformed({{SIX_X, SIX_Y}}, p.degrees, p.scale, p.dx, p.dy);
    const vemra::LeastSquaresCircle ls = vemra::fit_least_squares(h);
    ASSERT_TRUE(ls.ok) << ls.error;
    // Half a unit in the published last digit (of each coordinate, so turned up to
    // sqrt 2 of it), and the coordinates' own rounding.
    const double slack = fitting_test::ulps(h, 16);
    EXPECT_NEAR(ls.x, centre[0].x, 0.71e-6 * p.scale + slack);
    EXPECT_NEAR(ls.y, centre[0].y, 0.71e-6 * p.scale + slack);
    EXPECT_NEAR(ls.radius, SIX_R * p.scale, 0.5e-6 * p.scale + slack);
    EXPECT_NEAR(ls.rms, SIX_RMS * p.scale, 0.5e-7 * p.scale + slack);
    EXPECT_TRUE(ls.note.empty());
}

const Placement PLACEMENTS[] = {
    {"AsPublished", 0, 1, 0, 0},
    {"MovedFarFromTheOrigin", 0, 1, 1e6, -2e6},
    {"TurnedAndMoved", 30, 1, -1e6, 1e6},
    {"ScaledDownAndMoved", 0, 1e-6, 1e-3, 0},
    {"ScaledUp", 45, 1e6, 0, 0},
    {"Huge", 10, 1e300, 0, 0},
    {"Tiny", -10, 1e-300, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Placements, PublishedSix, ::testing::ValuesIn(PLACEMENTS), testing_support::CaseName{});

// r = R + A cos 3t at 24 equal angles about (cx, cy): by its symmetry the centre is
// (cx, cy), the radius the mean of r (R), the rms A / sqrt 2 and the form 2A, the largest
// deviation at t = 0, 120, 240 degrees, the smallest at 60, 180, 300.
struct Lobes {
    const char* name;
    double cx, cy, r, a;
};
void PrintTo(const Lobes& l, std::ostream* os) { *os << l.name; }

Holes three_lobes(const Lobes& l) {
    Holes h;
    for (int k = 0; k < 24; ++k) {
        const double t = k * 15.0 * std::numbers::pi / 180.0;
        const double r = l.r + l.a * std::cos(3.0 * t);
        h.push_back({l.cx + r * std::cos(t), l.cy + r * std::sin(t)});
    }
    return h;
}

class ThreeLobes : public ::testing::TestWithParam<Lobes> {};

TEST_P(ThreeLobes, LeastSquaresIsTheProfilesOwnCircle) {
    const Lobes& l = GetParam();
    const Holes h = three_lobes(l);
    const vemra::LeastSquaresCircle ls = vemra::fit_least_squares(h);
    ASSERT_TRUE(ls.ok) << ls.error;
    const double slack = fitting_test::ulps(h, 16);
    EXPECT_NEAR(ls.x, l.cx, slack);
    EXPECT_NEAR(ls.y, l.cy, slack);
    EXPECT_NEAR(ls.radius, l.r, slack);
    EXPECT_NEAR(ls.rms, l.a / std::sqrt(2.0), slack);
    EXPECT_NEAR(ls.form, 2.0 * l.a, slack);
    EXPECT_EQ(ls.index_of_max % 8, 0u) << ls.index_of_max;
    EXPECT_EQ(ls.index_of_min % 8, 4u) << ls.index_of_min;
}

TEST_P(ThreeLobes, EveryCircleOfTheProfile) {
    const Lobes& l = GetParam();
    const Holes h = three_lobes(l);
    const double slack = fitting_test::ulps(h, 16);
    const vemra::MinimumZoneCircles mz = vemra::fit_minimum_zone(h);
    ASSERT_TRUE(mz.ok) << mz.error;
    EXPECT_NEAR(mz.x, l.cx, slack);
    EXPECT_NEAR(mz.y, l.cy, slack);
    EXPECT_NEAR(mz.outer_radius, l.r + l.a, slack);
    EXPECT_NEAR(mz.inner_radius, l.r - l.a, slack);
    EXPECT_NEAR(mz.form, 2.0 * l.a, slack);
    const vemra::CircumscribedCircle mc = vemra::fit_minimum_circumscribed(h);
    ASSERT_TRUE(mc.ok) << mc.error;
    EXPECT_NEAR(mc.x, l.cx, slack);
    EXPECT_NEAR(mc.y, l.cy, slack);
    EXPECT_NEAR(mc.radius, l.r + l.a, slack);
    const vemra::InscribedCircle mi = vemra::fit_maximum_inscribed(h);
    ASSERT_TRUE(mi.ok) << mi.error;
    EXPECT_NEAR(mi.x, l.cx, slack);
    EXPECT_NEAR(mi.y, l.cy, slack);
    EXPECT_NEAR(mi.radius, l.r - l.a, slack);
}

const Lobes LOBES[] = {
    {"UnitAtTheOrigin", 0, 0, 1, 0.01},
    {"PitchCircleOffCentre", 123.25, -50.5, 95.25, 0.005},
    {"FarFromTheOrigin", 1e6, 1e6, 10, 1e-4},
    {"Small", -3e-6, 2e-6, 1e-6, 1e-9},
};
INSTANTIATE_TEST_SUITE_P(Profiles, ThreeLobes, ::testing::ValuesIn(LOBES), testing_support::CaseName{});

// On patterns with no closed answer: at the fitted centre and radius the sum of squares
// has a zero gradient (the residuals sum to 0 and so do their unit vectors weighted by
// them) and every nearby centre does worse; worked in long double from the holes.
TEST(LeastSquares, IsAMinimumOfTheSumOfSquares) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        const std::size_t n = 4 + seed % 40;
        const Holes raw = fitting_test::holes_near_circle(seed, n, 0.02 + 0.01 * (seed % 5));
        const Holes h = seed % 2 ? raw : fitting_test::transformed(raw, 17.0 * seed, 190.5, 5e5, -5e5);
        const vemra::LeastSquaresCircle ls = vemra::fit_least_squares(h);
        ASSERT_TRUE(ls.ok) << ls.error;
        using L = long double;
        auto cost = [&](L cx, L cy, L& sum_r, L& gx, L& gy) {
            L sum_d = 0;
            for (const auto& p : h) sum_d += std::hypot(L(p.x) - cx, L(p.y) - cy);
            const L r = sum_d / L(h.size());
            L c = 0;
            sum_r = gx = gy = 0;
            for (const auto& p : h) {
                const L dx = L(p.x) - cx, dy = L(p.y) - cy, d = std::hypot(dx, dy);
                c += (d - r) * (d - r);
                sum_r += d - L(ls.radius);
                gx += (d - r) * dx / d;
                gy += (d - r) * dy / d;
            }
            return c;
        };
        L sum_r, gx, gy, u, v, w;
        const L at = cost(L(ls.x), L(ls.y), sum_r, gx, gy);
        const L size = L(ls.radius);
        const std::string what = "seed " + std::to_string(seed);
        EXPECT_LT(std::fabs(double(sum_r)), fitting_test::ulps(h, 64) * double(n)) << what;
        EXPECT_LT(std::fabs(double(gx)), fitting_test::ulps(h, 64) * double(n)) << what;
        EXPECT_LT(std::fabs(double(gy)), fitting_test::ulps(h, 64) * double(n)) << what;
        for (const auto& [ex, ey] : {std::pair{1.0, 0.0}, {0.0, 1.0}, {-1.0, 0.0}, {0.0, -1.0}, {0.6, 0.8}})
            EXPECT_GE(cost(L(ls.x) + 1e-6L * size * L(ex), L(ls.y) + 1e-6L * size * L(ey), u, v, w), at) << what;
    }
}

}  // namespace

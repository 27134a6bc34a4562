// The minimum-zone, circumscribed and inscribed circles against the test's exhaustive
// search, on random patterns near and far from the origin, turned and scaled.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fitting/exhaustive.hpp"
#include "fitting/fits.hpp"
#include "fitting/patterns.hpp"
#include "support/case_name.hpp"

namespace {

using fitting_test::Holes;

// The answers agree within this many units in the last place of the coordinates'
// magnitude (the search works in long double).
constexpr double ULPS = 16;

struct Placement {
    const char* name;
    double degrees, scale, dx, dy;
};
void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }

class AgainstExhaustiveSearch : public ::testing::TestWithParam<Placement> {
protected:
    // Every seed's pattern, placed as the case says.
    template <typename Check>
    void each_pattern(Check check) {
        const Placement& p = GetParam();
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            const std::size_t n = 4 + seed % 6;
            const double scatter = seed % 3 == 0 ? 0.3 : 0.02;
            const Holes h = fitting_test::transformed(fitting_test::holes_near_circle(seed, n, scatter), p.degrees,
                                                      p.scale, p.dx, p.dy);
            check(h, "seed " + std::to_string(seed) + ", " + std::to_string(n) + " holes");
        }
    }
};

TEST_P(AgainstExhaustiveSearch, MinimumZone) {
    each_pattern([](const Holes& h, const std::string& what) {
        const fitting_test::Reference ref = fitting_test::exhaustive_zone(h);
        const vemra::MinimumZoneCircles mz = vemra::fit_minimum_zone(h);
        ASSERT_TRUE(ref.found) << what;
        ASSERT_TRUE(mz.ok) << what << ": " << mz.error;
        const double tol = fitting_test::ulps(h, ULPS);
        EXPECT_NEAR(mz.form, double(ref.outer - ref.inner), tol) << what;
        EXPECT_NEAR(mz.outer_radius, double(ref.outer), tol) << what;
        EXPECT_NEAR(mz.inner_radius, double(ref.inner), tol) << what;
        EXPECT_NEAR(mz.x, double(ref.x), tol) << what;
        EXPECT_NEAR(mz.y, double(ref.y), tol) << what;
    });
}

TEST_P(AgainstExhaustiveSearch, MinimumCircumscribed) {
    each_pattern([](const Holes& h, const std::string& what) {
        const fitting_test::Reference ref = fitting_test::exhaustive_circumscribed(h);
        const vemra::CircumscribedCircle mc = vemra::fit_minimum_circumscribed(h);
        ASSERT_TRUE(mc.ok) << what << ": " << mc.error;
        const double tol = fitting_test::ulps(h, ULPS);
        EXPECT_NEAR(mc.radius, double(ref.outer), tol) << what;
        EXPECT_NEAR(mc.x, double(ref.x), tol) << what;
        EXPECT_NEAR(mc.y, double(ref.y), tol) << what;
    });
}

TEST_P(AgainstExhaustiveSearch, MaximumInscribed) {
    each_pattern([](const Holes& h, const std::string& what) {
        const fitting_test::Reference ref = fitting_test::exhaustive_inscribed(h);
        const vemra::InscribedCircle mi = vemra::fit_maximum_inscribed(h);
        ASSERT_TRUE(ref.found) << what;
        // Holes all round a circle surround their least-squares centre.
        ASSERT_TRUE(mi.ok) << what << ": " << mi.error;
        const double tol = fitting_test::ulps(h, ULPS);
        EXPECT_NEAR(mi.radius, double(ref.outer), tol) << what;
        EXPECT_NEAR(mi.x, double(ref.x), tol) << what;
        EXPECT_NEAR(mi.y, double(ref.y), tol) << what;
    });
}

const Placement PLACEMENTS[] = {
    {"AtTheOrigin", 0, 1, 0, 0},
    {"MovedFarFromTheOrigin", 0, 1, 1e6, 1e6},
    {"TurnedAndMovedFar", 30, 1, -1e6, 2e6},
    {"ScaledDown", 0, 1e-6, 0, 0},
    {"ScaledDownAndMoved", 60, 1e-6, 1e-3, -1e-3},
    {"ScaledUp", 0, 1e6, 0, 0},
    {"ScaledUpAndMovedFar", 45, 1e6, 1e9, 0},
};
INSTANTIATE_TEST_SUITE_P(Placements, AgainstExhaustiveSearch, ::testing::ValuesIn(PLACEMENTS),
                         testing_support::CaseName{});

// Patterns the fits' fuzz target found, on which the three-hole step of Welzl's loop took
// the smallest circle of the three (on a side of an obtuse triangle), not the one through
// them: one of the two holes the step keeps on the circle went inside, an earlier hole
// fell outside unseen, and the circle came out a tenth too large.
struct Found {
    const char* name;
    Holes holes;
};
void PrintTo(const Found& c, std::ostream* os) { *os << c.name; }

const Found FOUND[] = {
    {"SevenFarFromTheOrigin",
     {{0x1.c6e81599c0dbp+49, 0x1.c6c2237a07c6cp+49}, {0x1.c6dd1a645ad26p+49, 0x1.c6d192d851278p+49},
      {0x1.c6c401a415cbp+49, 0x1.c6e1e7a17bda7p+49}, {0x1.c6a7345d9e41p+49, 0x1.c6d88be88f62ap+49},
      {0x1.c69c904142e67p+49, 0x1.c6bc318a8f6e9p+49}, {0x1.c6a839ec2014p+49, 0x1.c69b761fe0a57p+49},
      {0x1.c6e3f02e0e8adp+49, 0x1.c6a971cebcd29p+49}}},
    {"EightTiny",
     {{3.8924138819567733e-13, -1.2647219361381425e-13},
      {3.6466457084749486e-13, 1.8580587937576278e-13},
      {1.2647219361381428e-13, 3.8924138819567733e-13},
      {-1.8580587937576276e-13, 3.6466457084749486e-13},
      {-3.8924138819567733e-13, 1.2647219361381428e-13},
      {-2.5654738903064442e-13, -4.2776198498179759e-13},
      {-1.441452369285068e-13, -4.6296447722331481e-13},
      {3.9329344131674872e-13, -2.0653518342844385e-13}}},
};

class MinimumCircumscribedFound : public ::testing::TestWithParam<Found> {};

TEST_P(MinimumCircumscribedFound, KeepsBothHolesOnTheEdgeWhenAThirdIsOutside) {
    const Holes& h = GetParam().holes;
    const fitting_test::Reference ref = fitting_test::exhaustive_circumscribed(h);
    const vemra::CircumscribedCircle mc = vemra::fit_minimum_circumscribed(h);
    ASSERT_TRUE(mc.ok) << mc.error;
    const double tol = fitting_test::ulps(h, ULPS);
    EXPECT_NEAR(mc.radius, double(ref.outer), tol);
    EXPECT_NEAR(mc.x, double(ref.x), tol);
    EXPECT_NEAR(mc.y, double(ref.y), tol);
}

INSTANTIATE_TEST_SUITE_P(Patterns, MinimumCircumscribedFound, ::testing::ValuesIn(FOUND), testing_support::CaseName{});

}  // namespace

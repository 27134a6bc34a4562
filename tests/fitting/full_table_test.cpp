// The zone and the inscribed circle on full tables, 12 to 50 holes near one circle as a
// measured bolt circle gives them, against the exhaustive search: the patterns most
// answered from a few centres near the least-squares one (with the proof that nothing
// does better), near and far from the origin.
#include <gtest/gtest.h>

#include <string>

#include "fitting/exhaustive.hpp"
#include "fitting/fits.hpp"
#include "fitting/patterns.hpp"

namespace {

using fitting_test::Holes;

constexpr double ULPS = 16;

struct Table {
    std::uint32_t seed;
    std::size_t n;
    double scatter;  // in radius, of a radius of 1
    double scale, dx, dy;
};

const Table TABLES[] = {
    {101, 12, 1e-3, 1, 0, 0},      {102, 16, 1e-4, 95.25, 152.4, 101.6}, {103, 20, 1e-2, 1e-6, 0, 0},
    {104, 24, 1e-3, 1e6, 1e9, 0},  {105, 31, 1e-4, 1, 1e6, -1e6},        {106, 40, 3e-3, 400, -500, 500},
    {107, 50, 1e-4, 95.25, 0, 0},
};

std::string what(const Table& t) {
    return "seed " + std::to_string(t.seed) + ", " + std::to_string(t.n) + " holes, scatter " +
           std::to_string(t.scatter);
}

Holes holes(const Table& t) {
    return fitting_test::transformed(fitting_test::holes_near_circle(t.seed, t.n, t.scatter), 0, t.scale, t.dx, t.dy);
}

TEST(FullTables, MinimumZoneIsTheExhaustiveSearchs) {
    for (const Table& t : TABLES) {
        const Holes h = holes(t);
        const fitting_test::Reference ref = fitting_test::exhaustive_zone(h);
        const vemra::MinimumZoneCircles mz = vemra::fit_minimum_zone(h);
        ASSERT_TRUE(ref.found) << what(t);
        ASSERT_TRUE(mz.ok) << what(t) << ": " << mz.error;
        const double tol = fitting_test::ulps(h, ULPS);
        EXPECT_NEAR(mz.form, double(ref.outer - ref.inner), tol) << what(t);
        EXPECT_NEAR(mz.outer_radius, double(ref.outer), tol) << what(t);
        EXPECT_NEAR(mz.inner_radius, double(ref.inner), tol) << what(t);
        EXPECT_NEAR(mz.x, double(ref.x), tol) << what(t);
        EXPECT_NEAR(mz.y, double(ref.y), tol) << what(t);
    }
}

TEST(FullTables, MaximumInscribedIsTheExhaustiveSearchs) {
    for (const Table& t : TABLES) {
        const Holes h = holes(t);
        const fitting_test::Reference ref = fitting_test::exhaustive_inscribed(h);
        const vemra::InscribedCircle mi = vemra::fit_maximum_inscribed(h);
        ASSERT_TRUE(ref.found) << what(t);
        ASSERT_TRUE(mi.ok) << what(t) << ": " << mi.error;
        const double tol = fitting_test::ulps(h, ULPS);
        EXPECT_NEAR(mi.radius, double(ref.outer), tol) << what(t);
        EXPECT_NEAR(mi.x, double(ref.x), tol) << what(t);
        EXPECT_NEAR(mi.y, double(ref.y), tol) << what(t);
    }
}

}  // namespace

// Each hole's deviations, on a hand-built pattern whose offsets are known, and the rigid
// best-fit alignment.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "fitting/fits.hpp"
#include "fitting/patterns.hpp"

namespace {

using fitting_test::Holes;

constexpr double PI = std::numbers::pi;
constexpr double CX = 10.0, CY = 20.0, R = 95.25;
constexpr double DELTA = 0.04;  // holes 0 and 4 lie this much outside the pitch circle
constexpr double ALPHA = 0.2;   // holes 2 and 6 are turned this many degrees

double wrap180(double a) { return a > 180.0 ? a - 360.0 : a; }

// Eight holes at 22.5 + 45k degrees on a 190.5 pitch circle about (10, 20), moved in
// opposite pairs so that the pattern keeps its centre: the least-squares centre is (10, 20)
// and its radius the mean distance, R + DELTA / 4.
Holes flange() {
    Holes h;
    for (int k = 0; k < 8; ++k) {
        const double a = (22.5 + 45.0 * k + (k % 4 == 2 ? ALPHA : 0.0)) * PI / 180.0;
        const double r = R + (k % 4 == 0 ? DELTA : 0.0);
        h.push_back({CX + r * std::cos(a), CY + r * std::sin(a)});
    }
    return h;
}

class Flange : public ::testing::Test {
protected:
    void SetUp() override {
        ls = vemra::fit_least_squares(holes);
        ASSERT_TRUE(ls.ok) << ls.error;
        ASSERT_NEAR(ls.x, CX, 1e-12);
        ASSERT_NEAR(ls.y, CY, 1e-12);
        ASSERT_NEAR(ls.radius, R + DELTA / 4.0, 1e-12);
    }
    // The phase by hand: six holes give e^{i 8 ang} = -1 and the turned two -e^{i 8 ALPHA},
    // so the sum is -(6 + 2 e^{i 8 ALPHA}), whose argument is -180 + beta degrees.
    static double beta() {
        const double b = 8.0 * ALPHA * PI / 180.0;
        return std::atan2(2.0 * std::sin(b), 6.0 + 2.0 * std::cos(b)) * 180.0 / PI;
    }
    Holes holes = flange();
    vemra::LeastSquaresCircle ls;
};

TEST_F(Flange, AgainstTheNominalPitchDiameter) {
    vemra::HoleOptions options;
    options.pitch_diameter = 2.0 * R;
    const vemra::HoleDeviations d = vemra::fit_hole_deviations(holes, ls, options);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.count, 8u);
    EXPECT_EQ(d.positions, 8u);
    EXPECT_EQ(d.diameter, 2.0 * R);
    const double b8 = beta() / 8.0;
    EXPECT_NEAR(d.phase, -22.5 + b8, 1e-11);
    for (std::size_t k = 0; k < 8; ++k) {
        const vemra::HoleDeviation& h = d.holes[k];
        const std::string what = "hole " + std::to_string(k);
        const bool out = k % 4 == 0, turned = k % 4 == 2;
        const double r = R + (out ? DELTA : 0.0);
        const double turn = turned ? ALPHA : 0.0;
        EXPECT_NEAR(h.r, r, 1e-11) << what;
        EXPECT_NEAR(h.ang, wrap180(22.5 + 45.0 * double(k) + turn), 1e-11) << what;
        EXPECT_NEAR(h.radial, out ? DELTA : 0.0, 1e-11) << what;
        EXPECT_NEAR(h.angular, turn - b8, 1e-11) << what;
        EXPECT_EQ(h.position_index, (k + 1) % 8) << what;
        ASSERT_TRUE(h.has_position) << what;
        // Twice the chord to the nominal place, by the law of cosines: at radius R, the
        // angular deviation away.
        const double a = (turn - b8) * PI / 180.0;
        EXPECT_NEAR(h.position, 2.0 * std::sqrt(r * r + R * R - 2.0 * r * R * std::cos(a)), 1e-10) << what;
    }
}

// Without a pitch diameter the least-squares one is the nominal: the radial deviations
// are measured from R + DELTA / 4.
TEST_F(Flange, AgainstTheLeastSquaresDiameter) {
    const vemra::HoleDeviations d = vemra::fit_hole_deviations(holes, ls, {});
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_NEAR(d.diameter, 2.0 * R + DELTA / 2.0, 1e-11);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_NEAR(d.holes[k].radial, k % 4 == 0 ? 0.75 * DELTA : -0.25 * DELTA, 1e-11) << "hole " << k;
}

// A nominal list: each hole against the same row, 2 * |(0.003, -0.004)| = 0.01 off; the
// rows past the list's end have no position.
TEST_F(Flange, AgainstANominalList) {
    Holes nominal;
    for (std::size_t k = 0; k < 6; ++k) nominal.push_back({holes[k].x - 0.003, holes[k].y + 0.004});
    vemra::HoleOptions options;
    options.nominal = nominal;
    const vemra::HoleDeviations d = vemra::fit_hole_deviations(holes, ls, options);
    ASSERT_TRUE(d.ok);
    for (std::size_t k = 0; k < 8; ++k) {
        EXPECT_EQ(d.holes[k].has_position, k < 6) << "hole " << k;
        if (k < 6) {
            EXPECT_NEAR(d.holes[k].position, 0.01, 1e-12) << "hole " << k;
        }
    }
}

// Six holes of a twelve-position pattern: each at its own position, none off.
TEST(HoleDeviations, SomePositionsOfMany) {
    const int at[] = {0, 1, 3, 5, 7, 8};
    Holes h;
    for (int k : at) h.push_back({-4.0 + 30.0 * std::cos(k * PI / 6.0), 7.0 + 30.0 * std::sin(k * PI / 6.0)});
    const vemra::LeastSquaresCircle ls = vemra::fit_least_squares(h);
    ASSERT_TRUE(ls.ok);
    vemra::HoleOptions options;
    options.positions = 12;
    const vemra::HoleDeviations d = vemra::fit_hole_deviations(h, ls, options);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.positions, 12u);
    EXPECT_NEAR(d.phase, 0.0, 1e-12);
    for (std::size_t i = 0; i < h.size(); ++i) {
        EXPECT_EQ(d.holes[i].position_index, std::size_t(at[i])) << "hole " << i;
        EXPECT_NEAR(d.holes[i].angular, 0.0, 1e-12) << "hole " << i;
        EXPECT_NEAR(d.holes[i].position, 0.0, 1e-12) << "hole " << i;
    }
}

// A deviation of exactly half a spacing belongs to the position behind: (-180/N, 180/N].
TEST(HoleDeviations, HalfASpacingCountsForward) {
    // Four positions; holes at 0, 90, 180 and -45 (angles exact in doubles): phase
    // arg(1 + 1 + 1 + e^{-i 180}) / 4 = arg(2) / 4 = 0, and the last is 45 = 180/4 from
    // the position at 270 and -45 from the one at 0: it takes the one at 270.
    const Holes h = {{1, 0}, {0, 1}, {-1, 0}, {1, -1}};
    vemra::LeastSquaresCircle ls;
    ls.ok = true;  // the unit circle about the origin, given
    ls.radius = 1.0;
    ASSERT_EQ(std::atan2(-1.0, 1.0) * 180.0 / PI, -45.0);
    const vemra::HoleDeviations d = vemra::fit_hole_deviations(h, ls, {});
    ASSERT_TRUE(d.ok);
    EXPECT_NEAR(d.phase, 0.0, 1e-12);
    EXPECT_NEAR(d.holes[3].angular, 45.0, 1e-9);
    EXPECT_EQ(d.holes[3].position_index, 3u);
}

// The alignment undoes a rotation and a move exactly, and finds the hand-worked one of two
// points.
TEST(RigidAlignment, UndoesATurnAndAMove) {
    const Holes nominal = flange();
    const double a = 12.0 * PI / 180.0, c = std::cos(a), s = std::sin(a);
    Holes measured;
    for (const auto& p : nominal) measured.push_back({c * p.x - s * p.y + 5.0, s * p.x + c * p.y - 3.0});
    const vemra::RigidAlignment al = vemra::fit_rigid_alignment(measured, nominal);
    ASSERT_TRUE(al.ok) << al.error;
    EXPECT_EQ(al.rows, 8u);
    EXPECT_NEAR(al.angle, -12.0, 1e-12);
    Holes back(measured.size());
    vemra::apply_alignment(al, measured, back);
    for (std::size_t k = 0; k < back.size(); ++k) {
        EXPECT_NEAR(back[k].x, nominal[k].x, 1e-12) << "hole " << k;
        EXPECT_NEAR(back[k].y, nominal[k].y, 1e-12) << "hole " << k;
    }
    // (0, 0), (2, 0) onto (0, 0), (0, 2): a quarter turn about the centroids, no move.
    const vemra::RigidAlignment q = vemra::fit_rigid_alignment(Holes{{0, 0}, {2, 0}}, Holes{{0, 0}, {0, 2}, {9, 9}});
    ASSERT_TRUE(q.ok);
    EXPECT_EQ(q.rows, 2u);
    EXPECT_NEAR(q.angle, 90.0, 1e-13);
    EXPECT_NEAR(q.tx, 0.0, 1e-15);
    EXPECT_NEAR(q.ty, 0.0, 1e-15);
    // One row: a move only.
    const vemra::RigidAlignment one = vemra::fit_rigid_alignment(Holes{{1, 2}}, Holes{{4, 6}});
    ASSERT_TRUE(one.ok);
    EXPECT_EQ(one.angle, 0.0);
    EXPECT_EQ(one.tx, 3.0);
    EXPECT_EQ(one.ty, 4.0);
    const vemra::RigidAlignment none = vemra::fit_rigid_alignment(Holes{}, nominal);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, vemra::FIT_ERROR_NO_ROWS);
}

}  // namespace

// The session's log writes what it is handed: the table it logs stays as it was, and a
// result's numbers are those passed in, whatever the program's globals hold.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "geometry/points.hpp"
#include "interaction/commands.hpp"
#include "interaction/pick.hpp"
#include "interaction/session_log.hpp"
#include "platform/machine.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/temp_dir.hpp"

namespace {

class SessionLogLines : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::reset_program();
        vemra::set_angle_factors();
        pc::replay::Options options;
        options.log_path = (dir_.path() / "log.txt").string();
        host_ = std::make_unique<testing_support::ThrowingReplayHost>(testing_support::script(""), options);
        pc::set_host(host_.get());
    }
    void TearDown() override {
        pc::set_host(nullptr);
        testing_support::reset_program();
    }
    std::string log() const { return testing_support::read_file(dir_.path() / "log.txt"); }

    // Three points whose r and ang are stale: what a frame change leaves before the redraw.
    static void use_stale_points() {
        vemra::points[0] = {3, 4, 99, 99};
        vemra::points[1] = {-1, 0, 99, 99};
        vemra::points[2] = {0, -2, 99, 99};
        vemra::point_count = vemra::plot_count = 3;
    }

private:
    testing_support::ScopedTempDir dir_;
    std::unique_ptr<testing_support::ThrowingReplayHost> host_;
};

// r and ang of a 3-4-5 triangle (atan(4/3) = 53.1301023541...), of a point on the negative
// x axis and one on the negative y axis.
constexpr const char* kTableOfStalePoints =
    "\tx\ty\tr\tang\n"
    "1\t3.000\t4.000\t5.000\t53.1301\n"
    "2\t-1.000\t0.000\t1.000\t180.0000\n"
    "3\t0.000\t-2.000\t2.000\t-90.0000\n";

TEST_F(SessionLogLines, ATableLoggedAfterAFrameChangeIsLeftAsItWas) {
    use_stale_points();
    const auto before = vemra::points;
    vemra::log_reference(vemra::Pick{1, -1, 0}, vemra::points);
    vemra::log_align(vemra::Pick{0, 3, 4}, vemra::Pick{2, 0, -2}, vemra::points);
    EXPECT_EQ(std::memcmp(before.data(), vemra::points.data(), sizeof before), 0)
        << "the log worked r and ang out in the table itself";
    EXPECT_EQ(log(), std::string("Reference on row 2\n") + kTableOfStalePoints + "Align on rows 1 and 3\n" +
                         kTableOfStalePoints);
}

TEST_F(SessionLogLines, ThePointsReadAreThoseOfTheTableHandedIn) {
    use_stale_points();
    std::array<vemra::PointRec, vemra::MAX_POINTS> other{};
    other[0] = {0, 5, 0, 0};
    other[1] = {-7, 0, 0, 0};
    other[2] = {1, 1, 0, 0};
    vemra::log_points_read("other.dat", other);
    EXPECT_EQ(log(),
              "Read 3 points from other.dat\n\tx\ty\tr\tang\n1\t0.000\t5.000\t5.000\t90.0000\n"
              "2\t-7.000\t0.000\t7.000\t180.0000\n3\t1.000\t1.000\t1.414\t45.0000\n");
}

TEST_F(SessionLogLines, ACircleIsLoggedWithTheCentreAndRadiusHandedIn) {
    vemra::circle_centre_x = vemra::circle_centre_y = vemra::circle_radius = 9;  // not these
    const vemra::Pick picks[3] = {{0, 1, 2}, {1, 3, 4}, {-1, 0.5, -0.25}};
    vemra::log_circle(1.5, -2.25, 3.125, picks);
    vemra::log_distance(2.8284271, picks[0], picks[1]);
    EXPECT_EQ(log(),
              "Circle center at x,y = 1.500,-2.250, radius = 3.125, through row 1, row 2 and x,y = 0.500,-0.250\n"
              "Distance = 2.828 between rows 1 and 2\n");
}

}  // namespace

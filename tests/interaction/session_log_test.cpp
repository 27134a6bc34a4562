// The session's log writes what it is handed: the table it logs stays as it was, and a
// result's numbers are those passed in, whatever the program's globals hold; a run's part
// of it starts with when, which version and which file, and ends with how and its status.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "geometry/points.hpp"
#include "interaction/commands.hpp"
#include "interaction/pick.hpp"
#include "interaction/session_log.hpp"
#include "platform/machine.hpp"
#include "support/case_name.hpp"
#include "support/logged_replay.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/temp_dir.hpp"
#include "vemra_version.hpp"

namespace {

class SessionLogLines : public testing_support::LoggedReplayTest {
protected:
    void SetUp() override {
        LoggedReplayTest::SetUp();
        vemra::set_angle_factors();
    }
    std::string log() const { return raw_log(); }

    // Three points whose r and ang are stale: what a frame change leaves before the redraw.
    static void use_stale_points() {
        vemra::points[0] = {3, 4, 99, 99};
        vemra::points[1] = {-1, 0, 99, 99};
        vemra::points[2] = {0, -2, 99, 99};
        vemra::point_count = vemra::plot_count = 3;
    }
};

// r and ang of a 3-4-5 triangle (atan(4/3) = 53.1301023541...), of a point on the negative
// x axis and one on the negative y axis.
constexpr const char* TABLE_OF_STALE_POINTS =
    "\tx\ty\tr\tang\n"
    "1\t3.000\t4.000\t5.000\t53.1301\n"
    "2\t-1.000\t0.000\t1.000\t180.0000\n"
    "3\t0.000\t-2.000\t2.000\t-90.0000\n"
    // Their circle: centre (5/2, 1/2), radius sqrt(25/2).
    "Least-squares circle center at x,y = 2.500,0.500, diameter = 7.071, form = 0.000 (three points always lie on a "
    "circle: the form is 0)\n";

TEST_F(SessionLogLines, ATableLoggedAfterAFrameChangeIsLeftAsItWas) {
    use_stale_points();
    const auto before = vemra::points;
    vemra::log_reference(vemra::Pick{1, -1, 0}, vemra::points);
    vemra::log_align(vemra::Pick{0, 3, 4}, vemra::Pick{2, 0, -2}, vemra::points);
    EXPECT_EQ(std::memcmp(before.data(), vemra::points.data(), sizeof before), 0)
        << "the log worked r and ang out in the table itself";
    EXPECT_EQ(log(), std::string("Reference on row 2\n") + TABLE_OF_STALE_POINTS + "Align on rows 1 and 3\n" +
                         TABLE_OF_STALE_POINTS);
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
              "2\t-7.000\t0.000\t7.000\t180.0000\n3\t1.000\t1.000\t1.414\t45.0000\n"
              // Centre (-211/66, 137/66), radius sqrt(81770)/66: of these, not of the stale ones.
              "Least-squares circle center at x,y = -3.197,2.076, diameter = 8.665, form = 0.000 (three points always "
              "lie on a circle: the form is 0)\n");
}

TEST_F(SessionLogLines, ACircleIsLoggedWithTheCentreAndRadiusHandedIn) {
    vemra::circle_centre_x = vemra::circle_centre_y = vemra::circle_radius = 9;  // not these
    const vemra::Pick picks[3] = {{0, 1, 2}, {1, 3, 4}, {-1, 0.5, -0.25}};
    vemra::log_circle(1.5, -2.25, 3.125, picks, true);
    vemra::log_no_circle("No circle: a point was picked twice", picks, false);
    EXPECT_EQ(log(),
              "Circle center at x,y = 1.500,-2.250, radius = 3.125, through row 1, row 2 and x,y = 0.500,-0.250, "
              "snap on\n"
              "No circle: a point was picked twice (picked row 1, row 2 and x,y = 0.500,-0.250), snap off\n");
}

// dx and dy from the first pick to the second and the step's direction, as the table's ang
// gives one: atan(4/3) = 53.1301023541 degrees, the negative x axis 180, the negative y axis
// -90, (-1, -1) -135; no step at all has direction 0.
constexpr double INF = std::numeric_limits<double>::infinity();

struct DistanceCase {
    const char* name;
    vemra::Pick first, second;
    bool snap;
    const char* line;
};

const DistanceCase DISTANCES[] = {
    {"ThreeFourFive", {0, 1, 2}, {1, 4, 6}, true,
     "Distance = 5.000 between rows 1 and 2, dx = 3.000, dy = 4.000, direction = 53.1301 degrees, snap on"},
    {"Backwards", {1, 4, 6}, {0, 1, 2}, true,
     "Distance = 5.000 between rows 2 and 1, dx = -3.000, dy = -4.000, direction = -126.8699 degrees, snap on"},
    {"AlongTheNegativeXAxis", {-1, 2, 0.5}, {-1, 1, 0.5}, false,
     "Distance = 1.000 between x,y = 2.000,0.500 and x,y = 1.000,0.500, dx = -1.000, dy = 0.000, "
     "direction = 180.0000 degrees, snap off"},
    {"DownTheYAxis", {2, 0, 0}, {-1, 0, -2}, false,
     "Distance = 2.000 between row 3 and x,y = 0.000,-2.000, dx = 0.000, dy = -2.000, direction = -90.0000 degrees, "
     "snap off"},
    {"DownAndLeft", {0, 1, 1}, {1, 0, 0}, true,
     "Distance = 1.414 between rows 1 and 2, dx = -1.000, dy = -1.000, direction = -135.0000 degrees, snap on"},
    {"TheSamePointTwice", {0, 7, 7}, {0, 7, 7}, true,
     "Distance = 0.000 between rows 1 and 1, dx = 0.000, dy = 0.000, direction = 0.0000 degrees, snap on"},
    // Two rows past the largest double, at the same infinite x: no step along x, not NaN.
    {"TwoRowsAtTheSameInfinity", {0, INF, 0}, {2, INF, 5}, true,
     "Distance = 5.000 between rows 1 and 3, dx = 0.000, dy = 5.000, direction = 90.0000 degrees, snap on"},
};

class DistanceLine : public SessionLogLines, public ::testing::WithParamInterface<DistanceCase> {};

TEST_P(DistanceLine, GivesTheStepFromTheFirstPickToTheSecondAndTheSnap) {
    const DistanceCase& c = GetParam();
    // The distance as the command hands it: the length of the step, 5 between two rows at
    // the same infinite x 5 apart along y.
    const double dx = c.second.x == c.first.x ? 0.0 : c.second.x - c.first.x;
    vemra::log_distance(std::hypot(dx, c.second.y - c.first.y), c.first, c.second, c.snap);
    EXPECT_EQ(log(), std::string(c.line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Steps, DistanceLine, ::testing::ValuesIn(DISTANCES), testing_support::CaseName{});

// The local time in a zone of the test's own: TZ in POSIX form, whose offset is the
// negative of the one written ("IST-5:30" is five and a half hours ahead of UTC).
class InTimeZone {
public:
    explicit InTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        had_ = std::getenv("TZ") != nullptr;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    ~InTimeZone() {
        if (had_) {
            ::setenv("TZ", old_.c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    InTimeZone(const InTimeZone&) = delete;
    InTimeZone& operator=(const InTimeZone&) = delete;

private:
    std::string old_;
    bool had_ = false;
};

constexpr std::time_t NEW_YEAR_2027 = 1798761600;  // 2027-01-01T00:00:00Z (python3's calendar.timegm)

TEST_F(SessionLogLines, ARunStartsWithTheLocalTimeAndOffsetTheVersionTheFileAndItsHeading) {
    {
        const InTimeZone india("IST-5:30");
        const std::string heading[] = {"FLANGE 4711", "Inspector: J\x1b[31m. Doe"};
        vemra::log_run_started("parts/flange.dat", heading, NEW_YEAR_2027);
    }
    {
        const InTimeZone brazil("BRT+3");
        vemra::log_run_started("VEMRA.DAT", {}, NEW_YEAR_2027 + 59);
    }
    EXPECT_EQ(log(), "Started 2027-01-01T05:30:00+05:30, vemra " VEMRA_VERSION
                     ", point file parts/flange.dat, heading: FLANGE 4711 | Inspector: J?[31m. Doe\n"
                     "Started 2026-12-31T21:00:59-03:00, vemra " VEMRA_VERSION ", point file VEMRA.DAT, no heading\n");
}

// The date turns with the offset: over a leap day, a month's end, a half-hour zone west
// of UTC, and a second before 1970.
TEST_F(SessionLogLines, TheLocalDateTurnsWithTheOffset) {
    constexpr std::time_t LEAP_DAY_2300 = 1709247600;  // 2024-02-29T23:00:00Z (calendar.timegm)
    {
        const InTimeZone india("IST-5:30");
        vemra::log_run_started("a", {}, LEAP_DAY_2300);
    }
    {
        const InTimeZone newfoundland("NST+3:30");
        vemra::log_run_started("b", {}, LEAP_DAY_2300);
        vemra::log_run_started("c", {}, -1);
    }
    {
        const InTimeZone utc("UTC0");
        vemra::log_run_started("d", {}, -1);
    }
    EXPECT_EQ(log(), "Started 2024-03-01T04:30:00+05:30, vemra " VEMRA_VERSION ", point file a, no heading\n"
                     "Started 2024-02-29T19:30:00-03:30, vemra " VEMRA_VERSION ", point file b, no heading\n"
                     "Started 1969-12-31T20:29:59-03:30, vemra " VEMRA_VERSION ", point file c, no heading\n"
                     "Started 1969-12-31T23:59:59+00:00, vemra " VEMRA_VERSION ", point file d, no heading\n");
}

TEST_F(SessionLogLines, ARunEndsWithHowAndItsStatus) {
    vemra::log_reader_message("FAILED TO OPEN DATA FILE: a\tb.dat");
    vemra::log_run_ended("both buttons or Esc", 0);
    EXPECT_EQ(log(), "FAILED TO OPEN DATA FILE: a?b.dat\nEnd: both buttons or Esc, status 0\n");
}

// The least-squares line after the points read: the circle of the table's point_count
// rows, its rows counted from 1, or why there is none in the fits' words.
struct FitCase {
    const char* name;
    std::vector<std::array<double, 2>> points;
    std::string line;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class LeastSquaresLine : public SessionLogLines, public ::testing::WithParamInterface<FitCase> {};

TEST_P(LeastSquaresLine, FollowsTheTableRead) {
    const FitCase& c = GetParam();
    for (std::size_t i = 0; i < c.points.size(); ++i) vemra::points[i] = {c.points[i][0], c.points[i][1], 0, 0};
    // A row past the count, which no fit may take in.
    vemra::points[c.points.size()] = {100, -100, 0, 0};
    vemra::point_count = vemra::plot_count = static_cast<std::int16_t>(c.points.size());
    vemra::log_points_read("points.dat", vemra::points);
    const std::string text = log();
    ASSERT_FALSE(text.empty());
    const std::string last = text.substr(text.rfind('\n', text.size() - 2) + 1);
    EXPECT_EQ(last, c.line + "\n");
}

// The published six points: centre (4.739782, 2.983533), radius 4.714226; their
// deviations from it, worked out apart, run from +0.7738 (the first) to -0.6392 (the
// second), a form of 1.4130.
const std::vector<std::array<double, 2>> SIX = {{1, 7}, {2, 6}, {5, 8}, {7, 7}, {9, 5}, {3, 7}};

std::vector<std::array<double, 2>> moved(std::vector<std::array<double, 2>> p, double dx, double dy) {
    for (auto& q : p) q = {q[0] + dx, q[1] + dy};
    return p;
}

const FitCase FIT_CASES[] = {
    {"PublishedSixPoints", SIX,
     "Least-squares circle center at x,y = 4.740,2.984, diameter = 9.428, form = 1.413, largest deviation row 1, "
     "smallest row 2"},
    {"PublishedSixPointsLastRowFirst", {SIX.rbegin(), SIX.rend()},
     "Least-squares circle center at x,y = 4.740,2.984, diameter = 9.428, form = 1.413, largest deviation row 6, "
     "smallest row 5"},
    // Whole numbers a million out: the same circle, moved, to every printed digit.
    {"PublishedSixPointsAMillionOut", moved(SIX, 1e6, -1e6),
     "Least-squares circle center at x,y = 1000004.740,-999997.016, diameter = 9.428, form = 1.413, largest "
     "deviation row 1, smallest row 2"},
    // Centre (5, 5), radius sqrt(50).
    {"ThreePoints", {{0, 0}, {10, 0}, {0, 10}},
     "Least-squares circle center at x,y = 5.000,5.000, diameter = 14.142, form = 0.000 (three points always lie on a "
     "circle: the form is 0)"},
    {"TwoPoints", {{0, 0}, {3, 4}}, "Least-squares circle: fewer than three points: no circle"},
    {"NoPoints", {}, "Least-squares circle: fewer than three points: no circle"},
    {"FourOnOneLine", {{0, 0}, {1, 1}, {5, 5}, {2, 2}}, "Least-squares circle: every point lies on one line: no circle"},
    {"ThreeOnOneLine", {{0, 0}, {1, 2}, {-2, -4}}, "Least-squares circle: every point lies on one line: no circle"},
    {"AllAtOnePlace", {{3, 3}, {3, 3}, {3, 3}}, "Least-squares circle: every point lies on one line: no circle"},
    {"AnInfiniteRow", {{0, 0}, {1, 0}, {0, std::numeric_limits<double>::infinity()}, {1, 1}},
     "Least-squares circle: a coordinate is not a finite number"},
};
INSTANTIATE_TEST_SUITE_P(Tables, LeastSquaresLine, ::testing::ValuesIn(FIT_CASES), testing_support::CaseName{});

// After a change of frame the circle is that of the table handed in, in its frame.
TEST_F(SessionLogLines, AChangeOfFrameLogsTheCircleInTheNewFrame) {
    for (std::size_t i = 0; i < SIX.size(); ++i) vemra::points[i] = {SIX[i][0] - 5, SIX[i][1] - 8, 0, 0};
    vemra::point_count = vemra::plot_count = 6;
    vemra::log_reference(vemra::Pick{2, 0, 0}, vemra::points);
    // Turned a quarter: (x, y) becomes (y, -x) of the frame above.
    for (std::size_t i = 0; i < SIX.size(); ++i) vemra::points[i] = {SIX[i][1] - 8, 5 - SIX[i][0], 0, 0};
    vemra::log_align(vemra::Pick{2, 0, 0}, vemra::Pick{1, 0, 0}, vemra::points);
    const std::string text = log();
    // (4.739782 - 5, 2.983533 - 8), and turned: (2.983533 - 8, 5 - 4.739782).
    EXPECT_NE(text.find("Least-squares circle center at x,y = -0.260,-5.016, diameter = 9.428, form = 1.413, largest "
                        "deviation row 1, smallest row 2\nAlign"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.ends_with("\nLeast-squares circle center at x,y = -5.016,0.260, diameter = 9.428, form = 1.413, "
                               "largest deviation row 1, smallest row 2\n"))
        << text;
}

}  // namespace

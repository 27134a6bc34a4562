// vemra-report as a user runs it, in a folder of its own. The numbers are checked against
// references worked out apart from the fits: published data, patterns made here whose
// circles are known exactly, and places moved and turned here by a known amount. JSON and
// CSV are read back by Python's own readers (read_back.py).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/case_name.hpp"
#include "support/temp_dir.hpp"
#include "vemra_version.hpp"

namespace {

using testing_support::read_file;
using testing_support::write_file;
using Points = std::vector<std::pair<double, double>>;

struct Ran {
    int status = -1;
    std::string out, err;
};

std::string quoted(const std::string& s) {
    std::string q = "'";
    for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the program in the current folder (the test's own) with these arguments.
Ran run(const std::vector<std::string>& args, const std::string& redirect = "> out.txt") {
    std::string command = quoted(VEMRA_REPORT_EXE);
    for (const std::string& a : args) {
        command += ' ';
        command += quoted(a);
    }
    command += ' ';
    command += redirect;
    command += " 2> err.txt < /dev/null";
    const int status = std::system(command.c_str());
    Ran r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = read_file("out.txt");
    r.err = read_file("err.txt");
    return r;
}

// The point file of these points, each written with the digits that give its double.
std::string point_file(const Points& pts, const std::string& heading = "pattern\n") {
    std::string s = heading + "STARTOFDATA\n";
    char line[80];
    for (const auto& [x, y] : pts) {
        std::snprintf(line, sizeof line, "%.17g, %.17g\n", x, y);
        s += line;
    }
    return s + "ENDOFDATA\n";
}

using Values = std::map<std::string, std::string>;

// What Python's reader of the format read: "PATH -> VALUE".
Values read_back(const char* format, const std::string& text) {
    write_file("read_back.in", text);
    const std::string command = quoted(VEMRA_PYTHON) + " " + quoted(VEMRA_READ_BACK) + " " + format +
                                " read_back.in > read_back.out 2> read_back.err";
    const int status = std::system(command.c_str());
    EXPECT_EQ(status, 0) << read_file("read_back.err");
    Values v;
    std::istringstream in(read_file("read_back.out"));
    for (std::string line; std::getline(in, line);) {
        const auto tab = line.find('\t');
        v[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return v;
}

double number(const Values& v, const std::string& key) {
    const auto it = v.find(key);
    if (it == v.end() || it->second == "null") {
        ADD_FAILURE() << key << " is missing or null";
        return std::numeric_limits<double>::quiet_NaN();
    }
    return std::strtod(it->second.c_str(), nullptr);
}

std::string value(const Values& v, const std::string& key) {
    const auto it = v.find(key);
    return it == v.end() ? "(missing)" : it->second;
}

std::string hex(const std::string& bytes) {
    static const char* HEX = "0123456789abcdef";
    std::string s;
    for (const char c : bytes) {
        s += HEX[static_cast<unsigned char>(c) >> 4];
        s += HEX[static_cast<unsigned char>(c) & 0xF];
    }
    return s;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The six points of the published example of a geometric least-squares circle.
const Points SIX = {{1, 7}, {2, 6}, {5, 8}, {7, 7}, {9, 5}, {3, 7}};

// r = R + A cos 3θ at 24 equal angles: its minimum zone is 2A wide about the origin, its
// circumscribed radius R + A, its inscribed R - A, its least-squares centre the origin.
constexpr double LOBE_R = 50.0, LOBE_A = 0.25;
Points three_lobes() {
    Points p;
    for (int k = 0; k < 24; ++k) {
        const double t = k * std::numbers::pi / 12.0;
        const double r = LOBE_R + LOBE_A * std::cos(3.0 * t);
        p.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    return p;
}

// Eight holes on a 100 circle, 45 degrees apart from 0.
Points eight_holes() {
    Points p;
    for (int k = 0; k < 8; ++k) p.emplace_back(50.0 * std::cos(k * std::numbers::pi / 4.0), 50.0 * std::sin(k * std::numbers::pi / 4.0));
    return p;
}

class Report : public ::testing::Test {
protected:
    testing_support::ScopedTempDir dir_;
};

// ---- the published data, in each format ----

TEST_F(Report, JsonGivesThePublishedLeastSquaresCircleOfTheSixPoints) {
    write_file("six.dat", point_file(SIX));
    const Ran r = run({"--format", "json", "six.dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Values v = read_back("json", r.out);
    EXPECT_EQ(value(v, "0.file"), hex("six.dat"));
    EXPECT_EQ(number(v, "0.points"), 6);
    EXPECT_NEAR(number(v, "0.least_squares.x"), 4.739782, 5e-7);
    EXPECT_NEAR(number(v, "0.least_squares.y"), 2.983533, 5e-7);
    EXPECT_NEAR(number(v, "0.least_squares.diameter") / 2, 4.714226, 5e-7);
    EXPECT_NEAR(number(v, "0.least_squares.rms"), 0.4523271, 5e-8);
    // The smallest circle holding the six: the one on (1,7) and (9,5) as its diameter, which
    // holds the other four (worked out by hand): centre (5, 6), diameter √68.
    EXPECT_NEAR(number(v, "0.minimum_circumscribed.x"), 5, 1e-12);
    EXPECT_NEAR(number(v, "0.minimum_circumscribed.y"), 6, 1e-12);
    EXPECT_NEAR(number(v, "0.minimum_circumscribed.diameter"), std::sqrt(68.0), 1e-12);
    // Holes on less than half a circle surround no centre: no inscribed circle, and why.
    EXPECT_EQ(value(v, "0.maximum_inscribed"), "null");
    EXPECT_NE(value(v, "0.error").find("maximum_inscribed: "), std::string::npos) << value(v, "0.error");
    // Without a tolerance nothing passes or fails.
    EXPECT_EQ(value(v, "0.pass"), "null");
    EXPECT_EQ(value(v, "0.holes.0.pass"), "null");
    // Each hole about the least-squares centre: r and ang are its distance and angle.
    const double cx = number(v, "0.least_squares.x"), cy = number(v, "0.least_squares.y");
    for (std::size_t i = 0; i < SIX.size(); ++i) {
        const std::string h = "0.holes." + std::to_string(i) + ".";
        EXPECT_EQ(number(v, h + "row"), static_cast<double>(i + 1));
        EXPECT_EQ(number(v, h + "x"), SIX[i].first);
        EXPECT_EQ(number(v, h + "y"), SIX[i].second);
        EXPECT_NEAR(number(v, h + "r"), std::hypot(SIX[i].first - cx, SIX[i].second - cy), 1e-12);
        EXPECT_NEAR(number(v, h + "deviation"), number(v, h + "r") - number(v, "0.least_squares.diameter") / 2, 1e-12);
    }
}

TEST_F(Report, TextShowsTheFourCirclesTheHolesAndAVerdictForAPerson) {
    write_file("six.dat", point_file(SIX));
    const Ran r = run({"six.dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 14u) << r.out;
    EXPECT_EQ(lines[0], "six.dat: 6 points");
    // Seven significant digits of the diameter's size: 6 decimals here.
    EXPECT_EQ(lines[1].rfind("  least squares           centre 4.739782, 2.983533  diameter 9.428452  rms 0.4523271", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[2].rfind("  minimum zone ", 0), 0u);
    EXPECT_EQ(lines[3].rfind("  minimum circumscribed ", 0), 0u);
    EXPECT_EQ(lines[4].rfind("  maximum inscribed       none: ", 0), 0u) << lines[4];
    EXPECT_EQ(lines[5].rfind("  holes about the least-squares centre: 6 positions", 0), 0u) << lines[5];
    const auto header = lines[6];
    for (const char* column : {"row", "x", "y", "r", "ang", "deviation", "angle dev", "position", "pass"}) {
        EXPECT_NE(header.find(column), std::string::npos) << column;
    }
    // A row a hole, its coordinates as read.
    EXPECT_EQ(lines[7].rfind("    1  1.000000  7.000000  ", 0), 0u) << lines[7];
    EXPECT_EQ(lines[12].rfind("    6  3.000000  7.000000  ", 0), 0u) << lines[12];
    EXPECT_EQ(lines[13], "  verdict: no tolerance given");
}

TEST_F(Report, CsvIsOneTableOfEveryFilesHoles) {
    write_file("six.dat", point_file(SIX));
    write_file("lobes, \"3\".dat", point_file(three_lobes()));
    const Ran r = run({"--format", "csv", "six.dat", "lobes, \"3\".dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Values v = read_back("csv", r.out);
    const std::vector<std::string> header = {"file", "ls_x", "ls_y", "ls_diameter", "row", "x", "y", "r", "ang",
                                             "deviation", "angle_deviation", "position", "pass"};
    for (const std::string& h : header) EXPECT_EQ(value(v, "0." + h), h);
    EXPECT_EQ(value(v, "30.row"), "24");
    EXPECT_EQ(value(v, "31.row"), "(missing)") << "a line a hole, and no more";
    EXPECT_EQ(value(v, "1.file"), hex("six.dat"));
    EXPECT_EQ(value(v, "7.file"), hex("lobes, \"3\".dat"));
    EXPECT_NEAR(number(v, "1.ls_x"), 4.739782, 5e-7);
    EXPECT_EQ(number(v, "6.ls_x"), number(v, "1.ls_x")) << "the centre on every hole's line";
    EXPECT_NEAR(number(v, "7.ls_diameter"), 2 * LOBE_R, 1e-9);
    EXPECT_EQ(value(v, "1.pass"), "") << "no tolerance, no verdict";
    // RFC 4180's line ends.
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1).back(), '\n');
    EXPECT_EQ(r.out[r.out.find('\n') - 1], '\r');
}

// The same pattern far from the origin and a millionth of the size: the lengths keep seven
// significant digits of the pattern's diameter, so that a person reads the same digits.
struct MovedCase {
    const char* name;
    double shift, scale;
    const char* least_squares;  // the line's start
};
void PrintTo(const MovedCase& c, std::ostream* os) { *os << c.name; }

class TextAtAnyScale : public Report, public ::testing::WithParamInterface<MovedCase> {};

TEST_P(TextAtAnyScale, ShowsTheSameDigitsOfThePublishedCircle) {
    const MovedCase& c = GetParam();
    Points moved;
    for (const auto& [x, y] : SIX) moved.emplace_back(x * c.scale + c.shift, y * c.scale + c.shift);
    write_file("moved.dat", point_file(moved));
    const Ran r = run({"moved.dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1].rfind(c.least_squares, 0), 0u) << lines[1];
}

const MovedCase MOVED_CASES[] = {
    {"FarFromTheOrigin", 1e6, 1, "  least squares           centre 1000004.739782, 1000002.983533  diameter 9.428452  rms 0.4523271"},
    {"AMillionthOfTheSize", 0, 1e-6,
     "  least squares           centre 0.000004739782, 0.000002983533  diameter 0.000009428452  rms 0.0000004523271"},
    {"AThousandTimesTheSize", 0, 1e3, "  least squares           centre 4739.782, 2983.533  diameter 9428.452  rms 452.3271"},
};
INSTANTIATE_TEST_SUITE_P(Patterns, TextAtAnyScale, ::testing::ValuesIn(MOVED_CASES), testing_support::CaseName{});

// ---- the fits against exact references ----

TEST_F(Report, ThreeLobesHaveTheirKnownZoneAndCircles) {
    write_file("lobes.dat", point_file(three_lobes()));
    const Ran r = run({"--format=json", "lobes.dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Values v = read_back("json", r.out);
    const double tol = 1e-9;
    EXPECT_NEAR(number(v, "0.least_squares.x"), 0, tol);
    EXPECT_NEAR(number(v, "0.least_squares.y"), 0, tol);
    EXPECT_NEAR(number(v, "0.minimum_zone.form"), 2 * LOBE_A, tol);
    EXPECT_NEAR(number(v, "0.minimum_zone.outer_diameter"), 2 * (LOBE_R + LOBE_A), tol);
    EXPECT_NEAR(number(v, "0.minimum_zone.inner_diameter"), 2 * (LOBE_R - LOBE_A), tol);
    EXPECT_NEAR(number(v, "0.minimum_circumscribed.diameter"), 2 * (LOBE_R + LOBE_A), tol);
    EXPECT_NEAR(number(v, "0.maximum_inscribed.diameter"), 2 * (LOBE_R - LOBE_A), tol);
    EXPECT_EQ(v.count("0.error"), 0u);
    // 24 holes 15 degrees apart: no angular deviation.
    for (int i = 0; i < 24; ++i) EXPECT_NEAR(number(v, "0.holes." + std::to_string(i) + ".angle_deviation"), 0, 1e-9);
}

TEST_F(Report, WhatCannotBeFittedIsNullWithItsReason) {
    write_file("line.dat", point_file({{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
    write_file("two.dat", point_file({{0, 0}, {1, 1}}));
    write_file("three.dat", point_file({{0, 0}, {4, 0}, {0, 3}}));
    const Ran r = run({"--format", "json", "line.dat", "two.dat", "three.dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Values v = read_back("json", r.out);
    EXPECT_EQ(value(v, "0.least_squares"), "null");
    EXPECT_NE(value(v, "0.error").find("one line"), std::string::npos) << value(v, "0.error");
    EXPECT_EQ(value(v, "1.least_squares"), "null");
    EXPECT_NE(value(v, "1.error").find("fewer than three points"), std::string::npos) << value(v, "1.error");
    for (const char* m : {"r", "ang", "deviation", "angle_deviation", "position"}) {
        EXPECT_EQ(value(v, std::string("1.holes.1.") + m), "null") << m;
    }
    EXPECT_EQ(number(v, "1.holes.1.x"), 1);
    // Three points: their circle (centre (2, 1.5), diameter 5), and a form of 0.
    EXPECT_NEAR(number(v, "2.least_squares.x"), 2, 1e-12);
    EXPECT_NEAR(number(v, "2.least_squares.y"), 1.5, 1e-12);
    EXPECT_NEAR(number(v, "2.least_squares.diameter"), 5, 1e-12);
    EXPECT_EQ(number(v, "2.least_squares.form"), 0);

    const Ran text = run({"three.dat"});
    EXPECT_NE(text.out.find("three points always lie on a circle"), std::string::npos) << text.out;
}

// Exactly three points always have their circle, so their form of 0 says nothing of the
// pattern: the two fits with a form say so. Four corners of a 4 x 3 rectangle lie on a
// circle too (centre (2, 1.5), diameter 5) and are a pattern that could have been off.
TEST_F(Report, ExactlyThreePointsCarryTheNoteThatTheirFormIsZeroOfNecessity) {
    write_file("three.dat", point_file({{0, 0}, {4, 0}, {0, 3}}));
    write_file("four.dat", point_file({{0, 0}, {4, 0}, {0, 3}, {4, 3}}));
    const Ran r = run({"--format", "json", "three.dat", "four.dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Values v = read_back("json", r.out);
    for (const char* fit : {"least_squares", "minimum_zone"}) {
        const std::string three = std::string("0.") + fit, four = std::string("1.") + fit;
        EXPECT_NE(value(v, three + ".note").find("three points always lie on a circle"), std::string::npos)
            << value(v, three + ".note");
        EXPECT_EQ(number(v, three + ".form"), 0) << fit;
        EXPECT_EQ(v.count(four + ".note"), 0u) << value(v, four + ".note");
        EXPECT_NEAR(number(v, four + ".form"), 0, 1e-12) << fit;
    }
    EXPECT_NEAR(number(v, "1.least_squares.diameter"), 5, 1e-12);
    EXPECT_EQ(v.count("0.error"), 0u) << value(v, "0.error");
}

// Points 1e308 from their centre: the radius is a double, twice it (2e308) is beyond the
// largest (about 1.8e308), so no format can give the diameter. Each says why instead of
// writing "inf" or a bare null. Half as far (a diameter of 1e308) is written as usual.
TEST_F(Report, ADiameterBeyondTheLargestNumberIsRefusedWithItsReasonInEveryFormat) {
    constexpr double FAR = 1e308;
    ASSERT_FALSE(std::isfinite(2 * FAR));
    write_file("far.dat", point_file({{FAR, 0}, {-FAR, 0}, {0, FAR}}));
    write_file("half.dat", point_file({{FAR / 2, 0}, {-FAR / 2, 0}, {0, FAR / 2}}));
    const std::string WHY = "beyond the largest number";

    const Ran json = run({"--format", "json", "far.dat", "half.dat"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Values v = read_back("json", json.out);
    const std::string error = value(v, "0.error");
    for (const char* fit : {"least_squares", "minimum_zone", "minimum_circumscribed", "maximum_inscribed"}) {
        EXPECT_EQ(value(v, std::string("0.") + fit), "null") << fit;
        EXPECT_NE(error.find(fit), std::string::npos) << error;
    }
    EXPECT_NE(error.find(WHY), std::string::npos) << error;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(value(v, "0.holes." + std::to_string(i) + ".r"), "null") << i;
    EXPECT_NEAR(number(v, "1.least_squares.diameter"), FAR, FAR * 1e-15);
    EXPECT_NEAR(number(v, "1.minimum_circumscribed.diameter"), FAR, FAR * 1e-15);
    EXPECT_EQ(v.count("1.error"), 0u) << value(v, "1.error");

    const Ran text = run({"far.dat"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.find("inf"), std::string::npos) << text.out;
    std::size_t refusals = 0;
    for (const std::string& line : lines_of(text.out)) refusals += line.find("none: the circle lies " + WHY) != std::string::npos;
    EXPECT_EQ(refusals, 4u) << text.out;

    // CSV has no column for a reason: the circle's own columns and the holes' are empty.
    const Ran csv = run({"--format", "csv", "far.dat"});
    ASSERT_EQ(csv.status, 0) << csv.err;
    const Values c = read_back("csv", csv.out);
    for (const char* column : {"ls_x", "ls_diameter", "r", "deviation"}) EXPECT_EQ(value(c, std::string("1.") + column), "") << column;
}

// ---- numbers and strings that read back as they were ----

// Each hole's x and y are the doubles the file's text gives (Python's own conversion of
// the same text), in their shortest form (read_back.py refuses a longer one).
TEST_F(Report, JsonAndCsvNumbersReadBackAsTheSameDouble) {
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"0.1", "0.30000000000000004"}, {"123456789.125", "-0"},   {"4.9e-324", "2.2250738585072014e-308"},
        {"1.7976931348623157e308", "9007199254740993"}, {"-1e-7", "3.14159265358979323846"}};
    std::string file = "STARTOFDATA\n";
    for (const auto& [x, y] : texts) file += x + "," + y + "\n";
    write_file("tricky.dat", file);
    const Ran json = run({"--format", "json", "tricky.dat"});
    ASSERT_EQ(json.status, 0) << json.err;
    const Values v = read_back("json", json.out);
    const Ran csv = run({"--format", "csv", "tricky.dat"});
    const Values c = read_back("csv", csv.out);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string h = "0.holes." + std::to_string(i) + ".";
        const double x = std::strtod(texts[i].first.c_str(), nullptr), y = std::strtod(texts[i].second.c_str(), nullptr);
        EXPECT_EQ(number(v, h + "x"), x) << texts[i].first;
        EXPECT_EQ(number(v, h + "y"), y) << texts[i].second;
        EXPECT_EQ(std::signbit(number(v, h + "y")), std::signbit(y)) << texts[i].second;
        EXPECT_EQ(std::strtod(value(c, std::to_string(i + 1) + ".x").c_str(), nullptr), x) << texts[i].first;
        EXPECT_EQ(std::strtod(value(c, std::to_string(i + 1) + ".y").c_str(), nullptr), y) << texts[i].second;
    }
}

// A file's name is its bytes, whatever they are: control bytes, quotes, backslashes, a
// line end, UTF-8 and bytes that are no UTF-8 all read back the same.
TEST_F(Report, FileNamesReadBackAsTheirBytes) {
    const std::vector<std::string> names = {"a\x01\x1b[31m\"b\\c", "caf\xc3\xa9.dat", "bad\xff\xc3(.dat", "two\nlines,\"q\".dat"};
    std::vector<std::string> args = {"--format", "json"};
    for (const std::string& n : names) {
        write_file(n, point_file(SIX));
        args.push_back(n);
    }
    const Ran json = run(args);
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(lines_of(json.out).size(), names.size()) << "one line a file";
    const Values v = read_back("json", json.out);
    args[1] = "csv";
    const Values c = read_back("csv", run(args).out);
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(value(v, std::to_string(i) + ".file"), hex(names[i])) << i;
        EXPECT_EQ(value(c, std::to_string(6 * i + 1) + ".file"), hex(names[i])) << i;
    }
    // For a person, the control bytes are escaped: nothing reaches a terminal raw.
    const Ran text = run({names[0]});
    EXPECT_EQ(lines_of(text.out)[0], "a\\x01\\x1B[31m\\\"b\\\\c: 6 points");
}

// ---- files that cannot be read, lines read as something else ----

TEST_F(Report, AFileThatCannotBeReadIsReportedAndTheOthersStillAre) {
    write_file("six.dat", point_file(SIX));
    Points many;
    for (int i = 0; i < 51; ++i) many.emplace_back(i, i % 7);
    write_file("many.dat", point_file(many));
    ASSERT_EQ(mkdir("folder.dat", 0755), 0);
    ASSERT_EQ(mkfifo("fifo.dat", 0644), 0);
    const Ran r = run({"--format", "json", "missing.dat", "six.dat", "many.dat", "folder.dat", "fifo.dat", "six.dat"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vemra-report: FAILED TO OPEN DATA FILE: missing.dat\n"
                     "vemra-report: many.dat: More than maximum (50) data items in data file\n"
                     "vemra-report: FAILED TO OPEN DATA FILE: folder.dat\n"
                     "vemra-report: FAILED TO OPEN DATA FILE: fifo.dat\n");
    const Values v = read_back("json", r.out);
    EXPECT_EQ(value(v, "0.file"), hex("six.dat"));
    EXPECT_EQ(value(v, "1.file"), hex("six.dat"));
    EXPECT_EQ(value(v, "2.file"), "(missing)");
}

TEST_F(Report, LinesReadAsSomethingElseAreNamedOnStandardErrorWithTheirFile) {
    write_file("pasted.dat", "Part 7\nSTARTOFDATA\n1,7\n2 6\n5,8\nH4, 7, 7\n9,5\n3,7\n");
    const Ran r = run({"--format", "json", "pasted.dat"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "vemra-report: pasted.dat:4: \"2 6\" read as x 2, y 0 (row 2): a missing separator between \"2\" "
                     "and \"6\"\n"
                     "vemra-report: pasted.dat:6: \"H4, 7, 7\" read as x 0, y 7 (row 4): \"H4\" is no number; 3 fields: "
                     "only the first two are read\n");
    const Values v = read_back("json", r.out);
    EXPECT_EQ(number(v, "0.holes.1.x"), 2);
    EXPECT_EQ(number(v, "0.holes.1.y"), 0);
    EXPECT_EQ(number(v, "0.holes.3.x"), 0);
}

// ---- nominal places, alignment, tolerances, exit statuses ----

// The nominal places themselves; the measured, hole 3 off by (0.06, 0.08): a position error
// of 2 × 0.1, the others none.
class Tolerances : public Report {
protected:
    void SetUp() override {
        const Points nominal = eight_holes();
        Points measured = nominal;
        measured[2].first += 0.06;
        measured[2].second += 0.08;
        write_file("nominal.dat", point_file(nominal));
        write_file("measured.dat", point_file(measured));
        write_file("same.dat", point_file(nominal));
    }
};

TEST_F(Tolerances, PositionIsTwiceTheDistanceFromTheNominalPlace) {
    const Ran r = run({"--format", "json", "--nominal", "nominal.dat", "measured.dat"});
    ASSERT_EQ(r.status, 0) << r.err;
    const Values v = read_back("json", r.out);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(number(v, "0.holes." + std::to_string(i) + ".position"), i == 2 ? 0.2 : 0.0, 1e-12) << i;
    }
}

struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* file_pass;  // of measured.dat
    const char* hole_3_pass;
};
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

class ExitStatus : public Tolerances, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(ExitStatus, SaysWhetherEveryFileWasReadAndPasses) {
    const StatusCase& c = GetParam();
    std::vector<std::string> args = {"--format", "json", "--nominal", "nominal.dat"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Ran r = run(args);
    EXPECT_EQ(r.status, c.status) << r.err;
    const Values v = read_back("json", r.out);
    EXPECT_EQ(value(v, "0.pass"), c.file_pass);
    EXPECT_EQ(value(v, "0.holes.2.pass"), c.hole_3_pass);
    if (std::string(c.hole_3_pass) != "null") {
        EXPECT_EQ(value(v, "0.holes.3.pass"), "true");
    }
}

const StatusCase STATUS_CASES[] = {
    {"NoTolerance", {"measured.dat"}, 0, "null", "null"},
    {"WithinTolerance", {"--tolerance", "0.21", "measured.dat"}, 0, "true", "true"},
    {"OverTolerance", {"--tolerance", "0.19", "measured.dat"}, 1, "false", "false"},
    {"OverTheFormTolerance", {"--form-tolerance", "0.001", "measured.dat"}, 1, "false", "null"},
    {"WithinBoth", {"--form-tolerance", "1", "--tolerance", "0.21", "measured.dat"}, 0, "true", "true"},
    {"OneFileFails", {"--tolerance", "0.19", "measured.dat", "same.dat"}, 1, "false", "false"},
    {"FailsAndAFileIsMissing", {"--tolerance", "0.19", "measured.dat", "missing.dat"}, 2, "false", "false"},
    {"PassesAndAFileIsMissing", {"--tolerance", "0.21", "measured.dat", "missing.dat"}, 2, "true", "true"},
};
INSTANTIATE_TEST_SUITE_P(Tolerances, ExitStatus, ::testing::ValuesIn(STATUS_CASES), testing_support::CaseName{});

// A nominal file shorter than the measured one: the holes past its end have no nominal
// place, so no position, and cannot show that they are within a tolerance.
TEST_F(Tolerances, HolesPastTheNominalsEndHaveNoPositionAndDoNotPass) {
    Points shorter = eight_holes();
    shorter.resize(6);
    write_file("shorter.dat", point_file(shorter));
    const Ran r = run({"--format", "json", "--nominal", "shorter.dat", "--tolerance", "1", "same.dat"});
    EXPECT_EQ(r.status, 1) << r.err;
    const Values v = read_back("json", r.out);
    EXPECT_NEAR(number(v, "0.holes.5.position"), 0, 1e-12);
    EXPECT_EQ(value(v, "0.holes.5.pass"), "true");
    EXPECT_EQ(value(v, "0.holes.6.position"), "null");
    EXPECT_EQ(value(v, "0.holes.6.pass"), "false");
    EXPECT_EQ(value(v, "0.pass"), "false");
}

TEST_F(Tolerances, TextNamesTheHolesOverTheTolerance) {
    const Ran r = run({"--nominal", "nominal.dat", "--tolerance", "0.19", "measured.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("  verdict: FAIL: hole 3 over the position tolerance\n"), std::string::npos) << r.out;
}

// A pattern turned by 30 degrees and moved by (100, -50) here: --align rigid puts it back
// onto its nominal, where every position error vanishes; --align none compares it where
// it stands.
TEST_F(Report, RigidAlignmentUndoesAKnownMoveAndTurn) {
    Points nominal;
    const double angles[] = {0, 40, 100, 150, 200, 250, 290, 330};
    for (int k = 0; k < 8; ++k) {
        const double a = angles[k] * std::numbers::pi / 180.0, r = 50.0 + 0.5 * k;
        nominal.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    Points moved;
    const double c = std::cos(std::numbers::pi / 6.0), s = std::sin(std::numbers::pi / 6.0);
    for (const auto& [x, y] : nominal) moved.emplace_back(c * x - s * y + 100.0, s * x + c * y - 50.0);
    write_file("nominal.dat", point_file(nominal));
    write_file("moved.dat", point_file(moved));

    const Ran rigid = run({"--format", "json", "--nominal", "nominal.dat", "--align", "rigid", "moved.dat"});
    ASSERT_EQ(rigid.status, 0) << rigid.err;
    const Values a = read_back("json", rigid.out);
    const Ran none = run({"--format", "json", "--nominal", "nominal.dat", "--align", "none", "moved.dat"});
    ASSERT_EQ(none.status, 0) << none.err;
    const Values b = read_back("json", none.out);
    for (int k = 0; k < 8; ++k) {
        const std::string h = "0.holes." + std::to_string(k) + ".";
        EXPECT_NEAR(number(a, h + "x"), nominal[k].first, 1e-9);
        EXPECT_NEAR(number(a, h + "y"), nominal[k].second, 1e-9);
        EXPECT_NEAR(number(a, h + "position"), 0, 1e-9);
        const double d = 2 * std::hypot(moved[k].first - nominal[k].first, moved[k].second - nominal[k].second);
        EXPECT_NEAR(number(b, h + "position"), d, 1e-9);
        EXPECT_EQ(number(b, h + "x"), moved[k].first);
    }
    // The text says how the pattern was moved.
    const Ran text = run({"--nominal", "nominal.dat", "--align", "rigid", "moved.dat"});
    EXPECT_NE(text.out.find("moved onto the nominal: turned by -30.0000 degrees"), std::string::npos) << text.out;
}

// The README's example report is what the program writes for it, word for word.
TEST(ReadmeExample, IsTheProgramsOwnReport) {
    const std::string readme = read_file(std::string(VEMRA_SOURCE_DIR) + "/README.md");
    const std::string command = "vemra-report --holes 10 --pitch-diameter 180 --tolerance 0.05 --form-tolerance 0.03 BOLTS.DAT\n";
    const auto at = readme.find(command);
    ASSERT_NE(at, std::string::npos) << "the README shows no such command";
    const auto open = readme.find("```\n", readme.find("```\n", at) + 4);
    ASSERT_NE(open, std::string::npos);
    const auto close = readme.find("```\n", open + 4);
    ASSERT_NE(close, std::string::npos);
    const std::string shown = readme.substr(open + 4, close - open - 4);

    const std::string out = std::string(::testing::TempDir()) + "/readme_example.txt";
    const std::string run_it = "cd " + quoted(std::string(VEMRA_SOURCE_DIR) + "/examples") + " && " + quoted(VEMRA_REPORT_EXE) +
                               " " + command.substr(std::string("vemra-report ").size(), command.size() - 14) + " > " +
                               quoted(out);
    ASSERT_EQ(std::system(run_it.c_str()), 0);
    EXPECT_NE(shown.find("BOLTS.DAT: 10 points\n"), std::string::npos) << shown;
    EXPECT_EQ(shown, read_file(out));
}

// ---- the command line ----

struct Refused {
    const char* name;
    std::vector<std::string> args;
    std::string first_line;  // of standard error
};
void PrintTo(const Refused& c, std::ostream* os) { *os << c.name; }

class RefusedCommandLine : public Report, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedCommandLine, EndsWithStatusTwoAMessageAndTheUsage) {
    write_file("six.dat", point_file(SIX));
    const Ran r = run(GetParam().args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "") << "no report at all";
    const auto lines = lines_of(r.err);
    ASSERT_GE(lines.size(), 2u) << r.err;
    EXPECT_EQ(lines[0], GetParam().first_line);
    EXPECT_EQ(lines[1].rfind("Usage: vemra-report [--format text|csv|json]", 0), 0u) << lines[1];
}

const Refused REFUSED[] = {
    {"NoFile", {"--format", "json"}, "vemra-report: no point file named"},
    {"UnknownOption", {"--verbose", "six.dat"}, "vemra-report: unknown option '--verbose'"},
    {"UnknownFormat", {"--format", "xml", "six.dat"}, "vemra-report: --format is text, csv or json, not 'xml'"},
    {"FormatWithoutValue", {"six.dat", "--format"}, "vemra-report: --format needs a value"},
    {"NoPositions", {"--holes", "0", "six.dat"}, "vemra-report: --holes needs a whole number of positions, 1 or more, not '0'"},
    {"FractionOfPositions", {"--holes=2.5", "six.dat"},
     "vemra-report: --holes needs a whole number of positions, 1 or more, not '2.5'"},
    {"NegativeDiameter", {"--pitch-diameter", "-3", "six.dat"}, "vemra-report: --pitch-diameter needs a number above 0, not '-3'"},
    {"WordForATolerance", {"--tolerance", "abc", "six.dat"}, "vemra-report: --tolerance needs a number, 0 or more, not 'abc'"},
    {"InfiniteFormTolerance", {"--form-tolerance", "1e999", "six.dat"},
     "vemra-report: --form-tolerance needs a number, 0 or more, not '1e999'"},
    {"UnknownAlignment", {"--align", "affine", "six.dat"}, "vemra-report: --align is none or rigid, not 'affine'"},
    {"RigidWithoutNominal", {"--align", "rigid", "six.dat"}, "vemra-report: --align rigid needs --nominal: the pattern it moves onto"},
    {"ToleranceTwice", {"--tolerance=1", "--tolerance", "2", "six.dat"}, "vemra-report: given twice: '--tolerance'"},
    {"ControlBytesEscaped", {"--\x1b[2J", "six.dat"}, "vemra-report: unknown option '--\\x1B[2J'"},
};
INSTANTIATE_TEST_SUITE_P(Arguments, RefusedCommandLine, ::testing::ValuesIn(REFUSED), testing_support::CaseName{});

TEST_F(Report, HelpAndVersionAnswerOnStandardOutput) {
    const Ran help = run({"six.dat", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(help.out.rfind("Usage: vemra-report [--format text|csv|json]", 0), 0u) << help.out;
    const Ran version = run({"-V"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(lines_of(version.out)[0], "vemra-report " VEMRA_VERSION);
    // A help text that cannot be written is a failure.
    EXPECT_EQ(run({"--help"}, "> /dev/full").status, 1);
    // After --, a name that starts with a dash is a file.
    write_file("-six.dat", point_file(SIX));
    const Ran dashed = run({"--", "-six.dat", "--help"});
    EXPECT_EQ(dashed.status, 2) << "--help is a file here, and there is none";
    EXPECT_EQ(lines_of(dashed.out)[0], "-six.dat: 6 points");
}

// Files among the options, each option's value beside it: the files in the order given.
TEST_F(Report, FilesAmongTheOptionsAreReportedInTheirOrder) {
    for (const char* name : {"c.dat", "a.dat", "b.dat", "nominal.dat"}) write_file(name, point_file(SIX));
    const Ran r = run({"c.dat", "--format", "json", "a.dat", "--nominal", "nominal.dat", "b.dat", "--tolerance=1", "a.dat"});
    EXPECT_EQ(r.status, 0) << r.err;
    const Values v = read_back("json", r.out);
    EXPECT_EQ(value(v, "0.file"), hex("c.dat"));
    EXPECT_EQ(value(v, "1.file"), hex("a.dat"));
    EXPECT_EQ(value(v, "2.file"), hex("b.dat"));
    EXPECT_EQ(value(v, "3.file"), hex("a.dat"));
    EXPECT_EQ(value(v, "4.file"), "(missing)");
    // Against itself as the nominal every position is 0: the nominal file was the one named.
    EXPECT_EQ(number(v, "0.holes.0.position"), 0);
}

// A report that cannot be written is a failure, and says so.
TEST_F(Report, AReportThatCannotBeWrittenEndsWithStatusTwo) {
    write_file("six.dat", point_file(SIX));
    const Ran r = run({"six.dat"}, "> /dev/full");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("vemra-report: cannot write the report", 0), 0u) << r.err;
}

}  // namespace

// The text beside the captures, and the session's log, as a person reading them would:
// the table, the prompts and results with their roles; and the check that ties the text
// to the pixels, shown to catch a text that says anything else.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "scenario.hpp"
#include "support/case_name.hpp"
#include "support/log_text.hpp"
#include "vemra_version.hpp"

namespace {

using e2e::menu_click;
using e2e::Outcome;
using e2e::PlotMap;
using Pts = std::vector<std::array<double, 2>>;

// A file that cannot be opened gives an empty string, not an error. Binary mode leaves the bytes
// as written, so the tabs and newlines that replace_once looks for are matched exactly.
std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Order and repeats are kept, so comparing with a one-element vector checks the wording and also
// that exactly one run has that role.
std::vector<std::string> texts(const std::vector<testing_support::ListedRun>& runs) {
    std::vector<std::string> out;
    for (const auto& r : runs) out.push_back(r.text);
    return out;
}

TEST(CaptureText, HoldsTheTableMenuPromptsAndResultsByRole) {
    const Pts pts = {{0, 0}, {3, 4}};
    const PlotMap map(pts);
    // The first capture comes before the picks, while the prompt for the first point is up; the
    // second comes after both picks but before the key that dismisses the result. The points make
    // a 3-4-5 triangle, so row 2's r and the distance are both 5.000.
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(), menu_click(6) + "capture first\n" + map.click(0, 0) +
                                                             map.click(3, 4) + "capture result\nkey a\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto first = r.text("first");
    EXPECT_EQ(texts(e2e::with_role(first, "prompt")), std::vector<std::string>{"Select first point by clicking on it"});
    EXPECT_EQ(texts(e2e::with_role(first, "menu 5")), std::vector<std::string>{"Snap ON"});
    EXPECT_EQ(texts(e2e::with_role(first, "header ang")), std::vector<std::string>{"ang"});
    EXPECT_EQ(texts(e2e::with_role(first, "table 2 r")), std::vector<std::string>{"   5.000"});
    EXPECT_EQ(texts(e2e::with_role(first, "table 2 number")), std::vector<std::string>{" 2:"});
    EXPECT_EQ(texts(e2e::with_role(first, "point 2")), std::vector<std::string>{" 2"});
    const auto result = r.text("result");
    EXPECT_EQ(texts(e2e::with_role(result, "result 1")), std::vector<std::string>{"Distance =    5.000"});
    // Exactly one run is required before the next line indexes it; there the first 11 characters
    // are compared, leaving the rest of the wording open.
    ASSERT_EQ(e2e::with_role(result, "prompt").size(), 1u) << "Press a key took the prompt's cells";
    EXPECT_EQ(e2e::with_role(result, "prompt")[0].text.substr(0, 11), "Press a key");
}

// Each result as it is shown and each change of frame with the table after it, in order;
// snapped picks by their rows, free ones by their coordinates.
TEST(SessionLog, KeepsEachResultAndChangeOfFrameInOrder) {
    const Pts pts = {{0, 0}, {10, 0}, {0, 10}};
    const PlotMap map(pts);
    // Reference on point 2 moves the frame: the plot keeps its place, the numbers change.
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(),
                               menu_click(7) + map.click(0, 0) + map.click(10, 0) + map.click(0, 10) + "key a\n" +
                                   menu_click(3) + map.click(10, 0) + menu_click(6) + map.click(0, 0) +
                                   map.click(0, 10) + "key a\n" + menu_click(5) + menu_click(6) + map.click(0, 0) +
                                   map.click(0, 0) + "key a\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const PlotMap moved({{-10, 0}, {0, 0}, {-10, 10}});
    const double fx = moved.from_x(e2e::wx(e2e::px(moved.to_x(-10)))), fy = moved.from_y(e2e::wy(e2e::py(moved.to_y(0))));
    char free_pick[240];
    std::snprintf(free_pick, sizeof free_pick,
                  "Distance = 0.000 between x,y = %.3f,%.3f and x,y = %.3f,%.3f, dx = 0.000, dy = 0.000, "
                  "direction = 0.0000 degrees, snap off\n",
                  fx, fy, fx, fy);
    EXPECT_EQ(testing_support::with_start_times_hidden(r.log),
              "Started <time>, vemra " VEMRA_VERSION ", point file VEMRA.DAT, heading: Test pattern\n"
              "Read 3 points from VEMRA.DAT\n"
              "\tx\ty\tr\tang\n1\t0.000\t0.000\t0.000\t0.0000\n2\t10.000\t0.000\t10.000\t0.0000\n"
              "3\t0.000\t10.000\t10.000\t90.0000\n"
              "Least-squares circle center at x,y = 5.000,5.000, diameter = 14.142, form = 0.000 (three points always "
              "lie on a circle: the form is 0)\n"
              "Circle center at x,y = 5.000,5.000, radius = 7.071, through rows 1, 2 and 3, snap on\n"
              "Reference on row 2\n"
              "\tx\ty\tr\tang\n1\t-10.000\t0.000\t10.000\t180.0000\n2\t0.000\t0.000\t0.000\t0.0000\n"
              "3\t-10.000\t10.000\t14.142\t135.0000\n"
              "Least-squares circle center at x,y = -5.000,5.000, diameter = 14.142, form = 0.000 (three points always "
              "lie on a circle: the form is 0)\n"
              "Distance = 10.000 between rows 1 and 3, dx = 0.000, dy = 10.000, direction = 90.0000 degrees, snap on\n" +
                  std::string(free_pick) + "End: both buttons or Esc, status 0\n");
}

TEST(SessionLog, SaysWhyThereIsNoCircleAndNamesAnAlignsRows) {
    const Pts pts = {{1, 1}, {1, 3}, {0, 1}};
    const PlotMap map(pts);
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(), menu_click(7) + map.click(1, 1) + map.click(1, 1) +
                                                             map.click(0, 1) + "key a\n" + menu_click(4) +
                                                             map.click(1, 1) + map.click(1, 3) + "key esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string log = r.log.substr(r.log.find("No circle"));
    EXPECT_EQ(log.substr(0, log.find('\n') + 1), "No circle: a point was picked twice (picked rows 1, 1 and 3), snap on\n");
    const auto align = r.log.find("Align on rows 1 and 2\n\tx\ty\tr\tang\n1\t0.000\t0.000\t0.000\t0.0000\n2\t2.000\t");
    EXPECT_NE(align, std::string::npos) << r.log;
}

// The least-squares circle of the published six points, in every frame the session goes
// through: as read, moved by the point of a Reference, turned by an Align.
TEST(SessionLog, CarriesTheLeastSquaresCircleInEachFrame) {
    const Pts pts = {{1, 7}, {2, 6}, {5, 8}, {7, 7}, {9, 5}, {3, 7}};
    const PlotMap map(pts);
    Pts referenced;
    for (const auto& p : pts) referenced.push_back({p[0] - 5, p[1] - 8});
    const PlotMap after_reference(referenced);
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(), menu_click(3) + map.click(5, 8) + menu_click(4) +
                                                             after_reference.click(-4, -1) +
                                                             after_reference.click(-3, -2) + "key esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines;
    std::istringstream in(r.log);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("Least-squares")) lines.push_back(line);
    // Published: centre (4.739782, 2.983533), radius 4.714226. Moved by (5, 8). Then the
    // origin at (1, 7) of the file and (1, -1) turned onto the x axis: the centre's offset
    // (dx, dy) = (3.739782, -4.016467) becomes ((dx - dy) / sqrt 2, (dx + dy) / sqrt 2) =
    // (5.484497, -0.195646).
    const std::string rest = ", diameter = 9.428, form = 1.413, largest deviation row 1, smallest row 2";
    EXPECT_EQ(lines, (std::vector<std::string>{"Least-squares circle center at x,y = 4.740,2.984" + rest,
                                               "Least-squares circle center at x,y = -0.260,-5.016" + rest,
                                               "Least-squares circle center at x,y = 5.484,-0.196" + rest}))
        << r.log;
}

// The log's last line says how the run ended and its status, whichever way it ended.
struct Ending {
    const char* name;
    std::string script;
    int status;
    const char* last_line;
};

class SessionLogEnd : public ::testing::TestWithParam<Ending> {};

TEST_P(SessionLogEnd, SaysHowTheRunEndedAndItsStatus) {
    const Ending& c = GetParam();
    const Outcome r = e2e::run(e2e::point_file({{0, 0}, {3, 4}}).c_str(), c.script);
    ASSERT_EQ(r.status, c.status) << r.err;
    ASSERT_FALSE(r.log.empty());
    const std::string last = r.log.substr(r.log.rfind('\n', r.log.size() - 2) + 1);
    EXPECT_EQ(last, std::string(c.last_line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SessionLogEnd,
    ::testing::Values(Ending{"Esc", "key esc\n", 0, "End: both buttons or Esc, status 0"},
                      Ending{"BothButtons", "click 300 300 3\n", 0, "End: both buttons or Esc, status 0"},
                      Ending{"MenuExit", menu_click(1), 0, "End: the menu's Exit, status 0"},
                      Ending{"ScriptRanOut", "", 2,
                             "End: the host asked it to end (its window closed or lost, its script ended), status 2"}),
    testing_support::CaseName{});

// The check that ties the text to the pixels fails for a text that says anything the
// pixels do not: a character, a colour, a place, a crossing that is not there.
struct Spoiled {
    const char* name;
    // A plain function pointer, so the lambdas given below must not capture anything. It returns
    // the spoiled text, or an empty string if there was nothing to spoil.
    std::string (*spoil)(std::string);
};

std::string replace_once(std::string s, const std::string& from, const std::string& to) {
    const auto at = s.find(from);
    // Just the first match is replaced. The empty string signals that the pattern is absent, which
    // the test turns into a failure instead of checking an unspoiled text.
    return at == std::string::npos ? "" : s.replace(at, from.size(), to);
}

class TextCheck : public ::testing::TestWithParam<Spoiled> {};

TEST_P(TextCheck, FailsForATextThePixelsDoNotShow) {
    const std::string example = read_text(VEMRA_SOURCE_DIR "/examples/VEMRA.DAT");
    const std::string script = read_text(VEMRA_SOURCE_DIR "/docs/screenshot.script");
    // The script has to make a capture named "screenshot", since its picture and text are read
    // from the run's folder below.
    const Outcome r = e2e::run(example.c_str(), script);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string png = (r.dir / "screenshot.png").string();
    const std::string good = read_text(r.dir / "screenshot.txt");
    std::size_t cells = 0;
    // The unspoiled text must pass first; otherwise a complaint about the spoiled one would prove
    // nothing. An empty string means text and pixels agree.
    ASSERT_EQ(testing_support::check_capture_text(png, (r.dir / "screenshot.txt").string(), &cells), "");
    // Guards against a check that agrees because it compared hardly anything.
    EXPECT_GT(cells, 600u);
    const std::string bad = GetParam().spoil(good);
    ASSERT_FALSE(bad.empty()) << "the text to spoil is not there";
    std::vector<testing_support::ListedRun> runs;
    std::string error;
    // The spoiled text must still parse, so that the complaint expected next comes from comparing
    // it with the pixels and not from a malformed line.
    ASSERT_TRUE(testing_support::parse_text_lines(bad, runs, error)) << error;
    EXPECT_NE(testing_support::check_text_runs(r.capture("screenshot"), runs), "");
}

// Each case changes one detail and leaves the line well formed. The patterns quote the example's
// own output, so a change to the example, the script or the layout may mean updating them. The
// tabs and newlines in them pin whole fields: "\t  90.012\n" matches a last field, not part of a
// longer one.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextCheck,
    ::testing::Values(
        Spoiled{"ADigit", [](std::string s) { return replace_once(s, "\t  90.012\n", "\t  90.013\n"); }},
        Spoiled{"AColour", [](std::string s) { return replace_once(s, "\t4 on 0\ttable 1 x", "\t5 on 0\ttable 1 x"); }},
        Spoiled{"ThePaper", [](std::string s) { return replace_once(s, "\t6 on 0\tmenu 3", "\t6 on 8\tmenu 3"); }},
        Spoiled{"APixelOff", [](std::string s) { return replace_once(s, "pixel 339 30\t", "pixel 340 30\t"); }},
        Spoiled{"ACellOff", [](std::string s) { return replace_once(s, "cell 1 3\t", "cell 1 4\t"); }},
        Spoiled{"ACrossingLeftOut", [](std::string s) { return replace_once(s, "\tcrossed 0\n", "\n"); }},
        Spoiled{"AnExtraCharacter", [](std::string s) { return replace_once(s, "\tReference\n", "\tReferences\n"); }}),
    testing_support::CaseName{});

}  // namespace

// The program in its real window under a private Xvfb, as a person uses it: clicks made
// while it does not read the mouse, and every way the window can go away under it. What
// the window must show comes from vemra-replay's captures of the same steps; what the
// terminal must be left with is what the program paints on it.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "e2e/scenario.hpp"
#include "e2e/window/window_shows.hpp"
#include "support/case_name.hpp"
#include "support/log_text.hpp"
#include "vemra_version.hpp"
#include "support/temp_dir.hpp"
#include "support/whole_table.hpp"
#include "support/pty_process.hpp"
#include "x_session.hpp"

namespace {

using testing_support::PtyProcess;
using testing_support::RgbImage;
using window_test::Seconds;

const Seconds PATIENCE{20};
const std::string PAINTED = "\x1b[0;42;93m\x1b[2J\x1b[H";  // background 2, text colour 14
const std::string COLOURS_RESET = "\x1b[0m";

bool window_shows(const window_test::Xvfb& x, unsigned long window, const RgbImage& want) {
    return e2e::window_shows(x, window, want, PATIENCE);
}

// vemra on a terminal of its own, in `dir` (where its VEMRA.DAT is), showing its window on
// a private X server; args after the program's name; relayed: through a relay in front of
// the server.
class WindowSession {
public:
    explicit WindowSession(const std::filesystem::path& dir, const std::vector<std::string>& args = {},
                           bool relayed = false, const std::string& title = window_test::WINDOW_TITLE)
        : dir_(dir), x(1024, 768) {
        if (!x.ok()) return;
        if (relayed) {
            relay = std::make_unique<window_test::XRelay>(x);
            if (!relay->ok()) return;
        }
        window_test::EnvChanges env = relayed ? relay->env() : x.env();
        env.insert(env.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
        std::vector<std::string> argv{VEMRA_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        program = std::make_unique<PtyProcess>(argv, dir.string(), env, (dir / "window-err.txt").string());
        window = x.wait_for_window(title, PATIENCE);
    }
    ~WindowSession() {
        if (testing::Test::HasFailure())
            std::fprintf(stderr, "window's standard error: %s\n", (dir_ / "window-err.txt").c_str());
    }
    bool ok() const { return window != 0; }
    // xdotool with "%W" standing for the window.
    bool xdo(std::vector<std::string> args) const {
        for (auto& a : args) {
            if (a == "%W") a = std::to_string(window);
        }
        return x.xdotool(args);
    }
    std::string err() const {
        std::ifstream in(dir_ / "window-err.txt");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path dir_;

public:
    window_test::Xvfb x;
    std::unique_ptr<window_test::XRelay> relay;
    std::unique_ptr<PtyProcess> program;
    unsigned long window = 0;
};

std::string at(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

// Distance between two points; while "Press a key" shows, two clicks on the exit row,
// the pointer moved on, a key. The program goes on with the full redraw, and the panel
// it shows then keeps the pointer's place, not the clicks', for the right button to send
// the cursor back to.
TEST(WindowClicks, ClicksWhileTheProgramWaitsForAKeyAreGone) {
    const std::vector<std::array<double, 2>> pts = {{0, 0}, {3, 4}, {6, 1}};
    const e2e::PlotMap map(pts);
    const int p1x = e2e::px(map.to_x(0)), p1y = e2e::py(map.to_y(0));
    const int p2x = e2e::px(map.to_x(3)), p2y = e2e::py(map.to_y(4));
    const int px = 500, py = 300;  // the pointer when the key is pressed
    const int qx = 300, qy = 400;  // the right click that hides the panel
    const e2e::Outcome replay = e2e::run(
        e2e::point_file(pts).c_str(),
        "capture start\nclick 40 88\ncapture first\nclick " + at(p1x, p1y) + "\ncapture second\nclick " + at(p2x, p2y) +
            "\ncapture result\nclick 40 8\nclick 40 8\nmove " + at(px, py) + "\nkey a\ncapture after\nclick " +
            at(qx, qy) + " 2\ncapture hidden\nkey esc\n");
    ASSERT_EQ(replay.status, 0) << replay.err;

    WindowSession s(replay.dir);
    ASSERT_TRUE(s.ok()) << s.err();
    ASSERT_TRUE(window_shows(s.x, s.window, replay.capture("start")));
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", "40", "88", "click", "1"}));
    ASSERT_TRUE(window_shows(s.x, s.window, replay.capture("first")));
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", std::to_string(p1x), std::to_string(p1y), "click", "1"}));
    ASSERT_TRUE(window_shows(s.x, s.window, replay.capture("second")));
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", std::to_string(p2x), std::to_string(p2y), "click", "1"}));
    ASSERT_TRUE(window_shows(s.x, s.window, replay.capture("result")));
    // One xdotool run: the server hands the program the clicks, the move and the key in
    // this order.
    ASSERT_TRUE(s.xdo({"windowfocus", "--sync", "%W"}));
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", "40", "8", "click", "--repeat", "2", "--delay", "100", "1",
                       "mousemove", "--window", "%W", std::to_string(px), std::to_string(py), "key", "a"}));
    EXPECT_TRUE(window_shows(s.x, s.window, replay.capture("after"))) << "the exit row's clicks were taken up later";
    ASSERT_TRUE(s.program->running());

    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", std::to_string(qx), std::to_string(qy), "click", "3"}));
    EXPECT_TRUE(window_shows(s.x, s.window, replay.capture("hidden")));
    std::optional<std::pair<int, int>> pointer;
    const auto until = std::chrono::steady_clock::now() + PATIENCE;
    while ((pointer = s.x.pointer_in(s.window)) != std::make_pair(px, py) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(pointer, std::make_pair(px, py)) << "hiding the panel sends the cursor back to where the pointer was";

    // The program may be gone before xdotool sends the key's release: the status tells.
    s.xdo({"key", "Escape"});
    EXPECT_EQ(s.program->wait(PATIENCE), std::optional<int>(0));
    EXPECT_EQ(s.program->output(), PAINTED + PAINTED + COLOURS_RESET);
}

// ---- the text ----

// The clipboard as another program reads it (xclip), once it reads `want`; what it read
// last otherwise.
std::string clipboard_once(const WindowSession& s, const std::string& want) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + PATIENCE;
    do {
        got = window_test::run({"xclip", "-o", "-selection", "clipboard"}, s.x.env(), Seconds(5)).out;
        if (got == want) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return got;
}

std::string table_line(int n, double x, double y) {
    const double pi = std::acos(-1.0);
    const double ang = (x != 0 || y != 0) ? std::atan2(y, x) * 180.0 / pi : 0.0;
    char line[120];
    std::snprintf(line, sizeof line, "%d\t%.3f\t%.3f\t%.3f\t%.4f\n", n, x, y, std::sqrt(x * x + y * y), ang);
    return line;
}

// Ctrl+C puts the table on the clipboard, and with a result shown the result and the
// prompt after it; the program never sees the key and goes on as if it had not come.
TEST(WindowText, CtrlCCopiesTheTableAndTheResultsAndTheProgramGoesOn) {
    const std::vector<std::array<double, 2>> pts = {{0, 0}, {3, 4}, {6, 1}};
    const e2e::PlotMap map(pts);
    const int p1x = e2e::px(map.to_x(0)), p1y = e2e::py(map.to_y(0));
    const int p2x = e2e::px(map.to_x(3)), p2y = e2e::py(map.to_y(4));
    const e2e::Outcome replay = e2e::run(e2e::point_file(pts).c_str(),
                                         "capture start\nclick 40 88\nclick " + at(p1x, p1y) + "\nclick " + at(p2x, p2y) +
                                             "\ncapture result\nkey a\ncapture after\nkey esc\n");
    ASSERT_EQ(replay.status, 0) << replay.err;
    const std::string table = "\tx\ty\tr\tang\n" + table_line(1, 0, 0) + table_line(2, 3, 4) + table_line(3, 6, 1);

    WindowSession s(replay.dir);
    ASSERT_TRUE(s.ok()) << s.err();
    ASSERT_TRUE(window_shows(s.x, s.window, replay.capture("start")));
    ASSERT_TRUE(s.xdo({"windowfocus", "--sync", "%W"}));
    ASSERT_TRUE(s.xdo({"key", "ctrl+c"}));
    EXPECT_EQ(clipboard_once(s, table), table);
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", "40", "88", "click", "1"}));
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", std::to_string(p1x), std::to_string(p1y), "click", "1"}));
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", std::to_string(p2x), std::to_string(p2y), "click", "1"}));
    ASSERT_TRUE(window_shows(s.x, s.window, replay.capture("result")));
    // Taken for a key, either would end the wait for one.
    ASSERT_TRUE(s.xdo({"key", "ctrl+Insert"}));
    EXPECT_EQ(clipboard_once(s, table + "Distance =    5.000\nPress a key\n"), table + "Distance =    5.000\nPress a key\n");
    ASSERT_TRUE(s.xdo({"key", "ctrl+c"}));
    EXPECT_TRUE(window_shows(s.x, s.window, replay.capture("result"))) << "the result is still waiting for its key";
    ASSERT_TRUE(s.xdo({"key", "a"}));
    EXPECT_TRUE(window_shows(s.x, s.window, replay.capture("after")));
    s.xdo({"key", "Escape"});
    EXPECT_EQ(s.program->wait(PATIENCE), std::optional<int>(0));
}

// The clipboard carries the numbers, not the pixels: every row, those below the screen's
// edge too, each cell whole, also where a number outruns its column or the "Press a key"
// line covers it (row 24's y, of which the screen shows ".250").
TEST(WindowText, CtrlCCopiesEveryRowWholeAlsoBelowTheScreensEdge) {
    const std::vector<std::array<double, 2>> pts = testing_support::whole_table_points(30);
    const e2e::PlotMap map(pts);
    const int p3x = e2e::px(map.to_x(2.25)), p3y = e2e::py(map.to_y(3));
    const int p4x = e2e::px(map.to_x(3)), p4y = e2e::py(map.to_y(4));
    const e2e::Outcome replay = e2e::run(e2e::point_file(pts).c_str(),
                                         "capture start\nclick 40 88\nclick " + at(p3x, p3y) + "\nclick " + at(p4x, p4y) +
                                             "\ncapture result\nkey a\nkey esc\n");
    ASSERT_EQ(replay.status, 0) << replay.err;
    std::string table = "\tx\ty\tr\tang\n";
    for (std::size_t i = 0; i < pts.size(); ++i) table += testing_support::whole_table_line(static_cast<int>(i + 1), pts[i][0], pts[i][1]);

    WindowSession s(replay.dir);
    ASSERT_TRUE(s.ok()) << s.err();
    ASSERT_TRUE(window_shows(s.x, s.window, replay.capture("start")));
    ASSERT_TRUE(s.xdo({"windowfocus", "--sync", "%W"}));
    ASSERT_TRUE(s.xdo({"key", "ctrl+c"}));
    EXPECT_EQ(clipboard_once(s, table), table);
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", "40", "88", "click", "1"}));
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", std::to_string(p3x), std::to_string(p3y), "click", "1"}));
    ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", std::to_string(p4x), std::to_string(p4y), "click", "1"}));
    ASSERT_TRUE(window_shows(s.x, s.window, replay.capture("result")));
    ASSERT_TRUE(s.xdo({"key", "ctrl+c"}));
    const std::string with_result = table + "Distance =    1.250\nPress a key\n";
    EXPECT_EQ(clipboard_once(s, with_result), with_result);
    s.xdo({"key", "a"});
    s.xdo({"key", "Escape"});
    EXPECT_EQ(s.program->wait(PATIENCE), std::optional<int>(0));
}

// Run in a folder without VEMRA.DAT on the file named, with a log: the window shows that
// file's table, and the log holds the points read and the Distance made.
TEST(WindowText, TheFileNamedIsShownAndTheLogKeepsTheDistance) {
    const std::vector<std::array<double, 2>> pts = {{1, 1}, {4, 5}};
    const e2e::PlotMap map(pts);
    const e2e::Outcome replay = e2e::run(e2e::point_file(pts).c_str(), "capture start\nkey esc\n");
    ASSERT_EQ(replay.status, 0) << replay.err;
    testing_support::TempDir folder("vemra-other");
    ASSERT_FALSE(folder.path().empty());
    const std::filesystem::path& dir = folder.path();
    std::ofstream(dir / "other.dat") << e2e::point_file(pts);
    {
        WindowSession s(dir, {"--log", "session.log", "other.dat"}, false, window_test::window_title("other.dat"));
        ASSERT_TRUE(s.ok()) << s.err();
        EXPECT_TRUE(window_shows(s.x, s.window, replay.capture("start")));
        ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", "40", "88", "click", "1"}));
        for (const auto& p : pts)
            ASSERT_TRUE(s.xdo({"mousemove", "--window", "%W", std::to_string(e2e::px(map.to_x(p[0]))),
                               std::to_string(e2e::py(map.to_y(p[1]))), "click", "1"}));
        std::ifstream log;
        std::string text;
        // From (1, 1) to (4, 5): dx 3, dy 4, at atan(4/3) = 53.1301 degrees.
        const std::string distance =
            "Distance = 5.000 between rows 1 and 2, dx = 3.000, dy = 4.000, direction = 53.1301 degrees, snap on\n";
        const auto until = std::chrono::steady_clock::now() + PATIENCE;
        while (text.find(distance) == std::string::npos && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(dir / "session.log");
            text.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string started = "Started <time>, vemra " VEMRA_VERSION ", point file other.dat, heading: Test pattern\n";
        EXPECT_EQ(testing_support::with_start_times_hidden(text),
                  started + "Read 2 points from other.dat\n\tx\ty\tr\tang\n" + table_line(1, 1, 1) + table_line(2, 4, 5) +
                      "Least-squares circle: fewer than three points: no circle\n" + distance)
            << "written while the result is still shown";
        s.xdo({"key", "a"});
        s.xdo({"key", "Escape"});
        EXPECT_EQ(s.program->wait(PATIENCE), std::optional<int>(0));
        EXPECT_EQ(s.err(), "");
        std::ifstream in(dir / "session.log");
        const std::string ended(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(ended, text + "End: both buttons or Esc, status 0\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "VEMRA.DAT"));
    if (testing::Test::HasFailure()) folder.keep();
}

// ---- the window going away ----

struct GoneCase {
    const char* name;
    void (*make_it_go)(WindowSession&);
    int status;
    const char* says;  // in the one line on standard error; nullptr: nothing on it
    bool relayed = false;  // the program's connection goes through a relay
};

class WindowGone : public ::testing::TestWithParam<GoneCase> {};

TEST_P(WindowGone, EndsWithItsStatusAndLeavesTheTerminalsColoursBack) {
    const GoneCase& c = GetParam();
    testing_support::TempDir folder("vemra-gone");
    ASSERT_FALSE(folder.path().empty());
    const std::filesystem::path& dir = folder.path();
    std::ofstream(dir / "VEMRA.DAT") << e2e::point_file({{1, 1}, {2, 3}});
    {
        WindowSession s(dir, {}, c.relayed);
        ASSERT_TRUE(s.ok()) << s.err();
        ASSERT_TRUE(s.program->wait_for_output(PAINTED, PATIENCE));
        c.make_it_go(s);
        EXPECT_EQ(s.program->wait(PATIENCE), std::optional<int>(c.status));
        // Whatever way it ended, the text screen's colours are undone.
        EXPECT_EQ(s.program->output(), PAINTED + COLOURS_RESET);
        const std::string err = s.err();
        if (c.says == nullptr) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_TRUE(!err.empty() && err.back() == '\n') << err;
            EXPECT_NE(err.find(c.says), std::string::npos) << err;
        }
    }
    if (testing::Test::HasFailure()) folder.keep();
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WindowGone,
    ::testing::Values(GoneCase{"CloseButton", [](WindowSession& s) { ASSERT_TRUE(s.x.send_close(s.window)); }, 0, nullptr},
                      GoneCase{"DestroyedFromOutside",
                               [](WindowSession& s) { ASSERT_TRUE(s.xdo({"windowclose", "%W"})); }, 2,
                               "lost the window"},
                      GoneCase{"XServerGone", [](WindowSession& s) { s.x.stop(); }, 2,
                               "vemra: lost the display: the X server on :"},
                      // What xkill does: the server closes the program's connection and runs on.
                      GoneCase{"ConnectionClosed", [](WindowSession& s) { ASSERT_TRUE(s.xdo({"windowkill", "%W"})); }, 2,
                               "vemra: lost the connection to the X server on :"},
                      // The connection takes nothing more while nothing says so: the program's next
                      // request fails (a write, before any read): the redraw after a right click, or
                      // one still to come of its start, which ends it (and its window) before the
                      // click. So the click goes to the screen position the window had, not to the
                      // window by its id.
                      GoneCase{"ConnectionRefusesWrites",
                               [](WindowSession& s) {
                                   const auto g = s.x.geometry(s.window);
                                   ASSERT_TRUE(g);
                                   s.relay->refuse_writes();
                                   ASSERT_TRUE(s.xdo({"mousemove", std::to_string(g->x + 400), std::to_string(g->y + 300),
                                                      "click", "3"}));
                               },
                               2, "vemra: lost the connection to the X server on :", true},
                      // Signals that end a program from outside, besides Ctrl-C, kill and a closed terminal.
                      GoneCase{"Quit", [](WindowSession& s) { ASSERT_EQ(kill(s.program->pid(), SIGQUIT), 0); },
                               128 + SIGQUIT, nullptr},
                      GoneCase{"User1", [](WindowSession& s) { ASSERT_EQ(kill(s.program->pid(), SIGUSR1), 0); },
                               128 + SIGUSR1, nullptr},
                      GoneCase{"Alarm", [](WindowSession& s) { ASSERT_EQ(kill(s.program->pid(), SIGALRM), 0); },
                               128 + SIGALRM, nullptr}),
    testing_support::CaseName{});

}  // namespace

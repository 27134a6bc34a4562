// The replay host over a whole session: when captures are taken, what a click means while
// the program does not read the mouse, a script read as it runs, and how the run ends
// when something from outside ends it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "geometry/points.hpp"
#include "interaction/pick.hpp"
#include "platform/machine.hpp"
#include "scenario.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/pty_process.hpp"
#include "support/temp_dir.hpp"

namespace {

using e2e::has_label;
using e2e::menu_click;
using e2e::Outcome;
using e2e::PlotMap;
using Pts = std::vector<std::array<double, 2>>;
using testing_support::PtyProcess;

constexpr double PROMPT_X = -300, PROMPT_Y = -160;
const PtyProcess::Seconds PATIENCE{30};

// What the program paints on a terminal at start: background 2, text colour 14.
const std::string PAINTED = "\x1b[0;42;93m\x1b[2J\x1b[H";
const std::string COLOURS_RESET = "\x1b[0m";

// ---- captures: the screen when the program next waits with nothing left to do ----

TEST(ReplayCaptures, ACaptureAfterAKeyShowsTheKeyHandled) {
    const Pts pts = {{3, 4}, {5, 4}, {3, 7}};
    // Reference from the menu, then Esc: a pick at the click before, and the full redraw.
    const Outcome r = e2e::run(e2e::point_file(pts).c_str(),
                               menu_click(3) + "capture prompt\nkey esc\ncapture e\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string prompt = "Select reference point by clicking on it";
    ASSERT_TRUE(has_label(r.capture("prompt"), prompt, PROMPT_X, PROMPT_Y, 15));
    const auto e = r.capture("e");
    EXPECT_FALSE(has_label(e, prompt, PROMPT_X, PROMPT_Y, 15));
    // Nothing of the prompt's colour is left where it stood.
    EXPECT_EQ(e2e::count_colour(e, 15, e2e::px(PROMPT_X), e2e::py(PROMPT_Y),
                                e2e::px(PROMPT_X) + 8 * static_cast<int>(prompt.size()), e2e::py(PROMPT_Y) + 15),
              0);
    EXPECT_TRUE(e2e::has_text_at_cell(e, "Exit (RL or Esc)", 1, 1, 6)) << "the full redraw shows the menu again";
}

// While a button is held the program reads only the mouse, waiting for the release: a
// capture due then is taken there, of the screen as it stands.
TEST(ReplayCaptures, ACaptureWhileAButtonIsHeldIsTakenThere) {
    const Outcome r = e2e::run(e2e::point_file({{3, 4}, {5, 4}}).c_str(),
                               "capture start\nmove 600 400\ndown 1\ncapture held\nup\nkey esc\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_TRUE(r.has_capture("held"));
    EXPECT_TRUE(e2e::same_pixels(r.capture("held"), r.capture("start")));
}

// ---- clicks nobody reads ----

// Distance between two points, then two clicks on the exit row while "Press a key"
// shows, the pointer moved on, and a key. On the PC those clicks are gone.
struct ClickWhileWaiting {
    Pts pts = {{0, 0}, {3, 4}, {6, 1}};
    PlotMap map{pts};
    int pointer_x = 500, pointer_y = 300;  // where the pointer is when the key is pressed
    std::string script() const {
        return "capture start\n" + menu_click(6) + map.click(0, 0) + map.click(3, 4) +
               "capture result\nclick 40 8\nclick 40 8\nmove " + std::to_string(pointer_x) + " " +
               std::to_string(pointer_y) + "\nkey a\ncapture after\nclick 300 400 2\ncapture hidden\nkey esc\n";
    }
};

TEST(ReplayClicks, ClicksWhileTheProgramWaitsForAKeyAreNotClicksLater) {
    const ClickWhileWaiting c;
    const Outcome r = e2e::run(e2e::point_file(c.pts).c_str(), c.script());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has_label(r.capture("result"), "Distance =    5.000", -300, -120, 14));
    ASSERT_TRUE(r.has_capture("after")) << "the exit row's clicks ended the program";
    EXPECT_TRUE(e2e::same_pixels(r.capture("after"), r.capture("start")));
    ASSERT_TRUE(r.has_capture("hidden"));
    EXPECT_FALSE(e2e::has_text_at_cell(r.capture("hidden"), "Exit (RL or Esc)", 1, 1, 6)) << "the right click hides the menu";
}

// Where the driver's cursor goes: the panel stores the pointer's place when it is shown,
// and hiding it sends the cursor back there.
class WarpWatch : public testing_support::ThrowingReplayHost {
public:
    using ThrowingReplayHost::ThrowingReplayHost;
    void warp_mouse(int x, int y) override {
        warps.emplace_back(x, y);
        ThrowingReplayHost::warp_mouse(x, y);
    }
    std::vector<std::pair<int, int>> warps;
};

TEST(ReplayClicks, ThePanelStoresWhereThePointerIsNotAClickNobodyRead) {
    const ClickWhileWaiting c;
    const testing_support::ScopedTempDir dir;  // the program's current folder
    std::ofstream("VEMRA.DAT") << e2e::point_file(c.pts);
    testing_support::reset_program();
    pc::replay::Options options;
    options.capture_dir = dir.path().string();
    WarpWatch host(testing_support::script(c.script().c_str()), options);
    EXPECT_EQ(testing_support::run_program(host), 0);
    EXPECT_TRUE(host.inner().script_finished());
    ASSERT_FALSE(host.warps.empty());
    EXPECT_EQ(host.warps.back(), std::make_pair(c.pointer_x, c.pointer_y));
}

// ---- a script read as it runs ----

TEST(ReplayScriptAsItRuns, ALateBadLineStopsTheRunThereAndNamesItsLine) {
    std::string script = "capture start\n";
    constexpr int MOVES = 3000;
    for (int i = 0; i < MOVES; ++i) script += "move " + std::to_string(100 + i % 400) + " 300\n";
    script += "capture late\njump 1 2\nkey esc\n";
    const Outcome r = e2e::run(e2e::point_file({{1, 1}, {2, 3}}).c_str(), script);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vemra-replay: 'script.txt': line " + std::to_string(MOVES + 3) + ": unknown step\n");
    EXPECT_TRUE(r.has_capture("start"));
    EXPECT_TRUE(r.has_capture("late")) << "the steps before the bad line ran";
}

// vemra-replay on a terminal of its own, its script a pipe the test writes as it goes:
// the program waits on the pipe for as long as the test likes.
class LiveSession {
public:
    // ignored: a signal the program is started with ignored, as nohup or a shell's
    // trap '' leave it (0: none).
    explicit LiveSession(const Pts& pts, int ignored = 0) {
        std::ofstream(dir_.path() / "VEMRA.DAT") << e2e::point_file(pts);
        const std::string fifo = (dir_.path() / "script").string();
        if (mkfifo(fifo.c_str(), 0600) != 0) return;
        std::vector<std::string> argv{VEMRA_REPLAY_EXE, "--capture-dir", ".", "--tones", "tones.txt", "script"};
        if (ignored != 0)
            argv.insert(argv.begin(), {"/bin/sh", "-c", "trap '' " + std::to_string(ignored) + " && exec \"$0\" \"$@\""});
        program_ = std::make_unique<PtyProcess>(argv, dir_.path().string(), std::vector<std::string>{},
                                                (dir_.path() / "err.txt").string());
        // The write side opens once the program has opened the read side.
        const auto end = std::chrono::steady_clock::now() + PATIENCE;
        while ((writer_ = open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) < 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~LiveSession() { end_script(); }
    bool ok() const { return program_ && program_->started() && writer_ >= 0; }
    void send(const std::string& lines) {
        ASSERT_EQ(write(writer_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    }
    void end_script() {
        if (writer_ >= 0) close(writer_);
        writer_ = -1;
    }
    PtyProcess& program() { return *program_; }
    std::string file(const char* name) const { return testing_support::read_file(dir_.path() / name); }

private:
    // Not the current folder: the test process stays where it is.
    testing_support::TempDir dir_{"vemra-live"};
    std::unique_ptr<PtyProcess> program_;
    int writer_ = -1;
};

TEST(ReplayScriptAsItRuns, EachToneIsLoggedWhenItEndsWhileTheProgramGoesOn) {
    LiveSession s({{1, 1}, {2, 3}});
    ASSERT_TRUE(s.ok());
    s.send("click 300 300 4\n");  // the middle button: the error tone
    const auto end = std::chrono::steady_clock::now() + PATIENCE;
    while (s.file("tones.txt").empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(s.file("tones.txt"), "440.13 100\n");
    EXPECT_TRUE(s.program().running()) << "the program waits on the script";
    s.send("key esc\n");
    s.end_script();
    EXPECT_EQ(s.program().wait(PATIENCE), std::optional<int>(0)) << s.file("err.txt");
    EXPECT_EQ(s.file("tones.txt"), "440.13 100\n");
}

// ---- ends from outside ----

// Each signal whose default action ends a program.
class EndedBySignal : public ::testing::TestWithParam<int> {};

TEST_P(EndedBySignal, EndsWith128PlusTheSignalAndTheTerminalsColoursBack) {
    const int sig = GetParam();
    LiveSession s({{1, 1}, {2, 3}});
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.program().wait_for_output(PAINTED, PATIENCE)) << s.program().output();
    s.send("move 10 10\n");  // one step, so that the program has come as far as its wait
    ASSERT_EQ(kill(s.program().pid(), sig), 0);
    EXPECT_EQ(s.program().wait(PATIENCE), std::optional<int>(128 + sig));
    EXPECT_EQ(s.program().output(), PAINTED + COLOURS_RESET);
}

// Ignored from the start (nohup, a shell's trap ''), the signal stays ignored: the program
// goes on as if it had not come, and ends when it is asked to. (It is sent once the
// terminal is painted, when the program has set up its own ends; a signal due is acted on
// before the program's next read of its script returns.)
TEST_P(EndedBySignal, OneIgnoredAtTheStartStaysIgnored) {
    const int sig = GetParam();
    LiveSession s({{1, 1}, {2, 3}}, sig);
    ASSERT_TRUE(s.ok());
    ASSERT_TRUE(s.program().wait_for_output(PAINTED, PATIENCE)) << s.program().output();
    ASSERT_EQ(kill(s.program().pid(), sig), 0);
    s.send("key esc\n");
    s.end_script();
    EXPECT_EQ(s.program().wait(PATIENCE), std::optional<int>(0)) << s.file("err.txt");
    EXPECT_EQ(s.program().output(), PAINTED + PAINTED + COLOURS_RESET) << "the text screen again at the end";
}

INSTANTIATE_TEST_SUITE_P(Signals, EndedBySignal,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                                           SIGXCPU, SIGXFSZ),
                         [](const ::testing::TestParamInfo<int>& p) { return std::string(sigabbrev_np(p.param)); });

}  // namespace

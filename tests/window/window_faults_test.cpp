// vemra in a real window, on a private Xvfb, through what a desktop does to a window:
// resized to odd sizes, minimised and restored, the keyboard focus taken by another
// program in the middle of a pick, the X server gone. After each fault the program
// must rest without spinning, still take a click, and show the whole screen again; the
// screen it should show is what vemra-replay captures for the same clicks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

#include "e2e/scenario.hpp"
#include "stuck_sound_server.hpp"
#include "x_session.hpp"
#include "support/case_name.hpp"
#include "support/pty_process.hpp"

namespace window_test {
namespace {

using testing_support::RgbImage;
using Clock = std::chrono::steady_clock;
constexpr int PICTURE_W = 640, PICTURE_H = 480;
constexpr int DESKTOP_W = 1024, DESKTOP_H = 768;  // the window opens at scale 1
const Seconds PATIENCE{20};                     // generous: the tests run many at a time
const Seconds IDLE_SPELL{4};                     // how long the processor time is watched
constexpr double IDLE_LIMIT = 0.01;              // of one core

const std::vector<std::array<double, 2>> POINTS = {{0, 0}, {3, 4}, {6, 1}};

std::string read_file(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Where the 640 x 480 picture lies in the window: a whole-number scale, centred.
struct Placement {
    int scale = 1, left = 0, top = 0;
};
Placement placement(int window_w, int window_h) {
    const int scale = std::max(1, std::min(window_w / PICTURE_W, window_h / PICTURE_H));
    return {scale, (window_w - PICTURE_W * scale) / 2, (window_h - PICTURE_H * scale) / 2};
}

// The screens the program should show, from the replay of the same clicks: at the start;
// with the panel hidden by the right button; Distance's two picks with their result.
class Expected {
public:
    Expected() {
        const e2e::PlotMap map(POINTS);
        pick1_ = {e2e::px(map.to_x(0)), e2e::py(map.to_y(0))};
        pick2_ = {e2e::px(map.to_x(3)), e2e::py(map.to_y(4))};
        const std::string script = "capture start\n"
                                   "click 400 300 2\ncapture hidden\n"
                                   "click 400 300 2\n" +
                                   e2e::menu_click(6) + "capture prompt\n" + click(pick1_) + click(pick2_) +
                                   "capture result\nkey a\ncapture again\nkey esc\n";
        replay_ = e2e::run(e2e::point_file(POINTS).c_str(), script);
        for (const char* name : {"start", "hidden", "prompt", "result", "again"}) {
            if (replay_.has_capture(name)) images_[name] = replay_.capture(name);
        }
    }
    bool ok() const { return replay_.status == 0 && images_.size() == 5; }
    std::string why() const { return "vemra-replay: status " + std::to_string(replay_.status) + ": " + replay_.err; }
    const RgbImage& image(const std::string& name) const { return images_.at(name); }
    const std::filesystem::path& dir() const { return replay_.dir; }
    std::pair<int, int> pick1() const { return pick1_; }
    std::pair<int, int> pick2() const { return pick2_; }

private:
    static std::string click(std::pair<int, int> p) {
        return "click " + std::to_string(p.first) + " " + std::to_string(p.second) + "\n";
    }
    e2e::Outcome replay_;
    std::map<std::string, RgbImage> images_;
    std::pair<int, int> pick1_, pick2_;
};

// A part of the window another one covers, in window pixels (at scale 1, from its corner).
struct Covered {
    int x, y, width, height;
    bool contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// Compares a 640 x 480 screen with another outside a covered part: empty when equal there.
std::string compare_outside(const RgbImage& got, const RgbImage& want, const Covered& covered) {
    if (got.width != want.width || got.height != want.height) return "the screens differ in size";
    RgbImage masked = want;
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            if (covered.contains(x, y)) {
                const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(want.width) + static_cast<std::size_t>(x)) * 3;
                std::copy_n(got.rgb.begin() + static_cast<std::ptrdiff_t>(i), 3, masked.rgb.begin() + static_cast<std::ptrdiff_t>(i));
            }
    return compare_scaled(got, masked, 1, 0, 0);
}

// vemra running in the replay's folder (its VEMRA.DAT) on a private X server.
class VemraSession {
public:
    explicit VemraSession(const Expected& expected, bool on_terminal = false)
        : VemraSession(expected.dir(), {}, WINDOW_TITLE, on_terminal) {}
    // In `dir`, with `extra` added to what every start gets, its window titled so.
    VemraSession(const std::filesystem::path& dir, const EnvChanges& extra, const std::string& title = WINDOW_TITLE,
                 bool on_terminal = false)
        : x(DESKTOP_W, DESKTOP_H), dir_(dir) {
        if (!x.ok()) return;
        EnvChanges env = x.env();
        env.insert(env.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
        env.insert(env.end(), extra.begin(), extra.end());
        if (on_terminal) {
            terminal = std::make_unique<testing_support::PtyProcess>(std::vector<std::string>{VEMRA_EXE}, dir_.string(), env,
                                                                    stderr_path());
        } else {
            program = std::make_unique<Process>(
                std::vector<std::string>{"/bin/sh", "-c", "cd '" + dir_.string() + "' && exec '" VEMRA_EXE "'"}, env,
                stderr_path());
        }
        window = x.wait_for_window(title, PATIENCE);
        if (window != 0) x.xdotool({"windowmove", "--sync", std::to_string(window), "0", "0"});
    }
    ~VemraSession() {
        if (::testing::Test::HasFailure())
            std::fprintf(stderr, "window test files kept in %s; vemra's stderr: %s\n", dir_.c_str(), err().c_str());
    }
    bool ok() const { return window != 0; }
    std::string err() const { return read_file(stderr_path()); }

    // Waits until the window shows the capture at the placement its size calls for.
    std::string shows(const RgbImage& want) {
        std::string diff = "no screenshot";
        const auto end = Clock::now() + PATIENCE;
        do {
            if (const auto g = x.geometry(window)) {
                const Placement p = placement(g->width, g->height);
                if (const auto shot = x.screenshot(window)) {
                    diff = compare_scaled(*shot, want, p.scale, p.left, p.top);
                    if (diff.empty()) return diff;
                    write_ppm((dir_ / "screenshot.ppm").string(), *shot);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        return diff;
    }

    // The same, at scale 1, outside a part another window covers (the server keeps
    // nothing of the window's pixels under it).
    std::string shows_outside(const RgbImage& want, const Covered& covered) {
        std::string diff = "no screenshot";
        const auto end = Clock::now() + PATIENCE;
        do {
            if (const auto shot = x.screenshot(window)) {
                diff = shot->width == PICTURE_W && shot->height == PICTURE_H ? compare_outside(*shot, want, covered)
                                                              : "the window is not 640 x 480";
                if (diff.empty()) return diff;
                write_ppm((dir_ / "screenshot.ppm").string(), *shot);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (Clock::now() < end);
        return diff;
    }

    // A click of an xdotool button (1 left, 3 right) on framebuffer pixel (px, py).
    bool click(int button, int px, int py) {
        const auto g = x.geometry(window);
        if (!g) return false;
        const Placement p = placement(g->width, g->height);
        const int wx = p.left + px * p.scale + p.scale / 2, wy = p.top + py * p.scale + p.scale / 2;
        return x.xdotool({"mousemove", "--sync", "--window", std::to_string(window), std::to_string(wx),
                          std::to_string(wy), "click", std::to_string(button)});
    }

    // The share of one core the program uses over a spell of rest; a negative value if
    // it could not be read (the program is gone).
    double idle_share() {
        const auto before = cpu_time(program->pid());
        const auto t0 = Clock::now();
        std::this_thread::sleep_for(IDLE_SPELL);
        const auto after = cpu_time(program->pid());
        const Seconds wall = Clock::now() - t0;
        if (!before || !after) return -1.0;
        return (*after - *before) / wall;
    }

    Xvfb x;
    std::unique_ptr<Process> program;
    std::unique_ptr<testing_support::PtyProcess> terminal;  // the program, when on a terminal of its own
    unsigned long window = 0;

private:
    std::string stderr_path() const { return (dir_ / "window-err.txt").string(); }
    std::filesystem::path dir_;
};

struct FaultCase {
    const char* name;
    // Does it to the window resting at its start screen and checks what only it can;
    // leaves the program waiting for a click on the start screen.
    std::function<void(VemraSession&, const Expected&)> apply;
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

void resize_to_odd_sizes(VemraSession& s, const Expected& e) {
    // Sizes no window manager would allow: below the picture's own, down to one pixel,
    // then odd numbers either side of a whole scale. Each must be survived, the last shown.
    // Each size shown before the next: the program has had it, drawn it and lived.
    const std::pair<int, int> sizes[] = {{641, 481}, {1, 1}, {333, 222}, {639, 479}, {1023, 767}};
    for (const auto& [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        ASSERT_TRUE(s.x.xdotool({"windowsize", "--sync", std::to_string(s.window), std::to_string(w), std::to_string(h)}));
        EXPECT_EQ(s.shows(e.image("start")), "");
        ASSERT_FALSE(s.program->wait(Seconds(0))) << "the program ended";
    }
}

void minimise_and_restore(VemraSession& s, const Expected& e) {
    // What a window manager does to a minimised window: it takes it off the screen (and
    // its pixels with it: Xvfb keeps no backing store) and maps it again on restore.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(s.x.xdotool({"windowunmap", "--sync", std::to_string(s.window)}));
        // Answered once the program has read the unmapping too.
        ASSERT_TRUE(s.x.ping(s.window, PATIENCE)) << "the program does not answer while its window is off the screen";
        ASSERT_FALSE(s.program->wait(Seconds(0))) << "the program ended";
        ASSERT_TRUE(s.x.xdotool({"windowmap", "--sync", std::to_string(s.window)}));
        EXPECT_EQ(s.shows(e.image("start")), "") << "after restore " << i + 1;
    }
}

void focus_taken_during_a_pick(VemraSession& s, const Expected& e) {
    ASSERT_TRUE(s.click(1, 40, 88));  // Distance
    ASSERT_EQ(s.shows(e.image("prompt")), "");
    {
        // Another program comes up over the table and takes the keyboard; the person
        // goes on picking in vemra's plot, which it leaves uncovered.
        const auto g = s.x.geometry(s.window);
        ASSERT_TRUE(g);
        const Covered covered{380, 250, 220, 160};
        OtherWindow other(s.x, g->x + covered.x, g->y + covered.y, covered.width, covered.height);
        ASSERT_TRUE(other.ok());
        // The program has heard that it lost the focus before the person clicks.
        ASSERT_TRUE(s.x.ping(s.window, PATIENCE));
        ASSERT_TRUE(s.click(1, e.pick1().first, e.pick1().second));
        ASSERT_TRUE(s.click(1, e.pick2().first, e.pick2().second));
        // The result is drawn while the other window still covers part of it: it shows
        // in the part left uncovered, which the prompt's screen does not match there.
        ASSERT_NE(compare_outside(e.image("result"), e.image("prompt"), covered), "") << "the result lies under the other window";
        EXPECT_EQ(s.shows_outside(e.image("result"), covered), "");
    }
    // The other program gone, what it covered comes back, result and all.
    EXPECT_EQ(s.shows(e.image("result")), "");
    ASSERT_TRUE(s.x.xdotool({"windowfocus", "--sync", std::to_string(s.window)}));
    ASSERT_TRUE(s.x.xdotool({"key", "a"}));
    EXPECT_EQ(s.shows(e.image("again")), "");
}

class WindowFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WindowFault, TheProgramRestsTakesTheNextClickAndShowsTheWholeScreen) {
    const Expected e;
    ASSERT_TRUE(e.ok()) << e.why();
    VemraSession s(e);
    ASSERT_TRUE(s.ok()) << "no window: " << s.err();
    ASSERT_EQ(s.shows(e.image("start")), "");

    GetParam().apply(s, e);
    if (::testing::Test::HasFatalFailure()) return;

    ASSERT_FALSE(s.program->wait(Seconds(0))) << "the program ended: " << s.err();
    const double share = s.idle_share();
    EXPECT_GE(share, 0.0) << "the program is gone";
    EXPECT_LT(share, IDLE_LIMIT) << "the program spins while it waits: " << share * 100 << " % of a core";

    // No click lost: the right button hides the panel, and shows it again.
    ASSERT_TRUE(s.click(3, 400, 300));
    EXPECT_EQ(s.shows(e.image("hidden")), "") << "the click after the fault";
    ASSERT_TRUE(s.click(3, 400, 300));
    EXPECT_EQ(s.shows(e.image("start")), "") << "the second click after the fault";

    ASSERT_TRUE(s.x.xdotool({"windowfocus", "--sync", std::to_string(s.window)}));
    s.x.xdotool({"key", "Escape"});  // (xdotool may fail on the release, the program gone)
    EXPECT_EQ(s.program->wait(PATIENCE), std::optional<int>(0)) << s.err();
    EXPECT_EQ(s.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Faults, WindowFault,
                         ::testing::Values(FaultCase{"ResizedToOddSizes", resize_to_odd_sizes},
                                           FaultCase{"MinimisedAndRestored", minimise_and_restore},
                                           FaultCase{"FocusTakenAwayDuringAPick", focus_taken_during_a_pick}),
                         testing_support::CaseName{});

// The desktop session ends under the program: one line saying so, the terminal given
// back as it was found, status 2 (the program could not go on, as with no display).
TEST(WindowFault, ALostXServerEndsTheProgramWithOneLineTheTerminalRestoredAndStatusTwo) {
    const Expected e;
    ASSERT_TRUE(e.ok()) << e.why();
    VemraSession s(e, /*on_terminal=*/true);
    ASSERT_TRUE(s.ok()) << "no window: " << s.err();
    ASSERT_EQ(s.shows(e.image("start")), "");
    s.x.stop();
    const std::optional<int> status = s.terminal->wait(PATIENCE);
    ASSERT_TRUE(status) << "still running with its X server gone";
    EXPECT_EQ(*status, 2);
    const std::string err = s.err();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_TRUE(!err.empty() && err.back() == '\n') << err;
    EXPECT_EQ(err.rfind("vemra: ", 0), 0u) << err;
    // The text screen painted at the start, then the terminal's own colours back last.
    const std::string tty = s.terminal->output();
    const std::string painted = "\x1b[0;42;93m\x1b[2J\x1b[H";
    EXPECT_EQ(tty.rfind(painted, 0), 0u) << "the text screen at the start: " << testing::PrintToString(tty);
    const std::string reset = "\x1b[0m";
    EXPECT_TRUE(tty.size() >= reset.size() && tty.compare(tty.size() - reset.size(), reset.size(), reset) == 0)
        << "the terminal is left in the program's colours: " << testing::PrintToString(tty);
}

// ---- a sound server that never answers ----

// How the person ends the program.
struct EndCase {
    const char* name;
    std::function<bool(VemraSession&)> end;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

bool press_esc(VemraSession& s) {
    if (!s.x.xdotool({"windowfocus", "--sync", std::to_string(s.window)})) return false;
    s.x.xdotool({"key", "Escape"});  // (xdotool may fail on the release, the program gone)
    return true;
}

bool close_button(VemraSession& s) { return s.x.send_close(s.window); }

class HungSoundServer : public ::testing::TestWithParam<EndCase> {};

// The speaker's device is asked for at the first wait, after the first screen, and the
// server takes the connection and never answers: the window goes on answering, a tone
// (the middle button's) is silent, and the program ends when the person ends it.
TEST_P(HungSoundServer, LeavesTheWindowAnsweringEveryClickAndTheEnd) {
    const Expected e;
    ASSERT_TRUE(e.ok()) << e.why();
    StuckSoundServer sound;
    ASSERT_TRUE(sound.ok());
    VemraSession s(e.dir(), sound.env());
    ASSERT_TRUE(s.ok()) << "no window: " << s.err();
    ASSERT_TRUE(sound.wait_for_client(PATIENCE)) << "the program never asked the sound server for its speaker";
    ASSERT_EQ(s.shows(e.image("start")), "");

    // (Elsewhere: xdotool waits for a move to the place the pointer is at already.)
    ASSERT_TRUE(s.click(2, 420, 310));  // the error tone, which no device can play
    ASSERT_TRUE(s.click(3, 400, 300));
    EXPECT_EQ(s.shows(e.image("hidden")), "") << "the click after the tone";
    ASSERT_TRUE(s.click(3, 400, 300));
    EXPECT_EQ(s.shows(e.image("start")), "") << "the second click";

    ASSERT_TRUE(GetParam().end(s));
    EXPECT_EQ(s.program->wait(PATIENCE), std::optional<int>(0)) << "still running, its sound server stuck: " << s.err();
    EXPECT_EQ(s.err(), "");
}

INSTANTIATE_TEST_SUITE_P(Ends, HungSoundServer,
                         ::testing::Values(EndCase{"Esc", press_esc}, EndCase{"CloseButton", close_button}),
                         testing_support::CaseName{});

// Without a point file the program sounds the error tone before its window opens: the
// tone asks for the device, which never comes, and the window opens all the same.
TEST(HungSoundServer, TheStartWithoutAPointFileStillOpensItsWindow) {
    const e2e::Outcome empty = e2e::run(nullptr, "capture start\nkey esc\n");  // a folder without VEMRA.DAT
    ASSERT_EQ(empty.status, 0) << empty.err;
    ASSERT_TRUE(empty.has_capture("start"));
    StuckSoundServer sound;
    ASSERT_TRUE(sound.ok());
    VemraSession s(empty.dir, sound.env(), window_title("VEMRA.DAT", {"FAILED TO OPEN DATA FILE: VEMRA.DAT"}));
    ASSERT_TRUE(s.ok()) << "no window: " << s.err();
    EXPECT_TRUE(sound.wait_for_client(PATIENCE)) << "the program never asked the sound server for its speaker";
    std::string line;
    ASSERT_TRUE(s.program->read_line(line, PATIENCE));
    EXPECT_EQ(line, "FAILED TO OPEN DATA FILE: VEMRA.DAT");
    EXPECT_EQ(s.shows(empty.capture("start")), "");
    ASSERT_TRUE(close_button(s));
    EXPECT_EQ(s.program->wait(PATIENCE), std::optional<int>(0)) << "still running, its sound server stuck: " << s.err();
    EXPECT_EQ(s.err(), "");
}

}  // namespace
}  // namespace window_test

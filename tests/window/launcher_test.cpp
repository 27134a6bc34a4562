// vemra started as a desktop's launcher starts it, on a private Xvfb: the window's title
// names the point file and carries what the program wrote, since there is no terminal to
// read it on, and a program that ends before its window opens says why in a message box.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/scenario.hpp"
#include "support/case_name.hpp"
#include "support/pty_process.hpp"
#include "x_session.hpp"

namespace window_test {
namespace {

constexpr int DESKTOP_W = 1024, DESKTOP_H = 768;
const Seconds PATIENCE{20};  // generous: the tests run many at a time

std::string read_file(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// vemra in `dir` with these arguments, each passed as it is (any bytes).
std::unique_ptr<Process> start_vemra_with(const Xvfb& x, const std::filesystem::path& dir,
                                          const std::vector<std::string>& args, EnvChanges env,
                                          const std::string& stderr_path) {
    EnvChanges all = x.env();
    all.insert(all.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
    all.insert(all.end(), env.begin(), env.end());
    std::vector<std::string> argv{"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", dir.string(), VEMRA_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<Process>(argv, all, stderr_path);
}

const std::string REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

struct TitleCase {
    const char* name;
    std::string file;  // the argument
    bool exists;
    std::string title;
    std::string latin1;  // WM_NAME: the em dash '-', what Latin-1 lacks '?'
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class WindowTitle : public ::testing::TestWithParam<TitleCase> {};

// The point file's name as given, its last part; a missing file's message beside it,
// since a person started from a launcher has no terminal to read it on. Bytes that are
// no text (control characters, ill-formed UTF-8) are U+FFFD.
TEST_P(WindowTitle, NamesThePointFileAndItsMessage) {
    const TitleCase& c = GetParam();
    const e2e::Outcome empty = e2e::run(nullptr, "key esc\n");  // a folder of its own
    ASSERT_EQ(empty.status, 0) << empty.err;
    const std::filesystem::path path = empty.dir / c.file;
    if (c.exists) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << e2e::point_file({{0, 0}, {3, 4}});
    }
    Xvfb x(DESKTOP_W, DESKTOP_H);
    ASSERT_TRUE(x.ok());
    const std::string err = (empty.dir / "window-err.txt").string();
    auto program = start_vemra_with(x, empty.dir, {c.file}, {}, err);
    const unsigned long window = x.wait_for_window(c.title, PATIENCE);
    ASSERT_NE(window, 0u) << "no window titled " << testing::PrintToString(c.title) << ": " << read_file(err);
    EXPECT_EQ(x.wm_name(window), std::optional<std::string>(c.latin1));
    ASSERT_TRUE(x.send_close(window));
    EXPECT_EQ(program->wait(PATIENCE), std::optional<int>(0));
}

INSTANTIATE_TEST_SUITE_P(
    Files, WindowTitle,
    ::testing::Values(
        TitleCase{"InAFolder", "parts/bolt.dat", true, window_title("bolt.dat"), "vemra - bolt.dat"},
        TitleCase{"ControlBytesAndIllFormedUtf8", "b\x1bo\xffl \xc3\xa9.dat", true,
                  window_title("b" + REPLACEMENT_CHARACTER + "o" + REPLACEMENT_CHARACTER + "l \xc3\xa9.dat"), "vemra - b?o?l \xe9.dat"},
        TitleCase{"Missing", "gone.dat", false, window_title("gone.dat", {"FAILED TO OPEN DATA FILE: gone.dat"}),
                  "vemra - gone.dat - FAILED TO OPEN DATA FILE: gone.dat"},
        TitleCase{"MissingWithATerminalsTitleSequence", "sub/\x1b]0;x\x07.dat", false,
                  window_title(REPLACEMENT_CHARACTER + "]0;x" + REPLACEMENT_CHARACTER + ".dat",
                               {"FAILED TO OPEN DATA FILE: sub/" + REPLACEMENT_CHARACTER + "]0;x" + REPLACEMENT_CHARACTER + ".dat"}),
                  "vemra - ?]0;x?.dat - FAILED TO OPEN DATA FILE: sub/?]0;x?.dat"}),
    testing_support::CaseName{});

// A line of the point file read as something else is noted on standard error; started
// from a launcher nobody reads that, and the window's title carries the note as it was
// written there.
TEST(WindowTitle, CarriesTheNotesOnThePointFilesLines) {
    const e2e::Outcome empty = e2e::run(nullptr, "key esc\n");
    ASSERT_EQ(empty.status, 0) << empty.err;
    std::ofstream(empty.dir / "noted.dat") << "STARTOFDATA\nH1, 10, 20\n3, 4\nENDOFDATA\n";
    Xvfb x(DESKTOP_W, DESKTOP_H);
    ASSERT_TRUE(x.ok());
    const std::string err = (empty.dir / "window-err.txt").string();
    auto program = start_vemra_with(x, empty.dir, {"noted.dat"}, {}, err);
    const auto titled = [&] {
        const std::string e = read_file(err);
        if (e.empty() || e.back() != '\n') return 0ul;
        return x.wait_for_window(window_title("noted.dat", {e.substr(0, e.size() - 1)}), Seconds(0.2));
    };
    unsigned long window = 0;
    for (const auto end = std::chrono::steady_clock::now() + PATIENCE; window == 0 && std::chrono::steady_clock::now() < end;)
        window = titled();
    ASSERT_NE(window, 0u) << "no window titled with the note: " << read_file(err);
    const std::string e = read_file(err);
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    EXPECT_EQ(e.rfind("vemra: noted.dat:2: ", 0), 0u) << e;
    ASSERT_TRUE(x.send_close(window));
    EXPECT_EQ(program->wait(PATIENCE), std::optional<int>(0));
}

// A message box through SDL: SDL asks zenity first, here a stand-in on PATH that keeps
// its arguments (NUL after each) and stays up until the test dismisses it.
class StandInZenity {
public:
    explicit StandInZenity(const std::filesystem::path& dir) : bin_(dir / "bin"), args_(dir / "zenity-args") {
        std::filesystem::create_directories(bin_);
        const std::filesystem::path script = bin_ / "zenity";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << args_.string() << ".part'\nmv '"
                              << args_.string() << ".part' '" << args_.string() << "'\nwhile [ ! -e '"
                              << dismiss().string() << "' ]; do sleep 0.02; done\necho OK\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    EnvChanges env() const {
        const char* path = std::getenv("PATH");
        return {"PATH=" + bin_.string() + ":" + (path != nullptr ? path : "/usr/bin:/bin")};
    }
    // Its arguments once it has been asked for a box; nothing if it was not in time.
    std::optional<std::vector<std::string>> wait_for_args(Seconds timeout) const {
        const auto end = std::chrono::steady_clock::now() + timeout;
        while (!std::filesystem::exists(args_)) {
            if (std::chrono::steady_clock::now() >= end) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::vector<std::string> args;
        std::istringstream in(read_file(args_));
        for (std::string a; std::getline(in, a, '\0');) args.push_back(a);
        return args;
    }
    bool asked() const { return std::filesystem::exists(args_); }
    void dismiss_box() const { std::ofstream(dismiss()) << "\n"; }

private:
    std::filesystem::path dismiss() const { return args_.string() + ".dismiss"; }
    std::filesystem::path bin_, args_;
};

// What follows an option among a program's arguments; "" if it is not there.
std::string after(const std::vector<std::string>& args, const std::string& option) {
    const auto at = std::find(args.begin(), args.end(), option);
    return at != args.end() && at + 1 != args.end() ? *(at + 1) : "";
}

std::filesystem::path too_many_points(const std::filesystem::path& dir) {
    std::ofstream f(dir / "big.dat");
    f << "STARTOFDATA\n";
    for (int i = 0; i < 51; ++i) f << i << ", 1\n";
    return dir / "big.dat";
}

// Started from a launcher, standard output goes where nobody reads it: a file that ends
// the program before its window opens says why in a message box too, and the program
// ends once the box is dismissed, with its status and its message on standard output.
TEST(LauncherStart, AProgramEndingBeforeItsWindowShowsItsMessageInABox) {
    const e2e::Outcome empty = e2e::run(nullptr, "key esc\n");
    ASSERT_EQ(empty.status, 0) << empty.err;
    too_many_points(empty.dir);
    const StandInZenity zenity(empty.dir);
    Xvfb x(DESKTOP_W, DESKTOP_H);
    ASSERT_TRUE(x.ok());
    const std::string err = (empty.dir / "window-err.txt").string();
    auto program = start_vemra_with(x, empty.dir, {"big.dat"}, zenity.env(), err);
    const auto args = zenity.wait_for_args(PATIENCE);
    ASSERT_TRUE(args) << "no message box: " << read_file(err);
    EXPECT_EQ(after(*args, "--title"), window_title("big.dat"));
    EXPECT_EQ(after(*args, "--text"), "More than maximum (50) data items in data file");
    EXPECT_NE(std::find(args->begin(), args->end(), "--no-markup"), args->end()) << "a file's name read as markup";
    EXPECT_FALSE(program->wait(Seconds(0))) << "ended with its box still up";
    zenity.dismiss_box();
    EXPECT_EQ(program->wait(PATIENCE), std::optional<int>(1));
    EXPECT_EQ(program->rest_of_output(PATIENCE), "More than maximum (50) data items in data file\n");
    EXPECT_EQ(read_file(err), "");
}

// On a terminal the message is read there, as on the PC: no box, the end at once.
TEST(LauncherStart, OnATerminalTheMessageIsAllAndNoBoxComesUp) {
    const e2e::Outcome empty = e2e::run(nullptr, "key esc\n");
    ASSERT_EQ(empty.status, 0) << empty.err;
    too_many_points(empty.dir);
    const StandInZenity zenity(empty.dir);
    Xvfb x(DESKTOP_W, DESKTOP_H);
    ASSERT_TRUE(x.ok());
    EnvChanges env = x.env();
    const EnvChanges path = zenity.env();
    env.insert(env.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy", path[0]});
    testing_support::PtyProcess program({VEMRA_EXE, "big.dat"}, empty.dir.string(), env,
                                        (empty.dir / "window-err.txt").string());
    EXPECT_EQ(program.wait(PATIENCE), std::optional<int>(1)) << "still running: a box nobody asked for?";
    EXPECT_NE(program.output().find("More than maximum (50) data items in data file"), std::string::npos)
        << testing::PrintToString(program.output());
    EXPECT_FALSE(zenity.asked());
}

}  // namespace
}  // namespace window_test

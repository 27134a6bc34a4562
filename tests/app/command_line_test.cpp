// vemra and vemra-replay started as a person starts them, with and without a display:
// --help and --version answer at once, a stray argument is named and changes nothing.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "vemra_version.hpp"
#include "x_session.hpp"
#include "support/case_name.hpp"

namespace {

using window_test::EnvChanges;
using window_test::Process;
using window_test::Seconds;
const Seconds kPatience{20};  // the tests run many at a time

std::string read_all(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A folder of its own for each run, with a point file of `points` points.
class Folder {
public:
    explicit Folder(int points) {
        char tmpl[] = "/tmp/vemra-cli-XXXXXX";
        if (mkdtemp(tmpl) == nullptr) return;
        path_ = tmpl;
        std::ofstream f(path_ / "VEMRA.DAT");
        f << "STARTOFDATA\n";
        for (int i = 0; i < points; ++i) f << i << ", " << i * i % 7 << "\n";
        f << "ENDOFDATA\n";
    }
    ~Folder() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

struct Ran {
    std::optional<int> status;
    std::string out, err;
};

// Runs exe with args in the folder, to its end.
Ran run_in(const Folder& folder, const std::string& exe, const std::vector<std::string>& args, const EnvChanges& env) {
    std::string command = "cd '" + folder.path().string() + "' && exec '" + exe + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    const std::string err_path = (folder.path() / "stderr.txt").string();
    Process p({"/bin/sh", "-c", command}, env, err_path);
    Ran r;
    for (std::string line; p.read_line(line, kPatience);) r.out += line + "\n";
    r.status = p.wait(kPatience);
    r.err = read_all(err_path);
    return r;
}

// No window system of any kind within reach, not even a Wayland socket found by default.
EnvChanges no_display(const Folder& folder) {
    return {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR=" + folder.path().string(),
            "SDL_AUDIODRIVER=dummy"};
}

EnvChanges on_xvfb(const window_test::Xvfb& x) {
    EnvChanges e = x.env();
    e.insert(e.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
    return e;
}

struct Asked {
    const char* name;
    std::vector<std::string> args;
    std::string first_line;
};

class HelpAndVersion : public ::testing::TestWithParam<Asked> {};

// A cookie file of MIT-MAGIC-COOKIE-1 (the Xauthority layout: family, address, display
// number, protocol name, data, each but the first led by its big-endian length) with a
// random cookie: a server started on it lets in only clients that hold the cookie.
std::string cookie_file(const std::filesystem::path& path) {
    const auto field = [](const std::string& bytes) {
        return std::string{static_cast<char>(bytes.size() >> 8), static_cast<char>(bytes.size() & 0xFF)} + bytes;
    };
    std::string cookie(16, '\0');
    std::ifstream("/dev/urandom", std::ios::binary).read(cookie.data(), static_cast<std::streamsize>(cookie.size()));
    // FamilyLocal (256); the server takes the protocol and the data, whatever the display.
    std::ofstream(path, std::ios::binary) << std::string{'\x01', '\x00'} + field("localhost") + field("0") +
                                                 field("MIT-MAGIC-COOKIE-1") + field(cookie);
    return path.string();
}

// A server of the test's own on a display number it picks itself, which lets no client
// in: a program that tries to open a window there cannot.
class RefusingXServer {
public:
    explicit RefusingXServer(const Folder& folder) : x_(640, 480, {"-auth", cookie_file(folder.path() / "cookie")}) {}
    bool ok() const { return x_.ok(); }
    // The display, and no cookie to offer it.
    EnvChanges env(const Folder& folder) const {
        return {"DISPLAY=" + x_.display(), "XAUTHORITY=" + (folder.path() / "no-cookies").string()};
    }

private:
    window_test::Xvfb x_;
};

// The answer comes on standard output, nothing on standard error, whether there is no
// display, a live one, or one whose server lets no one in: an attempt to open a window
// there would end the program with status 2 and a message.
TEST_P(HelpAndVersion, AnswerOnStandardOutputWithStatusZeroWithoutLookingForADisplay) {
    const Asked& c = GetParam();
    Folder folder(3);
    ASSERT_FALSE(folder.path().empty());
    const Ran without = run_in(folder, VEMRA_EXE, c.args, no_display(folder));
    EXPECT_EQ(without.status, std::optional<int>(0)) << without.err;
    EXPECT_EQ(without.err, "");
    EXPECT_EQ(without.out.substr(0, without.out.find('\n')), c.first_line);

    const RefusingXServer refusing(folder);
    ASSERT_TRUE(refusing.ok());
    EnvChanges dead = no_display(folder);
    const EnvChanges refused = refusing.env(folder);
    dead.insert(dead.end(), refused.begin(), refused.end());
    ASSERT_EQ(run_in(folder, VEMRA_EXE, {}, dead).status, std::optional<int>(2)) << "the server let vemra in";
    const Ran nobody = run_in(folder, VEMRA_EXE, c.args, dead);
    EXPECT_EQ(nobody.status, std::optional<int>(0)) << nobody.err;
    EXPECT_EQ(nobody.err, "");
    EXPECT_EQ(nobody.out, without.out);

    window_test::Xvfb x(1024, 768);
    ASSERT_TRUE(x.ok());
    const Ran with = run_in(folder, VEMRA_EXE, c.args, on_xvfb(x));
    EXPECT_EQ(with.status, std::optional<int>(0)) << with.err;
    EXPECT_EQ(with.err, "");
    EXPECT_EQ(with.out, without.out);
}

INSTANTIATE_TEST_SUITE_P(
    Options, HelpAndVersion,
    ::testing::Values(Asked{"Help", {"--help"}, "Usage: vemra [--log LOG] [FILE]"}, Asked{"Version", {"--version"}, "vemra " VEMRA_VERSION},
                      Asked{"HelpBesideAFile", {"other.dat", "--help"}, "Usage: vemra [--log LOG] [FILE]"},
                      Asked{"ShortVersion", {"-V"}, "vemra " VEMRA_VERSION}),
    testing_support::CaseName{});

// The file named is the one read, and the one its message names: here a file of 51
// points beside a good VEMRA.DAT, which ends the program with status 1 before it looks
// for a display.
TEST(PointFileArgument, IsTheFileReadAndNamed) {
    Folder folder(3);
    ASSERT_FALSE(folder.path().empty());
    {
        std::ofstream other(folder.path() / "other.dat");
        other << "STARTOFDATA\n";
        for (int i = 0; i < 51; ++i) other << i << ", 1\n";
    }
    const Ran r = run_in(folder, VEMRA_EXE, {"other.dat"}, no_display(folder));
    EXPECT_EQ(r.status, std::optional<int>(1));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "More than maximum (50) data items in data file\n");

    const Ran missing = run_in(folder, VEMRA_EXE, {"--", "-missing.dat"}, no_display(folder));
    EXPECT_EQ(missing.out, "FAILED TO OPEN DATA FILE: -missing.dat\n");
    EXPECT_EQ(missing.status, std::optional<int>(2)) << "no display to go on to";
}

struct Refused {
    const char* name;
    std::vector<std::string> args;
    std::string first_line;  // of standard error
};

class RefusedCommandLine : public ::testing::TestWithParam<Refused> {};

// Refused before anything else happens: no point file read (its message would be on
// standard output), no window looked for (that message would follow), no log written.
TEST_P(RefusedCommandLine, EndsWithStatusTwoAndTheUsageBeforeReadingOrOpeningAnything) {
    const Refused& c = GetParam();
    Folder folder(0);
    ASSERT_FALSE(folder.path().empty());
    std::filesystem::remove(folder.path() / "VEMRA.DAT");
    std::filesystem::create_directory(folder.path() / "a-folder");
    const Ran r = run_in(folder, VEMRA_EXE, c.args, no_display(folder));
    EXPECT_EQ(r.status, std::optional<int>(2));
    EXPECT_EQ(r.out, "");
    const auto lines = lines_of(r.err);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.first_line);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "never.log"));
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, RefusedCommandLine,
    ::testing::Values(Refused{"UnknownOption", {"--verbose", "--log", "never.log"}, "vemra: unknown option '--verbose'"},
                      Refused{"TwoFiles", {"--log", "never.log", "a.dat", "b.dat"},
                              "vemra: one point file at most, and this is a second: 'b.dat'"},
                      Refused{"LogIsAFolder", {"--log", "a-folder"}, "vemra: cannot open the log 'a-folder': Is a directory"},
                      Refused{"LogInAFolderThatIsNotThere", {"--log", "gone/never.log"},
                              "vemra: cannot open the log 'gone/never.log': No such file or directory"}),
    testing_support::CaseName{});

// The log is appended to, as the session goes: the points read come first.
TEST(LogArgument, IsAppendedToAndNothingIsWrittenWithoutIt) {
    Folder folder(2);
    ASSERT_FALSE(folder.path().empty());
    { std::ofstream(folder.path() / "s.log") << "before\n"; }
    const Ran r = run_in(folder, VEMRA_EXE, {"--log", "s.log"}, no_display(folder));
    EXPECT_EQ(r.status, std::optional<int>(2)) << "no display";
    EXPECT_EQ(read_all(folder.path() / "s.log"),
              "before\nRead 2 points from VEMRA.DAT\n\tx\ty\tr\tang\n1\t0.000\t0.000\t0.000\t0.0000\n"
              "2\t1.000\t1.000\t1.414\t45.0000\n");
    const auto files = std::distance(std::filesystem::directory_iterator(folder.path()), {});
    run_in(folder, VEMRA_EXE, {}, no_display(folder));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), files) << "no file without --log";
}

// ---- the point file's message ----

// Standard output a pipe: the message is there while the program runs, as it was on the
// PC's text screen before the graphics screen came up, not held back until the end.
TEST(PointFileMessage, ReachesAPipeWhileTheWindowIsUp) {
    Folder folder(3);
    ASSERT_FALSE(folder.path().empty());
    std::filesystem::remove(folder.path() / "VEMRA.DAT");
    window_test::Xvfb x(1024, 768);
    ASSERT_TRUE(x.ok());
    const std::string err_path = (folder.path() / "stderr.txt").string();
    Process p({"/bin/sh", "-c", "cd '" + folder.path().string() + "' && exec '" VEMRA_EXE "'"}, on_xvfb(x), err_path);
    ASSERT_TRUE(p.started());
    std::string line;
    ASSERT_TRUE(p.read_line(line, kPatience)) << "nothing came through the pipe: " << read_all(err_path);
    EXPECT_EQ(line, "FAILED TO OPEN DATA FILE: VEMRA.DAT");
    const unsigned long window =
        x.wait_for_window(window_test::window_title("VEMRA.DAT", {"FAILED TO OPEN DATA FILE: VEMRA.DAT"}), kPatience);
    ASSERT_NE(window, 0u) << read_all(err_path);
    ASSERT_TRUE(x.send_close(window));
    EXPECT_EQ(p.wait(kPatience), std::optional<int>(0));
    EXPECT_EQ(p.rest_of_output(kPatience), "");
    EXPECT_EQ(read_all(err_path), "");
}

// ---- vemra-replay ----

const std::string kReplayUsage =
    "usage: vemra-replay [--capture-dir DIR] [--text DIR] [--tones FILE] [--log FILE] SCRIPT\n"
    "       vemra-replay --help | --version\n";

struct ReplayCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string out_starts;  // standard output begins with this
    std::string err;         // standard error, exactly
};

class ReplayCommandLine : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayCommandLine, StatusAndWhereTheUsageGoes) {
    const ReplayCase& c = GetParam();
    Folder folder(3);
    ASSERT_FALSE(folder.path().empty());
    std::ofstream(folder.path() / "ends.script") << "key esc\n";
    std::ofstream(folder.path() / "captures.script") << "capture shot\nkey esc\n";
    const Ran r = run_in(folder, VEMRA_REPLAY_EXE, c.args, no_display(folder));
    EXPECT_EQ(r.status, std::optional<int>(c.status));
    EXPECT_EQ(r.out.substr(0, c.out_starts.size()), c.out_starts) << r.out;
    if (c.out_starts.empty()) {
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, ReplayCommandLine,
    ::testing::Values(ReplayCase{"Help", {"--help"}, 0, kReplayUsage + "\nRuns vemra headless", ""},
                      ReplayCase{"HelpAfterOptions", {"--tones", "t.txt", "--help"}, 0, kReplayUsage, ""},
                      ReplayCase{"Version", {"--version"}, 0, "vemra-replay " VEMRA_VERSION "\n", ""},
                      ReplayCase{"AScriptThatEnds", {"ends.script"}, 0, "", ""},
                      ReplayCase{"NoScript", {}, 2, "", kReplayUsage},
                      ReplayCase{"WrongOption", {"--bogus", "ends.script"}, 2, "", kReplayUsage},
                      ReplayCase{"OptionWithoutItsValue", {"--capture-dir"}, 2, "", kReplayUsage},
                      ReplayCase{"TwoScripts", {"ends.script", "ends.script"}, 2, "", kReplayUsage},
                      ReplayCase{"MissingScript", {"absent.script"}, 2, "", "vemra-replay: cannot read absent.script\n"},
                      ReplayCase{"AScriptThatNeverEndsALine", {"/dev/zero"}, 2, "",
                                 "vemra-replay: /dev/zero: line 1: longer than 4096 characters\n"},
                      ReplayCase{"CaptureDirMissing", {"--capture-dir", "absent", "captures.script"}, 2, "",
                                 "vemra-replay: cannot write absent/shot.png\n"},
                      ReplayCase{"CaptureDirAFile", {"--capture-dir", "VEMRA.DAT", "captures.script"}, 2, "",
                                 "vemra-replay: cannot write VEMRA.DAT/shot.png\n"},
                      ReplayCase{"LogIsAFolder", {"--log", ".", "ends.script"}, 2, "",
                                 "vemra-replay: cannot open the log .: Is a directory\n"},
                      ReplayCase{"TextWithoutItsFolder", {"ends.script", "--text"}, 2, "", kReplayUsage}),
    testing_support::CaseName{});

}  // namespace

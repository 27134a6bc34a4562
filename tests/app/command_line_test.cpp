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
#include "support/log_text.hpp"
#include "support/temp_dir.hpp"

namespace {

using window_test::EnvChanges;
using window_test::Process;
using window_test::Seconds;
const Seconds PATIENCE{20};  // the tests run many at a time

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
    explicit Folder(int points) : dir_("vemra-cli") {
        if (dir_.path().empty()) return;
        std::ofstream f(dir_.path() / "VEMRA.DAT");
        f << "STARTOFDATA\n";
        for (int i = 0; i < points; ++i) f << i << ", " << i * i % 7 << "\n";
        f << "ENDOFDATA\n";
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    testing_support::TempDir dir_;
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
    for (std::string line; p.read_line(line, PATIENCE);) r.out += line + "\n";
    r.status = p.wait(PATIENCE);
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
    const std::string& display() const { return x_.display(); }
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
    // An empty name is a file that cannot be opened, not VEMRA.DAT (which holds 3 points).
    const Ran empty = run_in(folder, VEMRA_EXE, {""}, no_display(folder));
    EXPECT_EQ(empty.out, "FAILED TO OPEN DATA FILE: \n");
    EXPECT_EQ(empty.status, std::optional<int>(2)) << "no display to go on to";

    // A control byte in the name reaches the terminal as '?', never as a command.
    const Ran control = run_in(folder, VEMRA_EXE, {"x\x1b[2J\a.dat"}, no_display(folder));
    EXPECT_EQ(control.out, "FAILED TO OPEN DATA FILE: x?[2J?.dat\n");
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
    // The window cannot open: the run ends at its first look at the host.
    EXPECT_EQ(testing_support::with_start_times_hidden(read_all(folder.path() / "s.log")),
              "before\nStarted <time>, vemra " VEMRA_VERSION ", point file VEMRA.DAT, no heading\n"
              "Read 2 points from VEMRA.DAT\n\tx\ty\tr\tang\n1\t0.000\t0.000\t0.000\t0.0000\n"
              "2\t1.000\t1.000\t1.414\t45.0000\n"
              "Least-squares circle: fewer than three points: no circle\n"
              "End: the host asked it to end (its window closed or lost, its script ended), status 2\n");
    const auto files = std::distance(std::filesystem::directory_iterator(folder.path()), {});
    run_in(folder, VEMRA_EXE, {}, no_display(folder));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), files) << "no file without --log";
}

// ---- a log that is a point file ----

struct LogIsAPointFile {
    const char* name;
    bool replay;  // vemra-replay (with a script before the file) rather than vemra
    std::vector<std::string> args;
    std::string err;  // the first line of standard error
};

class LogThatIsAPointFile : public ::testing::TestWithParam<LogIsAPointFile> {};

// noend.dat has no ENDOFDATA, which the reader allows: a log appended to it would be read
// as more points the next time. Refused before anything is read or written: the files
// stay as they were, to the byte and the modification time.
TEST_P(LogThatIsAPointFile, IsRefusedWithStatusTwoAndLeftAsItWas) {
    const LogIsAPointFile& c = GetParam();
    Folder folder(3);
    ASSERT_FALSE(folder.path().empty());
    const auto dir = folder.path();
    std::ofstream(dir / "noend.dat") << "a part\nSTARTOFDATA\n1,2\n3,4\n";
    std::ofstream(dir / "flange.dat") << "flange\n  STARTOFDATA  \n1,2\nENDOFDATA\n";
    std::filesystem::create_directory(dir / "sub");
    std::filesystem::create_hard_link(dir / "noend.dat", dir / "sub" / "hard.dat");
    std::filesystem::create_symlink("../noend.dat", dir / "sub" / "soft.dat");
    std::ofstream(dir / "ends.script") << "key esc\n";
    struct Seen {
        std::string bytes;
        std::filesystem::file_time_type time;
        bool operator==(const Seen&) const = default;
    };
    const auto seen = [&](const char* name) { return Seen{read_all(dir / name), std::filesystem::last_write_time(dir / name)}; };
    const Seen noend = seen("noend.dat"), flange = seen("flange.dat"), points = seen("VEMRA.DAT"),
               script = seen("ends.script");
    const auto files = std::distance(std::filesystem::recursive_directory_iterator(dir), {});

    const Ran r = run_in(folder, c.replay ? VEMRA_REPLAY_EXE : VEMRA_EXE, c.args, no_display(folder));
    EXPECT_EQ(r.status, std::optional<int>(2));
    EXPECT_EQ(r.out, "") << "the point file was read";
    EXPECT_EQ(lines_of(r.err).at(0), c.err) << r.err;
    EXPECT_TRUE(seen("noend.dat") == noend) << read_all(dir / "noend.dat");
    EXPECT_TRUE(seen("flange.dat") == flange) << read_all(dir / "flange.dat");
    EXPECT_TRUE(seen("VEMRA.DAT") == points) << read_all(dir / "VEMRA.DAT");
    EXPECT_TRUE(seen("ends.script") == script) << read_all(dir / "ends.script");
    EXPECT_EQ(std::distance(std::filesystem::recursive_directory_iterator(dir), {}), files + 1) << "only stderr.txt is new";
}

const std::string IS_THE_POINT_FILE = "it is the point file";
const std::string HAS_A_START = "it is a point file (it has a STARTOFDATA line)";

INSTANTIATE_TEST_SUITE_P(
    CommandLines, LogThatIsAPointFile,
    ::testing::Values(
        LogIsAPointFile{"TheFileItself", false, {"--log", "noend.dat", "noend.dat"},
                        "vemra: cannot open the log 'noend.dat': " + IS_THE_POINT_FILE},
        LogIsAPointFile{"AnotherPath", false, {"--log=sub/../noend.dat", "./noend.dat"},
                        "vemra: cannot open the log 'sub/../noend.dat': " + IS_THE_POINT_FILE},
        LogIsAPointFile{"AHardLink", false, {"--log", "sub/hard.dat", "noend.dat"},
                        "vemra: cannot open the log 'sub/hard.dat': " + IS_THE_POINT_FILE},
        LogIsAPointFile{"ASymbolicLink", false, {"--log", "noend.dat", "sub/soft.dat"},
                        "vemra: cannot open the log 'noend.dat': " + IS_THE_POINT_FILE},
        LogIsAPointFile{"TheFileNotNamed", false, {"--log", "VEMRA.DAT"},
                        "vemra: cannot open the log 'VEMRA.DAT': " + IS_THE_POINT_FILE},
        // The point file forgotten: the log named is another point file.
        LogIsAPointFile{"AnotherPointFile", false, {"--log", "flange.dat"}, "vemra: cannot open the log 'flange.dat': " + HAS_A_START},
        LogIsAPointFile{"ReplayTheFileItself", true, {"--log", "noend.dat", "ends.script", "noend.dat"},
                        "vemra-replay: cannot open the log 'noend.dat': " + IS_THE_POINT_FILE},
        LogIsAPointFile{"ReplayAHardLink", true, {"--log", "sub/hard.dat", "ends.script", "noend.dat"},
                        "vemra-replay: cannot open the log 'sub/hard.dat': " + IS_THE_POINT_FILE},
        LogIsAPointFile{"ReplayTheFileNotNamed", true, {"--log", "VEMRA.DAT", "ends.script"},
                        "vemra-replay: cannot open the log 'VEMRA.DAT': " + IS_THE_POINT_FILE},
        LogIsAPointFile{"ReplayAnotherPointFile", true, {"--log", "flange.dat", "ends.script"},
                        "vemra-replay: cannot open the log 'flange.dat': " + HAS_A_START},
        // Nor is the script, read as the run goes; and the tone log, made anew, is neither.
        LogIsAPointFile{"ReplayTheScript", true, {"--log", "ends.script", "ends.script"},
                        "vemra-replay: cannot open the log 'ends.script': it is the script"},
        LogIsAPointFile{"ReplayTonesToThePointFile", true, {"--tones", "sub/hard.dat", "ends.script", "noend.dat"},
                        "vemra-replay: cannot write the tones to 'sub/hard.dat': it is the point file"},
        LogIsAPointFile{"ReplayTonesToTheFileNotNamed", true, {"--tones", "VEMRA.DAT", "ends.script"},
                        "vemra-replay: cannot write the tones to 'VEMRA.DAT': it is the point file"},
        LogIsAPointFile{"ReplayTonesToTheScript", true, {"--tones", "./ends.script", "ends.script"},
                        "vemra-replay: cannot write the tones to './ends.script': it is the script"}),
    testing_support::CaseName{});

// ---- output that cannot be written ----

// Runs exe with args in the folder, standard output into the file out, to its end.
Ran run_to(const Folder& folder, const std::string& exe, const std::vector<std::string>& args, const std::string& out) {
    std::string command = "cd '" + folder.path().string() + "' && exec '" + exe + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    return run_in(folder, "/bin/sh", {"-c", command + " > '" + out + "'"}, no_display(folder));
}

// Help and version that never reached their reader are a failure: status 1.
TEST(AnswerNotWritten, HelpAndVersionToAFullDeviceEndWithStatusOne) {
    Folder folder(3);
    ASSERT_FALSE(folder.path().empty());
    for (const std::string& exe : {std::string(VEMRA_EXE), std::string(VEMRA_REPLAY_EXE)}) {
        for (const char* asked : {"--help", "--version"}) {
            const Ran full = run_to(folder, exe, {asked}, "/dev/full");
            EXPECT_EQ(full.status, std::optional<int>(1)) << exe << " " << asked << ": " << full.err;
            const Ran written = run_to(folder, exe, {asked}, "answer.txt");
            EXPECT_EQ(written.status, std::optional<int>(0)) << exe << " " << asked << ": " << written.err;
            EXPECT_NE(read_all(folder.path() / "answer.txt"), "");
        }
    }
}

// A log line that cannot be written is said once, its path as it may stand on a terminal:
// here a log whose name holds an ESC, a link to a device that is always full.
TEST(LogNotWritten, IsSaidWithThePathsControlBytesEscaped) {
    Folder folder(2);
    ASSERT_FALSE(folder.path().empty());
    std::filesystem::create_symlink("/dev/full", folder.path() / "a\x1b[2Jb.log");
    const Ran vemra = run_in(folder, VEMRA_EXE, {"--log", "a\x1b[2Jb.log"}, no_display(folder));
    EXPECT_EQ(vemra.status, std::optional<int>(2)) << "no display";
    EXPECT_EQ(lines_of(vemra.err).at(0), "vemra: cannot write the log 'a?[2Jb.log': No space left on device") << vemra.err;
    std::ofstream(folder.path() / "ends.script") << "key esc\n";
    const Ran replay = run_in(folder, VEMRA_REPLAY_EXE, {"--log", "a\x1b[2Jb.log", "ends.script"}, no_display(folder));
    EXPECT_EQ(replay.status, std::optional<int>(0));
    EXPECT_EQ(replay.err, "vemra-replay: cannot write the log 'a?[2Jb.log': No space left on device\n");
}

// A capture's text whose close alone fails (its bytes all written) is a failed run: a
// file system may report a lost write only there.
TEST(TextNotWritten, ACloseThatFailsIsReportedWithStatusTwo) {
    Folder folder(3);
    ASSERT_FALSE(folder.path().empty());
    std::ofstream(folder.path() / "captures.script") << "capture shot\nkey esc\n";
    const std::vector<std::string> args{"--capture-dir", ".", "--text", ".", "captures.script"};
    const Ran written = run_in(folder, VEMRA_REPLAY_EXE, args, no_display(folder));
    ASSERT_EQ(written.status, std::optional<int>(0)) << written.err;
    const std::string text = read_all(folder.path() / "shot.txt");
    ASSERT_NE(text, "");
    std::filesystem::remove(folder.path() / "shot.txt");

    EnvChanges env = no_display(folder);
    const char* asan = std::getenv("ASAN_OPTIONS");
    env.insert(env.end(), {std::string("LD_PRELOAD=") + VEMRA_CLOSE_FAILS_SO, "VEMRA_CLOSE_FAILS=/shot.txt",
                           std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0"});
    const Ran failed = run_in(folder, VEMRA_REPLAY_EXE, args, env);
    EXPECT_EQ(failed.status, std::optional<int>(2));
    EXPECT_EQ(failed.err, "vemra-replay: cannot write './shot.txt'\n");
    EXPECT_EQ(read_all(folder.path() / "shot.txt"), text) << "only the close failed";
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "shot.png"));
}

// A display's name from the environment, X's or Wayland's (a socket's path), reaches the
// terminal with its control bytes as '?'.
TEST(NoWindowMessage, NamesTheDisplayWithItsControlBytesEscaped) {
    Folder folder(2);
    ASSERT_FALSE(folder.path().empty());
    const RefusingXServer refusing(folder);
    ASSERT_TRUE(refusing.ok());
    const std::string display = refusing.display();
    EnvChanges x = no_display(folder);
    x.push_back("DISPLAY=" + display + "\x1b[2J");
    const Ran on_x = run_in(folder, VEMRA_EXE, {}, x);
    EXPECT_EQ(on_x.status, std::optional<int>(2));
    EXPECT_EQ(lines_of(on_x.err).at(0), "vemra: cannot open the window: no X server answers on display " + display + "?[2J");

    EnvChanges wayland = no_display(folder);
    wayland.push_back("WAYLAND_DISPLAY=" + folder.path().string() + "/no\x1b]0;x\a-socket");
    const Ran on_wayland = run_in(folder, VEMRA_EXE, {}, wayland);
    EXPECT_EQ(on_wayland.status, std::optional<int>(2));
    EXPECT_EQ(lines_of(on_wayland.err).at(0),
              "vemra: cannot open the window: no Wayland server answers on " + folder.path().string() + "/no?]0;x?-socket");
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
    ASSERT_TRUE(p.read_line(line, PATIENCE)) << "nothing came through the pipe: " << read_all(err_path);
    EXPECT_EQ(line, "FAILED TO OPEN DATA FILE: VEMRA.DAT");
    const unsigned long window =
        x.wait_for_window(window_test::window_title("VEMRA.DAT", {"FAILED TO OPEN DATA FILE: VEMRA.DAT"}), PATIENCE);
    ASSERT_NE(window, 0u) << read_all(err_path);
    ASSERT_TRUE(x.send_close(window));
    EXPECT_EQ(p.wait(PATIENCE), std::optional<int>(0));
    EXPECT_EQ(p.rest_of_output(PATIENCE), "");
    EXPECT_EQ(read_all(err_path), "");
}

// ---- vemra-replay ----

const std::string REPLAY_USAGE =
    "usage: vemra-replay [--capture-dir DIR] [--text DIR] [--tones FILE] [--log FILE] SCRIPT [FILE]\n"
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
    std::ofstream(folder.path() / "beeps.script") << "click 300 300 4\nkey esc\n";  // the middle button's tone
    {
        std::ofstream many(folder.path() / "fifty-one.dat");
        many << "STARTOFDATA\n";
        for (int i = 0; i < 51; ++i) many << i << ", 1\n";
    }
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
    ::testing::Values(ReplayCase{"Help", {"--help"}, 0, REPLAY_USAGE + "\nRuns vemra headless", ""},
                      ReplayCase{"HelpAfterOptions", {"--tones", "t.txt", "--help"}, 0, REPLAY_USAGE, ""},
                      ReplayCase{"Version", {"--version"}, 0, "vemra-replay " VEMRA_VERSION "\n", ""},
                      ReplayCase{"AScriptThatEnds", {"ends.script"}, 0, "", ""},
                      ReplayCase{"NoScript", {}, 2, "", REPLAY_USAGE},
                      ReplayCase{"WrongOption", {"--bogus", "ends.script"}, 2, "", REPLAY_USAGE},
                      ReplayCase{"OptionWithoutItsValue", {"--capture-dir"}, 2, "", REPLAY_USAGE},
                      ReplayCase{"AScriptAFileAndAThird", {"ends.script", "VEMRA.DAT", "ends.script"}, 2, "", REPLAY_USAGE},
                      // The point file named after the script is the one read.
                      ReplayCase{"APointFile", {"beeps.script", "fifty-one.dat"}, 1,
                                 "More than maximum (50) data items in data file\n", ""},
                      ReplayCase{"APointFileAfterDoubleDash", {"--", "ends.script", "-absent.dat"}, 0,
                                 "FAILED TO OPEN DATA FILE: -absent.dat\n", ""},
                      ReplayCase{"MissingScript", {"absent.script"}, 2, "",
                                 "vemra-replay: cannot read 'absent.script': No such file or directory\n"},
                      ReplayCase{"AScriptThatIsAFolder", {"."}, 2, "", "vemra-replay: cannot read '.': Is a directory\n"},
                      ReplayCase{"AScriptThatNeverEndsALine", {"/dev/zero"}, 2, "",
                                 "vemra-replay: '/dev/zero': line 1: longer than 4096 characters\n"},
                      ReplayCase{"CaptureDirMissing", {"--capture-dir", "absent", "captures.script"}, 2, "",
                                 "vemra-replay: cannot write 'absent/shot.png'\n"},
                      ReplayCase{"CaptureDirAFile", {"--capture-dir", "VEMRA.DAT", "captures.script"}, 2, "",
                                 "vemra-replay: cannot write 'VEMRA.DAT/shot.png'\n"},
                      ReplayCase{"TextDirMissing", {"--text", "absent", "captures.script"}, 2, "",
                                 "vemra-replay: cannot write 'absent/shot.txt'\n"},
                      ReplayCase{"TextDirAFile", {"--text", "VEMRA.DAT", "captures.script"}, 2, "",
                                 "vemra-replay: cannot write 'VEMRA.DAT/shot.txt'\n"},
                      ReplayCase{"TonesInAFolderThatIsNotThere", {"--tones", "absent/t.txt", "ends.script"}, 2, "",
                                 "vemra-replay: cannot write the tones to 'absent/t.txt': No such file or directory\n"},
                      ReplayCase{"TonesToAFolder", {"--tones", ".", "ends.script"}, 2, "",
                                 "vemra-replay: cannot write the tones to '.': Is a directory\n"},
                      ReplayCase{"TonesToAFullDevice", {"--tones", "/dev/full", "beeps.script"}, 2, "",
                                 "vemra-replay: cannot write the tones to '/dev/full': No space left on device\n"},
                      ReplayCase{"LogIsAFolder", {"--log", ".", "ends.script"}, 2, "",
                                 "vemra-replay: cannot open the log '.': Is a directory\n"},
                      // A control byte from a path never reaches the terminal.
                      ReplayCase{"ControlBytesInTheScriptsName", {"a\x1b[2J\x7f.script"}, 2, "",
                                 "vemra-replay: cannot read 'a?[2J?.script': No such file or directory\n"},
                      ReplayCase{"ControlBytesInTheCaptureDir", {"--capture-dir", "a\x1b]0;x\a", "captures.script"}, 2,
                                 "", "vemra-replay: cannot write 'a?]0;x?/shot.png'\n"},
                      ReplayCase{"ControlBytesInTheLogsFolder", {"--log", "a\nb\x1b/s.log", "ends.script"}, 2, "",
                                 "vemra-replay: cannot open the log 'a?b?/s.log': No such file or directory\n"},
                      ReplayCase{"ControlBytesInThePointFile", {"ends.script", "x\x1b[31m.dat"}, 0,
                                 "FAILED TO OPEN DATA FILE: x?[31m.dat\n", ""},
                      ReplayCase{"TextWithoutItsFolder", {"ends.script", "--text"}, 2, "", REPLAY_USAGE}),
    testing_support::CaseName{});

}  // namespace

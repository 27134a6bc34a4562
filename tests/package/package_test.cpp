// The Debian package as a user meets it, unpacked into a scratch root by the set-up
// test (build_package.sh): what it holds, its control fields, lintian's verdict, the man
// pages as man shows them, and the installed programs run from the scratch root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/png_reader.hpp"
#include "support/temp_dir.hpp"
#include "vemra_version.hpp"
#include "x_session.hpp"

namespace {

namespace fs = std::filesystem;
using window_test::EnvChanges;
using window_test::Seconds;
const Seconds kPatience{20};

const fs::path kRoot = VEMRA_PACKAGE_ROOT;
const fs::path kDoc = kRoot / "usr/share/doc/vemra";
const fs::path kMan = kRoot / "usr/share/man/man1";

std::string read_all(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string quoted(const fs::path& p) {
    std::string q(1, '\'');
    q.append(p.string());
    q.push_back('\'');
    return q;
}

// A shell command's standard output and status.
window_test::RunResult sh(const std::string& command, const EnvChanges& env = {}) {
    return window_test::run({"/bin/sh", "-c", command}, env, Seconds(120));
}

fs::path the_deb() {
    for (const auto& e : fs::directory_iterator(VEMRA_PACKAGE_DIR)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("vemra_" VEMRA_VERSION "_", 0) == 0 && e.path().extension() == ".deb") return e.path();
    }
    return {};
}

// A folder of its own, gone with the object.
struct Scratch : testing_support::TempDir {
    Scratch() : testing_support::TempDir("vemra-package") {}
};

TEST(Package, HoldsTheProgramsTheirManPagesTheExampleAndTheLicencesAndNothingElse) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(kRoot)) {
        if (!e.is_directory()) files.insert(fs::relative(e.path(), kRoot).string());
    }
    const std::set<std::string> want = {
        "usr/bin/vemra",
        "usr/bin/vemra-replay",
        "usr/share/man/man1/vemra.1.gz",
        "usr/share/man/man1/vemra-replay.1.gz",
        "usr/share/doc/vemra/README.md",
        "usr/share/doc/vemra/NEWS.md",
        "usr/share/doc/vemra/changelog.gz",
        "usr/share/doc/vemra/copyright",
        "usr/share/doc/vemra/LICENSE",
        "usr/share/doc/vemra/UNIFONT-NOTICE",
        "usr/share/doc/vemra/OFL-1.1.txt",
        "usr/share/doc/vemra/examples/VEMRA.DAT",
    };
    EXPECT_EQ(files, want);
    for (const char* exe : {"usr/bin/vemra", "usr/bin/vemra-replay"}) {
        struct stat st {};
        ASSERT_EQ(stat((kRoot / exe).c_str(), &st), 0) << exe;
        EXPECT_EQ(st.st_mode & 07777, 0755u) << exe;
    }
    // The shipped texts are the tree's own.
    EXPECT_EQ(read_all(kDoc / "LICENSE"), read_all(fs::path(VEMRA_SOURCE_DIR) / "LICENSE"));
    EXPECT_EQ(read_all(kDoc / "OFL-1.1.txt"), read_all(fs::path(VEMRA_SOURCE_DIR) / "third_party/unifont/OFL-1.1.txt"));
    EXPECT_EQ(read_all(kDoc / "UNIFONT-NOTICE"), read_all(fs::path(VEMRA_SOURCE_DIR) / "third_party/unifont/NOTICE"));
    EXPECT_EQ(read_all(kDoc / "examples/VEMRA.DAT"), read_all(fs::path(VEMRA_SOURCE_DIR) / "examples/VEMRA.DAT"));
}

TEST(Package, CopyrightFileNamesBothLicencesWithTheirWholeTexts) {
    const std::string c = read_all(kDoc / "copyright");
    EXPECT_EQ(c.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u);
    for (const char* want : {"License: Expat\n Permission is hereby granted", "License: OFL-1.1\n SIL OPEN FONT LICENSE",
                             "Files: third_party/unifont/*", " OTHER DEALINGS IN THE FONT SOFTWARE."}) {
        EXPECT_NE(c.find(want), std::string::npos) << want;
    }
}

TEST(Package, ControlFieldsNameTheVersionSectionAndTheLibrariesItNeeds) {
    const fs::path deb = the_deb();
    ASSERT_FALSE(deb.empty());
    const auto field = [&](const char* name) {
        std::string v = sh("dpkg-deb -f " + quoted(deb) + " " + name).out;
        while (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    };
    EXPECT_EQ(field("Package"), "vemra");
    EXPECT_EQ(field("Version"), VEMRA_VERSION);
    EXPECT_EQ(field("Section"), "science");
    EXPECT_NE(field("Maintainer").find('<'), std::string::npos);
    const std::string depends = field("Depends");
    // Found by dpkg-shlibdeps from the binaries, not written by hand.
    for (const char* lib : {"libsdl2-2.0-0", "libpng16-16", "libc6", "libstdc++6"}) {
        EXPECT_NE(depends.find(lib), std::string::npos) << lib << " in " << depends;
    }
    const std::string description = field("Description");
    EXPECT_EQ(description.rfind("inspect flat patterns of measured points with the mouse\n", 0), 0u) << description;
}

TEST(Package, LintianReportsNoErrors) {
    const fs::path deb = the_deb();
    ASSERT_FALSE(deb.empty());
    const auto r = sh("lintian --fail-on error --no-tag-display-limit " + quoted(deb) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("\nE: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.rfind("E: ", 0), 0u) << r.out;
    std::printf("lintian: %s\n", r.out.empty() ? "(nothing to report)" : r.out.c_str());
}

struct Page {
    const char* name;
    std::vector<std::string> holds;  // text the rendered page must show
};

class ManPage : public ::testing::TestWithParam<Page> {};

TEST_P(ManPage, RendersWithoutWarningsAndShowsWhatItMustExplain) {
    const Page& p = GetParam();
    const fs::path page = kMan / (std::string(p.name) + ".1.gz");
    ASSERT_TRUE(fs::exists(page));
    const EnvChanges env = {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MANPAGER=cat", "PAGER=cat"};
    const auto warnings = sh("man --warnings -l " + quoted(page) + " 2>&1 >/dev/null", env);
    EXPECT_EQ(warnings.status, 0);
    EXPECT_EQ(warnings.out, "");
    // Wide enough that no line is broken or hyphenated inside what is looked for.
    const auto shown = sh("man -l " + quoted(page), {"MANWIDTH=400", "LC_ALL=C", "MANPAGER=cat", "PAGER=cat"});
    EXPECT_EQ(shown.status, 0);
    for (const std::string& want : p.holds) EXPECT_NE(shown.out.find(want), std::string::npos) << want;
}

INSTANTIATE_TEST_SUITE_P(
    Installed, ManPage,
    ::testing::Values(
        Page{"vemra",
             {"vemra - inspect a flat pattern of points", "vemra " VEMRA_VERSION, "STARTOFDATA", "ENDOFDATA",
              "a comma (,), a tab or a semicolon (;)", "At most 50 points", "Exit (RL or Esc)", "Toggle menu (R)",
              "Reference", "Align", "Snap ON / Snap OFF", "Distance", "Pitch circle", "Left button", "Right button",
              "Both buttons", "Esc", "the command goes on as if the frame origin had been picked: Distance then shows 0.000",
              "FAILED TO OPEN DATA FILE: file", "--log log", "-h, --help", "-V, --version", "Ctrl+C, Ctrl+Insert",
              "THE SCREEN AS TEXT", "THE SESSION LOG", "Distance = d between rows i and j", "Align on rows i and j",
              "More than maximum (50) data items in data file", "EXIT STATUS", "128+n", "DISPLAY", "WAYLAND_DISPLAY",
              "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "/usr/share/doc/vemra/examples/VEMRA.DAT", "vemra-replay(1)"}},
        Page{"vemra-replay",
             {"vemra-replay - run vemra from a script", "vemra " VEMRA_VERSION, "--capture-dir dir", "--text dir", "--log file", "--tones file",
              "cell col row", "pixel x y", "ink on paper", "crossed",
              "move x y", "down mask", "up", "click x y [mask]", "key c", "key esc", "capture name", "EXIT STATUS",
              "cd /usr/share/doc/vemra/examples", "vemra(1)"}}),
    [](const auto& p) {
        std::string n = p.param.name;
        std::replace(n.begin(), n.end(), '-', '_');
        return n;
    });

// The README's screenshot script, on the installed example with the installed
// vemra-replay, and on the tree's example with the build's: the same picture and tones.
TEST(Installed, ReplayOfTheExampleMakesTheBuildTreesCaptureAndTones) {
    Scratch s;
    ASSERT_FALSE(s.path().empty());
    fs::create_directories(s.path() / "installed");
    fs::create_directories(s.path() / "built");
    const fs::path script = fs::path(VEMRA_SOURCE_DIR) / "docs/screenshot.script";
    const auto installed = sh("cd " + quoted(kDoc / "examples") + " && " + quoted(kRoot / "usr/bin/vemra-replay") +
                              " --capture-dir " + quoted(s.path() / "installed") + " --tones " +
                              quoted(s.path() / "installed/tones.txt") + " " + quoted(script));
    const auto built = sh("cd " + quoted(fs::path(VEMRA_SOURCE_DIR) / "examples") + " && " + VEMRA_REPLAY_EXE +
                          " --capture-dir " + quoted(s.path() / "built") + " --tones " +
                          quoted(s.path() / "built/tones.txt") + " " + quoted(script));
    ASSERT_EQ(installed.status, 0);
    ASSERT_EQ(built.status, 0);
    testing_support::RgbImage a, b;
    ASSERT_TRUE(testing_support::read_png((s.path() / "installed/screenshot.png").string(), a));
    ASSERT_TRUE(testing_support::read_png((s.path() / "built/screenshot.png").string(), b));
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 480);
    EXPECT_TRUE(a.width == b.width && a.height == b.height && a.rgb == b.rgb) << "the pictures differ";
    EXPECT_EQ(read_all(s.path() / "installed/tones.txt"), read_all(s.path() / "built/tones.txt"));
}

TEST(Installed, ProgramsAnswerHelpAndVersion) {
    const EnvChanges no_display = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"};
    const auto version = sh(quoted(kRoot / "usr/bin/vemra") + " --version", no_display);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "vemra " VEMRA_VERSION);
    const auto help = sh(quoted(kRoot / "usr/bin/vemra") + " --help", no_display);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vemra [--log LOG] [FILE]\n", 0), 0u) << help.out;
    const auto replay = sh(quoted(kRoot / "usr/bin/vemra-replay") + " --version", no_display);
    EXPECT_EQ(replay.status, 0);
    EXPECT_EQ(replay.out, "vemra-replay " VEMRA_VERSION "\n");
}

// The installed vemra under Xvfb on the installed example: its window shows what the
// replay draws at start, and the window's close button ends it with status 0.
TEST(Installed, VemraOpensItsWindowOnTheExampleAndEndsOnTheCloseButton) {
    Scratch s;
    ASSERT_FALSE(s.path().empty());
    const fs::path examples = kDoc / "examples";
    {
        std::ofstream script(s.path() / "start.script");
        script << "capture start\nkey esc\n";
    }
    const auto replay = sh("cd " + quoted(examples) + " && " + quoted(kRoot / "usr/bin/vemra-replay") +
                           " --capture-dir " + quoted(s.path()) + " " + quoted(s.path() / "start.script"));
    ASSERT_EQ(replay.status, 0);
    testing_support::RgbImage start;
    ASSERT_TRUE(testing_support::read_png((s.path() / "start.png").string(), start));

    window_test::Xvfb x(1024, 768);
    ASSERT_TRUE(x.ok());
    EnvChanges env = x.env();
    env.insert(env.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"});
    const std::string err_path = (s.path() / "stderr.txt").string();
    window_test::Process program(
        {"/bin/sh", "-c", "cd " + quoted(examples) + " && exec " + quoted(kRoot / "usr/bin/vemra")}, env, err_path);
    ASSERT_TRUE(program.started());
    const unsigned long window = x.wait_for_window(window_test::kWindowTitle, kPatience);
    ASSERT_NE(window, 0u) << read_all(err_path);
    bool same = false;
    const auto until = std::chrono::steady_clock::now() + kPatience;
    while (!same && std::chrono::steady_clock::now() < until) {
        const auto shot = x.screenshot(window);
        same = shot && shot->width == start.width && shot->height == start.height && shot->rgb == start.rgb;
        if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(same) << "the window never showed the replay's first screen";
    ASSERT_TRUE(x.send_close(window));
    EXPECT_EQ(program.wait(kPatience), std::optional<int>(0));
    EXPECT_EQ(read_all(err_path), "");
}

}  // namespace

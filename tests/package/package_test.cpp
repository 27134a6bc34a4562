// The Debian package as a user meets it, unpacked into a scratch root by the set-up
// test (build_package.sh): what it holds, its control fields, lintian's verdict, the man
// pages as man shows them, and the installed programs run from the scratch root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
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
const Seconds PATIENCE{20};

const fs::path ROOT = VEMRA_PACKAGE_ROOT;
const fs::path DOC = ROOT / "usr/share/doc/vemra";
const fs::path MAN = ROOT / "usr/share/man/man1";

// Gives the file byte for byte. A path that can't be opened gives an empty string rather than an
// error.
std::string read_all(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// Single quotes make the shell take spaces and dollar signs in a path literally. The path must not
// hold a single quote itself, as that would end the quoting early.
std::string quoted(const fs::path& p) {
    std::string q(1, '\'');
    q.append(p.string());
    q.push_back('\'');
    return q;
}

// A shell command's standard output and status.
window_test::RunResult sh(const std::string& command, const EnvChanges& env = {}) {
    // Going through /bin/sh is what lets callers chain cd with && and redirect output; every path
    // they splice in needs quoted().
    return window_test::run({"/bin/sh", "-c", command}, env, Seconds(120));
}

fs::path the_deb() {
    for (const auto& e : fs::directory_iterator(VEMRA_PACKAGE_DIR)) {
        const std::string name = e.path().filename().string();
        // The underscore after the version ends the match there: for version 1.2 the prefix is
        // vemra_1.2_, which vemra_1.20_amd64.deb doesn't begin with. rfind with position 0 tests
        // the start of the name only.
        if (name.rfind("vemra_" VEMRA_VERSION "_", 0) == 0 && e.path().extension() == ".deb") return e.path();
    }
    // No match gives an empty path, so callers assert on it before building a command from it.
    return {};
}

// A folder of its own, gone with the object.
struct Scratch : testing_support::TempDir {
    Scratch() : testing_support::TempDir("vemra-package") {}
};

TEST(Package, HoldsTheProgramsTheirManPagesTheExampleAndTheLicencesAndNothingElse) {
    std::set<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(ROOT)) {
        if (!e.is_directory()) files.insert(fs::relative(e.path(), ROOT).string());
    }
    const std::set<std::string> want = {
        "usr/bin/vemra",
        "usr/bin/vemra-replay",
        "usr/bin/vemra-report",
        "usr/share/man/man1/vemra.1.gz",
        "usr/share/man/man1/vemra-replay.1.gz",
        "usr/share/man/man1/vemra-report.1.gz",
        "usr/share/doc/vemra/README.md",
        "usr/share/doc/vemra/NEWS.md",
        "usr/share/doc/vemra/changelog.gz",
        "usr/share/doc/vemra/copyright",
        "usr/share/doc/vemra/LICENSE",
        "usr/share/doc/vemra/UNIFONT-NOTICE",
        "usr/share/doc/vemra/OFL-1.1.txt",
        "usr/share/doc/vemra/examples/VEMRA.DAT",
        "usr/share/doc/vemra/examples/BOLTS.DAT",
        "usr/share/applications/example.vemra.Vemra.desktop",
        "usr/share/metainfo/example.vemra.Vemra.metainfo.xml",
        "usr/share/icons/hicolor/scalable/apps/vemra.svg",
        "usr/share/icons/hicolor/128x128/apps/vemra.png",
    };
    EXPECT_EQ(files, want);
    for (const char* exe : {"usr/bin/vemra", "usr/bin/vemra-replay", "usr/bin/vemra-report"}) {
        struct stat st {};
        ASSERT_EQ(stat((ROOT / exe).c_str(), &st), 0) << exe;
        EXPECT_EQ(st.st_mode & 07777, 0755u) << exe;
    }
    // The shipped texts are the tree's own.
    EXPECT_EQ(read_all(DOC / "LICENSE"), read_all(fs::path(VEMRA_SOURCE_DIR) / "LICENSE"));
    EXPECT_EQ(read_all(DOC / "OFL-1.1.txt"), read_all(fs::path(VEMRA_SOURCE_DIR) / "third_party/unifont/OFL-1.1.txt"));
    EXPECT_EQ(read_all(DOC / "UNIFONT-NOTICE"), read_all(fs::path(VEMRA_SOURCE_DIR) / "third_party/unifont/NOTICE"));
    EXPECT_EQ(read_all(DOC / "examples/VEMRA.DAT"), read_all(fs::path(VEMRA_SOURCE_DIR) / "examples/VEMRA.DAT"));
    EXPECT_EQ(read_all(DOC / "examples/BOLTS.DAT"), read_all(fs::path(VEMRA_SOURCE_DIR) / "examples/BOLTS.DAT"));
}

TEST(Package, CopyrightFileNamesBothLicencesWithTheirWholeTexts) {
    const std::string c = read_all(DOC / "copyright");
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
    // The project's own, as its commits carry it.
    const auto identity = sh("git -C " + quoted(VEMRA_SOURCE_DIR) + " log -1 '--format=%an <%ae>'");
    if (identity.status == 0 && !identity.out.empty()) {
        EXPECT_EQ(field("Maintainer") + "\n", identity.out);
    }
    EXPECT_NE(field("Maintainer").find('<'), std::string::npos);
    EXPECT_EQ(field("Maintainer").find("example.org"), std::string::npos);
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
    // Only errors make the status non-zero, so warnings alone pass. Standard error is merged in so
    // that a failure of lintian itself shows in the message.
    const auto r = sh("lintian --fail-on error --no-tag-display-limit " + quoted(deb) + " 2>&1");
    EXPECT_EQ(r.status, 0) << r.out;
    // An error line starts with "E: ". This finds one after a line break, and the next check
    // covers the very first line, which has no break before it.
    EXPECT_EQ(r.out.find("\nE: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.rfind("E: ", 0), 0u) << r.out;
    // Printed on success too, so that warnings which don't fail the test still reach its log.
    std::printf("lintian: %s\n", r.out.empty() ? "(nothing to report)" : r.out.c_str());
}

// The changelog, newest first: this version on top, and every entry's time later than the
// next one's, also for versions released on one day.
TEST(Package, ChangelogEntriesAreNewestFirst) {
    const auto top = sh("zcat " + quoted(DOC / "changelog.gz") + " | head -n 1");
    EXPECT_EQ(top.out, "vemra (" VEMRA_VERSION ") unstable; urgency=medium\n");
    const auto r = sh("zcat " + quoted(DOC / "changelog.gz") + " | sed -n 's/^ -- .*>  //p' | date -f - +%s");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<long long> times;
    for (std::size_t at = 0; at < r.out.size();) {
        const std::size_t end = r.out.find('\n', at);
        times.push_back(std::stoll(r.out.substr(at, end - at)));
        at = end == std::string::npos ? r.out.size() : end + 1;
    }
    ASSERT_GE(times.size(), 2u) << r.out;
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_GT(times[i - 1], times[i]) << "entry " << i + 1;
}

// ---- the desktop's launcher ----

const fs::path SHARE = ROOT / "usr/share";

// The entry, the metainfo and the tree around them as Debian's tools check them.
TEST(Launcher, IsValidUnderTheDesktopsOwnCheckers) {
    const fs::path entry = SHARE / "applications/example.vemra.Vemra.desktop";
    const auto desktop = sh("desktop-file-validate " + quoted(entry) + " 2>&1");
    EXPECT_EQ(desktop.status, 0) << desktop.out;
    EXPECT_EQ(desktop.out, "");
    const auto metainfo = sh("appstreamcli validate --no-net " + quoted(SHARE / "metainfo/example.vemra.Vemra.metainfo.xml") + " 2>&1");
    EXPECT_EQ(metainfo.status, 0) << metainfo.out;
    // And together: the metainfo's launchable is the entry, whose icon is in the theme.
    const auto tree = sh("appstreamcli validate-tree --no-net " + quoted(ROOT) + " 2>&1");
    EXPECT_EQ(tree.status, 0) << tree.out;
    EXPECT_NE(tree.out.find("example.vemra.Vemra.metainfo.xml"), std::string::npos) << "no metainfo found: " << tree.out;
}

// A point file opened from a file manager is the file vemra reads; the person has no
// terminal; the icon is vemra's own.
TEST(Launcher, StartsVemraOnTheFileWithoutATerminalUnderItsIcon) {
    const std::string entry = read_all(SHARE / "applications/example.vemra.Vemra.desktop");
    for (const char* line : {"\nExec=vemra %f\n", "\nTerminal=false\n", "\nIcon=vemra\n", "\nType=Application\n"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    const std::string metainfo = read_all(SHARE / "metainfo/example.vemra.Vemra.metainfo.xml");
    EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">example.vemra.Vemra.desktop</launchable>"), std::string::npos);
    EXPECT_NE(metainfo.find("<release version=\"" VEMRA_VERSION "\""), std::string::npos) << "not this version's";
    EXPECT_EQ(read_all(SHARE / "icons/hicolor/scalable/apps/vemra.svg"),
              read_all(fs::path(VEMRA_SOURCE_DIR) / "desktop/vemra.svg"));
}

// The PNG is the SVG's drawing: a flange of radius 54 about (64, 64) with a rim 3 wide,
// six holes of radius 9 on the pitch circle of radius 34, the first at the top, a centre
// bore of radius 15 and the centre's mark 3 wide and 24 long, on a square of the holes'
// colour. Each pixel looked at lies wholly inside one shape.
TEST(Launcher, ThePngIconIsTheDrawingAtOneHundredAndTwentyEightPixels) {
    testing_support::RgbImage icon;
    ASSERT_TRUE(testing_support::read_png((SHARE / "icons/hicolor/128x128/apps/vemra.png").string(), icon));
    ASSERT_EQ(icon.width, 128);
    ASSERT_EQ(icon.height, 128);
    constexpr std::uint32_t back = 0x16325C, steel = 0xC9CED6, rim = 0x7D8794, mark = 0xFFD23F;
    struct Probe {
        const char* what;
        int x, y;
        std::uint32_t rgb;
    };
    std::vector<Probe> probes = {{"the square outside the flange", 4, 64, back},
                                 {"the rim at the top", 64, 10, rim},
                                 {"the flange between two holes, 45 from the centre", 86, 25, steel},
                                 {"the bore", 72, 72, back},
                                 {"the centre's mark", 64, 58, mark},
                                 {"the mark's other arm", 58, 64, mark}};
    for (int k = 0; k < 6; ++k) {
        const double a = (90.0 + 60.0 * k) * 3.14159265358979323846 / 180.0;
        probes.push_back({"a hole", static_cast<int>(64.0 + 34.0 * std::cos(a)), static_cast<int>(64.0 - 34.0 * std::sin(a)), back});
    }
    for (const Probe& p : probes) {
        char got[16];
        std::snprintf(got, sizeof got, "%06x", icon.at(p.x, p.y));
        char want[16];
        std::snprintf(want, sizeof want, "%06x", p.rgb);
        EXPECT_STREQ(got, want) << p.what << " at " << p.x << "," << p.y;
    }
}

// The name serves twice: with .1.gz added it is the file looked up under kMan, and it is also the
// source of the test's own name.
struct Page {
    const char* name;
    std::vector<std::string> holds;  // text the rendered page must show
};

class ManPage : public ::testing::TestWithParam<Page> {};

TEST_P(ManPage, RendersWithoutWarningsAndShowsWhatItMustExplain) {
    const Page& p = GetParam();
    const fs::path page = MAN / (std::string(p.name) + ".1.gz");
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
              "Least-squares circle center at x,y = x,y, diameter = d, form = f", "Least-squares circle: why",
              "More than maximum (50) data items in data file", "EXIT STATUS", "128+n", "DISPLAY", "WAYLAND_DISPLAY",
              "SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "/usr/share/doc/vemra/examples/VEMRA.DAT", "vemra-replay(1)"}},
        Page{"vemra-replay",
             {"vemra-replay - run vemra from a script", "vemra " VEMRA_VERSION, "--capture-dir dir", "--text dir", "--log file", "--tones file",
              "cell col row", "pixel x y", "ink on paper", "crossed",
              "move x y", "down mask", "up", "click x y [mask]", "key c", "key esc", "capture name", "EXIT STATUS",
              "cd /usr/share/doc/vemra/examples", "vemra(1)"}},
        Page{"vemra-report",
             {"vemra-report - circles fitted to a pattern of holes", "vemra " VEMRA_VERSION, "--format text|csv|json",
              "--holes n", "--pitch-diameter d", "--nominal file", "--align none|rigid", "--tolerance t",
              "--form-tolerance f", "least squares", "minimum zone", "minimum circumscribed", "maximum inscribed",
              "EACH HOLE", "EXIT STATUS", "JSON Lines", "RFC 4180", "cd /usr/share/doc/vemra/examples", "BOLTS.DAT",
              "vemra(1)"}}),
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
    const auto installed = sh("cd " + quoted(DOC / "examples") + " && " + quoted(ROOT / "usr/bin/vemra-replay") +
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
    const auto version = sh(quoted(ROOT / "usr/bin/vemra") + " --version", no_display);
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.substr(0, version.out.find('\n')), "vemra " VEMRA_VERSION);
    const auto help = sh(quoted(ROOT / "usr/bin/vemra") + " --help", no_display);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: vemra [--log LOG] [FILE]\n", 0), 0u) << help.out;
    const auto replay = sh(quoted(ROOT / "usr/bin/vemra-replay") + " --version", no_display);
    EXPECT_EQ(replay.status, 0);
    EXPECT_EQ(replay.out, "vemra-replay " VEMRA_VERSION "\n");
    const auto report = sh(quoted(ROOT / "usr/bin/vemra-report") + " --version", no_display);
    EXPECT_EQ(report.status, 0);
    EXPECT_EQ(report.out.substr(0, report.out.find('\n')), "vemra-report " VEMRA_VERSION);
}

// The man page's example, on the installed example with the installed vemra-report and
// on the tree's with the build's: the same report, and the bolt circle passes.
TEST(Installed, ReportOfTheExampleBoltCircleIsTheBuildTreesAndPasses) {
    const std::string args = " --format json --holes 10 --pitch-diameter 180 --tolerance 0.05 --form-tolerance 0.03 BOLTS.DAT";
    const auto installed = sh("cd " + quoted(DOC / "examples") + " && " + quoted(ROOT / "usr/bin/vemra-report") + args);
    const auto built = sh("cd " + quoted(fs::path(VEMRA_SOURCE_DIR) / "examples") + " && " + VEMRA_REPORT_EXE + args);
    EXPECT_EQ(installed.status, 0);
    EXPECT_EQ(built.status, 0);
    EXPECT_NE(installed.out.find("\"points\":10,"), std::string::npos) << installed.out;
    EXPECT_EQ(installed.out, built.out);
}

// The installed vemra under Xvfb on the installed example: its window shows what the
// replay draws at start, and the window's close button ends it with status 0.
TEST(Installed, VemraOpensItsWindowOnTheExampleAndEndsOnTheCloseButton) {
    Scratch s;
    ASSERT_FALSE(s.path().empty());
    const fs::path examples = DOC / "examples";
    {
        std::ofstream script(s.path() / "start.script");
        script << "capture start\nkey esc\n";
    }
    const auto replay = sh("cd " + quoted(examples) + " && " + quoted(ROOT / "usr/bin/vemra-replay") +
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
        {"/bin/sh", "-c", "cd " + quoted(examples) + " && exec " + quoted(ROOT / "usr/bin/vemra")}, env, err_path);
    ASSERT_TRUE(program.started());
    const unsigned long window = x.wait_for_window(window_test::WINDOW_TITLE, PATIENCE);
    ASSERT_NE(window, 0u) << read_all(err_path);
    bool same = false;
    const auto until = std::chrono::steady_clock::now() + PATIENCE;
    while (!same && std::chrono::steady_clock::now() < until) {
        const auto shot = x.screenshot(window);
        same = shot && shot->width == start.width && shot->height == start.height && shot->rgb == start.rgb;
        if (!same) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(same) << "the window never showed the replay's first screen";
    ASSERT_TRUE(x.send_close(window));
    EXPECT_EQ(program.wait(PATIENCE), std::optional<int>(0));
    EXPECT_EQ(read_all(err_path), "");
}

}  // namespace

// One scenario driven through the real window: xdotool clicks a menu row, picks two
// points and presses keys under a private Xvfb; after every step the window must show
// exactly what vemra-replay captures for the same script.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "e2e/scenario.hpp"
#include "e2e/window/window_shows.hpp"
#include "x_session.hpp"

namespace {

using testing_support::RgbImage;
using window_test::Seconds;

using e2e::window_shows;

TEST(WindowScenario, RealWindowShowsWhatTheReplayCaptures) {
    const std::vector<std::array<double, 2>> pts = {{0, 0}, {3, 4}, {6, 1}};
    const e2e::PlotMap map(pts);
    const int p1x = e2e::px(map.to_x(0)), p1y = e2e::py(map.to_y(0));
    const int p2x = e2e::px(map.to_x(3)), p2y = e2e::py(map.to_y(4));

    struct Step {
        std::string script;            // for the replay
        std::vector<std::string> xdo;  // the same for a person, through xdotool
    };
    const std::vector<Step> steps = {
        {"", {}},
        {"click 40 88\n", {"mousemove", "--window", "%W", "40", "88", "click", "1"}},
        {"click " + std::to_string(p1x) + " " + std::to_string(p1y) + "\n",
         {"mousemove", "--window", "%W", std::to_string(p1x), std::to_string(p1y), "click", "1"}},
        {"click " + std::to_string(p2x) + " " + std::to_string(p2y) + "\n",
         {"mousemove", "--window", "%W", std::to_string(p2x), std::to_string(p2y), "click", "1"}},
        {"key a\n", {"key", "--window", "%W", "a"}},
    };
    std::string script;
    for (std::size_t i = 0; i < steps.size(); ++i) script += steps[i].script + "capture step" + std::to_string(i) + "\n";
    const e2e::Outcome replay = e2e::run(e2e::point_file(pts).c_str(), script + "key esc\n");
    ASSERT_EQ(replay.status, 0) << replay.err;

    window_test::Xvfb x(1024, 768);
    ASSERT_TRUE(x.ok());
    // The program reads VEMRA.DAT from its current directory: the replay's folder.
    window_test::EnvChanges env = x.env();
    window_test::Process program({"/bin/sh", "-c", "cd '" + replay.dir.string() + "' && exec '" VEMRA_EXE "'"}, env,
                                 (replay.dir / "window-err.txt").string());
    ASSERT_TRUE(program.started());
    const unsigned long window = x.wait_for_window(window_test::WINDOW_TITLE, Seconds(20));
    ASSERT_NE(window, 0u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        std::vector<std::string> args = steps[i].xdo;
        for (auto& a : args) {
            if (a == "%W") a = std::to_string(window);
        }
        if (!args.empty()) {
            ASSERT_TRUE(x.xdotool(args)) << "step " << i;
        }
        EXPECT_TRUE(window_shows(x, window, replay.capture("step" + std::to_string(i)), Seconds(15))) << "step " << i;
    }
    // The program may be gone before xdotool sends the key's release, which xdotool then
    // reports as a failure: the exit status is what tells.
    x.xdotool({"key", "--window", std::to_string(window), "Escape"});
    EXPECT_EQ(program.wait(Seconds(15)), std::optional<int>(0));
    if (testing::Test::HasFailure()) std::fprintf(stderr, "window's standard error: %s/window-err.txt\n", replay.dir.c_str());
}

}  // namespace

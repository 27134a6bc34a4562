// The README's screenshot must still be what the program draws on the example file, and
// its replay example must run and show what the README says it shows.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "scenario.hpp"

namespace {

// A file that cannot be opened gives an empty string and no error of its own.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ReadmeScreenshot, MatchesAFreshReplayOfItsScript) {
    const std::string example = read_text(VEMRA_SOURCE_DIR "/examples/VEMRA.DAT");
    const std::string script = read_text(VEMRA_SOURCE_DIR "/docs/screenshot.script");
    // Stops here on a missing or empty input, so that the program is not blamed for it.
    ASSERT_FALSE(example.empty());
    ASSERT_FALSE(script.empty());
    // The script must take a capture named "screenshot", the name looked up below.
    const e2e::Outcome r = e2e::run(example.c_str(), script);
    ASSERT_EQ(r.status, 0) << r.err;
    testing_support::RgbImage committed;
    ASSERT_TRUE(testing_support::read_png(VEMRA_SOURCE_DIR "/docs/screenshot.png", committed));
    // The comparison is exact: one differing pixel fails it.
    EXPECT_TRUE(e2e::same_pixels(r.capture("screenshot"), committed))
        << "docs/screenshot.png is out of date: run scripts/screenshot.sh";
}

// The text between `from` and the next `to` after it; empty if either is missing.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
    const auto start = text.find(from);
    if (start == std::string::npos) return "";
    const auto end = text.find(to, start + from.size());
    return end == std::string::npos ? "" : text.substr(start + from.size(), end - start - from.size());
}

TEST(ReadmeReplayExample, RunsOnTheExampleAndShowsTheResultTheReadmeQuotes) {
    const std::string readme = read_text(VEMRA_SOURCE_DIR "/README.md");
    const std::string script = between(readme, "cat > /tmp/circle.script <<'END'\n", "END\n");
    ASSERT_NE(script.find("pick "), std::string::npos) << "no script that picks by row in README.md";
    const std::string quoted = between(readme, "`result` lines read ", ".\n");
    const std::string centre = between(quoted, "`", "`");
    const std::string radius = between(quoted, "` and\n`", "`");
    ASSERT_FALSE(centre.empty()) << quoted;
    ASSERT_FALSE(radius.empty()) << quoted;

    const std::string example = read_text(VEMRA_SOURCE_DIR "/examples/VEMRA.DAT");
    const e2e::Outcome r = e2e::run(example.c_str(), script);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> results;
    for (const auto& run : r.text("circle"))
        if (run.role.rfind("result", 0) == 0) results.push_back(run.text);
    EXPECT_EQ(results, (std::vector<std::string>{centre, radius}));
}

}  // namespace

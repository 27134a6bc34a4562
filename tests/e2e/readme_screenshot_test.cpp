// The README's screenshot must still be what the program draws on the example file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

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

}  // namespace

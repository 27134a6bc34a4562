// The rectangles each frame names as changed, over a whole session run in-process: a
// host that copies only those rectangles into its own picture must end up with every
// frame's pixels, whatever the program drew (the panel, labels, the table, prompts and
// results, lines over text, images put back).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "scenario.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::ThrowingReplayHost;

// Keeps a picture of its own, brought up to date only where each frame says it changed,
// and compares all of it with the frame.
class MirrorHost : public ThrowingReplayHost {
public:
    using ThrowingReplayHost::ThrowingReplayHost;
    void present(const pc::Frame& f) override {
        ThrowingReplayHost::present(f);
        if (f.pixels == nullptr) return;  // the text screen: no picture
        ++frames;
        if (f.pixels_changed) {
            if (f.changed.empty() || f.rgb != rgb_) {
                std::copy_n(f.pixels, mirror_.size(), mirror_.begin());
                ++whole;
            } else {
                long area = 0;
                for (const pc::ScreenRect& r : f.changed) {
                    for (int y = r.top; y < r.bottom; ++y) {
                        const auto at = static_cast<std::size_t>(y) * pc::SCREEN_WIDTH + static_cast<std::size_t>(r.left);
                        std::memcpy(&mirror_[at], f.pixels + at, static_cast<std::size_t>(r.right - r.left));
                    }
                    area += r.area();
                }
                if (area < static_cast<long>(mirror_.size())) ++partial;
            }
            rgb_ = f.rgb;
        }
        for (std::size_t i = 0; i < mirror_.size(); ++i)
            if (mirror_[i] != f.pixels[i]) {
                if (missed == 0)
                    first_missed = "frame " + std::to_string(frames) + ", pixel (" +
                                   std::to_string(i % pc::SCREEN_WIDTH) + ", " + std::to_string(i / pc::SCREEN_WIDTH) + ")";
                ++missed;
            }
    }
    int frames = 0, whole = 0, partial = 0;
    long missed = 0;  // pixels that changed outside the rectangles named, over all frames
    std::string first_missed;

private:
    std::vector<std::uint8_t> mirror_ = std::vector<std::uint8_t>(static_cast<std::size_t>(pc::SCREEN_WIDTH) * pc::SCREEN_HEIGHT);
    std::array<std::uint32_t, 16> rgb_{};
};

TEST(PresentedDamage, CoversEveryPixelThatChangedOverAWholeSession) {
    const testing_support::ScopedTempDir temp;  // the program's current folder for this test
    std::ofstream("VEMRA.DAT") << e2e::point_file({{0, 0}, {3, 4}, {6, 1}, {-2, 5}, {4, -3}, {1, 1}});

    // Every menu row with its picks and keys, the panel hidden and shown by the right
    // button and by its row, clicks beside it and with it hidden, an error tone.
    const std::string p1 = "click 100 200\n", p2 = "click 220 190\n", p3 = "click 160 300\n", p4 = "click 120 280\n";
    std::string script;
    for (int round = 0; round < 2; ++round)
        script += e2e::menu_click(6) + p1 + p2 + "key space\n" +        // Distance
                  e2e::menu_click(7) + p1 + p2 + p3 + "key space\n" +   // Pitch circle
                  e2e::menu_click(3) + p4 +                             // Reference
                  e2e::menu_click(4) + p1 + p3 +                        // Align
                  e2e::menu_click(2) +                                  // Toggle menu: hidden
                  "click 400 300 2\nclick 400 300\nclick 400 300 2\nclick 400 300\n" +
                  "click 400 300 4\n" +                                 // the middle button: an error tone
                  e2e::menu_click(5);                                   // Snap
    script += "key esc\n";

    testing_support::reset_program();
    MirrorHost host(testing_support::script(script.c_str()));
    EXPECT_EQ(testing_support::run_program(host), 0);
    EXPECT_EQ(host.missed, 0) << "pixels changed outside the rectangles named, first at " << host.first_missed;
    // Not a session of whole screens only: most frames name a part of it.
    EXPECT_GT(host.partial, 20) << host.frames << " frames, " << host.whole << " of the whole screen";
}

}  // namespace

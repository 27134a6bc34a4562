// The command loop run in-process, so that the test can mark the screen and see which
// clicks draw it anew and which leave it alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "geometry/points.hpp"
#include "interaction/pick.hpp"
#include "platform/machine.hpp"
#include "scenario.hpp"
#include "platform/gfx.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::ThrowingReplayHost;

constexpr int WITNESS_X = 600, WITNESS_Y = 470;  // a pixel nothing else draws on

// Paints a witness pixel when the program first waits for input and again after every
// capture; only a full redraw clears it. So a capture shows the witness exactly when
// nothing redrew the screen since the capture before it.
class WitnessHost : public ThrowingReplayHost {
public:
    using ThrowingReplayHost::ThrowingReplayHost;
    bool key_waiting() override {
        if (!painted_) paint();
        const std::size_t before = inner().captures_written();
        const bool waiting = ThrowingReplayHost::key_waiting();
        if (inner().captures_written() != before) paint();
        return waiting;
    }

private:
    void paint() {
        painted_ = true;
        const std::int16_t previous = pc::gfx_set_colour(13);
        pc::gfx_rectangle_pixels(pc::GFX_FILL, WITNESS_X, WITNESS_Y, WITNESS_X, WITNESS_Y);
        pc::gfx_set_colour(previous);
        present(pc::current_frame());  // drawn behind the machine's back: captures show what is presented
    }
    bool painted_ = false;
};

TEST(CommandLoop, PanelTogglesWithoutARedrawAndLeftClicksRedraw) {
    const testing_support::ScopedTempDir temp;  // the program's current folder for this test
    const std::filesystem::path& dir = temp.path();
    std::ofstream("VEMRA.DAT") << e2e::point_file({{0, 0}, {3, 4}});

    testing_support::reset_program();
    pc::replay::Options options;
    options.capture_dir = dir.string();
    WitnessHost host(testing_support::script(("capture start\n"
                                              "click 400 300 2\ncapture right_hide\n"
                                              "click 400 300 2\ncapture right_show\n" +
                                              e2e::menu_click(2) + "capture row2_hide\n"
                                              "click 500 400 4\ncapture middle\n"
                                              "click 300 400\ncapture left_hidden\n"
                                              "click 500 400\ncapture left_outside\n" +
                                              e2e::menu_click(5) + "capture snap\nkey esc\n")
                                                 .c_str()),
                     options);
    EXPECT_EQ(testing_support::run_program(host), 0);

    struct Expect {
        const char* capture;
        bool witness;
    };
    for (const Expect e : {Expect{"start", true}, Expect{"right_hide", true}, Expect{"right_show", true},
                           Expect{"row2_hide", true}, Expect{"middle", true}, Expect{"left_hidden", false},
                           Expect{"left_outside", false}, Expect{"snap", false}}) {
        testing_support::RgbImage img;
        ASSERT_TRUE(testing_support::read_png((dir / (std::string(e.capture) + ".png")).string(), img)) << e.capture;
        EXPECT_EQ(img.at(WITNESS_X, WITNESS_Y) == e2e::colour_rgb(13), e.witness) << e.capture;
    }
}

}  // namespace

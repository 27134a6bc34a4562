// A fresh emulated PC with the display set up as start-up leaves it, and the system's
// globals back at their start-up values (they outlive a test in one process).
#pragma once

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "geometry/points.hpp"
#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "interaction/pick.hpp"
#include "platform/machine.hpp"
#include "screen/display.hpp"
#include "screen/plot.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"

namespace testing_support {

class DisplayTest : public MachineTest {
protected:
    void SetUp() override {
        reset_program();
        MachineTest::SetUp();
        vemra::set_angle_factors();
        vemra::set_text_mode();
        vemra::init_display();
    }
    void TearDown() override {
        MachineTest::TearDown();
        reset_program();  // frees the panel's buffer: a test run makes many
    }

    // Puts the points into `points` and sets both counts to their number.
    static void use_points(std::initializer_list<std::pair<double, double>> xy) {
        std::size_t i = 0;
        for (const auto& [x, y] : xy) vemra::points[i++] = vemra::PointRec{x, y, 0.0, 0.0};
        vemra::point_count = vemra::plot_count = static_cast<std::int16_t>(i);
    }

    // A new script; the host's pointer starts where the driver has the cursor.
    void start_script(const char* text) {
        use_script(text);
        pc::host().warp_mouse(pc::mouse_state().x, pc::mouse_state().y);
    }
};

}  // namespace testing_support

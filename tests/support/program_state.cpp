/*
 * Lets many program sessions share one process. One function puts the machine and the globals
 * back, and the other runs the program on a given host, turning the exception thrown by its exit
 * into a status.
 */
#include "support/program_state.hpp"

#include <cstdlib>

#include "control/program.hpp"
#include "geometry/points.hpp"
#include "interaction/commands.hpp"
#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "interaction/pick.hpp"
#include "platform/machine.hpp"
#include "screen/display.hpp"
#include "screen/draw.hpp"
#include "screen/plot.hpp"
#include "support/machine_fixture.hpp"

namespace testing_support {

void reset_program() {
    pc::reset_machine();
    std::free(vemra::menu_image);  // allocated once a run, never freed by the program
    // Nulled after the free, so that a second reset frees nothing twice: the display fixture
    // resets both before and after a test.
    vemra::menu_image = nullptr;
    vemra::menu_image_size = 0;
    vemra::raw_points.fill({});
    vemra::points.fill({});
    vemra::scratch_points.fill({});
    vemra::point_count = 0;
    vemra::plot_count = 0;
    vemra::deg_per_rad = vemra::rad_per_deg = 0.0;
    vemra::snap_on = 1;
    vemra::menu_shown = 0;
    vemra::menu_cursor = {};
    vemra::mouse_click = {};
    vemra::mouse_regs = {};
    vemra::data_box = {};
    vemra::inner_box = {};
    vemra::x_scale = vemra::y_scale = 1.0;
    vemra::last_label_colour = 2;
    vemra::circle_centre_x = vemra::circle_centre_y = vemra::circle_radius = 0.0;
    vemra::text_buf.fill('\0');
}

int run_program(pc::Host& host) {
    pc::set_host(&host);
    int status = -1;
    // Only the exit is caught: a script that runs out, a bad line or a failed capture reaches the
    // caller as its own exception.
    try {
        vemra::program_main();
    } catch (const ThrowingReplayHost::ProgramExit& e) {
        status = e.status;
    }
    pc::set_host(nullptr);
    return status;
}

}  // namespace testing_support

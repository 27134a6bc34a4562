#include "support/program_state.hpp"

#include <cstdlib>

#include "control/point_file.hpp"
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

// Every global of the system, once. ProgramState.ListsEveryGlobalTheSystemKeeps reads the
// system library's symbols and fails for one that is not here.
#define PROGRAM_GLOBALS(X)                                                                                          \
    X(raw_points) X(points) X(scratch_points) X(point_count) X(plot_count) X(deg_per_rad) X(rad_per_deg)            \
    X(text_buf) X(data_box) X(inner_box) X(x_scale) X(y_scale) X(last_label_colour) X(x_pixels) X(y_pixels)       \
    X(window_left) X(window_right) X(window_bottom) X(window_top) X(window_width) X(window_height) X(plot_frame)    \
    X(menu_box) X(menu_width) X(menu_height) X(prompt_pos) X(result_pos) X(menu_image) X(menu_image_size)          \
    X(palette) X(circle_centre_x) X(circle_centre_y) X(circle_radius) X(mouse_regs) X(mouse_click) X(snap_on)     \
    X(pick_row) X(menu_shown) X(menu_cursor) X(point_file_notes)

namespace testing_support {
namespace {

// Each global's value as the program was loaded, taken before main. The system's globals
// are all constant-initialised, so they hold their first values before any code runs.
struct Globals {
#define TAKE(name) decltype(vemra::name) name = vemra::name;
    PROGRAM_GLOBALS(TAKE)
#undef TAKE
};
const Globals AS_LOADED;

}  // namespace

void reset_program() {
    pc::reset_machine();
    std::free(vemra::menu_image);  // allocated once a run, never freed by the program
#define PUT_BACK(name) vemra::name = AS_LOADED.name;
    PROGRAM_GLOBALS(PUT_BACK)
#undef PUT_BACK
}

std::vector<std::string> program_globals() {
    return {
#define NAME(name) "vemra::" #name,
        PROGRAM_GLOBALS(NAME)
#undef NAME
    };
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

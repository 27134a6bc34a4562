#include "control/program.hpp"

#include <cmath>

#include "control/point_file.hpp"
#include "control/tone.hpp"
#include "geometry/points.hpp"
#include "interaction/commands.hpp"
#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "interaction/pick.hpp"
#include "platform/pc.hpp"
#include "screen/display.hpp"
#include "screen/plot.hpp"

namespace vemra {

namespace {

[[noreturn]] void end_program() {
    set_text_mode();
    pc::exit_program(0);
}

void full_redraw() {
    mouse_call(MOUSE_HIDE, 0, 0, 0);
    redraw_plot(points);
    mouse_call(MOUSE_SHOW, 0, 0, 0);
    show_menu();
}

// A left click: true when the screen must be drawn again afterwards.
bool left_click() {
    if (menu_shown == 0) return true;
    const bool on_panel = mouse_click.world_x <= menu_box.right && mouse_click.world_y >= menu_box.bottom;
    if (!on_panel) return true;
    switch (mouse_click.row) {
    case 1:
        end_program();
    case 2:
        hide_menu();
        return false;
    case 3:
        reference_command(points);
        return true;
    case 4:
        align_command(points);
        return true;
    case 5:
        snap_on = snap_on != 0 ? 0 : 1;
        return true;
    case 6:
        distance_command(points);
        return true;
    case 7:
        if (point_count >= 3) {
            pitch_circle_command(points);
        } else {
            beep(ERROR_TONE_HZ, ERROR_TONE_MS);
        }
        return true;
    default:
        hide_menu();
        return true;
    }
}

}  // namespace

void program_main() {
    set_text_mode();
    const double pi = std::acos(-1.0);
    deg_per_rad = 180.0 / pi;
    rad_per_deg = pi / 180.0;
    read_point_file();
    plot_count = point_count;
    last_label_colour = 2;
    copy_points(raw_points, points);
    init_display();

    bool redraw = true;
    for (;;) {
        if (redraw) full_redraw();
        wait_click();
        switch (mouse_click.buttons) {
        case 1:
            redraw = left_click();
            break;
        case 2:
            if (menu_shown != 0) {
                hide_menu();
            } else {
                show_menu();
            }
            redraw = false;
            break;
        case 3:
            end_program();
        default:
            beep(ERROR_TONE_HZ, ERROR_TONE_MS);
            redraw = false;
            break;
        }
    }
}

}  // namespace vemra

#include "control/program.hpp"

#include "control/point_file.hpp"
#include "tone/tone.hpp"
#include "geometry/points.hpp"
#include "interaction/commands.hpp"
#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "interaction/pick.hpp"
#include "interaction/session_log.hpp"
#include "platform/pc.hpp"
#include "screen/display.hpp"
#include "screen/plot.hpp"

namespace vemra {

namespace {

// A normal end: how it came about goes into the log's last line.
[[noreturn]] void end_program(const char* how) {
    set_text_mode();
    log_run_ended(how, 0);
    pc::exit_program(0);
}

// A left click: true when the screen must be drawn again afterwards.
bool left_click() {
    if (!on_menu_panel(mouse_click)) return true;
    switch (mouse_click.row) {
    case MENU_ROW_EXIT:
        end_program("the menu's Exit");
    case MENU_ROW_TOGGLE:
        hide_menu();
        return false;
    case MENU_ROW_REFERENCE:
        reference_command(points);
        return true;
    case MENU_ROW_ALIGN:
        align_command(points);
        return true;
    case MENU_ROW_SNAP:
        snap_on = snap_on != 0 ? 0 : 1;
        return true;
    case MENU_ROW_DISTANCE:
        distance_command(points);
        return true;
    case MENU_ROW_PITCH_CIRCLE:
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

void program_main(const char* point_file) {
    set_text_mode();
    set_angle_factors();
    read_point_file(point_file);
    plot_count = point_count;
    last_label_colour = 2;
    copy_points(raw_points, points);
    log_points_read(point_file, points);
    for (const LineNote& note : point_file_notes) log_line_read_as(point_file, note.line, note_text(note));
    init_display();

    bool redraw = true;
    for (;;) {
        if (redraw) full_redraw(points);
        wait_click();
        switch (mouse_click.buttons) {
        case LEFT_BUTTON:
            redraw = left_click();
            break;
        case RIGHT_BUTTON:
            if (menu_shown != 0) {
                hide_menu();
            } else {
                show_menu();
            }
            redraw = false;
            break;
        case LEFT_AND_RIGHT:
            end_program("both buttons or Esc");
        default:
            beep(ERROR_TONE_HZ, ERROR_TONE_MS);
            redraw = false;
            break;
        }
    }
}

}  // namespace vemra

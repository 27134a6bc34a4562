/*
 * Sends requests to the mouse driver and turns its polled state into one finished click.
 * mouse_call leaves the returned registers in mouse_regs, which wait_click polls to fill
 * mouse_click. init_mouse reads x_pixels and y_pixels, so the screen size must be known before it
 * runs.
 */
#include "interaction/mouse.hpp"

#include "screen/display.hpp"
#include "platform/gfx.hpp"

namespace vemra {

MouseRegs mouse_regs;
MouseClick mouse_click;

void mouse_call(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx) {
    MouseRegs regs{ax, bx, cx, dx};
    pc::int33(regs);
    mouse_regs = regs;
}

void init_mouse() {
    mouse_call(MOUSE_RESET, 0, 0, 0);
    mouse_call(MOUSE_X_RANGE, 0, 0, static_cast<std::uint16_t>(x_pixels));
    mouse_call(MOUSE_Y_RANGE, 0, 0, static_cast<std::uint16_t>(y_pixels));
    mouse_call(MOUSE_SPEED, 0, 8, 16);
    mouse_call(MOUSE_MOVE, 0, static_cast<std::uint16_t>(x_pixels / 2), static_cast<std::uint16_t>(y_pixels / 2));
}

void wait_click() {
    mouse_call(MOUSE_SHOW, 0, 0, 0);
    for (;;) {
        mouse_call(MOUSE_STATE, 0, 0, 0);
        if (pc::key_waiting() && pc::read_key() == ESC_KEY) {
            // Esc sets buttons alone: row and world position keep the previous click's values.
            // Other keys are read and dropped.
            mouse_click.buttons = LEFT_AND_RIGHT;
            return;
        }
        if (mouse_regs.bx != 0) break;
    }
    // Left down (1), right joining (3), then right up first (1) leaves a peak of 3, so an uneven
    // release still counts as both.
    std::uint16_t peak = mouse_regs.bx;
    do {
        mouse_call(MOUSE_STATE, 0, 0, 0);
        if (mouse_regs.bx > peak) peak = mouse_regs.bx;
    } while (mouse_regs.bx != 0);

    mouse_click.buttons = peak;
    // mouse_regs still holds the poll that saw the release; dx below TEXT_CELL_HEIGHT gives row 1.
    mouse_click.row = static_cast<std::uint16_t>(mouse_regs.dx / TEXT_CELL_HEIGHT + 1);
    const pc::WorldPoint w =
        pc::gfx_pixel_to_world(static_cast<std::int16_t>(mouse_regs.cx), static_cast<std::int16_t>(mouse_regs.dx));
    mouse_click.world_x = w.x;
    mouse_click.world_y = w.y;
}

}  // namespace vemra

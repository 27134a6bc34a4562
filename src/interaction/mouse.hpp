// Mouse input: the driver call, its set-up, and waiting for one completed click.
#pragma once

#include <cstdint>

#include "platform/pc.hpp"

namespace vemra {

using MouseRegs = pc::Regs;
extern MouseRegs mouse_regs;  // registers the driver returned from the last call

// What a click's buttons come to, as the driver reports them: the largest mask seen while
// any button was down.
enum ButtonMask : std::uint16_t {
    LEFT_BUTTON = 1,
    RIGHT_BUTTON = 2,
    LEFT_AND_RIGHT = 3,  // both together, or Esc
    MIDDLE_BUTTON = 4,
};

struct MouseClick {
    std::uint16_t buttons = 0;  // the largest mask seen while buttons were down; Esc gives 3
    std::uint16_t row = 0;      // text row under the cursor at release, from 1
    double world_x = 0.0;       // release position
    double world_y = 0.0;
};
extern MouseClick mouse_click;

// The driver's functions and the Esc key, as the platform names them.
using pc::ESC_KEY;
using pc::MOUSE_HIDE;
using pc::MOUSE_MOVE;
using pc::MOUSE_RESET;
using pc::MOUSE_SHOW;
using pc::MOUSE_SPEED;
using pc::MOUSE_STATE;
using pc::MOUSE_X_RANGE;
using pc::MOUSE_Y_RANGE;

void mouse_call(std::uint16_t ax, std::uint16_t bx, std::uint16_t cx, std::uint16_t dx);
void init_mouse();
void wait_click();

}  // namespace vemra

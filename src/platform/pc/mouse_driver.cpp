// The mouse driver behind software interrupt 33h.
#include <algorithm>
#include <climits>

#include "platform/machine.hpp"
#include "platform/pc.hpp"

namespace pc {
namespace {

// After a reset the cursor is hidden and stands at the centre of its range.
MouseState reset_state() {
    MouseState s;
    s.x = (s.min_x + s.max_x + 1) / 2;
    s.y = (s.min_y + s.max_y + 1) / 2;
    return s;
}

MouseState m = reset_state();

int as_signed(std::uint16_t v) { return static_cast<std::int16_t>(v); }

void clamp_position() {
    m.x = std::clamp(m.x, m.min_x, m.max_x);
    m.y = std::clamp(m.y, m.min_y, m.max_y);
}

void reset_driver() { m = reset_state(); }

}  // namespace

const MouseState& mouse_state() { return m; }

namespace detail {
void reset_mouse() { reset_driver(); }
}  // namespace detail

void int33(Regs& r) {
    switch (r.ax) {
    case MOUSE_RESET:  // reset: cursor hidden, counter -1, centred
        reset_driver();
        host().warp_mouse(m.x, m.y);
        r.ax = 0xFFFF;
        r.bx = 3;
        break;
    case MOUSE_SHOW:  // show: the counter never rises above 0
        if (m.visibility < 0) ++m.visibility;
        break;
    case MOUSE_HIDE:  // hide
        if (m.visibility > SHRT_MIN) --m.visibility;
        break;
    case MOUSE_STATE: {  // buttons and position
        sync_display();
        const MouseSample s = host().read_mouse();
        act_on_quit_request();
        m.x = s.x;
        m.y = s.y;
        clamp_position();
        r.bx = static_cast<std::uint16_t>(s.buttons & 7u);
        r.cx = static_cast<std::uint16_t>(m.x);
        r.dx = static_cast<std::uint16_t>(m.y);
        break;
    }
    case MOUSE_MOVE:  // move the cursor
        m.x = as_signed(r.cx);
        m.y = as_signed(r.dx);
        clamp_position();
        host().warp_mouse(m.x, m.y);
        break;
    case MOUSE_X_RANGE:
        m.min_x = std::min(as_signed(r.cx), as_signed(r.dx));
        m.max_x = std::max(as_signed(r.cx), as_signed(r.dx));
        clamp_position();
        break;
    case MOUSE_Y_RANGE:
        m.min_y = std::min(as_signed(r.cx), as_signed(r.dx));
        m.max_y = std::max(as_signed(r.cx), as_signed(r.dx));
        clamp_position();
        break;
    case MOUSE_SPEED:
        m.mickeys_x = as_signed(r.cx);
        m.mickeys_y = as_signed(r.dx);
        break;
    default:
        break;
    }
}

}  // namespace pc

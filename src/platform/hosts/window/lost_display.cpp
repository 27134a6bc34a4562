#include "platform/hosts/window/lost_display.hpp"

#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

#include "platform/machine.hpp"

namespace pc::window {
namespace {

// Xlib allows no return from here, nor any further call on the connection: no window
// to take down, no SDL_Quit. The terminal gets its colours back, as at a normal end.
int on_lost_display(Display* display) {
    std::fprintf(stderr, "vemra: lost the connection to display %s\n", XDisplayString(display));
    detail::text_screen_at_exit();
    std::exit(2);
}

}  // namespace

void end_with_status_two_on_lost_display() { XSetIOErrorHandler(on_lost_display); }

}  // namespace pc::window

#include "x_errors.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#ifdef VEMRA_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace pc::window {
namespace {

#ifdef VEMRA_WINDOW_X11
char display_name[256] = "";  // copied at installation: the handlers must not allocate
// The X window the program shows its screen in; 0 while there is none.
volatile unsigned long watched_window = 0;

[[noreturn]] void end_with(const char* line) {
    std::fputs(line, stderr);
    std::exit(2);
}

int on_io_error(Display*) {
    char line[320];
    std::snprintf(line, sizeof line, "vemra: lost the display: the X server on %s went away\n", display_name);
    end_with(line);
}

// An error on the program's own window means it was destroyed from outside: the end.
// Any other is SDL's to shrug off: it sends its wake-up message to a window it has since
// taken down, and says itself that nothing can be done about the BadWindow that comes
// back. SDL's own checks that may fail put their handler in front of this one for the
// time they run.
int on_error(Display*, XErrorEvent* e) {
    if (watched_window == 0 || e->resourceid != watched_window) return 0;
    char line[160];
    std::snprintf(line, sizeof line, "vemra: lost the window: X error %d on request %d\n", static_cast<int>(e->error_code),
                  static_cast<int>(e->request_code));
    end_with(line);
}
#endif

}  // namespace

void end_on_lost_display() {
#ifdef VEMRA_WINDOW_X11
    const char* name = std::getenv("DISPLAY");
    std::snprintf(display_name, sizeof display_name, "%s", name != nullptr ? name : "the default display");
    XSetIOErrorHandler(on_io_error);
    XSetErrorHandler(on_error);
#endif
}

void watch_window([[maybe_unused]] SDL_Window* window) {
#ifdef VEMRA_WINDOW_X11
    unsigned long xid = 0;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        xid = info.info.x11.window;
    watched_window = xid;
#endif
}

}  // namespace pc::window

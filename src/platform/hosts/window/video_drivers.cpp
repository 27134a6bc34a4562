#include "video_drivers.hpp"

#include <SDL.h>

#include <cstdlib>

#include "platform/terminal_text.hpp"

namespace pc::window {
namespace {

bool is_set(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0';
}

}  // namespace

// Its offscreen and dummy drivers would "succeed" with no display at all and leave the
// program running unseen. Wayland is tried only where its client library can look for a
// server without complaining on standard error.
std::string visible_video_drivers() {
    std::string list;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const std::string name = SDL_GetVideoDriver(i);
        if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
        if (name == "wayland" && !is_set("WAYLAND_DISPLAY") && !is_set("XDG_RUNTIME_DIR")) continue;
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

std::string no_window_message(const char* why) {
    if (is_set("SDL_VIDEODRIVER")) return std::string("vemra: cannot open the window: ") + why;
    if (!is_set("DISPLAY") && !is_set("WAYLAND_DISPLAY"))
        return "vemra: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    if (is_set("DISPLAY"))
        return "vemra: cannot open the window: no X server answers on display " + terminal_safe(std::getenv("DISPLAY"));
    return "vemra: cannot open the window: no Wayland server answers on " + terminal_safe(std::getenv("WAYLAND_DISPLAY"));
}

}  // namespace pc::window

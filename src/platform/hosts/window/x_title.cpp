#include "x_title.hpp"

#include <SDL.h>

#ifdef VEMRA_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace pc::window {

std::string latin1_title(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        if (i + length > utf8.size()) break;
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (c == U'\u2014') {
            out += '-';
        } else if (c < 0x100) {
            out += static_cast<char>(c);
        } else {
            out += '?';
        }
        i += length;
    }
    return out;
}

std::string title_for_sdl(const std::string& utf8_title) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string_view(driver) != "x11") return utf8_title;
    std::string ascii = latin1_title(utf8_title);
    for (char& c : ascii)
        if (static_cast<unsigned char>(c) > 0x7E) c = '?';
    return ascii;
}

void name_x11_window(SDL_Window* window, const std::string& utf8_title) {
#ifdef VEMRA_WINDOW_X11
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
    Display* d = info.info.x11.display;
    const Window w = info.info.x11.window;
    const std::string latin1 = latin1_title(utf8_title);
    XChangeProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False), 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(utf8_title.data()),
                    static_cast<int>(utf8_title.size()));
    XChangeProperty(d, w, XA_WM_NAME, XA_STRING, 8, PropModeReplace, reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
    XFlush(d);
#else
    static_cast<void>(window);
    static_cast<void>(utf8_title);
#endif
}

}  // namespace pc::window

// The window's title as an X window manager reads it. SDL's X11 driver writes
// _NET_WM_NAME only when Xlib's locale can convert the title, and this program keeps the
// C locale: a title beyond ASCII would reach the window manager as raw bytes in WM_NAME.
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

namespace pc::window {

// WM_NAME's text: Latin-1, each character it lacks '?', the em dash '-'. Pure.
std::string latin1_title(std::string_view utf8);

// With SDL's X11 driver: _NET_WM_NAME the title as UTF-8, WM_NAME as latin1_title.
// Nothing happens with other drivers, which take SDL's title as it is.
void name_x11_window(SDL_Window* window, const std::string& utf8_title);

}  // namespace pc::window

// The window's title as an X window manager reads it. SDL's X11 driver writes
// _NET_WM_NAME only when Xlib's locale can convert the title, and this program keeps the
// C locale: a title beyond ASCII would reach the window manager as raw bytes in WM_NAME.
#pragma once

#include <string>
#include <string_view>

struct SDL_Window;

namespace pc::window {

// WM_NAME's text: Latin-1, each character it lacks '?', the em dash '-'. Pure; utf8
// must be well formed (title_text makes it so).
std::string latin1_title(std::string_view utf8);

// The title to hand SDL: with its X11 driver the title's ASCII stand-in (as
// latin1_title, '?' for every character beyond ASCII), since that driver loses memory
// converting a title the C locale cannot hold, and name_x11_window writes the real one;
// with other drivers the title itself.
std::string title_for_sdl(const std::string& utf8_title);

// With SDL's X11 driver: _NET_WM_NAME the title as UTF-8, WM_NAME as latin1_title.
// Nothing happens with other drivers, which take SDL's title as it is.
void name_x11_window(SDL_Window* window, const std::string& utf8_title);

}  // namespace pc::window

// SDL's key events in the host core's words: which key a press names. Pure: no window,
// no display.
#pragma once

#include <SDL.h>

#include "platform/host_core.hpp"

namespace pc::window {

// The press a key-down event stands for. Printable keys bring their characters as text
// input instead, so a press names a key only for the keys without a character of their
// own (Esc, Enter, Backspace, Tab, the function keys, the arrows, Delete ...) and for a
// letter with Ctrl (and without Alt, which with Ctrl is AltGr and types text); otherwise
// its key is empty, which is no key.
KeyPress key_press(const SDL_Keysym& key);

}  // namespace pc::window

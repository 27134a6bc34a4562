// What a key press in the window means to the program: SDL's key events and text input
// turned into the PC's key codes, as the BIOS keyboard service reports them. Pure: no
// window, no display.
#pragma once

#include <SDL.h>

#include <vector>

namespace pc::window {

// The key code of a key press that brings no text of its own: Esc ESC_KEY, Enter 13,
// Backspace 8, Tab 9, Ctrl with a letter 1 to 26, and keys without a character (F1, the
// arrows, Delete ...) as the BIOS has them, the scan code in the high byte and nothing in
// the low one. 0 for a press that is no key here: printable keys arrive as text input,
// modifiers alone are no key.
int key_code(const SDL_Keysym& key);

// The characters of one text input event, one key each: UTF-8 decoded; control
// characters and malformed bytes are skipped.
std::vector<int> text_keys(const char* utf8);

}  // namespace pc::window

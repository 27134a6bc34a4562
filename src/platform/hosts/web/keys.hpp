// A browser key press as the PC's keyboard reports it, the same codes as the window
// host's: the character for printable keys, 27 Esc, 13 Enter, 8 Backspace, 9 Tab,
// Ctrl with a letter 1 to 26, and the BIOS scan code in the high byte for the keys
// without a character (function keys, arrows and the like).
#pragma once

#include <string_view>

namespace pc::web {

struct KeyPress {
    std::string_view key;  // KeyboardEvent.key: "a", "A", "Escape", "F1", "Shift", ...
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The key's code, or 0 when the press is no key of the PC's (a modifier alone, a dead
// key, a browser shortcut with Meta).
int pc_key_code(const KeyPress& press);

// Whether the page should keep the browser from acting on the press as well: only keys
// the program takes and the browser would otherwise scroll or navigate with.
bool page_keeps_key(const KeyPress& press);

}  // namespace pc::web

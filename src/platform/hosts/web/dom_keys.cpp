/*
 * Sorts key presses by name and modifiers into those kept from the browser and those left to it
 * for selecting and copying.
 */
#include "dom_keys.hpp"

namespace pc::web {

bool page_keeps_key(const KeyPress& press) {
    if (press.ctrl || press.alt || press.meta) return false;
    for (std::string_view k : {"Escape", "Backspace", " ", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
                               "PageUp", "PageDown", "Home", "End"})
        if (press.key == k) return true;
    return false;
}

bool browser_selection_key(const KeyPress& press) {
    // Shift or Caps Lock makes the name "A".
    return copy_shortcut(press) || (press.ctrl && !press.alt && !press.meta && (press.key == "a" || press.key == "A"));
}

}  // namespace pc::web

#include "sdl_keys.hpp"

namespace pc::window {
namespace {

// The views point at string literals, so they stay valid after the return.
std::string_view key_name(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_ESCAPE: return "Escape";
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return "Enter";
    case SDLK_BACKSPACE: return "Backspace";
    case SDLK_TAB: return "Tab";
    case SDLK_F1: return "F1";
    case SDLK_F2: return "F2";
    case SDLK_F3: return "F3";
    case SDLK_F4: return "F4";
    case SDLK_F5: return "F5";
    case SDLK_F6: return "F6";
    case SDLK_F7: return "F7";
    case SDLK_F8: return "F8";
    case SDLK_F9: return "F9";
    case SDLK_F10: return "F10";
    case SDLK_F11: return "F11";
    case SDLK_F12: return "F12";
    case SDLK_HOME: return "Home";
    case SDLK_UP: return "ArrowUp";
    case SDLK_PAGEUP: return "PageUp";
    case SDLK_LEFT: return "ArrowLeft";
    case SDLK_RIGHT: return "ArrowRight";
    case SDLK_END: return "End";
    case SDLK_DOWN: return "ArrowDown";
    case SDLK_PAGEDOWN: return "PageDown";
    case SDLK_INSERT: return "Insert";
    case SDLK_DELETE: return "Delete";
    default: return {};
    }
}

constexpr char LETTERS[] = "abcdefghijklmnopqrstuvwxyz";

}  // namespace

KeyPress key_press(const SDL_Keysym& k) {
    KeyPress press;
    press.ctrl = (k.mod & KMOD_CTRL) != 0;
    press.alt = (k.mod & KMOD_ALT) != 0;
    press.key = key_name(k.sym);
    if (press.key.empty() && press.ctrl && !press.alt && k.sym >= SDLK_a && k.sym <= SDLK_z)
        press.key = std::string_view(&LETTERS[k.sym - SDLK_a], 1);
    return press;
}

}  // namespace pc::window

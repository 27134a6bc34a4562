/*
 * Turns SDL key presses and text events into integer key codes. A press is matched against the
 * keys with fixed low codes, then Ctrl with a letter, then the table of extended keys, which gives
 * 0 when nothing fits. Text is decoded separately, and nothing is kept between calls.
 */
#include "platform/hosts/window/keys.hpp"

#include "platform/pc.hpp"

namespace pc::window {
namespace {

// One value a key, never ESC_KEY or a character.
int extended_key(SDL_Keycode sym) {
    switch (sym) {
    case SDLK_F1: return 0x3B00;
    case SDLK_F2: return 0x3C00;
    case SDLK_F3: return 0x3D00;
    case SDLK_F4: return 0x3E00;
    case SDLK_F5: return 0x3F00;
    case SDLK_F6: return 0x4000;
    case SDLK_F7: return 0x4100;
    case SDLK_F8: return 0x4200;
    case SDLK_F9: return 0x4300;
    case SDLK_F10: return 0x4400;
    case SDLK_F11: return 0x8500;
    case SDLK_F12: return 0x8600;
    case SDLK_HOME: return 0x4700;
    case SDLK_UP: return 0x4800;
    case SDLK_PAGEUP: return 0x4900;
    case SDLK_LEFT: return 0x4B00;
    case SDLK_RIGHT: return 0x4D00;
    case SDLK_END: return 0x4F00;
    case SDLK_DOWN: return 0x5000;
    case SDLK_PAGEDOWN: return 0x5100;
    case SDLK_INSERT: return 0x5200;
    case SDLK_DELETE: return 0x5300;
    default: return 0;
    }
}

}  // namespace

int key_code(const SDL_Keysym& k) {
    switch (k.sym) {
    case SDLK_ESCAPE: return ESC_KEY;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return 13;
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    default: break;
    }
    const bool ctrl = (k.mod & KMOD_CTRL) != 0, alt = (k.mod & KMOD_ALT) != 0;
    // Ctrl-H, Ctrl-I and Ctrl-M come out as 8, 9 and 13, the same codes as Backspace, Tab and
    // Enter.
    if (ctrl && !alt && k.sym >= SDLK_a && k.sym <= SDLK_z) return k.sym - SDLK_a + 1;
    return extended_key(k.sym);
}

std::vector<int> text_keys(const char* text) {
    std::vector<int> keys;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        unsigned c = *p;
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0) {
            ++p;
            continue;
        }
        // Drops the length bits of the lead byte: 0xC3 0xA9 keeps 0x03, and joining 0x29 below
        // gives 0xE9.
        if (extra > 0) c &= 0x3Fu >> extra;
        ++p;
        bool ok = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // The byte that fails is not consumed but read again as a possible lead. The closing
            // zero fails too, so a cut-off sequence stops at the end of the text.
            if ((*p & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (*p & 0x3Fu);
        }
        if (ok && c >= 32 && c != 127) keys.push_back(static_cast<int>(c));
    }
    return keys;
}

}  // namespace pc::window

// SDL's key events as the program gets them, through the host core's key codes, with
// no window and no X server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc.hpp"
#include "sdl_keys.hpp"
#include "support/case_name.hpp"

namespace {

// One key press as SDL reports it, paired with the key code the program should get for it.
struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    // A bit mask in which left and right modifiers have separate bits, so a row can hold two at
    // once, as Ctrl with Alt does.
    Uint16 mod;
    // Zero means the press gives no key code. Keys without a character carry their scan code in
    // the high byte over a zero low byte: F1, scan code 0x3B, is 0x3B00.
    int code;
};

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, GivesTheBiosKeyCodeOrNone) {
    const KeyCase& c = GetParam();
    // Zeroed first, so the scancode stays unknown and the result can rest only on the two fields
    // set below.
    SDL_Keysym k{};
    k.sym = c.sym;
    k.mod = c.mod;
    // Both conversions run as one chain, so a mismatch alone does not tell which of them went
    // wrong.
    EXPECT_EQ(pc::pc_key_code(pc::window::key_press(k)), c.code);
}

// Ctrl with a letter gives its place in the alphabet, 1 for A and 26 for Z, from either Ctrl key.
// F11 and F12 need rows of their own: F1 to F10 run from 0x3B00 to 0x4400, but these two jump to
// 0x8500 and 0x8600.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeys,
    ::testing::Values(KeyCase{"Escape", SDLK_ESCAPE, KMOD_NONE, pc::ESC_KEY},
                      KeyCase{"EscapeWithShift", SDLK_ESCAPE, KMOD_LSHIFT, pc::ESC_KEY},
                      KeyCase{"Return", SDLK_RETURN, KMOD_NONE, 13}, KeyCase{"Return2", SDLK_RETURN2, KMOD_NONE, 13},
                      KeyCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NONE, 13}, KeyCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, 8},
                      KeyCase{"Tab", SDLK_TAB, KMOD_NONE, 9}, KeyCase{"CtrlA", SDLK_a, KMOD_LCTRL, 1},
                      KeyCase{"CtrlZ", SDLK_z, KMOD_RCTRL, 26}, KeyCase{"CtrlAltAIsNoKey", SDLK_a, KMOD_LCTRL | KMOD_LALT, 0},
                      KeyCase{"AltAIsNoKey", SDLK_a, KMOD_LALT, 0},
                      // Printable keys come as text input, not as key presses.
                      KeyCase{"PlainAIsText", SDLK_a, KMOD_NONE, 0}, KeyCase{"SpaceIsText", SDLK_SPACE, KMOD_NONE, 0},
                      KeyCase{"ShiftAloneIsNoKey", SDLK_LSHIFT, KMOD_LSHIFT, 0},
                      KeyCase{"F1", SDLK_F1, KMOD_NONE, 0x3B00}, KeyCase{"F10", SDLK_F10, KMOD_NONE, 0x4400},
                      KeyCase{"F11", SDLK_F11, KMOD_NONE, 0x8500}, KeyCase{"F12", SDLK_F12, KMOD_NONE, 0x8600},
                      KeyCase{"Home", SDLK_HOME, KMOD_NONE, 0x4700}, KeyCase{"Up", SDLK_UP, KMOD_NONE, 0x4800},
                      KeyCase{"PageUp", SDLK_PAGEUP, KMOD_NONE, 0x4900}, KeyCase{"Left", SDLK_LEFT, KMOD_NONE, 0x4B00},
                      KeyCase{"Right", SDLK_RIGHT, KMOD_NONE, 0x4D00}, KeyCase{"End", SDLK_END, KMOD_NONE, 0x4F00},
                      KeyCase{"Down", SDLK_DOWN, KMOD_NONE, 0x5000}, KeyCase{"PageDown", SDLK_PAGEDOWN, KMOD_NONE, 0x5100},
                      KeyCase{"Insert", SDLK_INSERT, KMOD_NONE, 0x5200}, KeyCase{"Delete", SDLK_DELETE, KMOD_NONE, 0x5300}),
    testing_support::CaseName{});

// ---- the copy shortcut ----

struct CopyCase {
    const char* name;
    SDL_Keycode sym;
    Uint16 mod;
    bool copies;
};

class SdlCopyShortcut : public ::testing::TestWithParam<CopyCase> {};

// Ctrl+C and Ctrl+Insert copy the screen's text; with Alt as well (Ctrl+Alt is AltGr,
// which types a character on many layouts) the press is a key like any other.
TEST_P(SdlCopyShortcut, IsCtrlCOrCtrlInsertAndNothingWithAlt) {
    const CopyCase& c = GetParam();
    SDL_Keysym k{};
    k.sym = c.sym;
    k.mod = c.mod;
    EXPECT_EQ(pc::copy_shortcut(pc::window::key_press(k)), c.copies);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, SdlCopyShortcut,
    ::testing::Values(CopyCase{"CtrlC", SDLK_c, KMOD_LCTRL, true}, CopyCase{"RightCtrlC", SDLK_c, KMOD_RCTRL, true},
                      CopyCase{"CtrlInsert", SDLK_INSERT, KMOD_LCTRL, true},
                      CopyCase{"CtrlAltC", SDLK_c, KMOD_LCTRL | KMOD_LALT, false},
                      CopyCase{"CtrlAltGrC", SDLK_c, KMOD_LCTRL | KMOD_RALT, false},
                      CopyCase{"CtrlAltInsert", SDLK_INSERT, KMOD_LCTRL | KMOD_LALT, false},
                      CopyCase{"AltC", SDLK_c, KMOD_LALT, false}, CopyCase{"PlainC", SDLK_c, KMOD_NONE, false},
                      CopyCase{"PlainInsert", SDLK_INSERT, KMOD_NONE, false}, CopyCase{"CtrlD", SDLK_d, KMOD_LCTRL, false}),
    testing_support::CaseName{});

// The same rule wherever the press comes from (a browser names the key as typed, "c" or
// "C", and says Alt beside it).
TEST(CopyShortcut, WithAltIsNoCopyWhateverTheKeysName) {
    for (const char* key : {"c", "C", "Insert"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(pc::copy_shortcut(pc::KeyPress{key, true, false, false}));
        EXPECT_FALSE(pc::copy_shortcut(pc::KeyPress{key, true, true, false})) << "Ctrl+Alt";
        EXPECT_FALSE(pc::copy_shortcut(pc::KeyPress{key, true, false, true})) << "Ctrl+Meta";
    }
}

// The program gets Ctrl+Alt+Insert as Insert, its key.
TEST(CopyShortcut, CtrlAltInsertReachesTheProgramAsInsert) {
    SDL_Keysym k{};
    k.sym = SDLK_INSERT;
    k.mod = KMOD_LCTRL | KMOD_LALT;
    EXPECT_EQ(pc::pc_key_code(pc::window::key_press(k)), 0x5200);
}

}  // namespace

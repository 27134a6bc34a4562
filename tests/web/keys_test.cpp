// The web host's key translation: browser key names to the PC keyboard's codes, the
// same as the window host gives.
#include <gtest/gtest.h>

#include <ostream>

#include "platform/hosts/web/keys.hpp"

namespace {

struct KeyCase {
    const char* name;
    pc::web::KeyPress press;
    int code;
};
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class WebKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(WebKeys, GiveThePcKeyCode) { EXPECT_EQ(pc::web::pc_key_code(GetParam().press), GetParam().code); }

const KeyCase KEY_CASES[] = {
    {"Escape", {"Escape"}, 27},
    {"EscapeWithShift", {"Escape", false, false, false}, 27},
    {"Enter", {"Enter"}, 13},
    {"Backspace", {"Backspace"}, 8},
    {"Tab", {"Tab"}, 9},
    {"Letter", {"a"}, 'a'},
    {"CapitalLetter", {"A"}, 'A'},
    {"Space", {" "}, ' '},
    {"Digit", {"7"}, '7'},
    {"Semicolon", {";"}, ';'},
    {"Latin1Character", {"\xC3\xA9"}, 0xE9},    // e-acute in UTF-8
    {"ThreeByteCharacter", {"\xE2\x82\xAC"}, 0x20AC},  // euro sign
    {"CtrlLetter", {"c", true}, 3},
    {"CtrlCapitalLetter", {"Z", true}, 26},
    {"CtrlDigitIsNoKey", {"1", true}, 0},
    {"AltGrCharacterCounts", {"@", true, true}, '@'},
    {"AltLetter", {"x", false, true}, 'x'},
    {"MetaShortcutIsNoKey", {"r", false, false, true}, 0},
    {"F1", {"F1"}, 0x3B00},
    {"F10", {"F10"}, 0x4400},
    {"F12", {"F12"}, 0x8600},
    {"ArrowUp", {"ArrowUp"}, 0x4800},
    {"ArrowLeft", {"ArrowLeft"}, 0x4B00},
    {"PageDown", {"PageDown"}, 0x5100},
    {"Delete", {"Delete"}, 0x5300},
    {"ShiftAloneIsNoKey", {"Shift"}, 0},
    {"DeadKeyIsNoKey", {"Dead"}, 0},
    {"UnidentifiedIsNoKey", {"Unidentified"}, 0},
    {"EmptyIsNoKey", {""}, 0},
    {"BrokenUtf8IsNoKey", {"\xC3"}, 0},
    {"ControlCharacterIsNoKey", {"\x01"}, 0},
    {"DeleteCharacterIsNoKey", {"\x7F"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Presses, WebKeys, ::testing::ValuesIn(KEY_CASES),
                         [](const ::testing::TestParamInfo<KeyCase>& i) { return std::string(i.param.name); });

// Only keys that would scroll the page or go back are kept from the browser; its
// shortcuts stay its own.
TEST(WebKeysKept, ScrollingKeysOnlyWithoutModifiers) {
    EXPECT_TRUE(pc::web::page_keeps_key({"Escape"}));
    EXPECT_TRUE(pc::web::page_keeps_key({" "}));
    EXPECT_TRUE(pc::web::page_keeps_key({"Backspace"}));
    EXPECT_TRUE(pc::web::page_keeps_key({"ArrowDown"}));
    EXPECT_FALSE(pc::web::page_keeps_key({"a"}));
    EXPECT_FALSE(pc::web::page_keeps_key({"F5"}));
    EXPECT_FALSE(pc::web::page_keeps_key({"Tab"}));
    EXPECT_FALSE(pc::web::page_keeps_key({" ", true}));
    EXPECT_FALSE(pc::web::page_keeps_key({"ArrowLeft", false, true}));
}

}  // namespace

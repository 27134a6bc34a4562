// The PC's key codes from key names and typed text, as every interactive host reports
// its toolkit's keys: the browser's names as they are, SDL's through its own table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host_core.hpp"
#include "support/case_name.hpp"

namespace {

// Checks how key presses and typed text become PC key codes. Table rows feed two parameterised
// tests: one passes a single press to pc_key_code, where 0 means no key, and the other passes a
// whole UTF-8 string to typed_keys, which yields a list of codes. Both decode UTF-8 to code
// points, but a press that can't be used gives 0 while unusable bytes in text are skipped.
struct KeyCase {
    const char* name;
    pc::KeyPress press;
    int code;
};
class KeyNames : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyNames, GiveThePcKeyCode) { EXPECT_EQ(pc::pc_key_code(GetParam().press), GetParam().code); }

// The flags after the name are Ctrl, Alt and meta, in that order. Ctrl with a letter gives its
// place in the alphabet in either case, so Z gives 26, but Ctrl and Alt together leave the
// character as it is. Keys without a character carry their scan code in the high byte: F1 is 0x3B,
// hence 0x3B00.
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

INSTANTIATE_TEST_SUITE_P(Presses, KeyNames, ::testing::ValuesIn(KEY_CASES), testing_support::CaseName{});

struct TextCase {
    const char* name;
    const char* utf8;
    // Empty when the text yields no key.
    std::vector<int> keys;
};

class TextInput : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextInput, GivesOneKeyACharacter) { EXPECT_EQ(pc::typed_keys(GetParam().utf8), GetParam().keys); }

// The literal "\xC3" "a" is in two pieces because a hex escape would otherwise take the a as
// another digit.
INSTANTIATE_TEST_SUITE_P(
    Text, TextInput,
    ::testing::Values(TextCase{"Letters", "aB7 ", {'a', 'B', '7', ' '}}, TextCase{"Empty", "", {}},
                      TextCase{"TwoByte", "\xC3\xA9", {0xE9}}, TextCase{"ThreeByte", "\xE2\x82\xAC", {0x20AC}},
                      TextCase{"FourByte", "\xF0\x9F\x98\x80", {0x1F600}},
                      TextCase{"ControlCharactersSkipped", "\x01x\x1F\x7F", {'x'}},
                      TextCase{"StrayContinuationSkipped", "\x80z", {'z'}}, TextCase{"BadLeadByteSkipped", "\xFFq", {'q'}},
                      // A sequence cut short drops the sequence, not the character after it.
                      TextCase{"CutShortThenALetter", "\xC3" "a", {'a'}}, TextCase{"CutShortAtTheEnd", "ok\xE2\x82", {'o', 'k'}}),
    testing_support::CaseName{});

}  // namespace

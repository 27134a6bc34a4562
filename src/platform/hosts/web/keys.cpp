/*
 * Maps a browser key press to one integer code. A table of key names is tried first, then the
 * single UTF-8 character the name may hold, which Ctrl turns into 1 to 26. A separate test picks
 * the unmodified presses the page withholds from the browser.
 */
#include "platform/hosts/web/keys.hpp"

namespace pc::web {
namespace {

struct Named {
    std::string_view name;
    int code;
};

// Keys whose name stands for a PC key of their own.
constexpr Named NAMED[] = {
    {"Escape", 27},      {"Enter", 13},       {"Backspace", 8},     {"Tab", 9},
    {"F1", 0x3B00},      {"F2", 0x3C00},      {"F3", 0x3D00},       {"F4", 0x3E00},
    {"F5", 0x3F00},      {"F6", 0x4000},      {"F7", 0x4100},       {"F8", 0x4200},
    {"F9", 0x4300},      {"F10", 0x4400},     {"F11", 0x8500},      {"F12", 0x8600},
    {"Home", 0x4700},    {"ArrowUp", 0x4800}, {"PageUp", 0x4900},   {"ArrowLeft", 0x4B00},
    {"ArrowRight", 0x4D00}, {"End", 0x4F00},  {"ArrowDown", 0x5000}, {"PageDown", 0x5100},
    {"Insert", 0x5200},  {"Delete", 0x5300},
};

// The one character that key names, or -1 when it names more (or less) than one.
long single_character(std::string_view key) {
    if (key.empty()) return -1;
    const auto* p = reinterpret_cast<const unsigned char*>(key.data());
    const unsigned lead = p[0];
    const std::size_t len = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // The lead byte must account for the whole name: "Shift" starts with a one-byte character but
    // has five bytes, so it is refused.
    if (len == 0 || len != key.size()) return -1;
    // Drops the lead byte's length bits. For C3 A9, 3 remains, and the loop makes it (3 << 6) |
    // 0x29 = 233.
    unsigned long c = len == 1 ? lead : lead & (0x3Fu >> (len - 1));
    for (std::size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return -1;
        c = (c << 6) | (p[i] & 0x3Fu);
    }
    return static_cast<long>(c);
}

}  // namespace

int pc_key_code(const KeyPress& press) {
    if (press.meta) return 0;
    // Named keys ignore Ctrl and Alt: Ctrl+F1 still gives 0x3B00.
    for (const Named& n : NAMED)
        if (n.name == press.key) return n.code;
    const long c = single_character(press.key);
    if (c < 0) return 0;
    if (press.ctrl && !press.alt) {
        // Ctrl+C gives 3, with or without Shift.
        if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 1);
        if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A' + 1);
        return 0;
    }
    // Alt with Ctrl is AltGr on many keyboards: its character counts.
    if (c < 32 || c == 127) return 0;
    return static_cast<int>(c);
}

bool page_keeps_key(const KeyPress& press) {
    if (press.ctrl || press.alt || press.meta) return false;
    for (std::string_view k : {"Escape", "Backspace", " ", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight",
                               "PageUp", "PageDown", "Home", "End"})
        if (press.key == k) return true;
    return false;
}

}  // namespace pc::web

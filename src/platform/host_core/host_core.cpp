#include "platform/host_core.hpp"

#include <algorithm>

#include "platform/pc.hpp"

namespace pc {
namespace {

struct Named {
    std::string_view name;
    int code;
};

// Keys whose name stands for a PC key of their own: the control keys, and the keys
// without a character as the BIOS reports them, the scan code in the high byte.
constexpr Named NAMED_KEYS[] = {
    {"Escape", ESC_KEY},    {"Enter", 13},          {"Backspace", 8},     {"Tab", 9},
    {"F1", 0x3B00},         {"F2", 0x3C00},         {"F3", 0x3D00},       {"F4", 0x3E00},
    {"F5", 0x3F00},         {"F6", 0x4000},         {"F7", 0x4100},       {"F8", 0x4200},
    {"F9", 0x4300},         {"F10", 0x4400},        {"F11", 0x8500},      {"F12", 0x8600},
    {"Home", 0x4700},       {"ArrowUp", 0x4800},    {"PageUp", 0x4900},   {"ArrowLeft", 0x4B00},
    {"ArrowRight", 0x4D00}, {"End", 0x4F00},        {"ArrowDown", 0x5000}, {"PageDown", 0x5100},
    {"Insert", 0x5200},     {"Delete", 0x5300},
};

// The one character a key's name is, or -1 when it is more (or less) than one.
long single_character(std::string_view key) {
    std::size_t pos = 0;
    const long c = key.empty() ? -1 : next_utf8_character(key, pos);
    return pos == key.size() ? c : -1;
}

unsigned button_bit(Button b) {
    switch (b) {
    case Button::Left: return 1;
    case Button::Right: return 2;
    case Button::Middle: return 4;
    }
    return 0;
}

}  // namespace

long next_utf8_character(std::string_view text, std::size_t& pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned long c = byte(pos++);
    const int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return -1;
    if (extra > 0) c &= 0x3Fu >> extra;
    for (int i = 0; i < extra; ++i, ++pos) {
        // A byte that cannot continue the character is left to start the next one.
        if (pos == text.size() || (byte(pos) & 0xC0) != 0x80) return -1;
        c = (c << 6) | (byte(pos) & 0x3Fu);
    }
    return static_cast<long>(c);
}

std::vector<int> typed_keys(std::string_view utf8) {
    std::vector<int> keys;
    for (std::size_t pos = 0; pos < utf8.size();) {
        const long c = next_utf8_character(utf8, pos);
        if (c >= 32 && c != 127) keys.push_back(static_cast<int>(c));
    }
    return keys;
}

bool copy_shortcut(const KeyPress& press) {
    return press.ctrl && !press.alt && !press.meta && (press.key == "c" || press.key == "C" || press.key == "Insert");
}

int pc_key_code(const KeyPress& press) {
    if (press.meta) return 0;
    for (const Named& n : NAMED_KEYS)
        if (n.name == press.key) return n.code;
    const long c = single_character(press.key);
    if (c < 0) return 0;
    if (press.ctrl && !press.alt) {
        if (c >= 'a' && c <= 'z') return static_cast<int>(c - 'a' + 1);
        if (c >= 'A' && c <= 'Z') return static_cast<int>(c - 'A' + 1);
        return 0;
    }
    if (c < 32 || c == 127) return 0;
    return static_cast<int>(c);
}

MouseSample HostCore::read_mouse() {
    pump_events();
    if (clicks_.empty() && now_ == reported_ && may_sleep()) wait_for_events(IDLE_WAIT_MS);
    before_report();
    MouseSample s = now_;
    if (!clicks_.empty()) {
        s = clicks_.front();
        clicks_.pop_front();
    }
    const bool news = s != reported_;
    reported_ = s;
    polled(news);
    return s;
}

bool HostCore::key_waiting() {
    pump_events();
    if (keys_.size() == keys_seen_ && may_sleep()) wait_for_events(IDLE_WAIT_MS);
    before_report();
    const bool news = keys_.size() != keys_seen_;
    keys_seen_ = keys_.size();
    polled(news);
    return !keys_.empty();
}

int HostCore::read_key() {
    pump_events();
    if (keys_.empty() && !keyboard_attached()) return ESC_KEY;
    if (keys_.empty()) {
        // The program blocks here and reads no mouse: buttons pressed and let go
        // meanwhile are not clicks it will see later, as on the PC, whose driver answers
        // with the buttons as they are when asked.
        while (keys_.empty() && !quit_requested()) {
            before_report();  // what it drew before it blocked
            wait_for_events(IDLE_WAIT_MS);
        }
        forget_clicks();
    }
    if (keys_.empty()) return 0;  // a quit request; the machine ends the program
    const int k = keys_.front();
    keys_.pop_front();
    keys_seen_ = keys_.size();
    return k;
}

void HostCore::tone(double hz) {
    play_tone(hz);
    // The program busy-waits on the clock for the tone's length and reads no mouse: as
    // with a blocking key read, what the buttons did meanwhile is gone.
    if (hz <= 0.0 && tone_on_) forget_clicks();
    tone_on_ = hz > 0.0;
}

void HostCore::warp_mouse(int x, int y) {
    x = std::clamp(x, 0, SCREEN_WIDTH - 1);
    y = std::clamp(y, 0, SCREEN_HEIGHT - 1);
    pump_events();  // earlier movements first, so that none of them lands after the warp
    if (now_.x != x || now_.y != y) move_pointer(x, y);
    pointer_at(x, y);
}

void HostCore::pointer_at(int x, int y) {
    now_.x = std::clamp(x, 0, SCREEN_WIDTH - 1);
    now_.y = std::clamp(y, 0, SCREEN_HEIGHT - 1);
}

void HostCore::button(Button b, bool down, int x, int y) {
    pointer_at(x, y);
    const unsigned bit = button_bit(b);
    const unsigned before = now_.buttons;
    now_.buttons = down ? (before | bit) : (before & ~bit);
    if (now_.buttons != before) clicks_.push_back(now_);
}

bool HostCore::key(const KeyPress& press) {
    const int code = pc_key_code(press);
    if (code == 0) return false;
    add_key(code);
    return true;
}

void HostCore::text(std::string_view utf8) {
    for (const int code : typed_keys(utf8)) add_key(code);
}

void HostCore::request_quit(int status) {
    if (quit_status_ < 0) quit_status_ = status;
}

void HostCore::release_buttons() {
    clicks_.clear();
    now_.buttons = 0;
}

void HostCore::forget_clicks() {
    pump_events();
    clicks_.clear();
}

bool HostCore::may_sleep() { return last_poll_empty_ && now_ms() - last_poll_end_ < TIGHT_POLL_MS; }

void HostCore::polled(bool found_news) {
    last_poll_empty_ = !found_news;
    last_poll_end_ = now_ms();
}

void HostCore::add_key(int code) { keys_.push_back(code); }

}  // namespace pc

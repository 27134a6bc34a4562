// What every interactive host does alike, whatever its toolkit: the queue of button
// changes, the PC's 15-key buffer, the PC's key codes, forgetting what the buttons did
// while the program was not reading them, and sleeping while the program polls with
// nothing new. A host built on this is an adapter: it turns its toolkit's events into
// the plain events below, shows frames and plays tones.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "platform/host.hpp"

namespace pc {

enum class Button { Left, Right, Middle };

// A key press in words no toolkit owns: the name a browser's KeyboardEvent.key gives it
// ("Escape", "Enter", "Backspace", "Tab", "F1" to "F12", "Home", "End", "PageUp",
// "PageDown", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Insert", "Delete"), or
// the one character it types ("a", "A", "é").
struct KeyPress {
    std::string_view key;
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The code the PC's keyboard service reports for a press: the character for printable
// keys, ESC_KEY, 13 Enter, 8 Backspace, 9 Tab, Ctrl with a letter 1 to 26, and the scan
// code in the high byte for keys without a character (function keys, arrows and the
// like). 0 when the press is no key of the PC's: a modifier alone, an unknown name, a
// control character, a shortcut with Meta. Alt with Ctrl is AltGr on many keyboards: the
// character it types counts.
int pc_key_code(const KeyPress& press);

// Whether a press asks for the screen's text on the clipboard (Ctrl+C, Ctrl+Insert): the
// host copies clipboard_text() of the text it was last shown, and the program never
// sees the key.
bool copy_shortcut(const KeyPress& press);

// The key codes of typed UTF-8 text, one a character; control characters and malformed
// bytes are skipped.
std::vector<int> typed_keys(std::string_view utf8);

// The character that starts at text[pos], pos moved past it; -1 for a malformed one, pos
// then past the bytes that could not be read (at least one).
long next_utf8_character(std::string_view text, std::size_t& pos);

// A first-in first-out queue of at most N items, kept in place: what comes when it is
// full is dropped.
template <typename T, std::size_t N>
class BoundedQueue {
public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    const T& front() const { return items_[head_]; }
    void pop_front() {
        head_ = (head_ + 1) % N;
        --size_;
    }
    void push_back(const T& item) {
        if (size_ == N) return;
        items_[(head_ + size_) % N] = item;
        ++size_;
    }
    void clear() { head_ = size_ = 0; }

private:
    std::array<T, N> items_{};
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

class HostCore : public Host {
public:
    MouseSample read_mouse() final;
    bool key_waiting() final;
    int read_key() final;
    void tone(double hz) final;
    int quit_request() final { return quit_status_; }
    // The person's pointer goes where the driver put the cursor, unless it is on that
    // pixel already: then nothing moves and no request goes out.
    void warp_mouse(int x, int y) override;

    // What the PC's keyboard buffer holds; keys beyond it are dropped, as there.
    static constexpr std::size_t KEY_BUFFER = 15;
    // Button changes kept for reading; far more than a person can click between two polls.
    static constexpr std::size_t BUTTON_QUEUE = 64;
    // The longest one idle wait lasts. Any event ends it at once, so this only bounds how
    // long the program goes without a look at its own state.
    static constexpr int IDLE_WAIT_MS = 250;
    // Polls closer together than this are the program's wait loop rather than its work.
    static constexpr double TIGHT_POLL_MS = 2.0;

protected:
    // ---- the toolkit's events, as they come ----
    void pointer_at(int x, int y);  // pixel on the screen; clamped to it
    // Every change is kept, so that a press and release between two polls still reads
    // as a click.
    void button(Button b, bool down, int x, int y);
    // True when the press was a key of the PC's (and went into the buffer if it had room).
    bool key(const KeyPress& press);
    void text(std::string_view utf8);
    // The program is asked to end with this status at its next poll (the first request
    // stands).
    void request_quit(int status);

    // No window or no graphics screen, no pointer over it: nothing stays held.
    void release_buttons();
    // Nobody read the mouse for a while: button changes still queued (and those that come
    // in now) are gone, and the next report is the pointer as it is.
    void forget_clicks();

    const MouseSample& pointer() const { return now_; }
    bool buttons_held() const { return now_.buttons != 0; }
    bool quit_requested() const { return quit_status_ >= 0; }

    // ---- what the toolkit does for the core ----
    // Delivers the events that are pending now, without waiting.
    virtual void pump_events() = 0;
    // Waits up to ms for an event and delivers it (and any that follow at once).
    virtual void wait_for_events(int ms) = 0;
    // Milliseconds on a steady clock.
    virtual double now_ms() = 0;
    // Called before each report to the program, and while it blocks on a key: a host that
    // holds a frame back for the display's rate shows it here when its time has come.
    virtual void before_report() {}
    // Whether keys can come at all; a read with none coming answers Esc rather than hang.
    virtual bool keyboard_attached() { return true; }
    virtual void play_tone(double hz) = 0;
    // Puts the person's pointer on this screen pixel (none to move: nothing).
    virtual void move_pointer(int /*x*/, int /*y*/) {}

private:
    bool may_sleep();
    void polled(bool found_news);
    void add_key(int code);

    MouseSample now_{SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, 0};
    MouseSample reported_{-1, -1, 0};
    BoundedQueue<MouseSample, BUTTON_QUEUE> clicks_;
    BoundedQueue<int, KEY_BUFFER> keys_;
    std::size_t keys_seen_ = 0;
    bool last_poll_empty_ = false;
    double last_poll_end_ = -1e9;
    bool tone_on_ = false;
    int quit_status_ = -1;
};

}  // namespace pc

// The host that the emulated PC runs on: a real window (SDL2) or the scripted replay
// host. Everything PC-like (visibility counter, ranges, divisor, gate bits) lives above
// this interface, in the emulated devices; a host only shows, listens and plays.
#pragma once

#include <array>
#include <cstdint>

namespace pc {

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 480;

struct MouseSample {
    int x = 0;  // pixel position on the 640 x 480 screen
    int y = 0;
    unsigned buttons = 0;  // 1 left, 2 right, 4 middle
};

struct Frame {
    const std::uint8_t* pixels = nullptr;  // SCREEN_WIDTH * SCREEN_HEIGHT colour indexes
    std::array<std::uint32_t, 16> rgb{};   // palette as 0x00RRGGBB, 8 bits a component
    bool cursor_visible = false;
    int cursor_x = 0;
    int cursor_y = 0;
};

class Host {
public:
    Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    virtual ~Host() = default;

    // Video mode 18 (graphics screen) or 3 (text screen, no graphics shown).
    virtual void set_mode(int mode) = 0;
    // Shows the frame; may decline (returns false) to keep to the display's rate, and is
    // then asked again at the next input poll.
    virtual bool present(const Frame& frame) = 0;
    // The next mouse report: a queued button change if there is one, else the state now.
    virtual MouseSample read_mouse() = 0;
    // The driver moved the cursor.
    virtual void warp_mouse(int x, int y) = 0;
    virtual bool key_waiting() = 0;
    virtual int read_key() = 0;
    // Square wave of the given frequency; 0 is silence.
    virtual void tone(double hz) = 0;
    virtual std::int32_t millis() = 0;
    // The program is ending with this status; release the window, audio, files.
    virtual void quit(int status) = 0;
};

// The host the platform talks to; nullptr restores the built-in idle host (no window,
// no input, a real clock).
void set_host(Host* host);
Host& host();

}  // namespace pc

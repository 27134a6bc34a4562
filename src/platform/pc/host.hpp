// The host that the emulated PC runs on: a real window (SDL2), the scripted replay
// host, a browser page. Everything PC-like (visibility counter, ranges, divisor, gate
// bits) lives above this interface, in the emulated devices; a host only shows, listens
// and plays.
//
// The boundary runs one way: the machine calls the host and the host answers through the
// results of those calls. A host never calls back into the machine; what it has to say
// on its own (the window's close button, a display that went away, a script that ran
// out) it says as a quit request, which the machine acts on at its next poll.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "platform/frame.hpp"

namespace pc {

// What the screen shows: the text screen (the terminal, no picture) or the graphics screen.
enum class ScreenKind { Text, Graphics };

struct MouseSample {
    int x = 0;  // pixel position on the 640 x 480 screen
    int y = 0;
    unsigned buttons = 0;  // 1 left, 2 right, 4 middle
    bool operator==(const MouseSample&) const = default;
};

class Host {
public:
    Host() = default;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;
    virtual ~Host() = default;

    // The screen the program switched to. The text screen is the terminal: no picture.
    virtual void set_mode(ScreenKind kind) = 0;
    // The screen has changed. The host copies what it needs before it returns and shows
    // it from its own copy: at once or, to keep to the display's rate, a little later by
    // itself; again whenever its window needs it (expose, resize, device reset).
    virtual void present(const Frame& frame) = 0;
    // The next mouse report: a queued button change if one is due, else the state now.
    virtual MouseSample read_mouse() = 0;
    // The driver moved the cursor to this pixel.
    virtual void warp_mouse(int x, int y) = 0;
    // Whether a key is waiting; never blocks.
    virtual bool key_waiting() = 0;
    // The next key, waiting for one if none is there. It also returns, with any value,
    // when a quit is requested meanwhile.
    virtual int read_key() = 0;
    // A square wave of the given frequency from now on; 0 is silence.
    virtual void tone(double hz) = 0;
    // Milliseconds since the host started.
    virtual std::int32_t millis() = 0;
    // -1 while the program may go on; otherwise the exit status it is asked to end with
    // (0 for the window's close button, 2 for a lost display or a script that ran out).
    // Asked after every mouse and keyboard poll and every mode switch.
    virtual int quit_request() = 0;
    // The program is ending with this status; release the window, audio, files.
    virtual void quit(int status) = 0;
    // A file the host holds itself, where there is no file system to read (the page holds
    // the one it was given), opened for reading; nullptr sends the machine to the file
    // system.
    virtual std::FILE* open_own_file(const char* name) {
        static_cast<void>(name);
        return nullptr;
    }
    // A line of the session's log (a result as it is shown, a change of frame), without
    // its line end. A host that keeps no log lets it go.
    virtual void log_line(std::string_view line) { static_cast<void>(line); }
    // A line of what the program wrote to standard error beside its messages (a note on
    // the point file, print_error_text), for a host whose person may have no terminal to
    // read it on. A host with nothing better lets it go.
    virtual void note(std::string_view line) { static_cast<void>(line); }
    // The local time's offset from UTC at t, in seconds east, where the host keeps the
    // clock the person sees (the page: the browser's); false sends the machine to the C
    // library's time zone.
    virtual bool utc_offset(std::time_t t, long& seconds) {
        static_cast<void>(t);
        static_cast<void>(seconds);
        return false;
    }
};

// The host the platform talks to; nullptr restores the built-in idle host (no window,
// no input, a real clock).
void set_host(Host* host);
Host& host();

}  // namespace pc

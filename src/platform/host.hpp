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

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace pc {

inline constexpr int SCREEN_WIDTH = 640;
inline constexpr int SCREEN_HEIGHT = 480;

// What the screen shows: the text screen (the terminal, no picture) or the graphics screen.
enum class ScreenKind { Text, Graphics };

struct MouseSample {
    int x = 0;  // pixel position on the 640 x 480 screen
    int y = 0;
    unsigned buttons = 0;  // 1 left, 2 right, 4 middle
    bool operator==(const MouseSample&) const = default;
};

// ---- the parts of the screen that changed ----

// A rectangle of screen pixels: columns left to right - 1, rows top to bottom - 1.
struct ScreenRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return left >= right || top >= bottom; }
    long area() const { return empty() ? 0 : static_cast<long>(right - left) * (bottom - top); }
    bool contains(const ScreenRect& r) const {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    bool operator==(const ScreenRect&) const = default;
};

inline constexpr ScreenRect WHOLE_SCREEN{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};

// The smallest rectangle around both; an empty one adds nothing.
ScreenRect bounding(const ScreenRect& a, const ScreenRect& b);

// A few rectangles that together cover every pixel that changed (and perhaps some that
// did not): what a host has to show anew. A rectangle that would make more than
// MAX_RECTS is merged with the one whose union with it costs the fewest extra pixels.
class Damage {
public:
    static constexpr std::size_t MAX_RECTS = 8;
    // Adds r, clipped to the screen.
    void add(ScreenRect r);
    void add_all() { add(WHOLE_SCREEN); }
    void clear() { count_ = 0; }
    bool empty() const { return count_ == 0; }
    std::size_t size() const { return count_; }
    const ScreenRect* begin() const { return rects_.data(); }
    const ScreenRect* end() const { return rects_.data() + count_; }

private:
    void remove(std::size_t i) { rects_[i] = rects_[--count_]; }
    std::array<ScreenRect, MAX_RECTS> rects_{};
    std::size_t count_ = 0;
};

// What a piece of text on the screen is, beyond its place and colour: the program says
// so as it draws it (gfx_set_text_tag), so that a host can offer it as a table, a menu
// or a live result rather than as bare characters.
enum class TextRole : std::uint8_t {
    None,         // nothing said
    Message,      // standard output on the text screen (the point file's messages)
    MenuRow,      // a row of the menu panel; row: its number from the top, from 1
    TableHeader,  // a column's header; column: TableColumn
    TableCell,    // a cell of the table; row: the point's number, from 1; column: TableColumn
    PointNumber,  // a point's number beside its marker; row: the point's number
    AxisCaption,  // the caption of an axis stub; column: X_COLUMN or Y_COLUMN
    Prompt,       // what a command asks for
    Result,       // a command's result; row: its line, from 1
};

// The table's columns, from the left.
enum TableColumn : int { NUMBER_COLUMN = 0, X_COLUMN = 1, Y_COLUMN = 2, R_COLUMN = 3, ANG_COLUMN = 4 };

struct TextTag {
    TextRole role = TextRole::None;
    int row = 0;
    int column = 0;
    bool operator==(const TextTag&) const = default;
};

// The columns of the text grid, and so the most characters a run can hold.
inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_SCREEN_ROWS = 25;

// Characters the screen shows, side by side in cells of 8 x 16 pixels, as the program
// drew them. A character is in a run while its cell is wholly on the screen and every
// pixel of it is as the character drew it (a line over it only marks it crossed); a
// space is gone once anything is drawn over it. Drawing over part of a run splits it.
struct TextRun {
    int x = 0;  // the first cell's top-left pixel (on the text screen, as if it had 8 x 16 cells)
    int y = 0;
    int row = 0;  // the first cell on the text grid, from 1, for text written there; 0 for text put at a pixel
    int col = 0;
    int colour = 0;      // palette index of the characters' pixels
    int background = 0;  // palette index of the cells' other pixels
    TextTag tag;
    std::string text;  // one byte a cell, as drawn: the font's characters are ASCII
    // Characters a line or marker drawn later crossed: still there to read, but no longer
    // the glyph alone in their cells.
    std::bitset<TEXT_COLUMNS> crossed;
    bool operator==(const TextRun&) const = default;
};

// Where the program plotted one of its rows, as it said when it drew it
// (gfx_mark_plotted): the pixel nearest that spot, if it is on the screen.
struct PlotMark {
    int row = 0;  // the row's number, from 1
    int x = 0;
    int y = 0;
    bool on_screen = false;  // false: off the screen, or at no finite place
    bool operator==(const PlotMark&) const = default;
};

// The screen as the machine has it: a view, valid only during the call it is passed to.
// On the text screen, which has no picture, pixels is nullptr and only the text counts.
struct Frame {
    const std::uint8_t* pixels = nullptr;  // SCREEN_WIDTH * SCREEN_HEIGHT colour indexes
    std::array<std::uint32_t, 16> rgb{};   // palette as 0x00RRGGBB, 8 bits a component
    bool cursor_visible = false;  // the cursor is not drawn into pixels; the host draws it
    int cursor_x = 0;
    int cursor_y = 0;
    // False when only the cursor changed since the frame presented before: the pixels
    // and palette are those the host copied then.
    bool pixels_changed = true;
    // Where the pixels changed since the frame presented before: all of the screen after
    // a mode switch, a new palette or a new host. Empty when pixels_changed is false; a
    // frame that says its pixels changed but names no rectangle changed everywhere.
    Damage changed;
    // Every run of text now visible, in the order drawn; whether it differs from the text
    // of the frame presented before.
    std::span<const TextRun> text;
    bool text_changed = true;
    // The rows the latest redraw plotted, since the screen was last cleared.
    std::span<const PlotMark> plotted;
};

// The text of the screen for a clipboard: the table as tab-separated lines, its header
// first (an empty cell over the point numbers), then the prompt and result lines from
// the top down; each line ends in a line feed. Empty when the screen shows neither.
std::string clipboard_text(std::span<const TextRun> runs);

// One line a run, for a file beside a capture: place ("cell COL ROW" on the text grid,
// "pixel X Y" elsewhere), colours ("INK on PAPER"), role, the text, and the crossed
// characters if any ("crossed I J ...", from 0), separated by tabs. In the text a
// backslash, a tab, control characters and bytes above 126 are written \\, \t and \xHH.
std::string text_lines(std::span<const TextRun> runs);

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
};

// The host the platform talks to; nullptr restores the built-in idle host (no window,
// no input, a real clock).
void set_host(Host* host);
Host& host();

}  // namespace pc

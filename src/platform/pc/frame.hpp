// The screen as a host is shown it: pixels, palette, cursor, what changed, and the text
// on it.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string>

#include "platform/damage.hpp"
#include "platform/screen_size.hpp"
#include "platform/text_tag.hpp"

namespace pc {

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

// A cell of the table, or a column's header, whole: the text the program wrote into it,
// of which the screen may show only part or nothing (a long number runs under the next
// column, a later label covers it, rows past the 28th lie below the screen's edge).
struct TableText {
    int row = 0;       // the point's number, from 1; 0 for the header line
    int column = 0;    // TableColumn
    std::string text;  // as the cell's format writes it, spaces and all
    bool operator==(const TableText&) const = default;
};

// The screen as the machine has it: a view, valid only during the call it is passed to.
// On the text screen, which has no picture, pixels is nullptr and only the text counts.
// Where the program plotted one of its rows, as it said when it drew it
// (gfx_mark_plotted): the pixel nearest that spot, if it is on the screen.
struct PlotMark {
    int row = 0;  // the row's number, from 1
    int x = 0;
    int y = 0;
    bool on_screen = false;  // false: off the screen, or at no finite place
    bool operator==(const PlotMark&) const = default;
};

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
    // Every cell of the table drawn since the screen was last cleared, whole, by row and
    // then column. It is text too: text_changed says whether either changed.
    std::span<const TableText> table;
    bool text_changed = true;
    // The rows the latest redraw plotted, since the screen was last cleared.
    std::span<const PlotMark> plotted;
};

}  // namespace pc

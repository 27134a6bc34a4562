// The screen's text written out for a host: for the clipboard, and for a file beside a
// capture.
#pragma once

#include <span>
#include <string>

#include "platform/frame.hpp"

namespace pc {

// The table as tab-separated lines, each cell whole and without the spaces its format
// pads it with: the header first (an empty cell over the point numbers), then a line a
// row, its number without the colon; each line ends in a line feed. Empty for no table.
std::string table_text(std::span<const TableText> table);

// The text of the screen for a clipboard: the table as table_text writes it, every row
// of it, then the prompt and result lines the screen shows, from the top down and left
// to right, each ending in a line feed. Empty when there is neither.
std::string clipboard_text(std::span<const TextRun> runs, std::span<const TableText> table);

// One line a run, for a file beside a capture: place ("cell COL ROW" on the text grid,
// "pixel X Y" elsewhere), colours ("INK on PAPER"), role, the text, and the crossed
// characters if any ("crossed I J ...", from 0), separated by tabs. In the text a
// backslash, a tab, control characters and bytes above 126 are written \\, \t and \xHH.
std::string text_lines(std::span<const TextRun> runs);

}  // namespace pc

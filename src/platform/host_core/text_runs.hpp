// The screen's text written out for a host: for the clipboard, and for a file beside a
// capture.
#pragma once

#include <span>
#include <string>

#include "platform/frame.hpp"

namespace pc {

// The text of the screen for a clipboard: the table as tab-separated lines, its header
// first (an empty cell over the point numbers), then the prompt and result lines from
// the top down; each line ends in a line feed. Empty when the screen shows neither.
std::string clipboard_text(std::span<const TextRun> runs);

// One line a run, for a file beside a capture: place ("cell COL ROW" on the text grid,
// "pixel X Y" elsewhere), colours ("INK on PAPER"), role, the text, and the crossed
// characters if any ("crossed I J ...", from 0), separated by tabs. In the text a
// backslash, a tab, control characters and bytes above 126 are written \\, \t and \xHH.
std::string text_lines(std::span<const TextRun> runs);

}  // namespace pc

// The window's title: the program, the point file it shows and the messages the person
// would otherwise see only on a terminal (started from a launcher there is none), as
// text a window manager can show. Pure: no SDL.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/frame.hpp"

namespace pc::window {

// Bytes as UTF-8 text fit for one line: valid UTF-8 as it is; each control character
// (C0, DEL, C1) and each ill-formed sequence (its maximal valid start, or one byte)
// U+FFFD.
std::string title_text(std::string_view bytes);

// The last part of a path as it was given: "parts/bolt.dat" and "parts/bolt.dat/" give
// "bolt.dat"; a path of slashes alone stays "/".
std::string_view base_name(std::string_view path);

// "vemra — NAME" for the point file (its base name), then " — " and each message in
// turn; "vemra" alone for no point file.
std::string window_title(std::string_view point_file, std::span<const std::string> messages);

// The lines standard output wrote on the text screen, from its runs: a row's runs in
// order, a row filled to the last column going on in the next, blanks at either end
// trimmed, empty lines left out.
std::vector<std::string> text_screen_lines(std::span<const TextRun> runs);

}  // namespace pc::window

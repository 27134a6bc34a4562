// The host that the vemra executable runs on: one SDL2 window for the graphics screen,
// the person's mouse and keyboard, and the speaker through SDL audio.
#pragma once

#include <string>

namespace pc::window {

struct Options {
    std::string log_path;  // the session's log is appended to this file; empty: no log
    std::string point_file;  // as given: the log must not be it, the window's title names it; empty: none
};

// Creates the window host and makes it the platform's host. The window itself opens
// when the program switches to the graphics screen; with no display to open it on,
// the program ends there with a one-line message and status 2. Ctrl+C and Ctrl+Insert
// in the window copy the screen's text to the clipboard.
//
// Started from a launcher the person has no terminal: the window's title names the
// point file and carries what standard output wrote on the text screen and every line
// written beside it to standard error (pc::print_error_text: the notes on the point
// file's lines); a program that ends by itself before its window opens, with
// standard output no terminal, shows what it wrote in a message box.
void install();
// The same, with the log file opened first: false, with the reason in error and nothing
// else done, when it cannot be.
bool install(const Options& options, std::string& error);

}  // namespace pc::window

// Finding a video driver that shows a window, and the one line that says why there is
// none.
#pragma once

#include <string>

namespace pc::window {

// SDL's video drivers that put something in front of a person, in SDL's order, as a
// comma-separated hint; empty if there is none.
std::string visible_video_drivers();

// The one line (no newline) that says why the window could not be opened.
std::string no_window_message(const char* why);

}  // namespace pc::window

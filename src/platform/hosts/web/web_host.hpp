// The host of the browser page: the graphics screen on a <canvas>, the mouse and keys
// from the page's DOM events, the speaker through WebAudio. The page (page.js) owns
// the canvas, the audio and the program's restarts; this side only draws, listens and
// waits, yielding to the browser whenever the program waits.
#pragma once

#include <string>

namespace pc::web {

// Creates the web host and makes it the platform's host.
void install();

// The name of the point file the page gives the program (the chosen file's own), or
// empty when it gives none.
std::string page_file_name();

}  // namespace pc::web

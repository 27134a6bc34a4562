// The host that the vemra executable runs on: one SDL2 window for the graphics screen,
// the person's mouse and keyboard, and the speaker through SDL audio.
#pragma once

namespace pc::window {

// Creates the window host and makes it the platform's host. The window itself opens
// when the program switches to the graphics screen; with no display to open it on,
// the program ends there with a one-line message and status 2.
void install();

}  // namespace pc::window

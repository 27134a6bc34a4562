// The end of the program when the X server or the window goes away under it.
#pragma once

struct SDL_Window;

namespace pc::window {

// With SDL's X11 driver: if the X server goes away, the connection to it is lost (xkill),
// or the window is destroyed from outside, the program ends at once with one line on
// standard error that says which, and status 2.
// Xlib allows no return from a lost connection, so this ends through exit(), which runs
// the end handlers the machine registered (the terminal gets its colours back). Call
// before SDL's video comes up: SDL chains its own handler to these and puts them back
// when it closes its connections, so errors met on the way out stay harmless too.
// Nothing happens with other drivers, which make no X calls.
void end_on_lost_display();

// The window whose loss ends the program, as the window system knows it; nullptr while
// there is none. Called whenever SDL may have made the window anew.
void watch_window(SDL_Window* window);

}  // namespace pc::window

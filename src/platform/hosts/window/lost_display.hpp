// When the X display goes away under the program (the session ends, the server dies),
// Xlib ends the process from inside whatever call noticed it. By default it does so with
// status 1, which vemra gives to a point file with too many points; this makes it the
// status of no display at all, 2, with a line that says what happened.
#pragma once

namespace pc::window {

// Process-wide, so it holds for every display connection, SDL's included.
void end_with_status_two_on_lost_display();

}  // namespace pc::window

// Compiled by the boundary tests as code that may use nothing of the screen (the
// platform, a host, geometry and its kind); they pass only when the compiler cannot find
// this header.
#include "screen/display.hpp"

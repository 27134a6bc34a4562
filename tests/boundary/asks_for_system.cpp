// Compiled by the boundary tests as a host's or the platform's own code, which may use
// nothing of the program above the platform; they pass only when the compiler cannot
// find this header.
#include "screen/display.hpp"

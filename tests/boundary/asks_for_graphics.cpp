// Compiled by the boundary tests as geometry's own code, plain arithmetic that calls
// nothing of the PC: they pass only when the compiler cannot find this header.
#include "platform/gfx.hpp"

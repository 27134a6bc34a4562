// Compiled by the boundary tests as the code of a lower folder (geometry and its kind,
// the whole-number arithmetic), which calls nothing of the PC: they pass only when the
// compiler cannot find this header.
#include "platform/gfx.hpp"

// Compiled by the boundary tests as code below the command loop: they pass only when the
// compiler cannot find this header.
#include "control/program.hpp"

// Compiled by the boundary tests as code below the interaction: they pass only when the
// compiler cannot find this header.
#include "interaction/menu.hpp"

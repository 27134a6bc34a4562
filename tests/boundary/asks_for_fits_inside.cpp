// Compiled by the boundary tests as code that uses the fits: they pass only when the
// compiler cannot find this header, the fits' own inside.
#include "fitting/private/frame.hpp"

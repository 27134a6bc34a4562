// Compiled by the boundary tests as the screen's and the interaction's own code: the
// folders at and below their level build, so that their refusals are the boundary's doing.
#include "geometry/points.hpp"
#include "interaction/menu.hpp"
#include "screen/display.hpp"

int boundary_folders_below_build() { return vemra::MAX_POINTS; }

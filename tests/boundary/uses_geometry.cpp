// Compiled by the boundary tests as geometry's own code: its own headers build, so that
// its refusals are the boundary's doing.
#include "geometry/circle.hpp"
#include "geometry/points.hpp"

int boundary_geometry_builds() { return vemra::MAX_POINTS; }

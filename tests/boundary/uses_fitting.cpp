// Compiled by the boundary tests as the fits' own code and as the interaction's (whose log
// writes the least-squares circle): the fits' header builds, so that their refusals are
// the boundary's doing.
#include "fitting/fits.hpp"

int boundary_fitting_builds() { return static_cast<int>(vemra::FIT_MIN_POINTS); }

// Compiled by the boundary tests as exact arithmetic's own code: its headers build, so
// that its refusals are the boundary's doing.
#include "exact/big_uint.hpp"
#include "exact/floor_div.hpp"

int boundary_exact_builds() { return exact::floor_div(-1, 2); }

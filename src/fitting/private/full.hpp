// The full constructions the quick ones fall back on (see quick.hpp): every vertex of
// the zone's overlay of diagrams, every corner of the holes' cells cut to the hull.
#pragma once

#include <array>
#include <cstddef>

#include "fitting/fits.hpp"
#include "fitting/private/frame.hpp"
#include "fitting/private/quick.hpp"

namespace vemra::fitting_detail {

// On the distinct holes of f (four or more), the zone about `start` (if given) as the
// first bound; false where the zone narrows to a band.
bool full_zone(const Frame& f, const FitPoint* start, ZoneVertex& out);

// On the distinct holes of f and their hull, the least-squares centre `ls` inside it.
void full_inscribed(const Frame& f, const std::array<std::size_t, FIT_MAX_POINTS>& hull, std::size_t h, FitPoint ls,
                    FitPoint& at, double& r2);

}  // namespace vemra::fitting_detail

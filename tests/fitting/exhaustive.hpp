// The test's own reference for the minimum-zone, circumscribed and inscribed circles: an
// exhaustive search over every circle that can define one, worked in long double on the
// holes moved by the first of them. Slow (n^5 for the zone) and simple: for small patterns.
#pragma once

#include <span>

#include "fitting/fits.hpp"

namespace fitting_test {

struct Reference {
    bool found = false;
    long double x = 0, y = 0;          // the centre
    long double outer = 0, inner = 0;  // radii; for one circle, outer
};

// Every centre equidistant from two pairs, and every circumcentre of three; the one of
// least (farthest - nearest).
Reference exhaustive_zone(std::span<const vemra::FitPoint> holes);
// The centres of every pair and every three; the one of least farthest distance.
Reference exhaustive_circumscribed(std::span<const vemra::FitPoint> holes);
// Every circumcentre of three inside the hull and every point of a hull edge as far from
// two holes; the one of greatest nearest distance. `found` false without any.
Reference exhaustive_inscribed(std::span<const vemra::FitPoint> holes);

}  // namespace fitting_test

// The zone and the inscribed circle the quick way: a few candidate centres built from the
// extreme holes about a start (the least-squares centre), the best kept only with a proof
// that no centre anywhere does as well: a bound on how far a centre as good could lie, and
// the sharpness of the found vertex within that reach. Where the proof fails (holes tied
// at the circles, a vertex too flat, holes not all round) the caller builds every cell.
// The vertex found is built from its holes as the full construction builds it, so both
// give the same numbers.
#pragma once

#include <array>
#include <cstddef>
#include <limits>

#include "fitting/fits.hpp"
#include "fitting/private/frame.hpp"

namespace vemra::fitting_detail {

// The proofs' allowances for rounding, in frame units (lengths near 1).
inline constexpr double EPS = std::numeric_limits<double>::epsilon();
// How far from its circle a defining hole may measure: far above the rounding of a
// vertex that is not ill-conditioned.
inline constexpr double TIED = 64.0 * EPS;
// The proof's room for its own rounding, absolute and relative.
inline constexpr double MARGIN = 1024.0 * EPS;
inline constexpr double SAFETY = 1e-9;
// The rounding of a difference of unit vectors.
inline constexpr double TURN = 16.0 * EPS;

// A zone's centre and its squared outer and inner radii, all in the frame.
struct ZoneVertex {
    FitPoint at;
    double width = 0.0;  // sqrt(outer2) - sqrt(inner2)
    double outer2 = 0.0, inner2 = 0.0;
};

// On the distinct holes of f (four or more); true with the least zone over every centre.
bool quick_zone(const Frame& f, FitPoint start, ZoneVertex& out);

// On the distinct holes of f and their hull (counter-clockwise hole indexes); true with
// the centre of the largest empty circle centred in the hull and its squared radius.
bool quick_inscribed(const Frame& f, const std::array<std::size_t, FIT_MAX_POINTS>& hull, std::size_t h,
                     FitPoint start, FitPoint& at, double& r2);

// min over unit v of max_k w[k] . v: the distance from the origin to the edge of the
// points' convex hull, 0 unless the origin lies strictly inside it. For a few points.
double sharpness(const FitPoint* w, std::size_t count);

// The distance from c to the nearest edge line of the hull, 0 unless c lies strictly inside.
double depth_in_hull(const Frame& f, const std::array<std::size_t, FIT_MAX_POINTS>& hull, std::size_t h, FitPoint c);

}  // namespace vemra::fitting_detail

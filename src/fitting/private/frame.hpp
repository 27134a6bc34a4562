// The working frame every fit runs in: the holes moved by a reference point near them
// and scaled by a power of two, so that the pattern's half-extent lies in [0.5, 1)
// whatever its size and distance from the origin. The move costs each hole one rounding
// at the pattern's own size, far below what its coordinates carry; the scale is exact.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <span>
#include <string_view>

#include "fitting/fits.hpp"

namespace vemra::fitting_detail {

struct Frame {
    std::array<FitPoint, FIT_MAX_POINTS> p{};  // the holes in the frame
    std::size_t n = 0;
    double ox = 0.0, oy = 0.0;  // the reference point
    int exponent = 0;           // frame = (hole - reference) * 2^exponent
    double carried = 0.0;       // the largest coordinate's magnitude, in frame units
};

// Fills the frame, or says why the holes make no circle (empty when they do).
std::string_view make_frame(std::span<const FitPoint> holes, Frame& frame);

// The frame with each place once: the zone and the inscribed circle see places, not
// how many holes are at each, and their cells are labelled by one hole a place.
Frame distinct(const Frame& f);

inline double to_length(const Frame& f, double v) { return std::ldexp(v, -f.exponent); }
inline double to_x(const Frame& f, double v) { return f.ox + std::ldexp(v, -f.exponent); }
inline double to_y(const Frame& f, double v) { return f.oy + std::ldexp(v, -f.exponent); }

// The circle about c of squared radius r2, both in the frame, back where the holes are;
// false when a number is past the largest double.
bool place_circle(const Frame& f, FitPoint c, double r2, double& x, double& y, double& radius);
// A fit's one circle (circumscribed or inscribed) so placed: ok, or OUT_OF_RANGE.
template <typename Circle>
Circle placed(const Frame& f, FitPoint c, double r2, Circle out) {
    out.ok = place_circle(f, c, r2, out.x, out.y, out.radius);
    if (!out.ok) {
        out = {};
        out.error = FIT_ERROR_OUT_OF_RANGE;
    }
    return out;
}

// The centre of the circle through three points; false when they are too near one line
// for it to be finite.
bool circumcentre(FitPoint a, FitPoint b, FitPoint c, FitPoint& centre);
// The point as far from a as from b and as far from c as from d; false when the two
// bisectors are parallel.
bool bisectors_cross(FitPoint a, FitPoint b, FitPoint c, FitPoint d, FitPoint& centre);

// In the frame every length is near 1 (a far centre of a flat pattern at most about
// 1 / eps), so squares neither overflow nor underflow and hypot's care is not needed.
inline double distance2(FitPoint a, FitPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); }
inline double distance(FitPoint a, FitPoint b) { return std::sqrt(distance2(a, b)); }

// The point on the line through p and q as far from a as from b; false when the line
// runs along the bisector or parallel to it.
bool bisector_meets_line(FitPoint a, FitPoint b, FitPoint p, FitPoint q, FitPoint& centre);

// A sum that carries its rounding error along (Neumaier's).
struct CompensatedSum {
    double sum = 0.0, carry = 0.0;
    void add(double v) {
        const double t = sum + v;
        carry += std::fabs(sum) >= std::fabs(v) ? (sum - t) + v : (v - t) + sum;
        sum = t;
    }
    double value() const { return sum + carry; }
};

}  // namespace vemra::fitting_detail

// Circles fitted to a whole pattern of holes: least squares, minimum zone, minimum
// circumscribed and maximum inscribed, each hole's deviation and position, and the rigid
// best-fit alignment of a measured pattern onto its nominal one.
//
// Pure C++: no screen, no platform, no global table. Every host and program (the report,
// the page's panel, the session log) calls these the same way. Each fit works on the
// pattern moved by a reference point and scaled by a power of two, so that its answer
// is as exact (a few units in the last place of what the coordinates carry) 1e6 away
// from the origin or 1e-6 in size as at the origin.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace vemra {

inline constexpr std::size_t FIT_MAX_POINTS = 50;
inline constexpr std::size_t FIT_MIN_POINTS = 3;

// What cannot be fitted says why, in words.
inline constexpr std::string_view FIT_ERROR_TOO_FEW = "fewer than three points: no circle";
inline constexpr std::string_view FIT_ERROR_TOO_MANY = "more than 50 points";
inline constexpr std::string_view FIT_ERROR_NOT_FINITE = "a coordinate is not a finite number";
inline constexpr std::string_view FIT_ERROR_ONE_LINE = "every point lies on one line: no circle";
// The least-squares circle runs off towards a line: past a billion times the pattern's
// size its centre is no answer.
inline constexpr std::string_view FIT_ERROR_NEARER_A_LINE =
    "the holes lie nearer a line than any circle: no least-squares circle";
// The zone narrows without end as its centre runs off: the holes lie nearer a band
// between two parallel lines than between any two circles.
inline constexpr std::string_view FIT_ERROR_ZONE_UNBOUNDED =
    "the holes lie nearer a band between two lines than between any two circles: no minimum zone";
// A circle whose centre or radius is past the largest double.
inline constexpr std::string_view FIT_ERROR_OUT_OF_RANGE = "the circle lies beyond the largest number";
// Not an error: three points give their circle, with a form of 0.
inline constexpr std::string_view FIT_NOTE_THREE_POINTS = "three points always lie on a circle: the form is 0";
// Not an error either: the pattern has no maximum inscribed circle.
inline constexpr std::string_view FIT_NONE_OUTSIDE_HULL =
    "the least-squares centre lies outside the holes' convex hull (the holes span less than half a "
    "circle): no inscribed circle";
// The alignment's own errors.
inline constexpr std::string_view FIT_ERROR_NO_ROWS = "no rows to align";

struct FitPoint {
    double x = 0.0;
    double y = 0.0;
};

// Each result: ok, or error (a text above) and its numbers left at 0. Every fit refuses
// TOO_FEW, TOO_MANY, NOT_FINITE and ONE_LINE alike; beyond those least squares may refuse
// NEARER_A_LINE, the zone ZONE_UNBOUNDED, and any OUT_OF_RANGE. Indexes count from 0
// into the span given (the table's row is index + 1). A diameter is 2 * radius, exactly.
struct LeastSquaresCircle {
    bool ok = false;
    std::string_view error;  // empty when ok
    std::string_view note;   // FIT_NOTE_THREE_POINTS for exactly three points, else empty
    double x = 0.0, y = 0.0;
    double radius = 0.0;
    double rms = 0.0;   // sqrt(sum (d_i - R)^2 / n)
    double form = 0.0;  // max(d_i - R) - min(d_i - R)
    std::size_t index_of_max = 0;  // the hole of max(d_i - R) (the first of equals)
    std::size_t index_of_min = 0;  // the hole of min(d_i - R); for three holes both 0
};

struct MinimumZoneCircles {
    bool ok = false;
    std::string_view error;
    std::string_view note;
    double x = 0.0, y = 0.0;
    double outer_radius = 0.0;
    double inner_radius = 0.0;
    double form = 0.0;  // outer_radius - inner_radius
};

struct CircumscribedCircle {
    bool ok = false;
    std::string_view error;
    double x = 0.0, y = 0.0;
    double radius = 0.0;
};

// ok and none are never both true: none (with reason FIT_NONE_OUTSIDE_HULL) is a
// pattern that was fitted and has no such circle; neither is an error.
struct InscribedCircle {
    bool ok = false;
    bool none = false;
    std::string_view error;  // the error, or the reason there is none
    double x = 0.0, y = 0.0;
    double radius = 0.0;
};

LeastSquaresCircle fit_least_squares(std::span<const FitPoint> holes);
MinimumZoneCircles fit_minimum_zone(std::span<const FitPoint> holes);
CircumscribedCircle fit_minimum_circumscribed(std::span<const FitPoint> holes);
// The hull test uses the least-squares centre: give it when it is at hand, or leave it
// to be fitted here. Without a least-squares circle the inscribed one has its error.
InscribedCircle fit_maximum_inscribed(std::span<const FitPoint> holes);
InscribedCircle fit_maximum_inscribed(std::span<const FitPoint> holes, const LeastSquaresCircle& least_squares);

// ---- each hole ----

struct HoleOptions {
    // The nominal pitch diameter D; 0 or less: the least-squares diameter.
    double pitch_diameter = 0.0;
    // N, the number of equally spaced nominal positions; 0: the number of holes.
    std::size_t positions = 0;
    // The nominal places, row by row; empty: each hole's nominal angle at D/2 from the
    // least-squares centre. Holes past its end have no position error.
    std::span<const FitPoint> nominal;
};

struct HoleDeviation {
    double r = 0.0;       // distance from the least-squares centre
    double ang = 0.0;     // degrees about it, -180..180 as the table's
    double radial = 0.0;  // r - D/2
    double angular = 0.0;  // degrees from the nearest nominal position, in (-180/N, 180/N]
    std::size_t position_index = 0;  // that position k, 0..N-1: at phase + k * 360 / N
    bool has_position = false;       // false only past the end of a nominal list
    double nominal_x = 0.0, nominal_y = 0.0;  // the nominal place
    double position = 0.0;  // 2 * sqrt(dx^2 + dy^2) from it
};

struct HoleDeviations {
    bool ok = false;
    std::string_view error;  // the least-squares circle's error when it has none
    double diameter = 0.0;   // the D used
    std::size_t positions = 0;  // the N used
    double phase = 0.0;  // degrees, -180/N..180/N: arg(sum_k e^{i N ang_k}) / N
    std::size_t count = 0;  // holes filled below
    std::array<HoleDeviation, FIT_MAX_POINTS> holes{};
};

HoleDeviations fit_hole_deviations(std::span<const FitPoint> holes, const LeastSquaresCircle& least_squares,
                                   const HoleOptions& options);

// ---- rigid best-fit alignment ----

// The rotation and translation, least squares over the rows both lists have, that carry
// the measured points onto the nominal ones: p' = (c * x - s * y + tx, s * x + c * y + ty).
struct RigidAlignment {
    bool ok = false;
    std::string_view error;
    double cos_angle = 1.0, sin_angle = 0.0;
    double angle = 0.0;  // degrees, -180..180
    double tx = 0.0, ty = 0.0;
    std::size_t rows = 0;  // rows used: the shorter list's length
};

RigidAlignment fit_rigid_alignment(std::span<const FitPoint> measured, std::span<const FitPoint> nominal);
// out[i] = the alignment applied to in[i], for i < min(in.size(), out.size()).
void apply_alignment(const RigidAlignment& alignment, std::span<const FitPoint> in, std::span<FitPoint> out);

// ---- everything at once ----

struct PatternFits {
    LeastSquaresCircle least_squares;
    MinimumZoneCircles minimum_zone;
    CircumscribedCircle minimum_circumscribed;
    InscribedCircle maximum_inscribed;
    HoleDeviations holes;
};

PatternFits fit_pattern(std::span<const FitPoint> holes, const HoleOptions& options = {});

}  // namespace vemra

// The circle through three points, constructed as with compass and ruler: the centre is
// where the perpendicular bisectors of two chords cross, and each bisector is found as
// the line through the two apexes of the equilateral triangles on its chord.
#include "geometry/circle.hpp"

#include <cmath>
#include <limits>

#include "geometry/points.hpp"

namespace vemra {

namespace {

// n / d with the IEEE result for d == 0 (NaN for 0/0, a signed infinity otherwise),
// worked out without dividing: a zero-length chord brings 0/0 here, and the language
// leaves a division by zero undefined.
double quotient(double n, double d) {
    if (d != 0.0) return n / d;
    if (n == 0.0 || std::isnan(n)) return std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    return std::signbit(n) == std::signbit(d) ? inf : -inf;
}

}  // namespace

double clamp_unit(double v) {
    if (std::fabs(v) >= 1.0) {
        if (v > 0.0) return 1.0;
        if (v < 0.0) return -1.0;
        return 0.0;
    }
    return v;
}

void circle_intersections(double ax, double ay, double ra, double bx, double by, double rb, double& x1,
                          double& y1, double& x2, double& y2) {
    const double dx = bx - ax;
    const double dy = by - ay;
    const double d = std::sqrt(dx * dx + dy * dy);
    const double s = (ra + rb + d) * 0.5;
    const double k = deg_per_rad * 2.0;

    // Half-angle relations of the triangle A, B, X with sides ra (opposite B), rb, d.
    const double q_b = quotient(s * (s - ra), rb * d);
    const double angle_b = k * std::acos(clamp_unit(std::sqrt(q_b)));
    const double q_x = quotient(s * (s - d), ra * rb);
    const double angle_x = k * std::acos(clamp_unit(std::sqrt(q_x)));
    const double alpha = 180.0 - angle_b - angle_x;

    double theta = 0.0;
    if (dy != 0.0 || dx != 0.0) theta = std::atan2(dy, dx) * deg_per_rad;

    const double phi = theta - alpha;
    x1 = ax + ra * std::cos(phi * rad_per_deg);
    y1 = ay + ra * std::sin(phi * rad_per_deg);
    const double psi = alpha * 2.0 + phi;
    x2 = ax + ra * std::cos(psi * rad_per_deg);
    y2 = ay + ra * std::sin(psi * rad_per_deg);
}

void chord_bisector_points(double x1, double y1, double x2, double y2, double& px, double& py, double& qx,
                           double& qy) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::sqrt(dx * dx + dy * dy);
    circle_intersections(x1, y1, length, x2, y2, length, px, py, qx, qy);
}

int line_intersection(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                      double by2, double& x, double& y) {
    const double det = (ay2 - ay1) * (bx2 - bx1) - (by2 - by1) * (ax2 - ax1);
    if (det == 0.0) {
        x = 0.0;
        y = 0.0;
        return 0;
    }
    const double c1 = ax1 * ay2 - ax2 * ay1;
    const double c2 = bx1 * by2 - bx2 * by1;
    x = (c1 * (bx2 - bx1) - c2 * (ax2 - ax1)) / det;
    y = (c1 * (by2 - by1) - c2 * (ay2 - ay1)) / det;
    return 1;
}

void circle_through_points(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                           double& cy, double& radius) {
    double p1x = 0.0, p1y = 0.0, q1x = 0.0, q1y = 0.0;
    double p2x = 0.0, p2y = 0.0, q2x = 0.0, q2y = 0.0;
    chord_bisector_points(x1, y1, x2, y2, p1x, p1y, q1x, q1y);
    chord_bisector_points(x2, y2, x3, y3, p2x, p2y, q2x, q2y);
    // Parallel bisectors (collinear picks) leave the centre at (0, 0); nothing to report.
    line_intersection(p1x, p1y, q1x, q1y, p2x, p2y, q2x, q2y, cx, cy);
    const double dx = x1 - cx;
    const double dy = y1 - cy;
    radius = std::sqrt(dx * dx + dy * dy);
}

}  // namespace vemra

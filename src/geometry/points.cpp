// Point tables and the frame operations over them.
#include "geometry/points.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vemra {

std::array<PointRec, MAX_POINTS> raw_points{};
std::array<PointRec, MAX_POINTS> points{};
std::array<PointRec, MAX_POINTS + 1> scratch_points{};

std::int16_t point_count = 0;
std::int16_t plot_count = 0;

double deg_per_rad = 0.0;
double rad_per_deg = 0.0;

namespace {

// Rows an operation may touch: point_count, but never more than the table holds.
std::size_t rows_in(std::size_t table_size) {
    if (point_count <= 0) return 0;
    return std::min(static_cast<std::size_t>(point_count), table_size);
}

}  // namespace

void copy_points(PointTable src, PointTable dst) {
    const std::size_t n = rows_in(std::min(src.size(), dst.size()));
    for (std::size_t i = 0; i < n; ++i) dst[i] = src[i];
}

void translate_points(PointTable src, double dx, double dy, PointTable dst) {
    const std::size_t n = rows_in(std::min(src.size(), dst.size()));
    for (std::size_t i = 0; i < n; ++i) {
        dst[i].x = src[i].x - dx;
        dst[i].y = src[i].y - dy;
    }
}

void polar_points(PointTable table) {
    const std::size_t n = rows_in(table.size());
    for (std::size_t i = 0; i < n; ++i) {
        PointRec& p = table[i];
        p.r = std::sqrt(p.x * p.x + p.y * p.y);
        // atan2(0, -0.0) would give 180; the origin's angle is 0 whichever zero it is.
        if (p.y != 0.0 || p.x != 0.0) {
            p.ang = std::atan2(p.y, p.x) * deg_per_rad;
        } else {
            p.ang = 0.0;
        }
    }
}

void rotate_points(PointTable table, double angle) {
    const double cos_a = std::cos(angle * rad_per_deg);
    const double sin_a = std::sin(angle * rad_per_deg);
    const std::size_t n = rows_in(table.size());
    for (std::size_t i = 0; i < n; ++i) {
        PointRec& p = table[i];
        const double x = cos_a * p.x + sin_a * p.y;
        const double y = -sin_a * p.x + cos_a * p.y;
        p.x = x;
        p.y = y;
    }
}

void align_points(PointTable src, double ox, double oy, double ax, double ay, PointTable dst) {
    translate_points(src, ox, oy, scratch_points);
    const double ddy = ay - oy;
    const double ddx = ax - ox;
    double theta = 0.0;
    if (ddy != 0.0 || ddx != 0.0) theta = std::atan2(ddy, ddx) * deg_per_rad;
    rotate_points(scratch_points, theta);
    copy_points(scratch_points, dst);
}

double point_distance(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

}  // namespace vemra

// Point tables and the operations that carry a table into another frame.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace vemra {

inline constexpr std::int16_t MAX_POINTS = 50;

// One point: x and y in the current frame; r and ang (degrees, -180..180) their polar
// form, derived by polar_points.
struct PointRec {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
    double ang = 0.0;
};

using PointTable = std::span<PointRec>;

extern std::array<PointRec, MAX_POINTS> raw_points;          // as read from the file
extern std::array<PointRec, MAX_POINTS> points;              // in the current frame
extern std::array<PointRec, MAX_POINTS + 1> scratch_points;  // Align's work table, Pitch circle's display table

extern std::int16_t point_count;  // rows every table operation runs over
extern std::int16_t plot_count;   // rows the redraw draws

extern double deg_per_rad;
extern double rad_per_deg;

// deg_per_rad = 180 / pi and rad_per_deg = pi / 180, with pi the arc cosine of -1: the
// factors every angle in degrees goes through, set once at start-up.
void set_angle_factors();

// Every operation works on rows 0 .. point_count - 1 (never past a table's end).
void copy_points(PointTable src, PointTable dst);
void translate_points(PointTable src, double dx, double dy, PointTable dst);
void polar_points(PointTable table);
void rotate_points(PointTable table, double angle);
void align_points(PointTable src, double ox, double oy, double ax, double ay, PointTable dst);
double point_distance(double x1, double y1, double x2, double y2);
// a - b; 0 for the same infinity twice (a row at infinity taken from itself), where IEEE
// arithmetic would give NaN.
double difference(double a, double b);

}  // namespace vemra

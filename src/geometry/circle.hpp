// The circle through three points, found by compass-and-ruler construction.
#pragma once

namespace vemra {

void circle_through_points(double x1, double y1, double x2, double y2, double x3, double y3, double& cx,
                           double& cy, double& radius);
void chord_bisector_points(double x1, double y1, double x2, double y2, double& px, double& py, double& qx,
                           double& qy);
void circle_intersections(double ax, double ay, double ra, double bx, double by, double rb, double& x1,
                          double& y1, double& x2, double& y2);
int line_intersection(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                      double by2, double& x, double& y);
double clamp_unit(double v);

// Whether three picks lie on one line as far as the rounding of their coordinates can
// tell, so that they make no circle. `carried` is the largest magnitude of the numbers the
// picks were worked out from (the coordinates as read, before a change of frame): the
// picks carry their rounding too.
bool on_one_line(double x1, double y1, double x2, double y2, double x3, double y3, double carried = 0.0);

}  // namespace vemra

// The table whose copy must carry every number whole: a row wider than its column, one
// wider than the screen's line, 3-4-5 triangles (whose r is exact) but for row 24 (111,
// 46.25), which the "Press a key" line covers up to its y's ".250", and rows past the
// screen's edge; and a row as the C library prints it, r and ang worked out in long double.
#pragma once

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace testing_support {

inline std::vector<std::array<double, 2>> whole_table_points(int rows) {
    std::vector<std::array<double, 2>> pts = {{123456789.125, 0.5}, {1e300, 2}};
    for (int n = 3; n <= rows; ++n)
        pts.push_back(n == 24 ? std::array<double, 2>{111, 46.25} : std::array{0.75 * n, 1.0 * n});
    return pts;
}

inline std::string whole_table_line(int n, double x, double y) {
    const auto lx = static_cast<long double>(x), ly = static_cast<long double>(y);
    const auto r = static_cast<double>(std::sqrt(lx * lx + ly * ly));
    const auto ang = static_cast<double>(std::atan2(ly, lx) * (180.0L / std::acos(-1.0L)));
    std::vector<char> line(2000);
    std::snprintf(line.data(), line.size(), "%d\t%.3f\t%.3f\t%.3f\t%.4f\n", n, x, y, r, ang);
    return line.data();
}

}  // namespace testing_support

// The table the benchmarks draw: fifty holes of a flange (three bolt circles and a few
// odd ones), on a machine with no host, for the command loop's full redraw.
#pragma once

#include <cmath>

#include "geometry/points.hpp"
#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "platform/machine.hpp"
#include "screen/display.hpp"
#include "screen/plot.hpp"

namespace bench {

inline void load_flange() {
    vemra::set_angle_factors();
    const double pi = std::acos(-1.0);
    for (int i = 0; i < vemra::MAX_POINTS; ++i) {
        const double radius = i < 24 ? 62.5 : i < 40 ? 41.25 : i < 48 ? 20.0 : 7.5;
        const int on_circle = i < 24 ? 24 : i < 40 ? 16 : i < 48 ? 8 : 2;
        const double a = 2 * pi * (i % on_circle) / on_circle;
        vemra::raw_points[static_cast<std::size_t>(i)] = {110.0 + radius * std::cos(a), 85.0 + radius * std::sin(a), 0, 0};
    }
    vemra::point_count = vemra::plot_count = vemra::MAX_POINTS;
    vemra::last_label_colour = 2;
    vemra::copy_points(vemra::raw_points, vemra::points);
}

inline void set_up() {
    pc::reset_machine();
    pc::set_host(nullptr);  // no window, no input
    load_flange();
    vemra::init_display();
}

}  // namespace bench

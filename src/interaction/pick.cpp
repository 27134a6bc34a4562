#include "interaction/pick.hpp"

#include <algorithm>

#include "tone/tone.hpp"
#include "interaction/mouse.hpp"
#include "screen/plot.hpp"

namespace vemra {

std::uint8_t snap_on = 1;
std::int16_t pick_row = -1;

std::int16_t nearest_point(PointTable table) {
    wait_click();
    double best = 1e9;
    std::int16_t index = -1;
    const auto rows = static_cast<std::int16_t>(std::clamp<long>(point_count, 0, static_cast<long>(table.size())));
    for (std::int16_t i = 0; i < rows; ++i) {
        const PointRec& p = table[static_cast<std::size_t>(i)];
        // Rows are converted to plot coordinates because the click is in them; the distance is
        // therefore the one seen on screen.
        const double d = point_distance(mouse_click.world_x, mouse_click.world_y, to_plot_x(p.x), to_plot_y(p.y));
        // Strictly less, so of equally near points the lowest row wins.
        if (d < best) {
            best = d;
            index = i;
        }
    }
    return index;
}

void pick_point(PointTable table, double& x_out, double& y_out) {
    pick_row = -1;
    if (snap_on != 0) {
        const std::int16_t index = nearest_point(table);
        if (index < 0) {
            // x_out and y_out stay untouched here, so callers must set them beforehand.
            beep(ERROR_TONE_HZ, ERROR_TONE_MS);
            return;
        }
        pick_row = index;
        // Copied unchanged from the row, so picking one point twice gives exactly equal
        // coordinates.
        x_out = table[static_cast<std::size_t>(index)].x;
        y_out = table[static_cast<std::size_t>(index)].y;
    } else {
        wait_click();
        x_out = from_plot_x(mouse_click.world_x);
        y_out = from_plot_y(mouse_click.world_y);
    }
}

Pick last_pick(double x, double y) { return Pick{pick_row, x, y}; }

}  // namespace vemra

// The command loop's full redraw of a full table: hide the cursor, draw the plot and the
// table, show the cursor, show the menu panel.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/points.hpp"
#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "platform/machine.hpp"
#include "screen/display.hpp"
#include "screen/plot.hpp"

namespace {

// Fifty holes of a flange: three bolt circles and a few odd ones.
void load_flange() {
    const double pi = std::acos(-1.0);
    vemra::deg_per_rad = 180.0 / pi;
    vemra::rad_per_deg = pi / 180.0;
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

void full_redraw() {
    vemra::mouse_call(pc::MOUSE_HIDE, 0, 0, 0);
    vemra::redraw_plot(vemra::points);
    vemra::mouse_call(pc::MOUSE_SHOW, 0, 0, 0);
    vemra::show_menu();
}

void set_up() {
    pc::reset_machine();
    pc::set_host(nullptr);  // no window, no input
    load_flange();
    vemra::init_display();
}

void BM_FullRedraw50Points(benchmark::State& state) {
    set_up();
    for (auto _ : state) {
        full_redraw();
        benchmark::DoNotOptimize(pc::screen().pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRedraw50Points)->Unit(benchmark::kMicrosecond);

// The parts on their own, to see where the time goes.
void BM_RedrawPlotOnly(benchmark::State& state) {
    set_up();
    for (auto _ : state) {
        vemra::redraw_plot(vemra::points);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawPlotOnly)->Unit(benchmark::kMicrosecond);

void BM_ShowAndHideMenu(benchmark::State& state) {
    set_up();
    vemra::redraw_plot(vemra::points);
    for (auto _ : state) {
        vemra::show_menu();
        vemra::hide_menu();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShowAndHideMenu)->Unit(benchmark::kMicrosecond);

}  // namespace

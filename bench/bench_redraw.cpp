// The command loop's full redraw of a full table: hide the cursor, draw the plot and the
// table, show the cursor, show the menu panel.
#include <benchmark/benchmark.h>

#include "flange.hpp"
#include "screen/draw.hpp"

namespace {

void BM_FullRedraw50Points(benchmark::State& state) {
    bench::set_up();
    for (auto _ : state) {
        vemra::full_redraw(vemra::points);
        benchmark::DoNotOptimize(pc::screen().pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullRedraw50Points)->Unit(benchmark::kMicrosecond);

// The parts on their own, to see where the time goes.
void BM_RedrawPlotOnly(benchmark::State& state) {
    bench::set_up();
    for (auto _ : state) {
        vemra::redraw_plot(vemra::points);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RedrawPlotOnly)->Unit(benchmark::kMicrosecond);

void BM_ShowAndHideMenu(benchmark::State& state) {
    bench::set_up();
    vemra::redraw_plot(vemra::points);
    for (auto _ : state) {
        vemra::show_menu();
        vemra::hide_menu();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ShowAndHideMenu)->Unit(benchmark::kMicrosecond);

// One cell of the table, 300 of which make most of a redraw: its number formatted into
// text_buf and the label put down.
void BM_TableCell(benchmark::State& state) {
    bench::set_up();
    vemra::redraw_plot(vemra::points);
    std::size_t i = 0;
    for (auto _ : state) {
        vemra::format_text("%8.3lf", vemra::points[i++ % vemra::points.size()].x);
        vemra::draw_label(vemra::text_buf.data(), -100, 0, 14, 0, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TableCell)->Unit(benchmark::kMicrosecond);

}  // namespace

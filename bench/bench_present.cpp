// What the window host does with a frame before SDL sends it on: colour indexes through
// the palette into the window surface's 32-bit pixels at a whole-number scale; the whole
// screen (the first frame, a new window size) and the menu panel alone (a right click).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "flange.hpp"
#include "frame_pixels.hpp"

namespace {

void convert(benchmark::State& state, const pc::ScreenRect& area) {
    bench::set_up();
    vemra::full_redraw(vemra::points);
    const pc::Frame frame = pc::current_frame();
    const int scale = static_cast<int>(state.range(0));
    const int w = pc::SCREEN_WIDTH * scale, h = pc::SCREEN_HEIGHT * scale;
    std::vector<std::uint8_t> surface(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const pc::window::PixelTarget target{surface.data(), w * 4, 4, w, h};
    const pc::window::Placement at = pc::window::place_picture(w, h);
    std::array<std::uint32_t, 16> colours{};
    for (std::size_t i = 0; i < 16; ++i) colours[i] = frame.rgb[i];  // XRGB8888, as under X11
    for (auto _ : state) {
        pc::window::draw_screen_rect(target, at, frame.pixels, colours, area);
        benchmark::DoNotOptimize(surface.data());
        benchmark::ClobberMemory();
    }
}

void BM_WholeScreenToSurface(benchmark::State& state) { convert(state, pc::WHOLE_SCREEN); }
BENCHMARK(BM_WholeScreenToSurface)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

// The panel's 160 x 112 pixels in the top left corner.
void BM_MenuPanelToSurface(benchmark::State& state) { convert(state, pc::ScreenRect{0, 0, 161, 113}); }
BENCHMARK(BM_MenuPanelToSurface)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace

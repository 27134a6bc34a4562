// What the window host does to every frame before SDL sees it: the 640 x 480 colour
// indexes of the full redraw through the palette into the texture's ARGB pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "flange.hpp"
#include "frame_pixels.hpp"

namespace {

void BM_FrameToTexturePixels(benchmark::State& state) {
    bench::set_up();
    bench::full_redraw();
    const pc::Frame frame = pc::current_frame();
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(pc::SCREEN_WIDTH) * pc::SCREEN_HEIGHT);
    for (auto _ : state) {
        pc::window::frame_to_argb(frame, argb.data());
        benchmark::DoNotOptimize(argb.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameToTexturePixels)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "frame_pixels.hpp"

#include <cstddef>

namespace pc::window {

void frame_to_argb(const Frame& frame, std::uint32_t* out) {
    std::uint32_t argb[16];
    for (std::size_t i = 0; i < 16; ++i) argb[i] = 0xFF000000u | (frame.rgb[i] & 0xFFFFFFu);
    constexpr std::size_t n = static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT;
    for (std::size_t i = 0; i < n; ++i) out[i] = argb[frame.pixels[i] & 15u];
}

}  // namespace pc::window

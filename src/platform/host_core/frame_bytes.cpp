#include "platform/frame_bytes.hpp"

namespace pc {

bool frame_bytes(const Frame& frame, std::size_t bytes_per_pixel, std::span<std::uint8_t> out) {
    constexpr std::size_t PIXELS = static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT;
    if (frame.pixels == nullptr || (bytes_per_pixel != RGB_BYTES && bytes_per_pixel != RGBA_BYTES) ||
        out.size() < PIXELS * bytes_per_pixel)
        return false;
    std::uint8_t* o = out.data();
    for (std::size_t i = 0; i < PIXELS; ++i, o += bytes_per_pixel) {
        const std::uint32_t rgb = frame.rgb[frame.pixels[i] & 15u];
        o[0] = static_cast<std::uint8_t>(rgb >> 16);
        o[1] = static_cast<std::uint8_t>(rgb >> 8);
        o[2] = static_cast<std::uint8_t>(rgb);
        if (bytes_per_pixel == RGBA_BYTES) o[3] = 255;
    }
    return true;
}

}  // namespace pc

// A frame's colour indexes turned into the bytes an image wants: red, green and blue of
// the frame's palette, and for an image with alpha an opaque fourth byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/frame.hpp"

namespace pc {

// Bytes a pixel: 3 (RGB) or 4 (RGBA).
inline constexpr std::size_t RGB_BYTES = 3;
inline constexpr std::size_t RGBA_BYTES = 4;

// The frame's SCREEN_WIDTH * SCREEN_HEIGHT pixels from the top left, row by row, into
// out, bytes_per_pixel (RGB_BYTES or RGBA_BYTES) bytes each. False, with out untouched,
// when the frame has no pixels or out holds fewer bytes than that.
bool frame_bytes(const Frame& frame, std::size_t bytes_per_pixel, std::span<std::uint8_t> out);

}  // namespace pc

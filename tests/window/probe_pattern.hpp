// The picture the window probe draws, shared with the tests that check it: a palette
// unlike the power-on one (colour 0 is not black, so the picture never blends into the
// borders) and shapes whose pixels a test can name without reading any capture.
#pragma once

#include <array>
#include <cstdint>

namespace window_probe {

// 6-bit components as the graphics services take them: 0x00BBGGRR.
constexpr std::uint32_t rgb6(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return b << 16 | g << 8 | r; }

inline constexpr std::array<std::uint32_t, 16> PALETTE = {
    rgb6(0x01, 0x02, 0x15), rgb6(0x3F, 0x00, 0x00), rgb6(0x00, 0x3F, 0x00), rgb6(0x00, 0x00, 0x3F),
    rgb6(0x3F, 0x3F, 0x00), rgb6(0x3F, 0x00, 0x3F), rgb6(0x00, 0x3F, 0x3F), rgb6(0x2A, 0x15, 0x05),
    rgb6(0x10, 0x20, 0x30), rgb6(0x30, 0x20, 0x10), rgb6(0x05, 0x2A, 0x15), rgb6(0x15, 0x05, 0x2A),
    rgb6(0x3E, 0x01, 0x20), rgb6(0x01, 0x3E, 0x20), rgb6(0x20, 0x01, 0x3E), rgb6(0x3F, 0x3F, 0x3F),
};

// Sixteen bars, colour i from x = 40 i to 40 i + 39, between these rows.
inline constexpr int BAR_TOP = 40;
inline constexpr int BAR_BOTTOM = 439;
inline constexpr int BAR_WIDTH = 40;
// A one-pixel frame of colour 15 around the whole screen.
inline constexpr int FRAME_COLOUR = 15;
// What the "draw" command adds: a filled box of this colour.
inline constexpr int BOX_COLOUR = 12;
inline constexpr int BOX_LEFT = 200, BOX_TOP = 100, BOX_RIGHT = 299, BOX_BOTTOM = 149;

}  // namespace window_probe

// The 8 x 16 glyph table, generated at build time from GNU Unifont.
#pragma once

#ifndef VEMRA_PLATFORM_INTERNALS
#error "the glyph table is private to the PC"
#endif

#include <cstdint>

#include "platform/gfx.hpp"

namespace pc {

// A glyph fills a text cell.
inline constexpr int GLYPH_WIDTH = TEXT_CELL_WIDTH;
inline constexpr int GLYPH_HEIGHT = TEXT_CELL_HEIGHT;

// Sixteen rows of eight pixels, bit 7 leftmost; nullptr where the font has no 8 x 16
// glyph for the character.
const std::uint8_t* glyph_rows(unsigned char c);

}  // namespace pc

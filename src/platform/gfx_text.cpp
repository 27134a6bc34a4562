// Text on the graphics screen: 8 x 16 glyphs at the text position.
#include <array>
#include <bit>
#include <cstring>

#include "gfx_state.hpp"
#include "platform/font.hpp"

namespace pc {

using namespace gfx_detail;

namespace {

// Byte b of kSpreadBits[v] is 1 where bit 7 - b of v is set: a glyph row in memory order.
constexpr std::array<std::uint64_t, 256> kSpreadBits = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
        for (unsigned b = 0; b < 8; ++b)
            if ((v >> (7 - b)) & 1u) t[v] |= std::uint64_t{1} << (8 * b);
    return t;
}();
static_assert(std::endian::native == std::endian::little, "glyph rows are spread for a little-endian machine");

}  // namespace

void gfx_out_text(const char* text) {
    if (text == nullptr || !graphics()) return;
    const auto c = static_cast<std::uint8_t>(g.text_colour);
    for (; *text != '\0'; ++text, ++g.text_col) {
        const long px = (static_cast<long>(g.text_col) - 1) * GLYPH_WIDTH;
        const long py = (static_cast<long>(g.text_row) - 1) * GLYPH_HEIGHT;
        if (px >= SCREEN_WIDTH || px + GLYPH_WIDTH <= 0 || py >= SCREEN_HEIGHT || py + GLYPH_HEIGHT <= 0) continue;
        const std::uint8_t* rows = glyph_rows(static_cast<unsigned char>(*text));
        const bool whole = px >= 0 && px + GLYPH_WIDTH <= SCREEN_WIDTH && py >= 0 && py + GLYPH_HEIGHT <= SCREEN_HEIGHT;
        for (int r = 0; r < GLYPH_HEIGHT; ++r) {
            const unsigned bits = rows != nullptr ? rows[r] : 0u;
            if (whole) {
                // Eight pixels at once: the glyph row's bits spread to bytes, times the colour.
                const std::uint64_t eight = kSpreadBits[bits] * c;
                std::memcpy(&g.screen.pixels[static_cast<std::size_t>((py + r) * SCREEN_WIDTH + px)], &eight, sizeof eight);
            } else {
                for (int b = 0; b < GLYPH_WIDTH; ++b) put_pixel(px + b, py + r, ((bits >> (7 - b)) & 1u) ? c : 0);
            }
        }
    }
    mark_dirty();
}

}  // namespace pc

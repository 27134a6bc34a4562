// Text on the graphics screen: 8 x 16 glyphs at the text position.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "platform/gfx_state.hpp"
#include "platform/text_layer.hpp"
#include "platform/font.hpp"

namespace pc {

using namespace gfx_detail;

namespace {

// Byte b of spread_bits(v) is 1 where bit 7 - b of v is set: a glyph row in memory order.
// The multiplier puts a copy of v at every ninth bit, so that bit 8b + 7 of the product is
// bit 7 - b of v, and the copies never overlap.
constexpr std::uint64_t spread_bits_of(unsigned v) {
    return ((std::uint64_t{v & 0xFFu} * 0x8040201008040201u) >> 7) & 0x0101010101010101u;
}
static_assert(spread_bits_of(0x80) == 1 && spread_bits_of(0x01) == std::uint64_t{1} << 56 &&
              spread_bits_of(0xFF) == 0x0101010101010101u && spread_bits_of(0xA5) == 0x0100010000010001u);

#if VEMRA_SMALL_CODE
constexpr std::uint64_t spread_bits(unsigned v) { return spread_bits_of(v); }
#else
// Looked up rather than worked out where speed counts for more than 2 KiB.
constexpr std::array<std::uint64_t, 256> SPREAD_BITS = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v) t[v] = spread_bits_of(v);
    return t;
}();
constexpr std::uint64_t spread_bits(unsigned v) { return SPREAD_BITS[v & 0xFFu]; }
#endif
static_assert(std::endian::native == std::endian::little, "glyph rows are spread for a little-endian machine");

// The rows of a character the font has no glyph for: an empty cell.
constexpr std::array<std::uint8_t, GLYPH_HEIGHT> NO_GLYPH{};

// The text from the text position on, each cell opaque (unlit pixels colour 0).
void grid_text(const char* text) {
    const auto c = static_cast<std::uint8_t>(g.text_colour);
    const long first_col = g.text_col;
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
                const std::uint64_t eight = spread_bits(bits) * c;
                std::memcpy(&g.screen.pixels[static_cast<std::size_t>((py + r) * SCREEN_WIDTH + px)], &eight, sizeof eight);
            } else {
                for (int b = 0; b < GLYPH_WIDTH; ++b) put_pixel(px + b, py + r, ((bits >> (7 - b)) & 1u) ? c : 0);
            }
        }
    }
    const long top = (static_cast<long>(g.text_row) - 1) * GLYPH_HEIGHT;
    changed((first_col - 1) * GLYPH_WIDTH, top, (static_cast<long>(g.text_col) - 1) * GLYPH_WIDTH, top + GLYPH_HEIGHT);
}

}  // namespace

void gfx_set_text_tag(const TextTag& tag) { text_layer::set_tag(tag); }
void gfx_set_text_tag(const TextTag& tag, std::string_view whole) { text_layer::set_tag(tag, whole); }

void gfx_out_text(const char* text) {
    TextTag tag;
    std::string whole;
    text_layer::take_tag(tag, whole);
    if (text == nullptr || !graphics()) return;
    const int row = g.text_row, col = g.text_col;
    const std::string_view s(text);
    const auto n = static_cast<long>(s.size());
    const long x = (static_cast<long>(col) - 1) * GLYPH_WIDTH, y = (static_cast<long>(row) - 1) * GLYPH_HEIGHT;
    {
        const text_layer::Cover cover(x, y, x + n * GLYPH_WIDTH - 1, y + GLYPH_HEIGHT - 1);
        grid_text(text);
    }
    text_layer::add(x, y, row, col, g.text_colour, 0, tag, s, whole);
}

namespace {

// Rows y .. y + 16 of the block from x: per cell 16 glyph rows and a row of the ground,
// then the ground's column at the right; whole cells eight pixels at once.
void text_block(long x, long y, const char* text) {
    const auto c = static_cast<std::uint8_t>(g.text_colour);
    const std::uint64_t ground = spread_bits(0xFF) * static_cast<std::uint8_t>(g.colour);
    const long top = std::max(y, 0L), bottom = std::min(y + GLYPH_HEIGHT, static_cast<long>(SCREEN_HEIGHT - 1));
    if (top > bottom) return;
    const bool whole_rows = top == y && bottom == y + GLYPH_HEIGHT;
    std::uint8_t* const pixels = g.screen.pixels.data();
    long cx = x;
    for (; *text != '\0' && cx < SCREEN_WIDTH; ++text, cx += GLYPH_WIDTH) {
        if (cx + GLYPH_WIDTH <= 0) continue;
        const std::uint8_t* rows = glyph_rows(static_cast<unsigned char>(*text));
        const long l = std::max(cx, 0L), r = std::min(cx + GLYPH_WIDTH, static_cast<long>(SCREEN_WIDTH));
        if (whole_rows && r - l == GLYPH_WIDTH) {
            // The common cell, wholly on the screen: sixteen glyph rows and the ground's.
            const std::uint8_t* glyph = rows != nullptr ? rows : NO_GLYPH.data();
            std::uint8_t* out = &pixels[static_cast<std::size_t>(y * SCREEN_WIDTH + cx)];
            for (int row = 0; row < GLYPH_HEIGHT; ++row, out += SCREEN_WIDTH) {
                const std::uint64_t eight = spread_bits(glyph[row]) * c;
                std::memcpy(out, &eight, sizeof eight);
            }
            std::memcpy(out, &ground, sizeof ground);
            continue;
        }
        for (long py = top; py <= bottom; ++py) {
            const long row = py - y;
            const std::uint64_t eight = row == GLYPH_HEIGHT ? ground : spread_bits(rows != nullptr ? rows[row] : 0u) * c;
            std::uint8_t* out = &pixels[static_cast<std::size_t>(py * SCREEN_WIDTH + l)];
            if (r - l == GLYPH_WIDTH) {
                std::memcpy(out, &eight, sizeof eight);
            } else {
                for (long b = l; b < r; ++b) *out++ = static_cast<std::uint8_t>(eight >> (8 * (b - cx)));
            }
        }
    }
    if (*text == '\0' && cx >= 0 && cx < SCREEN_WIDTH)
        for (long py = top; py <= bottom; ++py)
            pixels[static_cast<std::size_t>(py * SCREEN_WIDTH + cx)] = static_cast<std::uint8_t>(ground);
    changed(x, top, cx + 1, bottom + 1);
}

}  // namespace

void gfx_text_block_world(double x, double y, const char* text) {
    TextTag tag;
    std::string whole;
    text_layer::take_tag(tag, whole);
    const double px = world_to_px(x), py = world_to_py(y);
    if (text == nullptr || !graphics() || std::isnan(px) || std::isnan(py)) return;
    const long bx = round_clamped(px), by = round_clamped(py);
    const std::string_view s(text);
    const auto n = static_cast<long>(s.size());
    {
        const text_layer::Cover cover(bx, by, bx + n * GLYPH_WIDTH, by + GLYPH_HEIGHT);
        text_block(bx, by, text);
    }
    text_layer::add(bx, by, 0, 0, g.text_colour, g.colour, tag, s, whole);
}

}  // namespace pc

// The text of saved images: what a stored image took in of the text layer comes back
// with it when the very same bytes are put on the screen again.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx_state.hpp"
#include "platform/text_layer.hpp"
#include "platform/text_layer_parts.hpp"

namespace pc::text_layer {

using namespace parts;  // a run's measures and pieces, as the runs' own file has them

namespace {

// The pixels of the cell whose top-left pixel is (x, y), wholly on the screen.
void cell_pixels(long x, long y, CellPixels& out) {
    for (long row = 0; row < GLYPH_HEIGHT; ++row)
        std::memcpy(&out[static_cast<std::size_t>(row * GLYPH_WIDTH)],
                    &gfx_detail::g.screen.pixels[static_cast<std::size_t>((y + row) * SCREEN_WIDTH + x)], GLYPH_WIDTH);
}

// An image's text, kept beside the bytes it was saved with: every character whose cell
// the image took in, wholly or in part, with the pixels of its whole cell.
struct Saved {
    std::uintptr_t buffer = 0;
    std::vector<std::uint8_t> bytes;
    long x = 0, y = 0;
    std::vector<TextRun> runs;
    std::vector<CellPixels> cells;  // one a character of runs, in their order
};
// Images saved and not yet overwritten; a put from any other buffer brings no text back.
constexpr std::size_t SAVED_IMAGES = 8;

std::vector<Saved> saved;  // the oldest first

}  // namespace

void parts::forget_saved_images() { saved.clear(); }

void save(const void* buffer, std::size_t bytes, long x, long y, long w, long h) {
    const auto at = reinterpret_cast<std::uintptr_t>(buffer);
    // The bytes written are no longer any other image's.
    std::erase_if(saved, [&](const Saved& s) { return s.buffer < at + bytes && at < s.buffer + s.bytes.size(); });
    Saved s;
    s.buffer = at;
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    s.bytes.assign(p, p + bytes);
    s.x = x;
    s.y = y;
    for (const TextRun& r : parts::kept_runs()) {
        if (w <= 0 || h <= 0 || r.y > y + h - 1 || bottom_px(r) < y) continue;
        const long first = std::max(0L, floor_div(x - r.x, GLYPH_WIDTH));
        const long last = std::min(cells(r) - 1, floor_div(x + w - 1 - r.x, GLYPH_WIDTH));
        if (first > last) continue;
        s.runs.push_back(piece(r, first, last));
        for (long k = first; k <= last; ++k) cell_pixels(r.x + k * GLYPH_WIDTH, r.y, s.cells.emplace_back());
    }
    saved.push_back(std::move(s));
    if (saved.size() > SAVED_IMAGES) saved.erase(saved.begin());
}

void restore(const void* buffer, std::size_t bytes, long x, long y) {
    const auto at = reinterpret_cast<std::uintptr_t>(buffer);
    const auto it = std::find_if(saved.begin(), saved.end(), [&](const Saved& s) { return s.buffer == at; });
    if (it == saved.end() || it->bytes.size() != bytes || std::memcmp(it->bytes.data(), buffer, bytes) != 0) return;
    // A character comes back where its whole cell, moved with the image, shows it again:
    // the part the image held is put back, the rest must be as it was.
    const long dx = x - it->x, dy = y - it->y;
    std::size_t cell = 0;
    CellPixels now{};
    for (const TextRun& r : it->runs) {
        const std::size_t first_cell = cell;
        cell += r.text.size();
        const long ty = r.y + dy;
        if (ty < 0 || ty + GLYPH_HEIGHT > SCREEN_HEIGHT) continue;
        const auto shows = [&](long k) {
            const long tx = r.x + dx + k * GLYPH_WIDTH;
            if (tx < 0 || tx + GLYPH_WIDTH > SCREEN_WIDTH) return false;
            cell_pixels(tx, ty, now);
            return now == it->cells[first_cell + static_cast<std::size_t>(k)];
        };
        for (long k = 0; k < cells(r);) {
            if (!shows(k)) {
                ++k;
                continue;
            }
            long end = k;
            while (end + 1 < cells(r) && shows(end + 1)) ++end;
            parts::add_visible(piece(r, k, end), dx, dy);
            k = end + 1;
        }
    }
}

}  // namespace pc::text_layer

#include "text_layer.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <string>

#include "exact/floor_div.hpp"
#include "gfx_state.hpp"
#include "platform/font.hpp"

namespace pc::text_layer {
namespace {

// Rounds towards minus infinity, for cells left of a run's first.
using exact::floor_div;

long cells(const TextRun& r) { return static_cast<long>(r.text.size()); }
long right_px(const TextRun& r) { return r.x + cells(r) * GLYPH_WIDTH - 1; }
long bottom_px(const TextRun& r) { return r.y + GLYPH_HEIGHT - 1; }

// Characters first to last (both included) of a run, as a run of their own.
TextRun piece(const TextRun& r, long first, long last) {
    TextRun p = r;
    p.x = r.x + static_cast<int>(first) * GLYPH_WIDTH;
    if (r.row != 0) p.col = r.col + static_cast<int>(first);
    const auto n = static_cast<std::size_t>(last - first + 1);
    p.text.assign(r.text, static_cast<std::size_t>(first), n);
    p.crossed = r.crossed >> static_cast<std::size_t>(first);
    for (std::size_t i = n; i < p.crossed.size(); ++i) p.crossed.reset(i);
    return p;
}

// The pixels of the cell whose top-left pixel is (x, y), wholly on the screen.
void cell_pixels(long x, long y, std::array<std::uint8_t, TEXT_CELL_WIDTH * TEXT_CELL_HEIGHT>& out) {
    for (long row = 0; row < GLYPH_HEIGHT; ++row)
        std::memcpy(&out[static_cast<std::size_t>(row * GLYPH_WIDTH)],
                    &gfx_detail::g.screen.pixels[static_cast<std::size_t>((y + row) * SCREEN_WIDTH + x)], GLYPH_WIDTH);
}

using CellPixels = std::array<std::uint8_t, TEXT_CELL_WIDTH * TEXT_CELL_HEIGHT>;

// The pixels of a part of a cell, w by h from (x, y), row after row into out.
void box_pixels(long x, long y, long w, long h, std::uint8_t* out) {
    for (long row = 0; row < h; ++row, out += w)
        std::memcpy(out, &gfx_detail::g.screen.pixels[static_cast<std::size_t>((y + row) * SCREEN_WIDTH + x)],
                    static_cast<std::size_t>(w));
}

// A character that lights no pixel (a space): its cell looks the same under anything
// drawn over it in the ground's colour, so whatever is drawn over it takes it out.
bool blank(char c) {
    const std::uint8_t* rows = glyph_rows(static_cast<unsigned char>(c));
    if (rows == nullptr) return true;
    for (int r = 0; r < GLYPH_HEIGHT; ++r)
        if (rows[r] != 0) return false;
    return true;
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
constexpr std::size_t kSavedImages = 8;

struct ConsoleCell {
    char c = 0;
    std::uint8_t colour = 0;
    std::uint8_t background = 0;
    bool written = false;
};

// The screen's rows of text cells: each band lists the runs that reach into it, so that
// drawing looks only at the runs near it, not at every run on the screen.
constexpr int kBands = SCREEN_HEIGHT / GLYPH_HEIGHT;
int band_of(long y) { return static_cast<int>(std::clamp(y / GLYPH_HEIGHT, 0L, static_cast<long>(kBands - 1))); }

// Where a run stands, kept beside its place in a band so that a look at the runs near
// some drawing reads no more than this.
struct Entry {
    std::uint32_t run;
    std::int16_t left, right, top, bottom;  // pixels, included
    std::int16_t first_band;
};

struct Layer {
    std::vector<TextRun> runs;  // a run whose text is empty is gone, until compact()
    std::size_t gone_runs = 0;
    std::array<std::vector<Entry>, kBands> bands;
    std::uint64_t version = 0;
    TextTag tag;
    std::vector<Saved> saved;  // the oldest first
    std::vector<std::size_t> line_candidates;
    std::array<std::array<ConsoleCell, TEXT_COLUMNS>, TEXT_SCREEN_ROWS> console{};
    int console_row = 0;  // from 0
    int console_col = 0;
};

Layer layer;

void changed() { ++layer.version; }

Entry entry_of(std::size_t i) {
    const TextRun& r = layer.runs[i];
    return Entry{static_cast<std::uint32_t>(i), static_cast<std::int16_t>(r.x), static_cast<std::int16_t>(right_px(r)),
                 static_cast<std::int16_t>(r.y), static_cast<std::int16_t>(bottom_px(r)),
                 static_cast<std::int16_t>(band_of(r.y))};
}

void index_run(std::size_t i) {
    const Entry e = entry_of(i);
    for (int b = e.first_band; b <= band_of(e.bottom); ++b) layer.bands[static_cast<std::size_t>(b)].push_back(e);
}

// Run i changed its place along its row (or is gone, with unindex): its entries follow.
void reindex_run(std::size_t i, bool gone) {
    const Entry e = entry_of(i);
    for (int b = e.first_band; b <= band_of(e.bottom); ++b) {
        auto& band = layer.bands[static_cast<std::size_t>(b)];
        for (auto it = band.begin(); it != band.end(); ++it) {
            if (it->run != i) continue;
            if (gone) {
                band.erase(it);
            } else {
                *it = e;
            }
            break;
        }
    }
}

void reindex() {
    for (auto& band : layer.bands) band.clear();
    for (std::size_t i = 0; i < layer.runs.size(); ++i)
        if (!layer.runs[i].text.empty()) index_run(i);
}

// The runs that are gone leave the list; the others keep their order.
void compact() {
    if (layer.gone_runs == 0) return;
    std::erase_if(layer.runs, [](const TextRun& r) { return r.text.empty(); });
    layer.gone_runs = 0;
    reindex();
}

// Calls f(entry) once for each run that may reach into pixel rows y1 to y2.
template <typename F>
void for_each_run_near(long y1, long y2, F f) {
    if (y2 < 0 || y1 >= SCREEN_HEIGHT || y1 > y2) return;
    const int first = band_of(y1), last = band_of(y2);
    for (int b = first; b <= last; ++b) {
        for (const Entry& e : layer.bands[static_cast<std::size_t>(b)]) {
            // A run in two bands is met in the first of them that the rows take in.
            if (std::max(static_cast<int>(e.first_band), first) == b) f(e);
        }
    }
}

// The characters to take out: of each run met, the cells marked, in the runs' order.
struct Gone {
    std::vector<std::pair<std::size_t, std::bitset<TEXT_COLUMNS>>> runs;
    std::bitset<TEXT_COLUMNS>& of(std::size_t run) {
        std::size_t k = 0;
        while (k < runs.size() && runs[k].first < run) ++k;
        if (k == runs.size() || runs[k].first != run) {
            runs.emplace_back(run, std::bitset<TEXT_COLUMNS>{});
            for (std::size_t j = runs.size() - 1; j > k; --j) std::swap(runs[j], runs[j - 1]);
        }
        return runs[k].second;
    }
};

// The pieces of r left when the cells in gone are taken out, first to last.
std::vector<std::pair<long, long>> pieces_left(const TextRun& r, const std::bitset<TEXT_COLUMNS>& gone) {
    std::vector<std::pair<long, long>> left;
    for (long k = 0; k < cells(r);) {
        if (gone.test(static_cast<std::size_t>(k))) {
            ++k;
            continue;
        }
        long end = k;
        while (end + 1 < cells(r) && !gone.test(static_cast<std::size_t>(end + 1))) ++end;
        left.emplace_back(k, end);
        k = end + 1;
    }
    return left;
}

// Takes out the characters marked in gone; what is left of a run either side of them
// stays in its place. A run that keeps one piece is changed where it stands, and one
// that keeps none is marked gone; only a run cut in two moves the others.
void drop(Gone& gone) {
    std::erase_if(gone.runs, [](const auto& g) { return g.second.none(); });
    if (gone.runs.empty()) return;
    std::vector<std::pair<std::size_t, std::vector<std::pair<long, long>>>> cut;  // runs left in two or more
    for (const auto& [i, cells_gone] : gone.runs) {
        TextRun& r = layer.runs[i];
        auto left = pieces_left(r, cells_gone);
        if (left.size() > 1) {
            cut.emplace_back(i, std::move(left));
        } else if (left.empty()) {
            reindex_run(i, true);
            r.text.clear();
            ++layer.gone_runs;
        } else {
            r = piece(r, left[0].first, left[0].second);
            reindex_run(i, false);
        }
    }
    if (!cut.empty()) {
        std::vector<TextRun> kept;
        kept.reserve(layer.runs.size() + cut.size());
        auto next = cut.begin();
        for (std::size_t i = 0; i < layer.runs.size(); ++i) {
            TextRun& r = layer.runs[i];
            if (next != cut.end() && next->first == i) {
                for (const auto& [k, end] : next->second) kept.push_back(piece(r, k, end));
                ++next;
            } else if (!r.text.empty()) {
                kept.push_back(std::move(r));
            }
        }
        layer.runs.swap(kept);
        layer.gone_runs = 0;
        reindex();
    }
    changed();
}

// Takes out the characters drawn in exactly the cells of the n characters from (x, y).
void drop_same_cells(long x, long y, long n) {
    Gone gone;
    for_each_run_near(y, y, [&](const Entry& e) {
        if (e.top != y || (e.left - x) % GLYPH_WIDTH != 0 || e.left >= x + n * GLYPH_WIDTH || e.right < x) return;
        const std::size_t i = e.run;
        const TextRun& r = layer.runs[i];
        std::bitset<TEXT_COLUMNS>& cells_gone = gone.of(i);
        for (long k = 0; k < cells(r); ++k) {
            const long at = (r.x - x) / GLYPH_WIDTH + k;
            if (at >= 0 && at < n) cells_gone.set(static_cast<std::size_t>(k));
        }
    });
    drop(gone);
}

// Appends a run of characters wholly on the screen, in place of those in its cells.
void push_run(TextRun r) {
    drop_same_cells(r.x, r.y, cells(r));
    layer.runs.push_back(std::move(r));
    index_run(layer.runs.size() - 1);
    changed();
}

// The characters of r whose cells lie wholly on the screen, moved by (dx, dy), appended.
void add_visible(const TextRun& r, long dx, long dy) {
    const long x = r.x + dx, y = r.y + dy;
    if (y < 0 || y + GLYPH_HEIGHT > SCREEN_HEIGHT || r.text.empty()) return;
    const long first = std::max(0L, floor_div(-x + GLYPH_WIDTH - 1, GLYPH_WIDTH));
    const long last = std::min(cells(r) - 1, floor_div(SCREEN_WIDTH - GLYPH_WIDTH - x, GLYPH_WIDTH));
    if (first > last) return;
    TextRun moved = r;
    moved.x = static_cast<int>(x);
    moved.y = static_cast<int>(y);
    // Moved by whole cells it is still on the grid.
    if (r.row != 0 && dx % GLYPH_WIDTH == 0 && dy % GLYPH_HEIGHT == 0) {
        moved.col = r.col + static_cast<int>(dx / GLYPH_WIDTH);
        moved.row = r.row + static_cast<int>(dy / GLYPH_HEIGHT);
    } else {
        moved.row = moved.col = 0;
    }
    push_run(piece(moved, first, last));
}

void rebuild_console_runs() {
    layer.runs.clear();
    layer.gone_runs = 0;
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row) {
        const auto& line = layer.console[static_cast<std::size_t>(row)];
        for (int col = 0; col < TEXT_COLUMNS;) {
            const ConsoleCell& first = line[static_cast<std::size_t>(col)];
            if (!first.written) {
                ++col;
                continue;
            }
            TextRun r;
            r.row = row + 1;
            r.col = col + 1;
            r.x = col * GLYPH_WIDTH;
            r.y = row * GLYPH_HEIGHT;
            r.colour = first.colour;
            r.background = first.background;
            r.tag = TextTag{TextRole::Message, 0, 0};
            for (; col < TEXT_COLUMNS; ++col) {
                const ConsoleCell& c = line[static_cast<std::size_t>(col)];
                if (!c.written || c.colour != first.colour || c.background != first.background) break;
                r.text.push_back(c.c);
            }
            layer.runs.push_back(std::move(r));
        }
    }
    reindex();
    changed();
}

}  // namespace

const std::vector<TextRun>& runs() {
    compact();
    return layer.runs;
}
std::uint64_t version() { return layer.version; }

void reset() {
    const std::uint64_t v = layer.version;
    layer = Layer{};
    layer.version = v + 1;
}

void clear() {
    if (!layer.runs.empty()) changed();
    layer.runs.clear();
    layer.gone_runs = 0;
    for (auto& band : layer.bands) band.clear();
    layer.console = {};
    layer.console_row = layer.console_col = 0;
}

// Field by field: the caller's tag was just written that way, and a copy of the whole
// would read it back across those writes.
void set_tag(const TextTag& tag) {
    layer.tag.role = tag.role;
    layer.tag.row = tag.row;
    layer.tag.column = tag.column;
}

void take_tag(TextTag& tag) {
    tag.role = layer.tag.role;
    tag.row = layer.tag.row;
    tag.column = layer.tag.column;
    layer.tag.role = TextRole::None;
    layer.tag.row = layer.tag.column = 0;
}

Cover::Cover(long x1, long y1, long x2, long y2) {
    if (x1 > x2 || y1 > y2) return;
    for_each_run_near(y1, y2, [&](const Entry& e) {
        if (y2 < e.top || y1 > e.bottom || x2 < e.left || x1 > e.right) return;
        const std::size_t i = e.run;
        const TextRun& r = layer.runs[i];
        const long first = std::max(0L, floor_div(x1 - r.x, GLYPH_WIDTH));
        const long last = std::min(cells(r) - 1, floor_div(x2 - r.x, GLYPH_WIDTH));
        for (long k = first; k <= last; ++k) {
            Watched& w = watched_.emplace_back(i, static_cast<std::size_t>(k), blank(r.text[static_cast<std::size_t>(k)]));
            const long cx = r.x + k * GLYPH_WIDTH;
            w.x = std::max(cx, x1);
            w.y = std::max(static_cast<long>(r.y), y1);
            w.w = std::min(cx + GLYPH_WIDTH - 1, x2) - w.x + 1;
            w.h = std::min(bottom_px(r), y2) - w.y + 1;
            if (!w.blank) box_pixels(w.x, w.y, w.w, w.h, w.pixels.data());
        }
    });
}

Cover::~Cover() {
    if (watched_.empty()) return;
    Gone gone;
    CellPixels now;
    for (const Watched& w : watched_) {
        bool same = !w.blank;
        if (same) {
            box_pixels(w.x, w.y, w.w, w.h, now.data());
            same = std::memcmp(now.data(), w.pixels.data(), static_cast<std::size_t>(w.w * w.h)) == 0;
        }
        if (!same) gone.of(w.run).set(w.index);
    }
    drop(gone);
}

void add(long x, long y, int row, int col, int colour, int background, const TextTag& tag, std::string_view text) {
    TextRun r;
    r.row = row;
    r.col = col;
    r.colour = colour;
    r.background = background;
    r.tag = tag;
    // Only the characters that can be seen: no run is longer than the screen is wide.
    const long first = std::max(0L, floor_div(-x + GLYPH_WIDTH - 1, GLYPH_WIDTH));
    const long last = std::min(static_cast<long>(text.size()) - 1, floor_div(SCREEN_WIDTH - GLYPH_WIDTH - x, GLYPH_WIDTH));
    if (first > last || y < 0 || y + GLYPH_HEIGHT > SCREEN_HEIGHT) return;
    r.text.assign(text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(last - first + 1)));
    r.x = static_cast<int>(x + first * GLYPH_WIDTH);
    r.y = static_cast<int>(y);
    if (row != 0) r.col = col + static_cast<int>(first);
    push_run(std::move(r));
}

LineMarks::LineMarks(long x0, long y0, long x1, long y1) : candidates_(layer.line_candidates) {
    candidates_.clear();
    const long l = std::min(x0, x1), r = std::max(x0, x1), t = std::min(y0, y1), b = std::max(y0, y1);
    for_each_run_near(t, b, [&](const Entry& e) {
        if (b >= e.top && t <= e.bottom && r >= e.left && l <= e.right) candidates_.push_back(e.run);
    });
}

void LineMarks::mark(long x, long y) {
    for (const std::size_t i : candidates_) {
        TextRun& run = layer.runs[i];
        if (y < run.y || y > bottom_px(run) || x < run.x || x > right_px(run)) continue;
        const auto k = static_cast<std::size_t>((x - run.x) / GLYPH_WIDTH);
        if (!run.crossed.test(k)) {
            run.crossed.set(k);
            changed();
        }
    }
}

void save(const void* buffer, std::size_t bytes, long x, long y, long w, long h) {
    const auto at = reinterpret_cast<std::uintptr_t>(buffer);
    // The bytes written are no longer any other image's.
    std::erase_if(layer.saved, [&](const Saved& s) { return s.buffer < at + bytes && at < s.buffer + s.bytes.size(); });
    Saved s;
    s.buffer = at;
    const auto* p = static_cast<const std::uint8_t*>(buffer);
    s.bytes.assign(p, p + bytes);
    s.x = x;
    s.y = y;
    for (const TextRun& r : layer.runs) {
        if (w <= 0 || h <= 0 || r.y > y + h - 1 || bottom_px(r) < y) continue;
        const long first = std::max(0L, floor_div(x - r.x, GLYPH_WIDTH));
        const long last = std::min(cells(r) - 1, floor_div(x + w - 1 - r.x, GLYPH_WIDTH));
        if (first > last) continue;
        s.runs.push_back(piece(r, first, last));
        for (long k = first; k <= last; ++k) cell_pixels(r.x + k * GLYPH_WIDTH, r.y, s.cells.emplace_back());
    }
    layer.saved.push_back(std::move(s));
    if (layer.saved.size() > kSavedImages) layer.saved.erase(layer.saved.begin());
}

void restore(const void* buffer, std::size_t bytes, long x, long y) {
    const auto at = reinterpret_cast<std::uintptr_t>(buffer);
    const auto it = std::find_if(layer.saved.begin(), layer.saved.end(), [&](const Saved& s) { return s.buffer == at; });
    if (it == layer.saved.end() || it->bytes.size() != bytes || std::memcmp(it->bytes.data(), buffer, bytes) != 0) return;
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
            add_visible(piece(r, k, end), dx, dy);
            k = end + 1;
        }
    }
}

void console_write(std::string_view text, int colour, int background) {
    for (const char c : text) {
        if (c == '\t') {  // spaces to the next tab stop, as the console writes it
            console_write(std::string(static_cast<std::size_t>(8 - layer.console_col % 8), ' '), colour, background);
            continue;
        }
        if (c == '\n' || c == '\r') {
            layer.console_col = 0;
            if (c == '\n') ++layer.console_row;
        } else {
            if (layer.console_col == TEXT_COLUMNS) {
                layer.console_col = 0;
                ++layer.console_row;
            }
        }
        if (layer.console_row == TEXT_SCREEN_ROWS) {
            std::move(layer.console.begin() + 1, layer.console.end(), layer.console.begin());
            layer.console.back() = {};
            layer.console_row = TEXT_SCREEN_ROWS - 1;
        }
        if (c == '\n' || c == '\r') continue;
        ConsoleCell& cell = layer.console[static_cast<std::size_t>(layer.console_row)][static_cast<std::size_t>(layer.console_col)];
        cell = ConsoleCell{c, static_cast<std::uint8_t>(colour & 15), static_cast<std::uint8_t>(background & 15), true};
        ++layer.console_col;
    }
    rebuild_console_runs();
}

}  // namespace pc::text_layer

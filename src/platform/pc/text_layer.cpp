// The text layer's runs and the index of the bands of screen rows they reach into.
#include "platform/text_layer.hpp"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstring>
#include <string>

#include "platform/gfx_state.hpp"
#include "platform/text_layer_parts.hpp"

namespace pc::text_layer {

using parts::bottom_px;
using parts::CellPixels;
using parts::cells;
using parts::floor_div;
using parts::piece;
using parts::right_px;

namespace {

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

// The screen's rows of text cells: each band lists the runs that reach into it, so that
// drawing looks only at the runs near it, not at every run on the screen.
constexpr int BANDS = SCREEN_HEIGHT / GLYPH_HEIGHT;
int band_of(long y) { return static_cast<int>(std::clamp(y / GLYPH_HEIGHT, 0L, static_cast<long>(BANDS - 1))); }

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
    std::array<std::vector<Entry>, BANDS> bands;
    std::uint64_t version = 0;
    TextTag tag;
    std::string whole;  // the tagged table cell's whole text, if it was given
    std::vector<std::size_t> line_candidates;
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

}  // namespace

namespace parts {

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

const std::vector<TextRun>& kept_runs() { return layer.runs; }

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

void replace_runs(std::vector<TextRun> runs) {
    layer.runs = std::move(runs);
    layer.gone_runs = 0;
    reindex();
    changed();
}

}  // namespace parts

const std::vector<TextRun>& runs() {
    compact();
    return layer.runs;
}
std::uint64_t version() { return layer.version; }

void reset() {
    const std::uint64_t v = layer.version;
    layer = Layer{};
    layer.version = v + 1;
    parts::forget_saved_images();
    parts::clear_console();
    parts::forget_table();
}

void clear() {
    if (!layer.runs.empty() || !parts::table_texts().empty()) changed();
    parts::forget_table();
    layer.runs.clear();
    layer.gone_runs = 0;
    for (auto& band : layer.bands) band.clear();
    parts::clear_console();
}

// Field by field: the caller's tag was just written that way, and a copy of the whole
// would read it back across those writes.
void set_tag(const TextTag& tag, std::string_view whole) {
    layer.tag.role = tag.role;
    layer.tag.row = tag.row;
    layer.tag.column = tag.column;
    layer.whole.assign(whole);
}

void take_tag(TextTag& tag, std::string& whole) {
    tag.role = layer.tag.role;
    tag.row = layer.tag.row;
    tag.column = layer.tag.column;
    layer.tag.role = TextRole::None;
    layer.tag.row = layer.tag.column = 0;
    whole.swap(layer.whole);
    layer.whole.clear();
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

void add(long x, long y, int row, int col, int colour, int background, const TextTag& tag, std::string_view text,
         std::string_view whole) {
    // The table's cells are kept whole wherever they stand, also where none of them shows.
    if (tag.role == TextRole::TableCell || tag.role == TextRole::TableHeader) {
        const int table_row = tag.role == TextRole::TableHeader ? 0 : tag.row;
        if (parts::keep_table_text(table_row, tag.column, whole.empty() ? text : whole)) changed();
    }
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

}  // namespace pc::text_layer

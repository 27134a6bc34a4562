// What the text layer's files share: a run's measures and pieces, and the runs
// themselves, which the text screen's grid makes anew and saved images bring back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "exact/floor_div.hpp"
#include "platform/font.hpp"
#include "platform/frame.hpp"

namespace pc::text_layer::parts {

// Rounds towards minus infinity, for cells left of a run's first.
using exact::floor_div;

inline long cells(const TextRun& r) { return static_cast<long>(r.text.size()); }
inline long right_px(const TextRun& r) { return r.x + cells(r) * GLYPH_WIDTH - 1; }
inline long bottom_px(const TextRun& r) { return r.y + GLYPH_HEIGHT - 1; }

// The pixels of one text cell, row after row.
using CellPixels = std::array<std::uint8_t, TEXT_CELL_WIDTH * TEXT_CELL_HEIGHT>;

// Characters first to last (both included) of a run, as a run of their own.
TextRun piece(const TextRun& r, long first, long last);

// The runs as kept, gone ones (empty text) among them: valid until the layer next changes.
const std::vector<TextRun>& kept_runs();
// The characters of r whose cells lie wholly on the screen, moved by (dx, dy), appended.
void add_visible(const TextRun& r, long dx, long dy);
// These runs in place of all others, as the text screen's grid shows them.
void replace_runs(std::vector<TextRun> runs);

// The saved images' and the text screen's own state, to power-on.
void forget_saved_images();
void clear_console();

// The table's cells, whole: one is kept in place of any before it in the same row and
// column (true when that changed the table); forgetting them leaves none.
const std::vector<TableText>& table_texts();
bool keep_table_text(int row, int column, std::string_view text);
void forget_table();

}  // namespace pc::text_layer::parts

// The text screen's grid of characters, as standard output writes it from its cursor:
// the text layer's runs while the text screen is up.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/text_layer.hpp"
#include "platform/text_layer_parts.hpp"

namespace pc::text_layer {
namespace {

struct ConsoleCell {
    char c = 0;
    std::uint8_t colour = 0;
    std::uint8_t background = 0;
    bool written = false;
};

std::array<std::array<ConsoleCell, TEXT_COLUMNS>, TEXT_SCREEN_ROWS> console{};
int console_row = 0;  // from 0
int console_col = 0;

// The runs of the grid: one for each stretch of written cells in the same colours.
void rebuild_console_runs() {
    std::vector<TextRun> runs;
    for (int row = 0; row < TEXT_SCREEN_ROWS; ++row) {
        const auto& line = console[static_cast<std::size_t>(row)];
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
            runs.push_back(std::move(r));
        }
    }
    parts::replace_runs(std::move(runs));
}

}  // namespace

void parts::clear_console() {
    console = {};
    console_row = console_col = 0;
}

void console_write(std::string_view text, int colour, int background) {
    for (const char c : text) {
        if (c == '\t') {  // spaces to the next tab stop, as the console writes it
            console_write(std::string(static_cast<std::size_t>(8 - console_col % 8), ' '), colour, background);
            continue;
        }
        if (c == '\n' || c == '\r') {
            console_col = 0;
            if (c == '\n') ++console_row;
        } else {
            if (console_col == TEXT_COLUMNS) {
                console_col = 0;
                ++console_row;
            }
        }
        if (console_row == TEXT_SCREEN_ROWS) {
            std::move(console.begin() + 1, console.end(), console.begin());
            console.back() = {};
            console_row = TEXT_SCREEN_ROWS - 1;
        }
        if (c == '\n' || c == '\r') continue;
        ConsoleCell& cell = console[static_cast<std::size_t>(console_row)][static_cast<std::size_t>(console_col)];
        cell = ConsoleCell{c, static_cast<std::uint8_t>(colour & 15), static_cast<std::uint8_t>(background & 15), true};
        ++console_col;
    }
    rebuild_console_runs();
}

}  // namespace pc::text_layer

// The text layer: which characters the screen shows, where and in what colours, kept by
// the drawing services as they draw, so that it holds exactly what the pixels show. A
// character is in it while every pixel of its cell is as it drew it: anything opaque
// drawn later that changes one (text, a fill, an image put back) takes it out, text drawn
// in the very same cell takes its place, and a line that changes one only marks it
// crossed. Drawing that leaves a cell's pixels as they were (the blank top row of one
// label over the blank bottom row of another) leaves its character alone, unless the
// character is blank (a space), which anything drawn over it takes out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx.hpp"
#include "platform/frame.hpp"

namespace pc::text_layer {

const std::vector<TextRun>& runs();
// The table's cells drawn since the screen was cleared, whole, by row and then column.
const std::vector<TableText>& table();
// Counts the changes; the same number means the same runs and table.
std::uint64_t version();

// Power-on: no text, no saved images, no tag.
void reset();
// The screen was cleared or its mode set: no text, no table, the text screen's cursor at
// the top left.
void clear();

// The tag of the next text drawn, with a table cell's whole text (empty: the text drawn
// is whole); taking them leaves TextRole::None and no text.
void set_tag(const TextTag& tag, std::string_view whole = {});
void take_tag(TextTag& tag, std::string& whole);

// Opaque drawing over (x1, y1) to (x2, y2), corners included and in order: made before
// the drawing, it looks at the cells there; when it ends, after the drawing, the
// characters whose cells changed are gone.
class Cover {
public:
    Cover(long x1, long y1, long x2, long y2);
    ~Cover();
    Cover(const Cover&) = delete;
    Cover& operator=(const Cover&) = delete;

private:
    // A character's cell where the drawing can reach it: only those pixels can change.
    struct Watched {
        Watched(std::size_t r, std::size_t i, bool b) : run(r), index(i), blank(b) {}  // pixels left to fill
        std::size_t run;
        std::size_t index;
        bool blank;
        long x, y, w, h;  // the part of the cell under the drawing, in screen pixels
        std::array<std::uint8_t, TEXT_CELL_WIDTH * TEXT_CELL_HEIGHT> pixels;
    };
    std::vector<Watched> watched_;
};

// Text drawn in 8 x 16 cells from pixel (x, y), after a Cover of what it painted: its
// characters whose cells lie wholly on the screen, in place of any drawn before in the
// same cells. row and col give the first cell on the text grid, 0 for text at a pixel. A
// table cell or header is kept whole besides (whole, or else text), wherever it stands.
void add(long x, long y, int row, int col, int colour, int background, const TextTag& tag, std::string_view text,
         std::string_view whole = {});

// The pixels of one line, handed over as drawn: the characters they land on are crossed.
class LineMarks {
public:
    // The line's end pixels, to find the runs it may cross.
    LineMarks(long x0, long y0, long x1, long y1);
    // Whether the line can reach any text at all.
    bool near_text() const { return !candidates_.empty(); }
    void pixel(long x, long y) {
        if (!candidates_.empty()) mark(x, y);
    }

private:
    void mark(long x, long y);
    std::vector<std::size_t>& candidates_;
};

// An image of the screen from (x, y), w by h pixels, was stored in the buffer's first
// `bytes` bytes: the characters wholly inside go with it.
void save(const void* buffer, std::size_t bytes, long x, long y, long w, long h);
// The image in the buffer's first `bytes` bytes was put at (x, y), after a Cover of its
// area: the characters saved with those very bytes come back, moved with it.
void restore(const void* buffer, std::size_t bytes, long x, long y);

// Standard output on the text screen from its cursor.
void console_write(std::string_view text, int colour, int background);

}  // namespace pc::text_layer

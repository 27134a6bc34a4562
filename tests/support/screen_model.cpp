#include "support/screen_model.hpp"

#include <cmath>
#include <sstream>
#include <utility>

#include "platform/machine.hpp"
#include "support/unifont.hpp"

namespace testing_support {

// The 640 world units span 639 pixel steps, so -320 gives 0, 320 gives 639, and 0 gives 319.5,
// rounded to 320.
long px_of(double x) { return std::lround((x + 320.0) * 639.0 / 640.0); }
// World y grows upwards and pixel rows downwards: 240 gives row 0, -240 gives 479.
long py_of(double y) { return std::lround((240.0 - y) * 479.0 / 480.0); }

namespace {
bool on_screen(long x, long y) { return x >= 0 && x < WIDTH && y >= 0 && y < HEIGHT; }
std::size_t index_of(long x, long y) { return static_cast<std::size_t>(y * WIDTH + x); }
}  // namespace

ScreenModel ScreenModel::of_screen() {
    ScreenModel m;
    for (std::size_t i = 0; i < m.pixels.size(); ++i) m.pixels[i] = pc::screen().pixels[i];
    return m;
}

// Off the screen reads as 0, the same value as a cleared pixel.
std::uint8_t ScreenModel::at(long x, long y) const { return on_screen(x, y) ? pixels[index_of(x, y)] : 0; }

void ScreenModel::set(long x, long y, std::uint8_t c) {
    if (on_screen(x, y)) pixels[index_of(x, y)] = c;
}

void ScreenModel::fill_px(long x1, long y1, long x2, long y2, std::uint8_t c) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    for (long y = y1; y <= y2; ++y)
        for (long x = x1; x <= x2; ++x) set(x, y, c);
}

void ScreenModel::hline_px(long x0, long x1, long y, std::uint8_t c, std::uint16_t style) {
    const long step = x0 <= x1 ? 1 : -1;
    // The end is tested after drawing, so equal ends still give one pixel, and the line may run
    // either way.
    for (long i = 0, x = x0;; ++i, x += step) {
        // The pattern repeats every 16 pixels, counted from x0: 0xFF00 draws pixels 0 to 7 and
        // leaves 8 to 15 as they were.
        if ((style >> (15 - (i % 16))) & 1u) set(x, y, c);
        if (x == x1) break;
    }
}

void ScreenModel::vline_px(long x, long y0, long y1, std::uint8_t c, std::uint16_t style) {
    const long step = y0 <= y1 ? 1 : -1;
    for (long i = 0, y = y0;; ++i, y += step) {
        if ((style >> (15 - (i % 16))) & 1u) set(x, y, c);
        if (y == y1) break;
    }
}

void ScreenModel::outline(double x1, double y1, double x2, double y2, std::uint8_t c) {
    const long l = px_of(x1), r = px_of(x2), t = py_of(y1), b = py_of(y2);
    hline_px(l, r, t, c);
    hline_px(l, r, b, c);
    vline_px(l, t, b, c);
    vline_px(r, t, b, c);
}

void ScreenModel::text_px(long x, long y, std::string_view text, std::uint8_t c) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        const std::vector<unsigned>& rows = unifont_rows(static_cast<unsigned char>(text[k]));
        for (long r = 0; r < 16; ++r)
            for (long b = 0; b < 8; ++b) {
                // A character without a glyph clears its whole cell.
                const bool on = !rows.empty() && ((rows[static_cast<std::size_t>(r)] >> (7 - b)) & 1u);
                set(x + 8 * static_cast<long>(k) + b, y + r, on ? c : 0);
            }
    }
}

void ScreenModel::label_px(long x, long y, std::string_view text, std::uint8_t c) {
    // fill_px includes both corners, so three characters clear 25 columns and 17 rows. This must
    // come before the text, which it would otherwise erase.
    fill_px(x, y, x + 8 * static_cast<long>(text.size()), y + 16, 0);
    text_px(x, y, text, c);
}

::testing::AssertionResult screen_matches(const ScreenModel& expected) {
    std::ostringstream diffs;
    int count = 0;
    for (long y = 0; y < HEIGHT; ++y)
        for (long x = 0; x < WIDTH; ++x) {
            const int want = expected.at(x, y), got = pc::pixel_at(static_cast<int>(x), static_cast<int>(y));
            if (want == got) continue;
            if (++count <= 12) diffs << "\n  (" << x << ", " << y << "): expected " << want << ", screen " << got;
        }
    if (count == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << count << " pixels differ:" << diffs.str();
}

::testing::AssertionResult label_shown_at(long x, long y, std::string_view text, std::uint8_t colour,
                                          long max_width) {
    ScreenModel block = ScreenModel::of_screen();
    block.label_px(x, y, text, colour);
    long w = 8 * static_cast<long>(text.size()) + 1;
    // A negative max_width means the full block; 0 compares nothing and succeeds.
    if (max_width >= 0 && max_width < w) w = max_width;
    for (long dy = 0; dy < 17; ++dy)
        for (long dx = 0; dx < w; ++dx) {
            const long px = x + dx, py = y + dy;
            // Parts of the label off the screen are not compared.
            if (!on_screen(px, py)) continue;
            const int want = block.at(px, py), got = pc::pixel_at(static_cast<int>(px), static_cast<int>(py));
            if (want != got)
                return ::testing::AssertionFailure() << "label \"" << text << "\" in colour " << int{colour} << " at ("
                                                     << x << ", " << y << "): pixel (" << px << ", " << py
                                                     << ") is " << got << ", expected " << want;
        }
    return ::testing::AssertionSuccess();
}

}  // namespace testing_support

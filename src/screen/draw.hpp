// The drawing helpers everything on the graphics screen goes through.
#pragma once

#include <array>
#include <cstdint>

namespace vemra {

inline constexpr std::size_t TEXT_BUF_SIZE = 80;
extern std::array<char, TEXT_BUF_SIZE> text_buf;  // every label, prompt and result line

// Bounded formatting into text_buf, as snprintf for the directives format_line knows
// (screen/text_format.hpp); a line that would be longer is cut at 79 characters.
void format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

void draw_text_at(const char* text, std::int16_t row, std::int16_t col, std::int16_t colour);
void draw_line(double x1, double y1, double x2, double y2, std::int16_t colour);
void draw_rect(double x1, double y1, double x2, double y2, std::int16_t colour, std::int16_t filled);
void draw_marker(float x, float y, float size, std::int16_t colour);
void draw_marker_stroke(char kind, float x, float y, float size, std::int16_t colour);
void draw_label(const char* text, double x, double y, std::int16_t colour, std::uint8_t shift_left,
                std::uint8_t shift_up);

// A double rounded to single precision; values beyond float's range become infinities
// rather than reaching an out-of-range conversion.
float to_single(double v);

}  // namespace vemra

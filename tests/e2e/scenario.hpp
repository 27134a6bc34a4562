// Whole-program scenarios: vemra-replay runs the program in a private folder on a point
// file and a script; the test then checks the captures, standard output, the tone log and
// the exit status. Expected pixels are computed from the screen's layout numbers.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/png_reader.hpp"
#include "support/text_check.hpp"

namespace e2e {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> tones;  // "hz ms" lines
    std::filesystem::path dir;  // kept after a failure, for a look at the captures
    std::shared_ptr<void> cleanup;
    testing_support::RgbImage capture(const std::string& name) const;
    bool has_capture(const std::string& name) const;
    // The text written beside a capture, run by run.
    std::vector<testing_support::ListedRun> text(const std::string& name) const;
    std::string log;  // the session's log
};

// Runs the program on `point_file` (nullptr: no VEMRA.DAT at all) with `script`. Every
// capture's text is checked against its pixels.
Outcome run(const char* point_file, const std::string& script);

// The runs of a role, in the order drawn.
std::vector<testing_support::ListedRun> with_role(const std::vector<testing_support::ListedRun>& runs,
                                                  const std::string& role);

// 8-bit RGB of the program's colour index, from its 6-bit palette.
std::uint32_t colour_rgb(int index);

// World position to pixel, as the screen maps its world window.
inline int px(double x) { return static_cast<int>(std::lround((x + 320.0) * 639.0 / 640.0)); }
inline int py(double y) { return static_cast<int>(std::lround((240.0 - y) * 479.0 / 480.0)); }
// Pixel to world, the exact inverse.
inline double wx(int p) { return -320.0 + p * 640.0 / 639.0; }
inline double wy(int p) { return 240.0 - p * 480.0 / 479.0; }

// A label's block at world (x, y): the text's glyphs in `colour` on colour 0, one blank
// column to the right and one blank row below.
testing::AssertionResult has_label(const testing_support::RgbImage& img, const std::string& text, double x, double y,
                                   int colour);
// Glyphs on the text grid at (row, col), as the menu draws them (no extra column or row).
testing::AssertionResult has_text_at_cell(const testing_support::RgbImage& img, const std::string& text, int row,
                                          int col, int colour);
// The first `chars` characters of a label whose later part lies under another label or
// off the screen: their glyphs only, no blank column or row checked around them.
testing::AssertionResult has_label_start(const testing_support::RgbImage& img, const std::string& text,
                                         std::size_t chars, double x, double y, int colour);
// Whether the glyphs of `text`, in any one colour on colour 0, stand anywhere on the screen.
bool shows_text_anywhere(const testing_support::RgbImage& img, const std::string& text);
int count_colour(const testing_support::RgbImage& img, int colour, int x0 = 0, int y0 = 0, int x1 = 639,
                 int y1 = 479);
bool same_pixels(const testing_support::RgbImage& a, const testing_support::RgbImage& b);

// Where a table of points is plotted: the data box takes in the points and the origin, and
// is scaled separately along x and y onto the inner box (-272, -89)-(-48, 79).
struct PlotMap {
    double min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    explicit PlotMap(const std::vector<std::array<double, 2>>& pts);
    double x_scale() const { return 224.0 / (max_x - min_x != 0 ? max_x - min_x : 1.0); }
    double y_scale() const { return 168.0 / (max_y - min_y != 0 ? max_y - min_y : 1.0); }
    double to_x(double x) const { return (x - min_x) * x_scale() - 272.0; }
    double to_y(double y) const { return (y - min_y) * y_scale() - 89.0; }
    double from_x(double X) const { return (X + 272.0) / x_scale() + min_x; }
    double from_y(double Y) const { return (Y + 89.0) / y_scale() + min_y; }
    // The pixel a person clicks to hit a point.
    std::string click(double x, double y, int mask = 1) const;
};

// Script line clicking menu row `row` (1..7), at a pixel inside that text row.
std::string menu_click(int row);

// A point file with the usual framing around the data lines given.
std::string point_file(const std::vector<std::array<double, 2>>& pts);

// The table row of point n (from 1) as it is printed.
struct TableRow {
    int n;
    double x, y, r, ang;
};
testing::AssertionResult has_table_row(const testing_support::RgbImage& img, const TableRow& row, int number_colour = 2);

}  // namespace e2e

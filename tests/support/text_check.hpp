// The text a capture's NAME.txt says the screen shows, against the capture's pixels:
// every run, drawn with the program's font (GNU Unifont's 8 x 16 glyphs of the
// characters 0 to 127) in its colours, must give the capture's pixels in its cells,
// except in the cells a later line or marker crossed.
#pragma once

#include <string>
#include <vector>

#include "support/png_reader.hpp"

namespace testing_support {

struct ListedRun {
    int x = 0, y = 0;  // the first cell's top-left pixel
    int colour = 0, background = 0;
    std::string role;
    std::string text;
    std::vector<bool> crossed;  // one a character
};

// Reads the lines of a NAME.txt; false, with the line and what is wrong in error, for a
// line that is not one.
bool parse_text_lines(const std::string& lines, std::vector<ListedRun>& runs, std::string& error);

// Empty when every run's cells show its characters; else the first cell that does not.
// cells: how many cells were compared.
std::string check_text_runs(const RgbImage& capture, const std::vector<ListedRun>& runs, std::size_t* cells = nullptr);

// Both, for a PNG and its NAME.txt on disk.
std::string check_capture_text(const std::string& png_path, const std::string& txt_path, std::size_t* cells = nullptr);

}  // namespace testing_support

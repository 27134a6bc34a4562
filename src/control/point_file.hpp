// The point file reader: VEMRA.DAT in the current directory (or the file named on the
// command line) into raw_points. The reading itself is parse_point_file's.
#pragma once

#include <vector>

#include "control/point_parse.hpp"

namespace vemra {

inline constexpr const char* POINT_FILE_NAME = "VEMRA.DAT";

// The data lines of the last file read that were read as something else than their text
// seems to say; each is also written on standard error as it is read.
extern std::vector<LineNote> point_file_notes;

// Reads file_name (POINT_FILE_NAME unless the command line names another), and names it
// in its messages.
void read_point_file(const char* file_name = POINT_FILE_NAME);

}  // namespace vemra

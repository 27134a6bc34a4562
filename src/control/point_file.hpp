// The point file reader: VEMRA.DAT in the current directory (or the file named on the
// command line) into raw_points.
#pragma once

namespace vemra {

inline constexpr const char* POINT_FILE_NAME = "VEMRA.DAT";

// Reads file_name (POINT_FILE_NAME unless the command line names another), and names it
// in its messages.
void read_point_file(const char* file_name = POINT_FILE_NAME);
void trim_line(char* line);

// The plain decimal string-to-double conversion of the original runtime: white space,
// optional sign, digits, optional point and fraction, optional exponent; independent of
// the locale; no "inf", "nan" or hexadecimal forms; 0 when the text starts with no number.
double string_to_double(const char* text);

}  // namespace vemra

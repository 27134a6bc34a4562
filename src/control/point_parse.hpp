// The point file's text into points, without the emulated PC: vemra's reader and
// vemra-report read a file the same way through it, and the page can read a file's bytes
// with it. Besides the points it names each data line whose values are not what its text
// seems to say (a field that is no number, a missing separator, more fields than two),
// while every value stays exactly as the reader takes it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace vemra {

struct ReadPoint {
    double x = 0.0;
    double y = 0.0;
};

// A data line read as something else than it seems to say.
struct LineNote {
    long line = 0;     // the file's line, from 1
    int row = 0;       // the point it gave, from 1
    std::string text;  // the line (the piece of a long one) as trimmed
    double x = 0.0;    // what it was read as
    double y = 0.0;
    std::string x_text;  // the text each value was read from: "10" of "10 20", "0" for none
    std::string y_text;
    std::string why;   // in words, each reason apart: "; " between them
};

// The heading lines kept, at most: the lines before STARTOFDATA that hold anything.
inline constexpr std::size_t MAX_HEADING_LINES = 8;

struct PointFileText {
    std::vector<ReadPoint> points;  // in file order, at most the limit given
    std::vector<LineNote> notes;    // in file order
    // The file's heading (a part's name, an inspector's): the first MAX_HEADING_LINES
    // lines before the first STARTOFDATA that hold anything, as trimmed, and how many more
    // such lines there were. A file without the marker is all heading.
    std::vector<std::string> heading;
    long long more_heading = 0;
    // A data line met with the limit's points already read: the file is refused. points
    // then holds the first `limit`; notes is empty; data_lines says how many data lines
    // its data section holds in all.
    bool too_many = false;
    long long data_lines = 0;
};

// Reads the text from the file's current place to its end, to the end marker, or to the
// first data line over `limit`. The file is taken as the DOS runtime took a text file:
// CR LF reads as LF, Ctrl-Z ends it, and it comes in pieces of at most 80 characters.
PointFileText parse_point_file(std::FILE* file, std::size_t limit);
// The same over bytes in memory (the page's file).
PointFileText parse_point_text(std::string_view bytes, std::size_t limit);

// The reader's two messages, with their line ends, as vemra writes them on standard output.
std::string failed_to_open_message(std::string_view file_name);
std::string too_many_message(std::size_t limit);

// A note as one line without its end: `"10 20" read as x 10, y 0 (row 3): ...`. Control
// bytes, quotes and backslashes of the line's text are escaped.
std::string note_text(const LineNote& note);

// Text for one line of a message: bytes outside printable ASCII as \xHH, a quote as \"
// and a backslash as \\.
std::string escaped(std::string_view text);

void trim_line(char* line);

// The plain decimal string-to-double conversion of the original runtime: white space,
// optional sign, digits, optional point and fraction, optional exponent; independent of
// the locale; no "inf", "nan" or hexadecimal forms; 0 when the text starts with no number.
double string_to_double(const char* text);

}  // namespace vemra

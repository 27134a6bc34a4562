// A point file read as vemra reads one: only a regular file is a file (a FIFO, a device
// or a directory cannot be opened, and a FIFO without a writer does not hold the program),
// the same parsing, the same limit of 50 and the same messages, here on standard error
// and naming the file.
#pragma once

#include <string>
#include <vector>

#include "control/point_parse.hpp"
#include "fitting/fits.hpp"

namespace vemra::report {

struct ReadFile {
    bool ok = false;  // false: it could not be read, and a message says so
    std::vector<FitPoint> points;
    // For standard error: the reader's message, or its notes on lines read as something
    // else, each naming the file; a line each.
    std::string messages;
};

ReadFile read_points(const char* path);

}  // namespace vemra::report

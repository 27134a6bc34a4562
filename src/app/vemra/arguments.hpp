// What vemra makes of its command line. The program itself takes no arguments: it
// always reads VEMRA.DAT from the current folder. --help and --version are answered
// without opening a window; anything else is named on standard error and ignored, so
// that nobody takes "vemra other.dat" to have shown other.dat.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vemra::app {

struct ArgumentsOutcome {
    bool run = true;  // false: write `out` and end with status 0
    std::string out;  // for standard output
    std::string err;  // for standard error: empty or one line
};

// args: the arguments after the program's name.
ArgumentsOutcome read_arguments(std::span<const std::string_view> args);

}  // namespace vemra::app

// What vemra makes of its command line: the point file to read (VEMRA.DAT in the current
// folder unless one is named), the log to keep, or --help and --version, answered
// without opening a window. Anything else is a usage error: status 2 and the usage on
// standard error, before a window or a file is opened.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vemra::app {

struct ArgumentsOutcome {
    bool run = true;       // false: write `out` and `err` and end with `status`
    int status = 0;
    std::string out;       // for standard output
    std::string err;       // for standard error
    std::optional<std::string> point_file;  // none named: VEMRA.DAT; an empty name is a name
    std::string log_path;    // empty: no log
};

// args: the arguments after the program's name.
ArgumentsOutcome read_arguments(std::span<const std::string_view> args);

}  // namespace vemra::app

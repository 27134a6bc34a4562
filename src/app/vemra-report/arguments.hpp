// What vemra-report makes of its command line: the files to report on and how, or
// --help and --version. Anything else is a usage error: status 2, a message and the
// usage on standard error, before a file is read.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace vemra::report {

enum class Format { Text, Csv, Json };
enum class Align { None, Rigid };

struct Options {
    Format format = Format::Text;
    std::size_t holes = 0;        // N; 0: the number of points of each file
    double pitch_diameter = 0.0;  // D; 0: the least-squares diameter
    const char* nominal = nullptr;  // the nominal point file, or none
    Align align = Align::None;
    bool has_tolerance = false;
    double tolerance = 0.0;
    bool has_form_tolerance = false;
    double form_tolerance = 0.0;
    // As given, in order: the front of the argument array itself, the files gathered
    // there (as getopt gathers its operands), so that ten thousand names cost nothing more.
    std::span<char* const> files;
};

struct ArgumentsOutcome {
    bool run = true;  // false: write `out` and `err` and end with `status`
    int status = 0;
    std::string out;
    std::string err;
    Options options;
};

// args: the arguments after the program's name, which must outlive the options; the
// files are moved to its front.
ArgumentsOutcome read_arguments(std::span<char*> args);

}  // namespace vemra::report

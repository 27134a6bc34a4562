#include "arguments.hpp"

#include <algorithm>

#include "vemra_version.hpp"

namespace vemra::app {
namespace {

constexpr std::string_view kHelp =
    "Usage: vemra\n"
    "       vemra --help | --version\n"
    "\n"
    "Shows the points of VEMRA.DAT, read from the current folder, as a numbered plot\n"
    "and a table of x, y, r and ang in a window, for measuring with the mouse.\n"
    "vemra takes no other arguments.\n"
    "\n"
    "Left button on the menu:  Exit (RL or Esc), Toggle menu (R), Reference, Align,\n"
    "                          Snap ON / Snap OFF, Distance, Pitch circle\n"
    "Right button:             shows or hides the menu\n"
    "Both buttons, or Esc:     end the program\n"
    "\n"
    "The file format, every command and the exit statuses are in vemra(1).\n";

constexpr std::string_view kVersion =
    "vemra " VEMRA_VERSION "\n"
    "Copyright (c) 2026 the vemra authors; MIT licence.\n"
    "Glyphs from GNU Unifont, under the SIL Open Font License 1.1.\n";

// An argument as it may be shown on one line of a terminal.
void append_shown(std::string& to, std::string_view arg) {
    to.push_back('\'');
    for (const char c : arg) {
        const auto u = static_cast<unsigned char>(c);
        to.push_back((u < 32 || u == 127) ? '?' : c);
    }
    to.push_back('\'');
}

bool given(std::span<const std::string_view> args, std::string_view option) {
    return std::find(args.begin(), args.end(), option) != args.end();
}

}  // namespace

ArgumentsOutcome read_arguments(std::span<const std::string_view> args) {
    ArgumentsOutcome o;
    if (given(args, "--help")) {
        o.run = false;
        o.out = kHelp;
    } else if (given(args, "--version")) {
        o.run = false;
        o.out = kVersion;
    } else if (!args.empty()) {
        o.err = "vemra: vemra takes no arguments and reads VEMRA.DAT from the current folder; ignoring";
        for (const std::string_view a : args) {
            o.err.push_back(' ');
            append_shown(o.err, a);
        }
        o.err.push_back('\n');
    }
    return o;
}

}  // namespace vemra::app

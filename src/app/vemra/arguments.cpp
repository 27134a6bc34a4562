#include "arguments.hpp"

#include <algorithm>

#include "app/help_or_version.hpp"
#include "platform/terminal_text.hpp"
#include "vemra_version.hpp"

namespace vemra::app {
namespace {

constexpr std::string_view USAGE =
    "Usage: vemra [--log LOG] [FILE]\n"
    "       vemra --help | --version\n";

constexpr std::string_view HELP =
    "\n"
    "Shows the points of FILE (VEMRA.DAT in the current folder if none is named)\n"
    "as a numbered plot and a table of x, y, r and ang in a window, for measuring\n"
    "with the mouse.\n"
    "\n"
    "  --log LOG      append the session's log to LOG: each result as it is shown,\n"
    "                 each change of frame with the new table\n"
    "  -h, --help     this text\n"
    "  -V, --version  the version\n"
    "\n"
    "Left button on the menu:  Exit (RL or Esc), Toggle menu (R), Reference, Align,\n"
    "                          Snap ON / Snap OFF, Distance, Pitch circle\n"
    "Right button:             shows or hides the menu\n"
    "Both buttons, or Esc:     end the program\n"
    "Ctrl+C or Ctrl+Insert:    copies the table, prompts and results as text\n"
    "\n"
    "The file format, every command and the exit statuses are in vemra(1).\n";

constexpr std::string_view VERSION =
    "vemra " VEMRA_VERSION "\n"
    "Copyright (c) 2026 the vemra authors; MIT licence.\n"
    "Glyphs from GNU Unifont, under the SIL Open Font License 1.1.\n";

// The reason, the argument it is about (unless null), then the usage.
ArgumentsOutcome usage_error(std::string_view why, const std::string_view* arg) {
    ArgumentsOutcome o;
    o.run = false;
    o.status = 2;
    o.err = "vemra: ";
    o.err += why;
    if (arg != nullptr) {
        o.err.push_back(' ');
        o.err += pc::shown(*arg);
    }
    o.err.push_back('\n');
    o.err += USAGE;
    return o;
}

// A lone "-" is no option, so it is taken as the name of the point file; so is an empty argument.
bool is_option(std::string_view a) { return a.size() > 1 && a[0] == '-'; }

}  // namespace

ArgumentsOutcome read_arguments(std::span<const std::string_view> args) {
    if (auto answered = app::help_or_version<ArgumentsOutcome>(args, USAGE, HELP, VERSION)) return *answered;
    ArgumentsOutcome o;
    bool log_given = false;
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (options && a == "--") {
            options = false;
        } else if (options && (a == "--log" || a.starts_with("--log="))) {
            std::string_view path;
            if (a == "--log") {
                if (i + 1 == args.size()) return usage_error("--log needs the name of the log file", nullptr);
                path = args[++i];
            } else {
                path = a.substr(6);
            }
            if (path.empty()) return usage_error("--log needs the name of the log file", nullptr);
            // The second name is the one to look at again.
            if (log_given) return usage_error("the log is named twice:", &path);
            o.log_path = path;
            log_given = true;
        } else if (options && is_option(a)) {
            return usage_error("unknown option", &a);
        } else if (o.point_file) {
            return usage_error("one point file at most, and this is a second:", &a);
        } else {
            o.point_file = std::string(a);
        }
    }
    return o;
}

}  // namespace vemra::app

// --help and --version as both programs answer them: wherever they stand among the
// options (before a "--"), help first, whatever else the command line holds.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace vemra::app {

// args: the arguments after the program's name, anything a string_view is made from.
// Outcome: the program's own, whose run, when false, has it write out and end. None when
// neither is asked for.
template <typename Outcome, typename Args>
std::optional<Outcome> help_or_version(const Args& args, std::string_view usage, std::string_view help,
                                       std::string_view version) {
    const auto is = [](std::string_view name) { return [name](std::string_view a) { return a == name; }; };
    const auto options_end = std::find_if(args.begin(), args.end(), is("--"));
    for (const std::string_view asked : {"-h", "--help", "-V", "--version"}) {
        if (std::find_if(args.begin(), options_end, is(asked)) == options_end) continue;
        Outcome o;
        o.run = false;
        const bool is_help = asked == "-h" || asked == "--help";
        o.out = is_help ? std::string(usage) + std::string(help) : std::string(version);
        return o;
    }
    return std::nullopt;
}

}  // namespace vemra::app

// The vemra program in a real window.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "arguments.hpp"
#include "control/point_file.hpp"
#include "control/program.hpp"
#include "platform/hosts/window/window_host.hpp"
#include "platform/terminal_text.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const vemra::app::ArgumentsOutcome outcome = vemra::app::read_arguments(args);
    if (!outcome.run) {
        std::fputs(outcome.err.c_str(), stderr);
        std::fputs(outcome.out.c_str(), stdout);
        // A help text that could not be written (a full disk, a closed pipe) is a failure.
        const bool written = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
        return outcome.status != 0 ? outcome.status : written ? 0 : 1;
    }
    // The name stays as given for the whole run: messages, the log and the window's
    // title name it.
    static const std::string point_file = outcome.point_file.value_or(vemra::POINT_FILE_NAME);
    pc::window::Options options;
    options.log_path = outcome.log_path;
    options.point_file = point_file;
    std::string error;
    if (!pc::window::install(options, error)) {
        std::fprintf(stderr, "vemra: cannot open the log %s: %s\n", pc::shown(outcome.log_path).c_str(),
                     error.c_str());
        return 2;
    }
    vemra::program_main(point_file.c_str());
}

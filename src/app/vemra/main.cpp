// The vemra program in a real window.
#include <cstdio>
#include <string_view>
#include <vector>

#include "arguments.hpp"
#include "control/program.hpp"
#include "platform/hosts/window/window_host.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const vemra::app::ArgumentsOutcome outcome = vemra::app::read_arguments(args);
    std::fputs(outcome.err.c_str(), stderr);
    if (!outcome.run) {
        std::fputs(outcome.out.c_str(), stdout);
        // A help text that could not be written (a full disk, a closed pipe) is a failure.
        return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
    }
    pc::window::install();
    vemra::program_main();
}

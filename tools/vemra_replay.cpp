// vemra-replay: runs vemra from a script, headless, in the current directory.
//   vemra-replay [--capture-dir DIR] [--tones FILE] SCRIPT
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "control/program.hpp"
#include "platform/hosts/replay/replay_host.hpp"

namespace {

int usage() {
    std::fputs("usage: vemra-replay [--capture-dir DIR] [--tones FILE] SCRIPT\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    pc::replay::Options options;
    const char* script_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--capture-dir") == 0 && i + 1 < argc) {
            options.capture_dir = argv[++i];
        } else if (std::strcmp(argv[i], "--tones") == 0 && i + 1 < argc) {
            options.tones_path = argv[++i];
        } else if (argv[i][0] == '-' || script_path != nullptr) {
            return usage();
        } else {
            script_path = argv[i];
        }
    }
    if (script_path == nullptr) return usage();

    auto in = std::make_unique<std::ifstream>(script_path);
    if (!*in) {
        std::fprintf(stderr, "vemra-replay: cannot read %s\n", script_path);
        return 2;
    }
    // The script is read as the program runs: a bad line is reported when it is reached,
    // after the steps before it have run.
    options.script_name = script_path;
    options.keep_tones = false;  // logged as they end, not kept
    static pc::replay::ReplayHost host(std::move(in), options);
    pc::set_host(&host);
    vemra::program_main();
}

// vemra-replay: runs vemra from a script, headless, in the current directory.
//   vemra-replay [--capture-dir DIR] [--text DIR] [--tones FILE] [--log FILE] SCRIPT
//   vemra-replay --help | --version
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "control/program.hpp"
#include "platform/hosts/replay/replay_host.hpp"
#include "vemra_version.hpp"

namespace {

constexpr const char* kUsage =
    "usage: vemra-replay [--capture-dir DIR] [--text DIR] [--tones FILE] [--log FILE] SCRIPT\n"
    "       vemra-replay --help | --version\n";

int usage() {
    std::fputs(kUsage, stderr);
    return 2;
}

// Asked for: status 0, unless the text could not be written.
int answer(const char* text) {
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    pc::replay::Options options;
    const char* script_path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            return answer((std::string(kUsage) +
                           "\nRuns vemra headless on VEMRA.DAT in the current folder, with the mouse and keys\n"
                           "from SCRIPT. Steps: move X Y, down MASK, up, click X Y [MASK], key C,\n"
                           "capture NAME. --text writes the screen's text beside each capture as\n"
                           "NAME.txt; --log appends the session's log. See vemra-replay(1).\n")
                              .c_str());
        } else if (std::strcmp(argv[i], "--version") == 0) {
            return answer("vemra-replay " VEMRA_VERSION "\n");
        } else if (std::strcmp(argv[i], "--capture-dir") == 0 && i + 1 < argc) {
            options.capture_dir = argv[++i];
        } else if (std::strcmp(argv[i], "--tones") == 0 && i + 1 < argc) {
            options.tones_path = argv[++i];
        } else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc) {
            options.text_dir = argv[++i];
        } else if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc) {
            options.log_path = argv[++i];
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
    if (!host.log_error().empty()) {
        std::fprintf(stderr, "vemra-replay: cannot open the log %s: %s\n", options.log_path.c_str(), host.log_error().c_str());
        return 2;
    }
    pc::set_host(&host);
    vemra::program_main();
}

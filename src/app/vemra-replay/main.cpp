// vemra-replay: runs vemra from a script, headless, in the current directory.
//   vemra-replay [--capture-dir DIR] [--text DIR] [--tones FILE] [--log FILE] SCRIPT [FILE]
//   vemra-replay --help | --version
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "control/point_file.hpp"
#include "control/program.hpp"
#include "platform/hosts/replay/replay_host.hpp"
#include "platform/terminal_text.hpp"
#include "vemra_version.hpp"

namespace {

constexpr const char* USAGE =
    "usage: vemra-replay [--capture-dir DIR] [--text DIR] [--tones FILE] [--log FILE] SCRIPT [FILE]\n"
    "       vemra-replay --help | --version\n";

int usage() {
    std::fputs(USAGE, stderr);
    return 2;
}

// Asked for: status 0, unless the text could not be written.
int answer(const char* text) {
    std::fputs(text, stdout);
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}

int cannot(const char* what, const std::string& path, const std::string& why) {
    std::fprintf(stderr, "vemra-replay: cannot %s %s: %s\n", what, pc::shown(path).c_str(), why.c_str());
    return 2;
}

// Whether the two names are one file that is there.
bool same_file(const std::string& a, const std::string& b) {
    struct stat sa {}, sb {};
    return !a.empty() && !b.empty() && ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// What an output would overwrite or add to that the run reads: the tone log is made
// anew, the log appended to. Empty when it is neither.
const char* read_by_the_run(const std::string& output, const std::string& script, const std::string& point_file) {
    if (same_file(output, script)) return "it is the script";
    if (same_file(output, point_file)) return "it is the point file";
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    pc::replay::Options options;
    const char* script_path = nullptr;
    const char* point_file = nullptr;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const bool has_value = !options_end && i + 1 < argc;
        if (!options_end && std::strcmp(argv[i], "--") == 0) {
            options_end = true;
        } else if (!options_end && std::strcmp(argv[i], "--help") == 0) {
            return answer((std::string(USAGE) +
                           "\nRuns vemra headless on FILE (VEMRA.DAT in the current folder if none is\n"
                           "named), with the mouse and keys from SCRIPT. Steps: move X Y, down MASK, up,\n"
                           "click X Y [MASK], pick ROW, key C, capture NAME. --text writes the screen's\n"
                           "text beside each capture as NAME.txt and its table, every row whole, as\n"
                           "NAME.tsv; --log appends the session's log.\n"
                           "See vemra-replay(1).\n")
                              .c_str());
        } else if (!options_end && std::strcmp(argv[i], "--version") == 0) {
            return answer("vemra-replay " VEMRA_VERSION "\n");
        } else if (has_value && std::strcmp(argv[i], "--capture-dir") == 0) {
            options.capture_dir = argv[++i];
        } else if (has_value && std::strcmp(argv[i], "--tones") == 0) {
            options.tones_path = argv[++i];
        } else if (has_value && std::strcmp(argv[i], "--text") == 0) {
            options.text_dir = argv[++i];
        } else if (has_value && std::strcmp(argv[i], "--log") == 0) {
            options.log_path = argv[++i];
        } else if ((!options_end && argv[i][0] == '-') || point_file != nullptr) {
            return usage();
        } else if (script_path == nullptr) {
            script_path = argv[i];
        } else {
            point_file = argv[i];
        }
    }
    if (script_path == nullptr) return usage();

    // A folder opens as a stream that reads nothing, which would look like a script
    // that ran out.
    struct stat st {};
    if (::stat(script_path, &st) == 0 && S_ISDIR(st.st_mode)) return cannot("read", script_path, std::strerror(EISDIR));
    errno = 0;
    auto in = std::make_unique<std::ifstream>(script_path);
    if (!*in) return cannot("read", script_path, std::strerror(errno != 0 ? errno : ENOENT));
    // The script is read as the program runs: a bad line is reported when it is reached,
    // after the steps before it have run.
    options.script_name = script_path;
    options.keep_tones = false;  // logged as they end, not kept
    // The name stays as given for the whole run: messages and the log name it.
    static const std::string point_file_name = point_file != nullptr ? point_file : vemra::POINT_FILE_NAME;
    options.point_file = point_file_name;
    if (const char* why = read_by_the_run(options.log_path, script_path, point_file_name))
        return cannot("open the log", options.log_path, why);
    if (const char* why = read_by_the_run(options.tones_path, script_path, point_file_name))
        return cannot("write the tones to", options.tones_path, why);
    static pc::replay::ReplayHost host(std::move(in), options);
    if (!host.log_error().empty()) return cannot("open the log", options.log_path, host.log_error());
    if (!host.tones_error().empty()) return cannot("write the tones to", options.tones_path, host.tones_error());
    pc::set_host(&host);
    vemra::program_main(point_file_name.c_str());
}

// libFuzzer target for whole sessions: a point file and a script of mouse moves, presses
// of any button mask in any order, and keys, run in-process from start-up through the
// replay host. Every session must end with status 0 (a normal end), 1 (too many points)
// or the script's running out, with no sanitizer report, the speaker off and no file
// left open.
//
// An input is the point file, a line "%%", then the script (without that line the whole
// input is the point file and the script is empty; with nothing before it there is no
// point file at all). The script is read leniently, so that nearly every mutation is
// still a session: a line is a step when its first word is one of
//   move X Y | down MASK | up | click X Y [MASK] | key C (esc, space, enter or a character)
// and is passed over otherwise. Numbers are kept near the screen and masks to 1..7.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "control/point_file.hpp"
#include "control/program.hpp"
#include "geometry/points.hpp"
#include "interaction/commands.hpp"
#include "interaction/menu.hpp"
#include "interaction/mouse.hpp"
#include "interaction/pick.hpp"
#include "platform/machine.hpp"
#include "screen/display.hpp"
#include "screen/draw.hpp"
#include "screen/plot.hpp"
#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/temp_dir.hpp"

namespace {

using testing_support::ThrowingReplayHost;

constexpr int SCRIPT_ENDED = 2;     // the status vemra-replay ends with when its script runs out
constexpr std::size_t MAX_STEPS = 300;  // keeps one session short

std::unique_ptr<testing_support::TempDir> fuzz_dir;
int start_dir = -1;

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "fuzz_session: %s\n", why);
    std::abort();
}

void remove_fuzz_dir() {
    if (chdir("/") == 0) fuzz_dir.reset();
}

int lowest_free_fd() {
    const int fd = dup(STDERR_FILENO);
    if (fd < 0) fail("dup failed");
    close(fd);
    return fd;
}

// The one place that turns script text into a host.
std::unique_ptr<ThrowingReplayHost> host_for(const std::string& script) {
    return std::make_unique<ThrowingReplayHost>(testing_support::script_text(script));
}

long number(const std::vector<std::string>& w, std::size_t i, long low, long high, long otherwise) {
    if (i >= w.size()) return otherwise;
    return std::clamp(std::strtol(w[i].c_str(), nullptr, 10), low, high);
}

std::string mask(const std::vector<std::string>& w, std::size_t i) {
    const long m = number(w, i, 0, 1000, 1) & 7;
    return std::to_string(m != 0 ? m : 1);
}

std::string position(const std::vector<std::string>& w) {
    return std::to_string(number(w, 1, -50, 700, 0)) + " " + std::to_string(number(w, 2, -50, 530, 0));
}

std::string key(const std::vector<std::string>& w) {
    if (w.size() < 2 || w[1] == "esc" || w[1] == "space" || w[1] == "enter") return w.size() < 2 ? "esc" : w[1];
    const char c = w[1][0];
    // '#' would start a comment, and a NUL ends the text as C strings see it.
    return c == '#' || c == '\0' ? std::string("x") : std::string(1, c);
}

// The script's lines as the replay host reads them.
std::string script_text(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string out;
    std::size_t steps = 0;
    for (std::string line; steps < MAX_STEPS && std::getline(in, line);) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        if (w[0] == "move") {
            out += "move " + position(w) + "\n";
        } else if (w[0] == "down") {
            out += "down " + mask(w, 1) + "\n";
        } else if (w[0] == "up") {
            out += "up\n";
        } else if (w[0] == "click") {
            out += "click " + position(w) + " " + mask(w, 3) + "\n";
        } else if (w[0] == "pick") {
            out += "pick " + std::to_string(number(w, 1, 1, 60, 1)) + " " + mask(w, 2) + "\n";
        } else if (w[0] == "key") {
            out += "key " + key(w) + "\n";
        } else {
            continue;
        }
        ++steps;
    }
    return out;
}

void run_session(std::string_view point_file, bool with_file, const std::string& script) {
    if (chdir(fuzz_dir->path().c_str()) != 0) fail("cannot enter the private directory");
    std::remove(vemra::POINT_FILE_NAME);
    if (with_file) {
        std::FILE* f = std::fopen(vemra::POINT_FILE_NAME, "wb");
        if (f == nullptr || std::fwrite(point_file.data(), 1, point_file.size(), f) != point_file.size() ||
            std::fclose(f) != 0)
            fail("cannot write VEMRA.DAT");
    }

    testing_support::reset_program();
    const std::unique_ptr<ThrowingReplayHost> host = host_for(script);
    pc::set_host(host.get());
    const int free_fd = lowest_free_fd();
    int status = -1;
    // The reader's notes on lines read as something else go to /dev/null: on standard
    // error they would cost more than the session.
    const int saved_err = dup(STDERR_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_err < 0 || null_fd < 0 || dup2(null_fd, STDERR_FILENO) < 0) fail("cannot set standard error aside");
    close(null_fd);
    try {
        vemra::program_main();
    } catch (const ThrowingReplayHost::ProgramExit& e) {
        status = e.status;
    } catch (const testing_support::ScriptExhausted&) {
        status = SCRIPT_ENDED;
    } catch (const testing_support::BadScriptLine&) {
        status = SCRIPT_ENDED;  // a pick of a row the latest redraw did not plot ends the script there
    }
    if (dup2(saved_err, STDERR_FILENO) < 0) fail("cannot put standard error back");
    close(saved_err);
    pc::set_host(nullptr);

    if (status != 0 && status != 1 && status != SCRIPT_ENDED) fail("the session ended with another status");
    if (status == 1 && vemra::point_count != vemra::MAX_POINTS) fail("status 1 without a full table");
    if (pc::speaker_state().sounding) fail("the speaker is left on");
    if (lowest_free_fd() != free_fd) fail("a file was left open");
    if (vemra::point_count < 0 || vemra::point_count > vemra::MAX_POINTS) fail("point_count out of range");
    // Too many points end the program before the plot is counted; otherwise the two agree.
    if (status != 1 && vemra::plot_count != vemra::point_count) fail("the point counts are out of step");
    if (fchdir(start_dir) != 0) fail("cannot go back to the start directory");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* in_memory = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "";
    fuzz_dir = std::make_unique<testing_support::TempDir>("vemra-session", in_memory);
    start_dir = open(".", O_RDONLY | O_DIRECTORY);
    if (start_dir < 0 || fuzz_dir->path().empty()) fail("cannot make a private directory");
    std::atexit(remove_fuzz_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view SPLIT = "%%\n";
    std::size_t split = std::string_view::npos;
    if (input.substr(0, SPLIT.size()) == SPLIT) {
        split = 0;
    } else if (const std::size_t at = input.find("\n%%\n"); at != std::string_view::npos) {
        split = at + 1;
    }
    const std::string_view point_file = input.substr(0, split);
    const std::string script = split == std::string_view::npos ? std::string() : script_text(input.substr(split + SPLIT.size()));
    run_session(point_file, split != 0, script);
    return 0;
}

// libFuzzer target for the point file reader: any bytes as VEMRA.DAT. The reader must
// neither crash nor reach undefined behaviour, must keep to the table, and on too many
// points must end the program with status 1 after closing its file. The same bytes read
// from memory give the same points, and every note on a line is one line of plain text
// naming a row that was read. Each input also goes to string_to_double, which must agree
// bit for bit with the C library's strtod on every plain decimal text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "control/point_file.hpp"
#include "geometry/points.hpp"
#include "platform/host.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "support/temp_dir.hpp"

namespace {

struct ProgramExit {
    int status;
};

// A virtual clock (the error tone takes no real time) and an exit the target can catch.
class FuzzHost final : public pc::Host {
public:
    void set_mode(pc::ScreenKind) override {}
    void present(const pc::Frame&) override {}
    pc::MouseSample read_mouse() override { return {}; }
    void warp_mouse(int, int) override {}
    bool key_waiting() override { return false; }
    int read_key() override { return pc::ESC_KEY; }
    void tone(double) override {}
    std::int32_t millis() override { return clock_++; }
    int quit_request() override { return -1; }
    void quit(int status) override { throw ProgramExit{status}; }

private:
    std::int32_t clock_ = 0;
};

FuzzHost fuzz_host;
std::unique_ptr<testing_support::TempDir> fuzz_dir;
int start_dir = -1;

void remove_fuzz_dir() {
    if (chdir("/") == 0) fuzz_dir.reset();
}

// The reader's notes on standard error would cost more than the reading: while it runs
// they go to /dev/null, and the target's own messages to where standard error was.
int report_fd = STDERR_FILENO;
int null_fd = -1;

[[noreturn]] void fail(const char* why) {
    dprintf(report_fd, "fuzz_point_file: %s\n", why);
    std::abort();
}

// The lowest free file descriptor: it moves if the reader leaves its file open.
int lowest_free_fd() {
    const int fd = dup(STDERR_FILENO);
    if (fd < 0) fail("dup failed");
    close(fd);
    return fd;
}

bool is_white(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Texts where strtod reads more than the plain decimal form: infinities, NaNs, hex.
bool strtod_reads_more(const char* s) {
    while (is_white(*s)) ++s;
    if (*s == '+' || *s == '-') ++s;
    if (strncasecmp(s, "inf", 3) == 0 || strncasecmp(s, "nan", 3) == 0) return true;
    return s[0] == '0' && (s[1] == 'x' || s[1] == 'X');
}

void check_number(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size < 400 ? size : 400);
    if (strtod_reads_more(text.c_str())) return;
    const double ours = vemra::string_to_double(text.c_str());
    const double theirs = std::strtod(text.c_str(), nullptr);
    if (std::memcmp(&ours, &theirs, sizeof ours) != 0) {
        dprintf(report_fd, "string_to_double %.17g, strtod %.17g\n", ours, theirs);
        fail("string_to_double disagrees with strtod");
    }
}

void check_parse(const std::uint8_t* data, std::size_t size, bool refused) {
    const vemra::PointFileText t =
        vemra::parse_point_text(std::string_view(reinterpret_cast<const char*>(data), size), vemra::MAX_POINTS);
    if (t.too_many != refused) fail("the bytes in memory and the file disagree on the limit");
    if (t.points.size() != static_cast<std::size_t>(vemra::point_count)) fail("the bytes in memory give another count");
    for (std::size_t i = 0; i < t.points.size(); ++i) {
        const vemra::PointRec& p = vemra::raw_points[i];
        if (std::memcmp(&p.x, &t.points[i].x, sizeof p.x) != 0 || std::memcmp(&p.y, &t.points[i].y, sizeof p.y) != 0) {
            fail("the bytes in memory give another point");
        }
    }
    int last_row = 0;
    for (const vemra::LineNote& n : t.notes) {
        if (n.row <= last_row || n.row > vemra::point_count || n.why.empty()) fail("a note names no row read, or no reason");
        last_row = n.row;
        for (const char c : vemra::note_text(n)) {
            if (c < 0x20 || c > 0x7E) fail("a note holds a byte that is no printable character");
        }
    }
}

void check_file(const std::uint8_t* data, std::size_t size) {
    // In the private directory only while the input runs: libFuzzer's own paths
    // (corpus, artifacts) may be relative to where it was started.
    if (chdir(fuzz_dir->path().c_str()) != 0) fail("cannot enter the private directory");
    // A new file each time: rewriting one in place makes ext4 flush it on every close.
    std::remove(vemra::POINT_FILE_NAME);
    std::FILE* f = std::fopen(vemra::POINT_FILE_NAME, "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) fail("cannot write VEMRA.DAT");

    vemra::point_count = 0;
    vemra::raw_points.fill({});
    const int free_fd = lowest_free_fd();
    int status = -1;
    report_fd = dup(STDERR_FILENO);
    if (report_fd < 0 || dup2(null_fd, STDERR_FILENO) < 0) fail("cannot set standard error aside");
    try {
        vemra::read_point_file();
    } catch (const ProgramExit& e) {
        status = e.status;
    }
    if (dup2(report_fd, STDERR_FILENO) < 0) fail("cannot put standard error back");
    close(report_fd);
    report_fd = STDERR_FILENO;
    if (status != -1 && status != 1) fail("exit with a status other than 1");
    if (status == 1 && vemra::point_count != vemra::MAX_POINTS) fail("exit before the table was full");
    if (vemra::point_count < 0 || vemra::point_count > vemra::MAX_POINTS) fail("point_count out of range");
    for (const vemra::PointRec& p : vemra::raw_points) {
        if (std::isnan(p.x) || std::isnan(p.y)) fail("a point read as NaN");
        if (p.r != 0.0 || p.ang != 0.0) fail("the reader touched r or ang");
    }
    if (pc::speaker_state().sounding) fail("the speaker is left on");
    check_parse(data, size, status == 1);
    if (lowest_free_fd() != free_fd) fail("the point file was left open");
    if (fchdir(start_dir) != 0) fail("cannot go back to the start directory");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // One private directory for the whole run, for VEMRA.DAT.
    // In memory where there is a tmpfs: a file written per input is the main cost.
    const char* in_memory = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "";
    fuzz_dir = std::make_unique<testing_support::TempDir>("vemra-fuzz", in_memory);
    start_dir = open(".", O_RDONLY | O_DIRECTORY);
    if (start_dir < 0 || fuzz_dir->path().empty()) fail("cannot make a private directory");
    std::atexit(remove_fuzz_dir);
    null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd < 0) fail("cannot open /dev/null");
    pc::set_host(&fuzz_host);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    check_file(data, size);
    check_number(data, size);
    return 0;
}

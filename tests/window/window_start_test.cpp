// vemra's start in a real window, on a private Xvfb: what it loads, what its window shows
// first, where it moves the person's pointer, and the tone it sounds before its window
// comes up. The X server's record of the program's requests says what went to the
// window and when, whatever a screenshot might have missed; the screens it should show
// are what vemra-replay captures for the same clicks.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "e2e/scenario.hpp"
#include "tone_measure.hpp"
#include "x_record.hpp"
#include "x_session.hpp"

namespace window_test {
namespace {

using testing_support::RgbImage;
constexpr int PICTURE_W = 640, PICTURE_H = 480;
constexpr int DESKTOP_W = 1024, DESKTOP_H = 768;  // the window opens at scale 1, centred
const Seconds PATIENCE{20};                     // generous: the tests run many at a time

std::string read_file(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The screens of the example the window should show: at the start, and with the panel
// hidden by the right button.
class Expected {
public:
    Expected() {
        replay_ = e2e::run(e2e::point_file(POINTS).c_str(), "capture start\nclick 400 300 2\ncapture hidden\nkey esc\n");
        for (const char* name : {"start", "hidden"})
            if (replay_.has_capture(name)) images_[name] = replay_.capture(name);
    }
    bool ok() const { return replay_.status == 0 && images_.size() == 2; }
    std::string why() const { return "vemra-replay: status " + std::to_string(replay_.status) + ": " + replay_.err; }
    const RgbImage& image(const std::string& name) const { return images_.at(name); }
    const std::filesystem::path& dir() const { return replay_.dir; }

private:
    static inline const std::vector<std::array<double, 2>> POINTS = {{0, 0}, {3, 4}, {6, 1}};
    e2e::Outcome replay_;
    std::map<std::string, RgbImage> images_;
};

// vemra in `dir` on the given X server; `env` added to what every start gets.
std::unique_ptr<Process> start_vemra(const Xvfb& x, const std::filesystem::path& dir, EnvChanges env,
                                     const std::string& stderr_path) {
    EnvChanges all = x.env();
    all.insert(all.end(), {"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    all.insert(all.end(), env.begin(), env.end());
    return std::make_unique<Process>(
        std::vector<std::string>{"/bin/sh", "-c", "cd '" + dir.string() + "' && exec '" VEMRA_EXE "'"}, all, stderr_path);
}

// ---- nothing of GL ----

// Shared objects of GL, EGL or a Mesa driver, by the names they go by.
bool gl_library(const std::string& path) {
    const std::string name = path.substr(path.rfind('/') + 1);
    const auto starts = [&](const char* p) { return name.rfind(p, 0) == 0; };
    const auto has = [&](const char* p) { return name.find(p) != std::string::npos; };
    return starts("libGL") || starts("libEGL") || starts("libOpenGL") || has("_dri.so") || has("libgallium") ||
           has("libglapi") || has("libLLVM");
}

TEST(WindowStart, LoadsNoGlLibraryAtAll) {
    const Expected e;
    ASSERT_TRUE(e.ok()) << e.why();
    Xvfb x(DESKTOP_W, DESKTOP_H);
    ASSERT_TRUE(x.ok());
    auto program = start_vemra(x, e.dir(), {"SDL_AUDIODRIVER=dummy"}, (e.dir() / "window-err.txt").string());
    const unsigned long window = x.wait_for_window(WINDOW_TITLE, PATIENCE);
    ASSERT_NE(window, 0u) << read_file(e.dir() / "window-err.txt");
    // Up and showing its screen: past everything the start needed.
    std::string diff = "no screenshot";
    const auto end = std::chrono::steady_clock::now() + PATIENCE;
    while (!diff.empty() && std::chrono::steady_clock::now() < end) {
        if (const auto shot = x.screenshot(window)) diff = compare_scaled(*shot, e.image("start"), 1, 0, 0);
        if (!diff.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(diff, "");
    const std::string maps = read_file("/proc/" + std::to_string(program->pid()) + "/maps");
    ASSERT_FALSE(maps.empty());
    std::istringstream lines(maps);
    std::vector<std::string> gl;
    bool sdl = false;
    for (std::string line; std::getline(lines, line);) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        sdl |= path.find("libSDL2") != std::string::npos;
        if (gl_library(path) && std::find(gl.begin(), gl.end(), path) == gl.end()) gl.push_back(path);
    }
    EXPECT_TRUE(sdl) << "not the maps of a program on SDL";
    EXPECT_EQ(gl, std::vector<std::string>{}) << "GL libraries mapped";
}

// ---- what goes to the window, from the server's record ----

// vemra's requests as the server took them, and what they put into its window.
class RecordedWindow {
public:
    explicit RecordedWindow(const Expected& e)
        // Images through the core protocol, where the record carries their pixels.
        : x(DESKTOP_W, DESKTOP_H, {"-extension", "MIT-SHM"}), log(x.display()), dir_(e.dir()) {
        if (!x.ok() || !log.ok()) return;
        program = start_vemra(x, dir_, {"SDL_AUDIODRIVER=dummy"}, (dir_ / "window-err.txt").string());
        window = x.wait_for_window(WINDOW_TITLE, PATIENCE);
    }
    ~RecordedWindow() {
        if (::testing::Test::HasFailure())
            std::fprintf(stderr, "window test files kept in %s; vemra's stderr: %s\n", dir_.c_str(),
                         read_file(dir_ / "window-err.txt").c_str());
    }
    bool ok() const { return log.ok() && window != 0; }

    // Waits until the images put into the window add up to `want` (640 x 480 from the
    // window's corner); false if they did not in time.
    bool shows(const RgbImage& want) {
        return log.wait_until([&] { return take_new() && same_as(want); }, PATIENCE);
    }
    // Pixels of one image put into the window that differ from `want`; an image of no
    // known pixels counts as wholly different.
    static long unlike(const XRequest& r, const RgbImage& want) {
        if (r.pixels.empty()) return static_cast<long>(r.width) * r.height + 1;
        long bad = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x0 = 0; x0 < r.width; ++x0) {
                const int px = r.x + x0, py = r.y + y;
                if (px < 0 || py < 0 || px >= PICTURE_W || py >= PICTURE_H) continue;  // (no borders at scale 1)
                if (r.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width) + x0] != want.at(px, py)) ++bad;
            }
        return bad;
    }
    bool click(int button) { return x.xdotool({"click", std::to_string(button)}); }

    Xvfb x;
    XRequestLog log;
    std::unique_ptr<Process> program;
    unsigned long window = 0;
    std::vector<XRequest> images;  // put into the window, in order
    std::vector<XRequest> warps;   // of the pointer, by the window's owner

private:
    // Takes in the requests recorded since the last look, once the window's owner is known.
    bool take_new() {
        const std::vector<XRequest>& all = log.requests();
        if (!owner_) {
            for (const XRequest& r : all)
                if (r.kind == XRequest::Kind::CreateWindow && r.window == window) owner_ = r.client;
            if (!owner_) return false;
        }
        for (; seen_ < all.size(); ++seen_) {
            const XRequest& r = all[seen_];
            if (r.client != *owner_) continue;
            if (r.kind == XRequest::Kind::WarpPointer) warps.push_back(r);
            if (r.kind != XRequest::Kind::PutImage || r.window != window) continue;
            images.push_back(r);
            for (int y = 0; y < r.height; ++y)
                for (int x0 = 0; x0 < r.width; ++x0) {
                    const int px = r.x + x0, py = r.y + y;
                    const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(r.width) + x0;
                    if (px < 0 || py < 0 || px >= PICTURE_W || py >= PICTURE_H || i >= r.pixels.size()) continue;
                    canvas_[static_cast<std::size_t>(py * PICTURE_W + px)] = static_cast<std::int64_t>(r.pixels[i]);
                }
        }
        return true;
    }
    bool same_as(const RgbImage& want) const {
        for (int y = 0; y < PICTURE_H; ++y)
            for (int x0 = 0; x0 < PICTURE_W; ++x0)
                if (canvas_[static_cast<std::size_t>(y * PICTURE_W + x0)] != static_cast<std::int64_t>(want.at(x0, y))) return false;
        return true;
    }

    std::filesystem::path dir_;
    std::optional<unsigned long> owner_;
    std::size_t seen_ = 0;
    std::vector<std::int64_t> canvas_ = std::vector<std::int64_t>(static_cast<std::size_t>(PICTURE_W) * PICTURE_H, -1);  // -1: not put
};

// vemra started on the example under the server's record, its first screen up.
class RecordedStart : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(e.ok()) << e.why();
        s = std::make_unique<RecordedWindow>(e);
        ASSERT_TRUE(s->ok()) << "no window, or the server records nothing";
        ASSERT_TRUE(s->shows(e.image("start")));
    }
    const Expected e;
    std::unique_ptr<RecordedWindow> s;
};

// The window comes up with the program's first screen (plot, table and menu) in it,
// never a cleared one; and what goes into it until the person does something is that
// screen again (an expose), nothing else.
TEST_F(RecordedStart, TheWindowsFirstPixelsAreTheProgramsFirstScreen) {
    // A right click hides the panel: once that is in the window, everything the program
    // put there before it is in the record.
    ASSERT_TRUE(s->click(3));
    ASSERT_TRUE(s->shows(e.image("hidden")));
    std::size_t k = 0;
    while (k < s->images.size() && RecordedWindow::unlike(s->images[k], e.image("start")) == 0) ++k;
    EXPECT_GT(k, 0u) << "the first image put into the window is not the first screen: "
                     << RecordedWindow::unlike(s->images[0], e.image("start")) << " pixels differ";
    for (std::size_t i = k; i < s->images.size(); ++i)
        EXPECT_EQ(RecordedWindow::unlike(s->images[i], e.image("hidden")), 0) << "image " << i << " of " << s->images.size();
}

// After the first screen only what changed goes to the window: hiding the panel puts
// back the screen under it, the menu box's pixels (world -320, 240 to -160, 128: columns
// 0 to 160, rows 0 to 112), and nothing else, in images that lie inside it.
TEST_F(RecordedStart, LaterFramesGoOutAsTheRectanglesThatChangedNotWhole) {
    ASSERT_TRUE(s->click(3));
    ASSERT_TRUE(s->shows(e.image("hidden")));
    std::size_t k = 0;
    while (k < s->images.size() && RecordedWindow::unlike(s->images[k], e.image("start")) == 0) ++k;
    ASSERT_LT(k, s->images.size()) << "nothing went to the window for the click";
    const int menu_right = e2e::px(-160.0) + 1, menu_bottom = e2e::py(128.0) + 1;
    for (std::size_t i = k; i < s->images.size(); ++i) {
        const XRequest& r = s->images[i];
        EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= menu_right && r.y + r.height <= menu_bottom)
            << "image " << i << ": " << r.width << " x " << r.height << " at " << r.x << "," << r.y
            << ", beyond the menu box's " << menu_right << " x " << menu_bottom;
    }
}

// The driver's reset and its move to the centre at the start, and the panel's hide
// putting the cursor back where it was, move the person's pointer only when it is
// somewhere else; the driver's cursor goes there all the same.
TEST_F(RecordedStart, ThePointerIsMovedOnlyWhereItIsNotAlready) {
    // The pointer starts at the middle of the screen: the window's centre pixel, where
    // the driver puts its cursor.
    EXPECT_TRUE(s->warps.empty()) << s->warps.size() << " warps before the first screen was up";

    // Away from the centre, a right click hides the panel, which sends the cursor back
    // to where it was when the panel was shown: the centre.
    ASSERT_TRUE(s->x.xdotool({"mousemove", "--sync", "--window", std::to_string(s->window), "400", "300"}));
    ASSERT_TRUE(s->click(3));
    ASSERT_TRUE(s->shows(e.image("hidden")));
    ASSERT_EQ(s->warps.size(), 1u);
    EXPECT_EQ(s->warps[0].window, s->window);
    EXPECT_EQ(std::make_pair(s->warps[0].x, s->warps[0].y), std::make_pair(320, 240));
    EXPECT_EQ(s->x.pointer_in(s->window), std::make_optional(std::make_pair(320, 240)));
    // Shown there and hidden again without a movement: the cursor goes back to where
    // the pointer is.
    ASSERT_TRUE(s->click(3));
    ASSERT_TRUE(s->shows(e.image("start")));
    ASSERT_TRUE(s->click(3));
    ASSERT_TRUE(s->shows(e.image("hidden")));
    EXPECT_EQ(s->warps.size(), 1u) << "a warp to where the pointer was";
}

// ---- the tone before the window ----

// Everything written to a FIFO from the moment this opens it until the writer closes it,
// read as it comes (the writer must never block on a full pipe).
class FifoReader {
public:
    explicit FifoReader(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_ >= 0) thread_ = std::thread([this] { run(); });
    }
    ~FifoReader() { finish(); }
    bool ok() const { return fd_ >= 0; }
    // Waits for the writer's end (or the patience's); what came.
    const std::string& finish() {
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) close(fd_), fd_ = -1;
        return bytes_;
    }
    bool ended() const { return ended_; }

private:
    void run() {
        const auto end = std::chrono::steady_clock::now() + PATIENCE;
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char chunk[65536];
            const ssize_t n = read(fd_, chunk, sizeof chunk);
            if (n == 0) {  // the writer has closed it
                ended_ = true;
                return;
            }
            if (n > 0) bytes_.append(chunk, static_cast<std::size_t>(n));
        }
    }
    int fd_;
    std::thread thread_;
    std::string bytes_;
    bool ended_ = false;
};

// With no point file the program beeps before it shows its window. The audio device
// must not keep the window waiting, nor eat into the tone: here it cannot open at all
// until the window is up (SDL's disk driver writes into a FIFO nobody reads yet), and
// the tone is heard all the same, all 100 ms of it, at the timer's frequency.
TEST(WindowStart, TheBeepBeforeTheWindowIsHeardInFullWhenTheDeviceOpensAfterIt) {
    const e2e::Outcome empty = e2e::run(nullptr, "key esc\n");  // a folder without VEMRA.DAT
    ASSERT_EQ(empty.status, 0) << empty.err;
    const std::filesystem::path fifo = empty.dir / "speaker.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    Xvfb x(DESKTOP_W, DESKTOP_H);
    ASSERT_TRUE(x.ok());
    const std::string err = (empty.dir / "window-err.txt").string();
    auto program = start_vemra(x, empty.dir, {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + fifo.string()}, err);
    // The window comes up while the device still waits for a reader: the tone is over.
    const unsigned long window =
        x.wait_for_window(window_title("VEMRA.DAT", {"FAILED TO OPEN DATA FILE: VEMRA.DAT"}), PATIENCE);
    ASSERT_NE(window, 0u) << "no window while the audio device could not open: " << read_file(err);
    FifoReader audio(fifo.string());
    ASSERT_TRUE(audio.ok());
    ASSERT_TRUE(x.send_close(window));
    EXPECT_EQ(program->wait(PATIENCE), std::optional<int>(0));
    const std::string bytes = audio.finish();
    EXPECT_TRUE(audio.ended()) << "the device was not closed";

    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    const Tone t = measure_last_tone(samples, 48000);
    const double want_hz = 1193180.0 / 2711;
    EXPECT_NEAR(t.hz, want_hz, want_hz * 0.01);
    EXPECT_GE(t.length_ms, 99.0) << "the tone was cut short";
    EXPECT_LE(t.length_ms, 150.0);
    EXPECT_LT(t.onset_max, t.peak / 2) << "the tone starts with a click";
    EXPECT_LT(t.end_max, t.peak / 2) << "the tone ends with a click";
}

// A program that waits opens its speaker then, after its first screen, so that a first
// tone waits for no device; with nothing to sound it lets the device go after a quiet
// spell. Here SDL's disk driver writes into a FIFO that only this test reads: the writer
// comes while the program waits, and leaves again while it still does.
TEST(WindowStart, AWaitingProgramOpensItsSpeakerAndLetsItGoWhenQuiet) {
    const Expected e;
    ASSERT_TRUE(e.ok()) << e.why();
    const std::filesystem::path fifo = e.dir() / "speaker.fifo";
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
    Xvfb x(DESKTOP_W, DESKTOP_H);
    ASSERT_TRUE(x.ok());
    const std::string err = (e.dir() / "window-err.txt").string();
    auto program = start_vemra(x, e.dir(), {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + fifo.string()}, err);
    const unsigned long window = x.wait_for_window(WINDOW_TITLE, PATIENCE);
    ASSERT_NE(window, 0u) << read_file(err);
    FifoReader audio(fifo.string());
    ASSERT_TRUE(audio.ok());
    const std::string bytes = audio.finish();
    EXPECT_FALSE(bytes.empty()) << "the waiting program never opened its speaker";
    EXPECT_TRUE(audio.ended()) << "the speaker was not let go while the program waited";
    ASSERT_TRUE(x.send_close(window));
    EXPECT_EQ(program->wait(PATIENCE), std::optional<int>(0));
}

}  // namespace
}  // namespace window_test

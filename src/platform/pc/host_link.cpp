// The link between the emulated PC and its host, and the built-in idle host.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "platform/machine.hpp"
#include "platform/pc.hpp"
#include "platform/gfx.hpp"
#include "platform/text_layer.hpp"

namespace pc {
namespace {

// No window, no input, a real clock: what the devices talk to when no host is set.
class IdleHost final : public Host {
public:
    void set_mode(ScreenKind) override {}
    void present(const Frame&) override {}
    MouseSample read_mouse() override { return {x_, y_, 0}; }
    void warp_mouse(int x, int y) override { x_ = x, y_ = y; }
    bool key_waiting() override { return false; }
    int read_key() override { return ESC_KEY; }
    void tone(double) override {}
    std::int32_t millis() override {
        const auto d = std::chrono::steady_clock::now() - start_;
        return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
    }
    int quit_request() override { return -1; }
    void quit(int) override {}

private:
    int x_ = 0, y_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

IdleHost idle_host;
Host* current_host = &idle_host;

// What the host was last shown, and what changed on the screen since.
struct Presented {
    Presented() { changed.add_all(); }
    Damage changed;
    bool cursor_visible = false;
    int cursor_x = -1, cursor_y = -1;
    // The text as presented, to tell the host whether it changed.
    std::uint64_t text_version = ~std::uint64_t{0};
    std::vector<TextRun> text;
    std::vector<TableText> table;
    bool text_shown = false;  // some text was presented
};
Presented presented;

}  // namespace

void set_host(Host* h) {
    current_host = h != nullptr ? h : &idle_host;
    presented = Presented{};
}

Host& host() { return *current_host; }

Frame current_frame() {
    Frame f = detail::frame_without_cursor();
    const MouseState& m = mouse_state();
    f.cursor_visible = m.visibility == 0;
    f.cursor_x = m.x;
    f.cursor_y = m.y;
    f.text = text_layer::runs();
    f.table = text_layer::table();
    if (screen().mode != GRAPHICS_MODE) {
        f.pixels = nullptr;
        f.cursor_visible = false;
    }
    return f;
}

void mark_dirty() { presented.changed.add_all(); }

void mark_changed(const ScreenRect& area) { presented.changed.add(area); }

void sync_display() {
    const bool graphics = screen().mode == GRAPHICS_MODE;
    const Frame f = current_frame();
    const bool cursor_changed = f.cursor_visible != presented.cursor_visible ||
                                (f.cursor_visible && (f.cursor_x != presented.cursor_x || f.cursor_y != presented.cursor_y));
    const bool text_looked_at = text_layer::version() != presented.text_version;
    const bool text_changed = text_looked_at && (!presented.text_shown || !std::equal(f.text.begin(), f.text.end(), presented.text.begin(), presented.text.end()) ||
                                                 !std::equal(f.table.begin(), f.table.end(), presented.table.begin(), presented.table.end()));
    presented.text_version = text_layer::version();
    // The text screen has no picture: a frame only when its text changed.
    if (!graphics && !text_changed) return;
    if (graphics && presented.changed.empty() && !cursor_changed && !text_changed) return;
    Frame changed = f;
    changed.pixels_changed = graphics && !presented.changed.empty();
    if (changed.pixels_changed) changed.changed = presented.changed;
    changed.text_changed = text_changed;
    if (text_changed) {
        presented.text.assign(f.text.begin(), f.text.end());
        presented.table.assign(f.table.begin(), f.table.end());
        presented.text_shown = true;
    }
    host().present(changed);
    if (!graphics) return;
    presented.changed.clear();
    presented.cursor_visible = f.cursor_visible;
    presented.cursor_x = f.cursor_x;
    presented.cursor_y = f.cursor_y;
}

void session_log(std::string_view line) { host().log_line(line); }

void act_on_quit_request() {
    if (const int status = host().quit_request(); status >= 0) {
        // The log's last line, as the program's own ends write theirs.
        // Whole numbers as long long: the page's module then has one formatter for them.
        session_log("End: the host asked it to end (its window closed or lost, its script ended), status " +
                    std::to_string(static_cast<long long>(status)));
        exit_program(status);
    }
}

void reset_machine() {
    detail::reset_graphics();
    detail::reset_mouse();
    detail::reset_ports();
    detail::reset_text_screen();
    presented = Presented{};
}

}  // namespace pc

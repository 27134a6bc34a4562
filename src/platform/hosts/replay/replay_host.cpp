#include "platform/hosts/replay/replay_host.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <utility>

#include "platform/log_file.hpp"
#include "platform/text_runs.hpp"
#include "platform/pc.hpp"
#include "platform/terminal_text.hpp"

namespace pc::replay {
namespace {

bool write_text(const std::string& path, const std::string& text) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

ReplayHost::ReplayHost(std::unique_ptr<std::istream> script, Options options)
    : script_(script != nullptr ? std::move(script) : std::make_unique<std::istringstream>()),
      reader_(*script_),
      options_(std::move(options)),
      pixels_(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0) {
    if (!options_.tones_path.empty()) {
        tone_log_ = std::fopen(options_.tones_path.c_str(), "w");
        if (tone_log_ == nullptr) tones_error_ = std::strerror(errno);
    }
    if (!options_.log_path.empty()) {
        log_ = std::make_unique<LogFile>("vemra-replay", options_.quiet ? nullptr : stderr);
        if (!log_->open(options_.log_path, log_error_, options_.point_file)) log_.reset();
    }
}

ReplayHost::~ReplayHost() {
    if (tone_log_ != nullptr) std::fclose(tone_log_);
}

void ReplayHost::set_mode(ScreenKind kind) { screen_ = kind; }

// Captures show what the program had shown when it reached them, not the machine's
// framebuffer of the moment.
void ReplayHost::present(const Frame& frame) {
    plotted_.assign(frame.plotted.begin(), frame.plotted.end());
    if (frame.text_changed) {
        text_.assign(frame.text.begin(), frame.text.end());
        table_.assign(frame.table.begin(), frame.table.end());
    }
    if (frame.pixels == nullptr || !frame.pixels_changed) return;
    std::copy_n(frame.pixels, pixels_.size(), pixels_.begin());
    rgb_ = frame.rgb;
}

bool ReplayHost::peek() {
    if (next_) return true;
    if (stop_ != Stop::None) return false;
    Step s;
    if (reader_.next(s)) {
        next_ = std::move(s);
        return true;
    }
    if (!reader_.error().empty()) stop(Stop::BadLine, shown(options_.script_name) + ": " + reader_.error());
    return false;
}

bool ReplayHost::step_is(Step::Kind kind) { return peek() && next_->kind == kind; }

bool ReplayHost::script_finished() { return !peek(); }

void ReplayHost::apply_next() {
    const Step s = std::move(*next_);
    next_.reset();
    apply(s);
}

// Where the latest redraw plotted the row, or why there is no such place: the script
// cannot go on without the click it meant.
bool ReplayHost::aim_at_row(const Step& step) {
    const auto mark = std::find_if(plotted_.begin(), plotted_.end(), [&](const PlotMark& m) { return m.row == step.row; });
    std::string why;
    if (screen_ != ScreenKind::Graphics) {
        why = "no plot is shown";
    } else if (mark == plotted_.end()) {
        const std::size_t rows = plotted_.size();
        why = "the latest redraw plotted " +
              (rows == 0 ? std::string("no rows") : rows == 1 ? std::string("row 1 alone") : "rows 1 to " + std::to_string(rows));
    } else if (!mark->on_screen) {
        why = "it is plotted off the screen";
    } else {
        mouse_.x = mark->x;
        mouse_.y = mark->y;
        unseen_ = true;
        return true;
    }
    stop(Stop::BadLine, shown(options_.script_name) + ": line " + std::to_string(step.line) + ": pick " +
                            std::to_string(step.row) + ": " + why);
    return false;
}

void ReplayHost::apply(const Step& step) {
    switch (step.kind) {
    case Step::Kind::Pick:
        aim_at_row(step);  // if it fails, the run stops before the press and release that follow
        break;
    case Step::Kind::Move:
        mouse_.x = std::clamp(step.x, 0, SCREEN_WIDTH - 1);
        mouse_.y = std::clamp(step.y, 0, SCREEN_HEIGHT - 1);
        unseen_ = true;
        break;
    case Step::Kind::Down:
        mouse_.buttons = step.mask;
        held_reported_ = false;
        unseen_ = true;
        break;
    case Step::Kind::Up:
        mouse_.buttons = 0;
        unseen_ = true;
        break;
    case Step::Kind::Key:
        keys_.push_back(step.key);
        break;
    case Step::Kind::Capture:
        break;
    }
}

// Writes every capture that is due now; true if one was written.
bool ReplayHost::take_captures() {
    bool any = false;
    while (step_is(Step::Kind::Capture)) {
        const std::string path = options_.capture_dir + "/" + next_->name + ".png";
        const std::string text_path = options_.text_dir.empty() ? "" : options_.text_dir + "/" + next_->name + ".txt";
        // The table whole beside it: the screen may show only part of a cell, or no row past the 28th.
        const std::string table_path = text_path.empty() ? "" : options_.text_dir + "/" + next_->name + ".tsv";
        next_.reset();
        if (!text_path.empty() && !write_text(text_path, text_lines(text_)))
            stop(Stop::OutputFailed, "cannot write " + shown(text_path));
        if (!table_path.empty() && !write_text(table_path, table_text(table_)))
            stop(Stop::OutputFailed, "cannot write " + shown(table_path));
        Frame f;
        f.pixels = pixels_.data();
        f.rgb = rgb_;
        if (write_frame_png(path, f)) {
            ++captures_written_;
        } else {
            stop(Stop::CaptureFailed, "cannot write " + shown(path));  // a run without its picture has failed
        }
        any = true;
    }
    return any;
}

// The run ends at the program's next look at the host: quit_request() says so.
void ReplayHost::stop(Stop why, const std::string& message) {
    if (stop_ != Stop::None) return;
    stop_ = why;
    stop_message_ = "vemra-replay: " + message;
    if (!options_.quiet) std::fprintf(stderr, "%s\n", stop_message_.c_str());
}

MouseSample ReplayHost::read_mouse() {
    const MouseSample report = mouse_;
    unseen_ = false;
    if (report.buttons != 0) {
        // While a button is held the program only reads the mouse: the script goes on
        // here, after this report, so that the press has been seen before it changes.
        take_captures();
        if (peek()) {
            apply_next();
        } else if (held_reported_) {
            stop(Stop::ScriptRanOut, "the script ran out while the program waits for input");
        }
        held_reported_ = true;
    }
    return report;
}

void ReplayHost::warp_mouse(int x, int y) {
    mouse_.x = std::clamp(x, 0, SCREEN_WIDTH - 1);
    mouse_.y = std::clamp(y, 0, SCREEN_HEIGHT - 1);
}

bool ReplayHost::key_waiting() {
    // A mouse change the program has not read yet must be seen before the next step, and
    // a key waiting is the program's to handle before it waits: no capture is due yet.
    if (unseen_ || !keys_.empty()) return !keys_.empty();
    take_captures();
    if (peek()) {
        apply_next();
    } else if (mouse_.buttons == 0) {
        stop(Stop::ScriptRanOut, "the script ran out while the program waits for input");
    }
    return !keys_.empty();
}

int ReplayHost::read_key() {
    // A key already waiting is read at once. Otherwise the program blocks here: captures
    // due now show what it waits on, and mouse steps meanwhile move the pointer and its
    // buttons as a person's hand would, with nobody reading them: after the key the
    // mouse reports how things are then, not what happened meanwhile. The key itself is
    // seen before anything after it.
    while (keys_.empty()) {
        if (take_captures()) continue;
        if (!peek()) {
            stop(Stop::ScriptRanOut, "the script ran out while the program waits for input");
            return ESC_KEY;  // the machine ends the run before anyone sees it
        }
        apply_next();
    }
    const int k = keys_.front();
    keys_.pop_front();
    return k;
}

void ReplayHost::end_tone() {
    if (tone_hz_ <= 0.0) return;
    const ToneRecord r{tone_hz_, static_cast<std::int32_t>(std::min<std::int64_t>(clock_ - tone_start_, INT32_MAX))};
    if (options_.keep_tones) tones_.push_back(r);
    if (tone_log_ != nullptr) {
        errno = 0;
        if (std::fprintf(tone_log_, "%.2f %d\n", r.hz, static_cast<int>(r.ms)) < 0 || std::fflush(tone_log_) != 0)
            tones_failed();
    }
    tone_hz_ = 0.0;
}

// A tone log with a line missing is a failed run, as a missing capture is; the log is
// given up, so that the message comes once.
void ReplayHost::tones_failed() {
    const std::string why = errno != 0 ? std::strerror(errno) : "write error";
    std::fclose(tone_log_);
    tone_log_ = nullptr;
    stop(Stop::OutputFailed, "cannot write the tones to " + shown(options_.tones_path) + ": " + why);
}

void ReplayHost::tone(double hz) {
    end_tone();
    if (hz > 0.0) {
        tone_hz_ = hz;
        tone_start_ = clock_;
    }
}

// The host's answer is 32 bits: it wraps, as the program's clock arithmetic expects.
std::int32_t ReplayHost::millis() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(clock_++)); }

void ReplayHost::log_line(std::string_view line) {
    if (log_ != nullptr) log_->write(line);
}

int ReplayHost::quit_request() { return stop_ == Stop::None ? -1 : 2; }

void ReplayHost::quit(int) {
    end_tone();
    if (tone_log_ != nullptr && std::fclose(std::exchange(tone_log_, nullptr)) != 0 && !options_.quiet)
        std::fprintf(stderr, "vemra-replay: cannot write the tones to %s: %s\n", shown(options_.tones_path).c_str(),
                     std::strerror(errno));
}

}  // namespace pc::replay

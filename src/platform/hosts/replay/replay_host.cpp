#include "platform/hosts/replay/replay_host.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/pc.hpp"

namespace pc::replay {
namespace {

bool parse_int(const std::string& s, int& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (*end != '\0' || v < -100000 || v > 100000) return false;
    out = static_cast<int>(v);
    return true;
}

bool parse_mask(const std::string& s, unsigned& out) {
    int v = 0;
    if (!parse_int(s, v) || v < 1 || v > 7) return false;
    out = static_cast<unsigned>(v);
    return true;
}

// One script line's steps (none for a blank or comment line); why, if it cannot be read.
const char* parse_line(std::string line, std::deque<Step>& out) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) return nullptr;
    Step s;
    if (w[0] == "move" && w.size() == 3) {
        s.kind = Step::Kind::Move;
        if (!parse_int(w[1], s.x) || !parse_int(w[2], s.y)) return "move wants two pixel numbers";
        out.push_back(s);
    } else if (w[0] == "down" && w.size() == 2) {
        s.kind = Step::Kind::Down;
        if (!parse_mask(w[1], s.mask)) return "down wants a button mask from 1 to 7";
        out.push_back(s);
    } else if (w[0] == "up" && w.size() == 1) {
        s.kind = Step::Kind::Up;
        out.push_back(s);
    } else if (w[0] == "click" && (w.size() == 3 || w.size() == 4)) {
        Step move;
        move.kind = Step::Kind::Move;
        if (!parse_int(w[1], move.x) || !parse_int(w[2], move.y)) return "click wants two pixel numbers";
        Step down;
        down.kind = Step::Kind::Down;
        down.mask = 1;
        if (w.size() == 4 && !parse_mask(w[3], down.mask)) return "click's mask must be 1 to 7";
        Step up;
        up.kind = Step::Kind::Up;
        out.push_back(move);
        out.push_back(down);
        out.push_back(up);
    } else if (w[0] == "key" && w.size() == 2) {
        s.kind = Step::Kind::Key;
        if (w[1] == "esc") {
            s.key = ESC_KEY;
        } else if (w[1] == "space") {
            s.key = ' ';
        } else if (w[1] == "enter") {
            s.key = '\r';
        } else if (w[1].size() == 1) {
            s.key = static_cast<unsigned char>(w[1][0]);
        } else {
            return "key wants one character or esc, space, enter";
        }
        out.push_back(s);
    } else if (w[0] == "capture" && w.size() == 2) {
        s.kind = Step::Kind::Capture;
        s.name = w[1];
        if (s.name.find('/') != std::string::npos || s.name == "." || s.name == "..")
            return "a capture name is a plain file name";
        out.push_back(s);
    } else {
        return "unknown step";
    }
    return nullptr;
}

}  // namespace

// The longest script line read; a longer one is refused before more of it is read (a
// script from /dev/zero would otherwise fill the memory with its first line).
constexpr std::streamsize kMaxLine = 4096;

bool ScriptReader::next(Step& step) {
    char buf[kMaxLine + 1];
    while (pending_.empty()) {
        if (!error_.empty()) return false;
        in_.getline(buf, sizeof buf);
        const std::streamsize got = in_.gcount();
        if (in_.fail() && got < kMaxLine) return false;  // the end of the script
        ++line_;
        if (in_.fail()) {
            error_ = "line " + std::to_string(line_) + ": longer than " + std::to_string(kMaxLine) + " characters";
            return false;
        }
        // The newline counts in gcount, unless the script ended without one.
        const std::string line(buf, static_cast<std::size_t>(in_.eof() ? got : got - 1));
        if (const char* why = parse_line(line, pending_)) {
            error_ = "line " + std::to_string(line_) + ": " + why;
            return false;
        }
    }
    step = std::move(pending_.front());
    pending_.pop_front();
    return true;
}

bool parse_script(std::istream& in, std::vector<Step>& steps, std::string& error) {
    ScriptReader reader(in);
    for (Step s; reader.next(s);) steps.push_back(std::move(s));
    error = reader.error();
    return error.empty();
}

ReplayHost::ReplayHost(std::unique_ptr<std::istream> script, Options options)
    : script_(script != nullptr ? std::move(script) : std::make_unique<std::istringstream>()),
      reader_(*script_),
      options_(std::move(options)),
      pixels_(static_cast<std::size_t>(SCREEN_WIDTH) * SCREEN_HEIGHT, 0) {
    if (!options_.tones_path.empty()) tone_log_ = std::fopen(options_.tones_path.c_str(), "w");
}

ReplayHost::~ReplayHost() {
    if (tone_log_ != nullptr) std::fclose(tone_log_);
}

void ReplayHost::set_mode(int mode) { mode_ = mode; }

// Captures show what the program had shown when it reached them, not the machine's
// framebuffer of the moment.
void ReplayHost::present(const Frame& frame) {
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
    if (!reader_.error().empty()) stop(Stop::BadLine, options_.script_name + ": " + reader_.error());
    return false;
}

bool ReplayHost::step_is(Step::Kind kind) { return peek() && next_->kind == kind; }

bool ReplayHost::script_finished() { return !peek(); }

void ReplayHost::apply_next() {
    const Step s = std::move(*next_);
    next_.reset();
    apply(s);
}

void ReplayHost::apply(const Step& step) {
    switch (step.kind) {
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
        next_.reset();
        Frame f;
        f.pixels = pixels_.data();
        f.rgb = rgb_;
        if (write_frame_png(path, f)) {
            ++captures_written_;
        } else {
            stop(Stop::CaptureFailed, "cannot write " + path);  // a run without its picture has failed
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
        std::fprintf(tone_log_, "%.2f %d\n", r.hz, static_cast<int>(r.ms));
        std::fflush(tone_log_);
    }
    tone_hz_ = 0.0;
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

int ReplayHost::quit_request() { return stop_ == Stop::None ? -1 : 2; }

void ReplayHost::quit(int) {
    end_tone();
    if (tone_log_ != nullptr) std::fflush(tone_log_);
}

}  // namespace pc::replay

#include "platform/hosts/replay/replay_host.hpp"

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "platform/machine.hpp"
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

}  // namespace

bool parse_script(std::istream& in, std::vector<Step>& steps, std::string& error) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const auto fail = [&](const char* why) {
            error = "line " + std::to_string(number) + ": " + why;
            return false;
        };
        Step s;
        if (w[0] == "move" && w.size() == 3) {
            s.kind = Step::Kind::Move;
            if (!parse_int(w[1], s.x) || !parse_int(w[2], s.y)) return fail("move wants two pixel numbers");
            steps.push_back(s);
        } else if (w[0] == "down" && w.size() == 2) {
            s.kind = Step::Kind::Down;
            if (!parse_mask(w[1], s.mask)) return fail("down wants a button mask from 1 to 7");
            steps.push_back(s);
        } else if (w[0] == "up" && w.size() == 1) {
            s.kind = Step::Kind::Up;
            steps.push_back(s);
        } else if (w[0] == "click" && (w.size() == 3 || w.size() == 4)) {
            Step move;
            move.kind = Step::Kind::Move;
            if (!parse_int(w[1], move.x) || !parse_int(w[2], move.y)) return fail("click wants two pixel numbers");
            Step down;
            down.kind = Step::Kind::Down;
            down.mask = 1;
            if (w.size() == 4 && !parse_mask(w[3], down.mask)) return fail("click's mask must be 1 to 7");
            Step up;
            up.kind = Step::Kind::Up;
            steps.push_back(move);
            steps.push_back(down);
            steps.push_back(up);
        } else if (w[0] == "key" && w.size() == 2) {
            s.kind = Step::Kind::Key;
            if (w[1] == "esc") {
                s.key = 27;
            } else if (w[1] == "space") {
                s.key = ' ';
            } else if (w[1] == "enter") {
                s.key = '\r';
            } else if (w[1].size() == 1) {
                s.key = static_cast<unsigned char>(w[1][0]);
            } else {
                return fail("key wants one character or esc, space, enter");
            }
            steps.push_back(s);
        } else if (w[0] == "capture" && w.size() == 2) {
            s.kind = Step::Kind::Capture;
            s.name = w[1];
            if (s.name.find('/') != std::string::npos || s.name == "." || s.name == "..")
                return fail("a capture name is a plain file name");
            steps.push_back(s);
        } else {
            return fail("unknown step");
        }
    }
    return true;
}

ReplayHost::ReplayHost(std::vector<Step> steps, Options options)
    : steps_(std::move(steps)), options_(std::move(options)) {
    if (!options_.tones_path.empty()) tone_log_ = std::fopen(options_.tones_path.c_str(), "w");
    on_exhausted = [] {
        std::fputs("vemra-replay: the script ran out while the program waits for input\n", stderr);
        pc::exit_program(2);
    };
}

ReplayHost::~ReplayHost() {
    if (tone_log_ != nullptr) std::fclose(tone_log_);
}

void ReplayHost::set_mode(int mode) { mode_ = mode; }

bool ReplayHost::present(const Frame&) { return true; }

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
    while (next_ < steps_.size() && steps_[next_].kind == Step::Kind::Capture) {
        const std::string path = options_.capture_dir + "/" + steps_[next_].name + ".png";
        if (write_screen_png(path)) {
            captures_.push_back(path);
        } else {
            std::fprintf(stderr, "vemra-replay: cannot write %s\n", path.c_str());
        }
        ++next_;
        any = true;
    }
    return any;
}

void ReplayHost::exhausted() {
    if (on_exhausted) on_exhausted();
}

MouseSample ReplayHost::read_mouse() {
    const MouseSample report = mouse_;
    unseen_ = false;
    if (report.buttons != 0) {
        // While a button is held the program only reads the mouse: the script goes on
        // here, after this report, so that the press has been seen before it changes.
        take_captures();
        if (next_ < steps_.size()) {
            apply(steps_[next_++]);
        } else if (held_reported_) {
            exhausted();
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
    // A mouse change the program has not read yet must be seen before the next step.
    if (unseen_ || !keys_.empty()) return !keys_.empty();
    take_captures();
    if (next_ < steps_.size()) {
        apply(steps_[next_++]);
    } else if (mouse_.buttons == 0) {
        exhausted();
    }
    return !keys_.empty();
}

int ReplayHost::read_key() {
    // Mouse steps meanwhile are a person's clicks that nobody looks at; captures are due
    // while the program waits. The key itself is seen before anything after it.
    take_captures();
    while (keys_.empty()) {
        if (next_ >= steps_.size()) {
            exhausted();
            if (keys_.empty()) return 27;  // a test's on_exhausted that returns
            break;
        }
        if (!take_captures()) apply(steps_[next_++]);
    }
    const int k = keys_.front();
    keys_.pop_front();
    return k;
}

void ReplayHost::end_tone() {
    if (tone_hz_ <= 0.0) return;
    const ToneRecord r{tone_hz_, clock_ - tone_start_};
    tones_.push_back(r);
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

std::int32_t ReplayHost::millis() { return clock_++; }

void ReplayHost::quit(int) {
    end_tone();
    if (tone_log_ != nullptr) std::fflush(tone_log_);
}

}  // namespace pc::replay

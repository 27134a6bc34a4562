// A host that runs the program from a script: scripted mouse and keys, a virtual clock
// that advances with every read (so tones take no real time), screen captures to PNG
// and a log of tones.
#pragma once

#include <cstdio>
#include <deque>
#include <functional>
#include <istream>
#include <string>
#include <vector>

#include "platform/host.hpp"

namespace pc::replay {

struct Step {
    enum class Kind { Move, Down, Up, Key, Capture };
    Kind kind = Kind::Move;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    int key = 0;
    std::string name;
};

// Script lines, one step each, '#' starts a comment:
//   move X Y | down MASK | up | click X Y [MASK] | key C | key esc|space|enter | capture NAME
// Returns false and sets error ("line N: ...") on a line it cannot read.
bool parse_script(std::istream& in, std::vector<Step>& steps, std::string& error);

struct Options {
    std::string capture_dir = ".";
    std::string tones_path;  // empty: no tone log
};

class ReplayHost final : public Host {
public:
    ReplayHost(std::vector<Step> steps, Options options);
    ~ReplayHost() override;

    // What happens when the script has run out while the program waits for input.
    // By default: a message on standard error and exit status 2.
    std::function<void()> on_exhausted;

    void set_mode(int mode) override;
    bool present(const Frame& frame) override;
    MouseSample read_mouse() override;
    void warp_mouse(int x, int y) override;
    bool key_waiting() override;
    int read_key() override;
    void tone(double hz) override;
    std::int32_t millis() override;
    void quit(int status) override;

    // What the host has seen, for tests.
    int mode() const { return mode_; }
    std::size_t steps_left() const { return steps_.size() - next_; }
    const std::vector<std::string>& captures_written() const { return captures_; }
    struct ToneRecord {
        double hz;
        std::int32_t ms;
    };
    const std::vector<ToneRecord>& tones() const { return tones_; }

private:
    void apply(const Step& step);
    bool take_captures();
    void exhausted();
    void end_tone();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    Options options_;
    MouseSample mouse_{};
    bool held_reported_ = false;
    bool unseen_ = false;  // a mouse change no mouse read has reported yet
    std::deque<int> keys_;
    std::int32_t clock_ = 0;
    double tone_hz_ = 0.0;
    std::int32_t tone_start_ = 0;
    std::vector<ToneRecord> tones_;
    std::FILE* tone_log_ = nullptr;
    std::vector<std::string> captures_;
    int mode_ = 3;
};

// Writes the screen as an RGB PNG, palette applied, no cursor. False on failure.
bool write_screen_png(const std::string& path);

}  // namespace pc::replay

// A host that runs the program from a script: scripted mouse and keys, a virtual clock
// that advances with every read (so tones take no real time), screen captures to PNG
// and a log of tones.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.hpp"
#include "platform/hosts/replay/script_reader.hpp"

namespace pc {
class LogFile;
}

namespace pc::replay {

struct Options {
    std::string capture_dir = ".";
    std::string tones_path;           // empty: no tone log
    std::string text_dir;             // empty: no text beside the captures; else NAME.txt there
    std::string log_path;             // empty: no session log; else appended to
    std::string point_file;           // the file the program reads, which the log must not be
    std::string script_name = "script";  // names the script in messages
    bool keep_tones = true;           // also keep every tone for tones(); vemra-replay only logs them
    bool quiet = false;               // no message on standard error when the run stops
};

// The script is read as the program runs: a step is read when the program needs it, a
// capture is written when it is reached, a tone is logged when it ends. A line the reader
// cannot read stops the run there, after every step before it has run: the host reports
// "line N: ..." and asks to end with status 2, as it does when the script runs out while
// the program waits for input, when a `pick` names a row that is not plotted, and when a
// capture, its text or the tone log cannot be written ("cannot write ...").
class ReplayHost final : public Host {
public:
    // script may be null: an empty script.
    ReplayHost(std::unique_ptr<std::istream> script, Options options);
    ~ReplayHost() override;
    ReplayHost(const ReplayHost&) = delete;
    ReplayHost& operator=(const ReplayHost&) = delete;

    // Why the session log could not be opened; empty when it was, or none was asked for.
    const std::string& log_error() const { return log_error_; }
    // Why the tone log could not be opened; empty when it was, or none was asked for.
    const std::string& tones_error() const { return tones_error_; }

    void set_mode(ScreenKind kind) override;
    void present(const Frame& frame) override;
    MouseSample read_mouse() override;
    void warp_mouse(int x, int y) override;
    bool key_waiting() override;
    int read_key() override;
    void tone(double hz) override;
    std::int32_t millis() override;
    int quit_request() override;
    void quit(int status) override;
    void log_line(std::string_view line) override;

    // BadLine: a line that cannot be read, or a pick that cannot be carried out.
    // CaptureFailed: a capture's picture; OutputFailed: its text, or the tone log.
    enum class Stop { None, ScriptRanOut, BadLine, CaptureFailed, OutputFailed };
    // Why the run is stopping, and the line reported on standard error.
    Stop stopped() const { return stop_; }
    const std::string& stop_message() const { return stop_message_; }

    // What the host has seen, for tests.
    ScreenKind screen() const { return screen_; }
    // True when no step is left (it reads the next line to tell).
    bool script_finished();
    std::size_t captures_written() const { return captures_written_; }
    struct ToneRecord {
        double hz;
        std::int32_t ms;
    };
    const std::vector<ToneRecord>& tones() const { return tones_; }
    // The text of the frame last presented, and its table's cells whole.
    const std::vector<TextRun>& text() const { return text_; }
    const std::vector<TableText>& table() const { return table_; }

private:
    bool peek();  // reads the next step into next_; false if there is none
    bool step_is(Step::Kind kind);
    void apply_next();
    void apply(const Step& step);
    bool take_captures();
    void stop(Stop why, const std::string& message);
    void end_tone();
    void tones_failed();
    bool aim_at_row(const Step& step);

    std::unique_ptr<std::istream> script_;
    ScriptReader reader_;
    std::optional<Step> next_;
    Options options_;
    MouseSample mouse_{};
    bool held_reported_ = false;
    bool unseen_ = false;  // a mouse change no mouse read has reported yet
    std::deque<int> keys_;
    std::int64_t clock_ = 0;  // runs on past the 2^31 ms that millis() wraps at
    double tone_hz_ = 0.0;
    std::int64_t tone_start_ = 0;
    std::vector<ToneRecord> tones_;
    std::FILE* tone_log_ = nullptr;
    std::string tones_error_;
    std::size_t captures_written_ = 0;
    ScreenKind screen_ = ScreenKind::Text;  // as at power-on
    Stop stop_ = Stop::None;
    std::string stop_message_;
    // The frame last presented: what a capture shows.
    std::vector<std::uint8_t> pixels_;
    std::array<std::uint32_t, 16> rgb_{};
    std::vector<TextRun> text_;
    std::vector<PlotMark> plotted_;
    std::vector<TableText> table_;
    std::unique_ptr<LogFile> log_;
    std::string log_error_;
};

// Writes a frame as an RGB PNG, palette applied, no cursor. False on failure.
bool write_frame_png(const std::string& path, const Frame& frame);

}  // namespace pc::replay

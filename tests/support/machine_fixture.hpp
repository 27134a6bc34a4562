// A fresh emulated PC for every test, driven by an in-process replay host whose
// stopped script and program exit are turned into exceptions the test can catch.
#pragma once

#include <gtest/gtest.h>

#include <istream>
#include <memory>
#include <string>

#include "platform/hosts/replay/replay_host.hpp"
#include "platform/machine.hpp"

namespace testing_support {

// The script ran out while the program waited for input.
struct ScriptExhausted {};
// The script reached a line the replay cannot read.
struct BadScriptLine {
    std::string message;  // "vemra-replay: 'script': line N: ..."
};
// A capture could not be written.
struct CaptureNotWritten {
    std::string message;  // "vemra-replay: cannot write 'DIR/NAME.png'"
};
// A capture's text or the tone log could not be written.
struct OutputNotWritten {
    std::string message;  // "vemra-replay: cannot write 'DIR/NAME.txt'"
};

class ThrowingReplayHost : public pc::Host {
public:
    explicit ThrowingReplayHost(std::unique_ptr<std::istream> script, pc::replay::Options options = {})
        : inner_(std::move(script), quiet(std::move(options))) {}
    void set_mode(pc::ScreenKind kind) override { inner_.set_mode(kind); }
    void present(const pc::Frame& f) override { inner_.present(f); }
    pc::MouseSample read_mouse() override { return checked(inner_.read_mouse()); }
    void warp_mouse(int x, int y) override { inner_.warp_mouse(x, y); }
    bool key_waiting() override { return checked(inner_.key_waiting()); }
    int read_key() override { return checked(inner_.read_key()); }
    void tone(double hz) override { inner_.tone(hz); }
    std::int32_t millis() override { return inner_.millis(); }
    int quit_request() override { return checked(inner_.quit_request()); }
    void quit(int status) override {
        inner_.quit(status);
        throw ProgramExit{status};
    }
    void log_line(std::string_view line) override { inner_.log_line(line); }
    struct ProgramExit {
        int status;
    };
    pc::replay::ReplayHost& inner() { return inner_; }

private:
    static pc::replay::Options quiet(pc::replay::Options o) {
        o.quiet = true;  // the exceptions say it
        return o;
    }
    template <typename T>
    T checked(T result) {
        switch (inner_.stopped()) {
        case pc::replay::ReplayHost::Stop::None: return result;
        case pc::replay::ReplayHost::Stop::ScriptRanOut: throw ScriptExhausted{};
        case pc::replay::ReplayHost::Stop::BadLine: throw BadScriptLine{inner_.stop_message()};
        case pc::replay::ReplayHost::Stop::CaptureFailed: throw CaptureNotWritten{inner_.stop_message()};
        case pc::replay::ReplayHost::Stop::OutputFailed: throw OutputNotWritten{inner_.stop_message()};
        }
        return result;
    }

    pc::replay::ReplayHost inner_;
};

// A script given as text, for a replay host; fails the test on a line it cannot read.
std::unique_ptr<std::istream> script(const char* text);
// The same without the check: a script that may hold bad lines, which the host reports
// (BadScriptLine) when the run reaches them.
std::unique_ptr<std::istream> script_text(std::string text);

class MachineTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset_machine();
        use_script("");
    }
    void TearDown() override { pc::set_host(nullptr); }
    void use_script(const char* text) {
        host_ = std::make_unique<ThrowingReplayHost>(script(text));
        pc::set_host(host_.get());
    }
    ThrowingReplayHost& host() { return *host_; }

private:
    std::unique_ptr<ThrowingReplayHost> host_;
};

}  // namespace testing_support

// A fresh emulated PC for every test, driven by an in-process replay host whose
// exhausted script and program exit are turned into exceptions the test can catch.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/hosts/replay/replay_host.hpp"
#include "platform/machine.hpp"

namespace testing_support {

struct ScriptExhausted {};

class ThrowingReplayHost : public pc::Host {
public:
    explicit ThrowingReplayHost(std::vector<pc::replay::Step> steps, pc::replay::Options options = {})
        : inner_(std::move(steps), std::move(options)) {
        inner_.on_exhausted = [] { throw ScriptExhausted{}; };
    }
    void set_mode(int mode) override { inner_.set_mode(mode); }
    bool present(const pc::Frame& f) override { return inner_.present(f); }
    pc::MouseSample read_mouse() override { return inner_.read_mouse(); }
    void warp_mouse(int x, int y) override { inner_.warp_mouse(x, y); }
    bool key_waiting() override { return inner_.key_waiting(); }
    int read_key() override { return inner_.read_key(); }
    void tone(double hz) override { inner_.tone(hz); }
    std::int32_t millis() override { return inner_.millis(); }
    void quit(int status) override {
        inner_.quit(status);
        throw ProgramExit{status};
    }
    struct ProgramExit {
        int status;
    };
    pc::replay::ReplayHost& inner() { return inner_; }

private:
    pc::replay::ReplayHost inner_;
};

// Parses a script given as text; fails the test on a bad line.
std::vector<pc::replay::Step> script(const char* text);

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

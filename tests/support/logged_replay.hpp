// A test of the program in-process on the replay host with its session log in a file of
// the test's own: the program put back as loaded before and after.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/machine_fixture.hpp"
#include "support/program_state.hpp"
#include "support/temp_dir.hpp"

namespace testing_support {

class LoggedReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset_program();
        pc::replay::Options options;
        options.log_path = (dir_.path() / "log.txt").string();
        host_ = std::make_unique<ThrowingReplayHost>(script(""), options);
        pc::set_host(host_.get());
    }
    void TearDown() override {
        pc::set_host(nullptr);
        reset_program();
    }
    std::string raw_log() const { return read_file(dir_.path() / "log.txt"); }

    ScopedTempDir dir_;

private:
    std::unique_ptr<ThrowingReplayHost> host_;
};

}  // namespace testing_support

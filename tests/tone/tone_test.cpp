// The error tone, heard through the emulated timer and speaker ports and the replay
// host's virtual clock (every clock read advances it by 1 ms).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tone/tone.hpp"
#include "platform/hosts/replay/replay_host.hpp"
#include "platform/machine.hpp"
#include "platform/pc.hpp"

namespace {

class ToneTest : public ::testing::Test {
protected:
    void SetUp() override {
        pc::reset_machine();
        pc::set_host(&host_);
    }
    void TearDown() override { pc::set_host(nullptr); }

    pc::replay::ReplayHost host_{{}, {}};
};

// Whatever else port 0x61 holds survives the tone; only the gate and speaker bits move.
class ToneOverPort61 : public ToneTest, public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(ToneOverPort61, ProgramsTheDivisorAndSoundsForTheLength) {
    const std::uint8_t before = GetParam();
    pc::outp(pc::SYSTEM_CONTROL_PORT, before);
    vemra::beep(440, 100);

    const pc::SpeakerState& s = pc::speaker_state();
    EXPECT_EQ(s.divisor, 2711);  // 0x0A97: low byte 0x97 first, then 0x0A
    EXPECT_EQ(s.mode, 3);        // square wave
    EXPECT_FALSE(s.sounding);
    EXPECT_EQ(s.port61, before & 0xFC);

    const auto& tones = host_.tones();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].hz, 440.13, 0.005);
    EXPECT_NEAR(tones[0].hz, 1193180.0 / 2711, 1e-9);
    // Exactly 100: the start time is read before the speaker goes on.
    EXPECT_EQ(tones[0].ms, 100);
}

INSTANTIATE_TEST_SUITE_P(Port61, ToneOverPort61,
                         ::testing::Values(std::uint8_t{0x00}, std::uint8_t{0xAC}, std::uint8_t{0x4D},
                                           std::uint8_t{0x32}),
                         [](const ::testing::TestParamInfo<std::uint8_t>& p) {
                             char name[16];
                             std::snprintf(name, sizeof name, "port61_%02X", unsigned{p.param});
                             return std::string(name);
                         });

TEST_F(ToneTest, ZeroLengthSwitchesOnAndOffAtOnce) {
    vemra::beep(440, 0);
    const auto& tones = host_.tones();
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].hz, 1193180.0 / 2711, 1e-9);
    EXPECT_LE(tones[0].ms, 1);  // one clock read, which the virtual clock counts as 1 ms
    EXPECT_FALSE(pc::speaker_state().sounding);
    EXPECT_EQ(pc::speaker_state().port61 & 3, 0);
}

TEST_F(ToneTest, LowestFrequencyWithASixteenBitDivisor) {
    vemra::beep(19, 10);
    EXPECT_EQ(pc::speaker_state().divisor, 1193180 / 19);
    ASSERT_EQ(host_.tones().size(), 1u);
    EXPECT_NEAR(host_.tones()[0].hz, 1193180.0 / (1193180 / 19), 1e-9);
    EXPECT_EQ(host_.tones()[0].ms, 10);
}

// No divisor fits below 19 Hz: the call still takes its time but makes no sound and
// leaves the ports alone.
class SilentFrequency : public ToneTest, public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(SilentFrequency, WaitsTheLengthWithoutSound) {
    pc::outp(pc::SYSTEM_CONTROL_PORT, 0x30);
    const std::int32_t start = host_.millis();
    vemra::beep(GetParam(), 100);
    EXPECT_GE(host_.millis() - start, 100);
    EXPECT_TRUE(host_.tones().empty());
    EXPECT_EQ(pc::speaker_state().divisor, 0);
    EXPECT_EQ(pc::speaker_state().port61, 0x30);
    EXPECT_FALSE(pc::speaker_state().sounding);
}

INSTANTIATE_TEST_SUITE_P(Below19Hz, SilentFrequency,
                         ::testing::Values(std::int16_t{0}, std::int16_t{18}, std::int16_t{1}, std::int16_t{-440}),
                         [](const ::testing::TestParamInfo<std::int16_t>& p) {
                             return p.param < 0 ? "minus_" + std::to_string(-p.param) + "_hz"
                                                : std::to_string(p.param) + "_hz";
                         });

}  // namespace

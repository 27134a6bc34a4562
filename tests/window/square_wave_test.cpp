// The speaker's wave on its own: frequency, phase across buffers and frequency changes,
// the ramps that keep the gate from clicking, and what it does with odd frequencies.
#include "square_wave.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using pc::window::SquareWave;

constexpr int RATE = 48000;
constexpr double AMPLITUDE = 0.5;
constexpr int PEAK = 16383;  // AMPLITUDE of full scale, give or take one
constexpr int RAMP_SAMPLES = 48;  // 1 ms

SquareWave make() { return SquareWave(RATE, AMPLITUDE, 0.001); }

std::vector<std::int16_t> render(SquareWave& w, double hz, std::size_t n) {
    std::vector<std::int16_t> out(n);
    w.render(hz, out.data(), n);
    return out;
}

int rising_crossings(const std::vector<std::int16_t>& s) {
    int n = 0;
    for (std::size_t i = 1; i < s.size(); ++i) n += s[i - 1] < 0 && s[i] >= 0;
    return n;
}

TEST(SquareWave, SoundsAtTheFrequencyAskedFor) {
    for (const double hz : {55.0, 440.0, 440.13, 1000.0, 4000.0}) {
        SCOPED_TRACE(hz);
        SquareWave w = make();
        std::vector<std::int16_t> all;
        for (int chunk = 0; chunk < RATE / 512; ++chunk) {
            const auto part = render(w, hz, 512);
            all.insert(all.end(), part.begin(), part.end());
        }
        const double seconds = static_cast<double>(all.size()) / RATE;
        EXPECT_NEAR(rising_crossings(all) / seconds, hz, 1.5 / seconds);
    }
}

TEST(SquareWave, BufferBoundariesLeaveTheWaveAsIfRenderedInOnePiece) {
    SquareWave whole = make();
    const auto want = render(whole, 440.13, 9000);
    SquareWave pieces = make();
    std::vector<std::int16_t> got;
    const std::size_t sizes[] = {1, 7, 512, 333, 2, 1024, 99};
    for (std::size_t i = 0; got.size() < want.size(); ++i) {
        const std::size_t n = std::min(sizes[i % std::size(sizes)], want.size() - got.size());
        const auto part = render(pieces, 440.13, n);
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, want);
}

TEST(SquareWave, RampsUpAndDownOverAMillisecondAndIsThenSilent) {
    SquareWave w = make();
    EXPECT_TRUE(w.silent());
    EXPECT_EQ(render(w, 0.0, 100), std::vector<std::int16_t>(100, 0));

    const auto on = render(w, 440.0, 4800);
    EXPECT_FALSE(w.silent());
    EXPECT_LE(std::abs(on[0]), PEAK / RAMP_SAMPLES + 1) << "jumps straight to full level";
    EXPECT_LT(std::abs(on[RAMP_SAMPLES / 2]), PEAK * 6 / 10);
    // Full level from the end of the ramp to the end of the first half-cycle (54 samples).
    for (std::size_t i = RAMP_SAMPLES + 1; i < 54; ++i) EXPECT_NEAR(on[i], PEAK, 1) << i;
    for (std::size_t i = 56; i < 100; ++i) EXPECT_NEAR(on[i], -PEAK, 1) << i;

    const auto off = render(w, 0.0, 200);
    EXPECT_GT(std::abs(off[0]), PEAK * 9 / 10) << "stops dead";
    EXPECT_LT(std::abs(off[RAMP_SAMPLES / 2]), PEAK * 6 / 10);
    for (std::size_t i = RAMP_SAMPLES; i < off.size(); ++i) EXPECT_EQ(off[i], 0) << i;
    EXPECT_TRUE(w.silent());
}

TEST(SquareWave, AFrequencyChangeCarriesOnFromThePhaseReached) {
    SquareWave w = make();
    // 82 samples of 440 Hz reach three quarters of a cycle: the low half, with a
    // quarter cycle to go. Carried on at 880 Hz that is still 13 samples low; a wave
    // started afresh would go high at once, a click.
    const auto before = render(w, 440.0, 82);
    ASSERT_LT(before.back(), 0);
    const auto after = render(w, 880.0, 20);
    for (std::size_t i = 0; i < 12; ++i) EXPECT_LT(after[i], 0) << i;
    EXPECT_GT(after[14], 0);
}

TEST(SquareWave, FrequenciesBeyondHearingAverageOutAndNonsenseIsSilence) {
    struct Case {
        double hz;
        int max_level;
    };
    const Case cases[] = {
        {1193180.0, PEAK / 40},  // the timer's own rate, divisor 1
        {1e9, 1},
        {1e300, 1},
        {0.0, 0},
        {-440.0, 0},
        {std::numeric_limits<double>::infinity(), 0},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {std::numeric_limits<double>::denorm_min(), PEAK + 1},  // a steady level, no division by nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hz);
        SquareWave w = make();
        const auto s = render(w, c.hz, 4800);
        int loudest = 0;
        for (std::size_t i = RAMP_SAMPLES; i < s.size(); ++i) loudest = std::max(loudest, std::abs(static_cast<int>(s[i])));
        EXPECT_LE(loudest, c.max_level);
    }
}

}  // namespace

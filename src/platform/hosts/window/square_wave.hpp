// The speaker's sound: a square wave whose phase runs on across buffers and frequency
// changes, with its start and end ramped over about a millisecond so that switching
// the gate never clicks. Plain arithmetic, no SDL: the audio callback drives it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pc::window {

class SquareWave {
public:
    // amplitude: peak level as a fraction of full scale; ramp_seconds: fade in and out.
    SquareWave(int sample_rate, double amplitude, double ramp_seconds);

    // Writes n samples of the wave at hz; 0 (or anything not a finite positive
    // frequency) fades the sound out.
    void render(double hz, std::int16_t* out, std::size_t n);

    // The sound has faded out completely and nothing is asked for.
    bool silent() const { return level_ <= 0.0 && !on_; }

private:
    double rate_;
    double amplitude_;
    double ramp_step_;   // envelope change per sample
    double phase_ = 0.0;  // in cycles, [0, 1)
    double level_ = 0.0;  // envelope, [0, 1]
    double hz_ = 0.0;     // the frequency sounding (kept while fading out)
    bool on_ = false;
};

}  // namespace pc::window

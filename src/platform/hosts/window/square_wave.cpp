#include "square_wave.hpp"

#include <algorithm>
#include <cmath>

namespace pc::window {
namespace {

// Integral of the +1/-1 square wave over one cycle, from 0 to r (r in [0, 1)): a
// triangle, 0 at both ends, since each whole cycle adds nothing.
double square_integral(double r) { return r < 0.5 ? r : 1.0 - r; }

double frac(double v) { return v - std::floor(v); }

}  // namespace

SquareWave::SquareWave(int sample_rate, double amplitude, double ramp_seconds)
    : rate_(sample_rate > 0 ? sample_rate : 48000),
      amplitude_(std::clamp(amplitude, 0.0, 1.0)),
      ramp_step_(1.0 / std::max(1.0, ramp_seconds * rate_)) {}

void SquareWave::render(double hz, std::int16_t* out, std::size_t n) {
    on_ = std::isfinite(hz) && hz > 0.0;
    if (on_) hz_ = std::clamp(hz, 1e-3, 1e9);  // keeps the step below finite and non-zero
    const double target = on_ ? 1.0 : 0.0;
    const double step = hz_ / rate_;  // cycles a sample
    for (std::size_t i = 0; i < n; ++i) {
        level_ = level_ < target ? std::min(target, level_ + ramp_step_) : std::max(target, level_ - ramp_step_);
        if (level_ <= 0.0) {
            out[i] = 0;
            continue;
        }
        // The wave's mean over the sample's span rather than its value at one instant:
        // edges fall between samples without jitter, and tones far above what the
        // output can carry average out to near silence instead of aliasing.
        const double next = phase_ + step;
        const double mean = (square_integral(frac(next)) - square_integral(phase_)) / step;
        phase_ = frac(next);
        const double v = std::clamp(mean * level_ * amplitude_, -1.0, 1.0) * 32767.0;
        out[i] = static_cast<std::int16_t>(std::lround(v));
    }
}

}  // namespace pc::window

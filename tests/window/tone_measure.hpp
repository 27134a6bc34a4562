// A tone read back out of the mono 16-bit samples SDL's disk audio driver wrote.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace window_test {

struct Tone {
    double start_ms = 0, length_ms = 0, hz = 0;
    int peak = 0;
    int onset_max = 0, end_max = 0;  // the loudest of the first and last 8 samples sounding
    int full_after = -1;             // samples from the start until the level is reached
};

// Reads the last tone out of mono 16-bit samples: where it sounds, its frequency from the
// rising zero crossings, and how its edges rise and fall.
inline Tone measure_last_tone(const std::vector<std::int16_t>& s, int rate) {
    Tone t;
    constexpr int THRESHOLD = 100;
    const auto loud = [&](std::size_t i) { return std::abs(static_cast<int>(s[i])) > THRESHOLD; };
    std::size_t last = s.size();
    while (last > 0 && !loud(last - 1)) --last;
    if (last == 0) return t;
    --last;
    // Back to the start of the stretch: a tone's zero crossings are a sample or two
    // below the threshold, a gap of 5 ms is silence between tones.
    const std::size_t gap = static_cast<std::size_t>(rate) / 200;
    std::size_t first = last;
    for (std::size_t i = last; i-- > 0 && first - i <= gap;) {
        if (loud(i)) first = i;
    }
    t.start_ms = static_cast<double>(first) * 1000.0 / rate;
    t.length_ms = static_cast<double>(last - first + 1) * 1000.0 / rate;
    std::vector<double> rising;
    for (std::size_t i = first; i <= last; ++i) {
        t.peak = std::max(t.peak, std::abs(static_cast<int>(s[i])));
        if (i > first && s[i - 1] < 0 && s[i] >= 0)
            rising.push_back(static_cast<double>(i - 1) + static_cast<double>(-s[i - 1]) / (s[i] - s[i - 1]));
    }
    if (rising.size() >= 2)
        t.hz = static_cast<double>(rising.size() - 1) * rate / (rising.back() - rising.front());
    for (std::size_t i = 0; i < 8 && first + i <= last; ++i) {
        t.onset_max = std::max(t.onset_max, std::abs(static_cast<int>(s[first + i])));
        t.end_max = std::max(t.end_max, std::abs(static_cast<int>(s[last - i])));
    }
    for (std::size_t i = first; i <= last; ++i) {
        if (std::abs(s[i]) >= t.peak * 9 / 10) {
            t.full_after = static_cast<int>(i - first);
            break;
        }
    }
    return t;
}

}  // namespace window_test

// The error tone through timer channel 2 and the PC speaker.
#pragma once

#include <cstdint>

#include "platform/pc.hpp"

namespace vemra {

using pc::TIMER_CLOCK_HZ;  // the timer chip's input clock
inline constexpr std::int16_t ERROR_TONE_HZ = 440;
inline constexpr std::int32_t ERROR_TONE_MS = 100;

void beep(std::int16_t freq_hz, std::int32_t duration_ms);

}  // namespace vemra

// The error tone: timer channel 2 as a square-wave generator, gated onto the speaker
// for as long as the millisecond clock says.
#include "tone/tone.hpp"

#include "platform/pc.hpp"

namespace vemra {

namespace {

using pc::SPEAKER_BITS;  // bit 0 gates channel 2, bit 1 feeds the speaker
using pc::SYSTEM_CONTROL_PORT;
using pc::TIMER2_DATA_PORT;
using pc::TIMER2_SQUARE_WAVE;
using pc::TIMER_COMMAND_PORT;
constexpr std::int16_t LOWEST_HZ = 19;             // below this the divisor needs more than 16 bits

// Time since t0; unsigned arithmetic so that a clock wrapping past 2^31 ms stays defined.
std::int32_t elapsed_since(std::int32_t t0) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(pc::clock_ms()) - static_cast<std::uint32_t>(t0));
}

void wait_ms(std::int32_t t0, std::int32_t duration_ms) {
    while (elapsed_since(t0) < duration_ms) {
    }
}

}  // namespace

void beep(std::int16_t freq_hz, std::int32_t duration_ms) {
    if (freq_hz < LOWEST_HZ) {
        // No divisor fits: keep the caller's timing, make no sound.
        wait_ms(pc::clock_ms(), duration_ms);
        return;
    }
    const std::int32_t divisor = TIMER_CLOCK_HZ / freq_hz;
    pc::outp(TIMER_COMMAND_PORT, TIMER2_SQUARE_WAVE);
    pc::outp(TIMER2_DATA_PORT, static_cast<std::uint8_t>(divisor & 0xFF));
    pc::outp(TIMER2_DATA_PORT, static_cast<std::uint8_t>((divisor >> 8) & 0xFF));

    const std::int32_t t0 = pc::clock_ms();
    pc::outp(SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>(pc::inp(SYSTEM_CONTROL_PORT) | SPEAKER_BITS));
    wait_ms(t0, duration_ms);
    pc::outp(SYSTEM_CONTROL_PORT, static_cast<std::uint8_t>(pc::inp(SYSTEM_CONTROL_PORT) & ~SPEAKER_BITS));
}

}  // namespace vemra

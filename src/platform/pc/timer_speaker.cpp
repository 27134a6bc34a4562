// Timer channel 2 and the system control port: the speaker sounds the channel's square
// wave while both gate bits are set.
#include "platform/machine.hpp"
#include "platform/pc.hpp"

namespace pc {
namespace {

struct Timer2 {
    int access = 3;           // 1 low byte, 2 high byte, 3 low then high
    bool expect_high = false;  // in access 3, the next byte is the high one
    std::uint8_t low = 0;
    bool loaded = false;
};

SpeakerState speaker;
Timer2 timer2;

void update_tone() {
    const bool square = speaker.mode == 3 || speaker.mode == 7;
    const bool on = (speaker.port61 & SPEAKER_BITS) == SPEAKER_BITS && square && timer2.loaded;
    const double hz = TIMER_CLOCK_HZ / (speaker.divisor == 0 ? 65536.0 : speaker.divisor);
    if (on == speaker.sounding && (!on || hz == speaker.hz)) return;
    speaker.sounding = on;
    speaker.hz = on ? hz : 0.0;
    host().tone(speaker.hz);
}

}  // namespace

const SpeakerState& speaker_state() { return speaker; }

namespace detail {
void reset_ports() {
    speaker = SpeakerState{};
    timer2 = Timer2{};
}

void silence_speaker() {
    if (speaker.sounding) host().tone(0.0);
}
}  // namespace detail

void outp(std::uint16_t port, std::uint8_t value) {
    switch (port) {
    case TIMER_COMMAND_PORT:
        if ((value >> 6) == 2) {  // channel 2 only
            const int access = (value >> 4) & 3;
            if (access == 0) break;  // counter latch: nothing to hear
            timer2.access = access;
            timer2.expect_high = false;
            speaker.mode = (value >> 1) & 7;
            update_tone();
        }
        break;
    case TIMER2_DATA_PORT:
        if (timer2.access == 1) {
            speaker.divisor = value;
            timer2.loaded = true;
        } else if (timer2.access == 2) {
            speaker.divisor = static_cast<std::uint16_t>(value << 8);
            timer2.loaded = true;
        } else if (!timer2.expect_high) {
            timer2.low = value;
            timer2.expect_high = true;
            break;
        } else {
            speaker.divisor = static_cast<std::uint16_t>(timer2.low | (value << 8));
            timer2.expect_high = false;
            timer2.loaded = true;
        }
        update_tone();
        break;
    case SYSTEM_CONTROL_PORT:
        speaker.port61 = value;
        update_tone();
        break;
    default:
        break;
    }
}

std::uint8_t inp(std::uint16_t port) { return port == SYSTEM_CONTROL_PORT ? speaker.port61 : 0xFF; }

}  // namespace pc

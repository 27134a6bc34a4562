// The PC speaker through SDL audio: a square wave while a tone is asked for, silence
// otherwise. With no audio device it stays silent and says nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "square_wave.hpp"

namespace pc::window {

class Speaker {
public:
    Speaker() = default;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;
    ~Speaker() { close(); }

    // At start-up, so that the first tone does not wait for the device.
    void open();
    void tone(double hz);
    // Called while the program waits: after a few quiet seconds the device is released,
    // so that a waiting program keeps no audio stream running (and the desktop's sound
    // server may suspend); the next tone opens it again.
    void rest();
    // Lets a sounding tone fade out, then releases the device and the audio subsystem.
    void close();

private:
    static void fill(void* self, std::uint8_t* stream, int bytes);
    bool open_device();
    bool faded_out();
    void join_closer();

    static constexpr int kRate = 48000;
    static constexpr double kAmplitude = 0.2;
    static constexpr double kRampSeconds = 0.001;
    static constexpr std::uint64_t kReleaseAfterMs = 3000;

    bool subsystem_ = false;
    std::uint32_t device_ = 0;
    std::thread closer_;  // closing a device waits for its buffers to drain: not on the program's time
    bool sounding_ = false;
    std::uint64_t quiet_since_ = 0;
    std::atomic<double> hz_{0.0};
    SquareWave wave_{kRate, kAmplitude, kRampSeconds};  // the audio thread's, under the device lock
};

}  // namespace pc::window

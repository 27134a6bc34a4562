// The PC speaker through SDL audio: a square wave while a tone is asked for, silence
// otherwise. With no audio device it stays silent and says nothing.
//
// A tone lasts as long as the program held it, counted in samples from the moment it
// was asked for: a device that opens (or wakes) late plays the tone late but in full,
// and the program never waits for a device to open.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "square_wave.hpp"

namespace pc::window {

class Speaker {
public:
    Speaker() = default;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;
    ~Speaker() { close(); }

    // The first tone opens the audio device (in the background) if the first wait has
    // not, and so does the next one after a release.
    void tone(double hz);
    // Called while the program waits: the first time, the audio device opens (in the
    // background), ready for a tone, after the first frame; after a few quiet seconds it
    // is released, so that a waiting program keeps no audio stream running (and the
    // desktop's sound server may suspend); the next tone opens it again.
    void rest();
    // Lets a tone still owed and its fade-out be heard, then releases the device and the
    // audio subsystem.
    void close();

private:
    static void fill(void* self, std::uint8_t* stream, int bytes);
    // The audio subsystem now (on the program's thread, as SDL wants), the device in the
    // background.
    void open();
    bool heard_out();
    void join_worker();

    static constexpr int kRate = 48000;
    static constexpr double kAmplitude = 0.2;
    static constexpr double kRampSeconds = 0.001;
    static constexpr std::uint64_t kReleaseAfterMs = 3000;

    // ---- the program's thread ----
    bool tried_ = false;      // the subsystem was asked for
    bool subsystem_ = false;  // and is there
    bool sounding_ = false;
    std::uint64_t quiet_since_ = 0;
    std::thread worker_;  // opens or closes a device: not on the program's time
    std::atomic<SDL_AudioDeviceID> device_{0};
    std::atomic<bool> opening_{false};

    // ---- shared with the audio callback, under mutex_ ----
    std::mutex mutex_;
    double hz_ = 0.0;             // of the tone sounding, or owed
    bool on_ = false;             // asked for now
    Uint64 on_since_ = 0;         // when it was asked for (performance counter)
    std::uint64_t rendered_ = 0;  // its samples made so far
    std::uint64_t owed_ = 0;      // once it ended: samples still to make to give it its length
    SquareWave wave_{kRate, kAmplitude, kRampSeconds};
};

}  // namespace pc::window

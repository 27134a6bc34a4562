// The PC speaker through SDL audio: a square wave while a tone is asked for, silence
// otherwise. With no audio device it stays silent and says nothing.
//
// Everything that opens, closes or talks to the audio device runs on a thread of the
// speaker's own, never on the thread that answers the person: a sound server that takes
// the connection and never answers holds up that thread alone, the window goes on, the
// tone is silent, and the program still ends when asked.
//
// A tone lasts as long as the program held it, counted in samples from the moment it
// was asked for: a device that opens (or wakes) late plays the tone late but in full,
// and the program never waits for a device to open.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <thread>

namespace pc::window {

class Speaker {
public:
    Speaker() = default;
    Speaker(const Speaker&) = delete;
    Speaker& operator=(const Speaker&) = delete;
    ~Speaker() { close(); }

    // The first tone asks for the audio device if the first wait has not, and so does
    // the next one after a release or a device that would not open.
    void tone(double hz);
    // Called while the program waits: the first time, the audio device is asked for,
    // ready for a tone, after the first frame; after a few quiet seconds it is released,
    // so that a waiting program keeps no audio stream running (and the desktop's sound
    // server may suspend); the next tone asks for it again.
    void rest();
    // Lets a tone still owed and its fade-out be heard, then lets the device and the
    // audio subsystem go, waiting for that no longer than the tone needs and a little
    // more. False when the audio thread did not finish in that time (it is stuck in the
    // sound server): it is left behind, and SDL's audio with it, so that SDL must not be
    // shut down as a whole.
    bool close();

    // The quiet spell after which the device is released.
    static constexpr std::uint64_t RELEASE_AFTER_MS = 3000;

private:
    struct Shared;
    void ask_for_device();
    bool heard_out() const;

    std::shared_ptr<Shared> shared_;  // with the audio thread, which may outlive this
    std::thread thread_;
    bool asked_ = false;     // the device was asked for at least once
    bool let_go_ = true;     // no audio thread left behind
    bool sounding_ = false;  // as the program last said
    std::uint64_t quiet_since_ = 0;
};

}  // namespace pc::window

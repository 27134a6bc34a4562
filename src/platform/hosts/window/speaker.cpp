#include "speaker.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <cstddef>

namespace pc::window {
namespace {

// ALSA prints its failures to standard error by itself, several lines of them on a
// machine with no sound card. No device means silence here, not messages, so its
// error handler is replaced, when the library is there at all, before SDL loads it.
void no_report(const char*, int, const char*, int, const char*, ...) {}

void quiet_alsa() {
    void* lib = dlopen("libasound.so.2", RTLD_LAZY);
    if (lib == nullptr) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (void* f = dlsym(lib, "snd_lib_error_set_handler"); f != nullptr) reinterpret_cast<SetHandler>(f)(&no_report);
    // Stays loaded: SDL opens the same library, and the handler must outlive it.
}

}  // namespace

void Speaker::open() {
    if (subsystem_) return;
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;  // no sound at all: stay silent
    // Kept even when no device opens: with ALSA, quitting waits for SDL's device-watch
    // thread, about a tenth of a second at start-up for nothing.
    subsystem_ = true;
    open_device();
}

bool Speaker::open_device() {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 11 ms: a tone starts promptly
    want.callback = &Speaker::fill;
    want.userdata = this;
    // No changes allowed: SDL converts to whatever the device wants, so the wave is
    // always made at the rate it was computed for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) return false;
    quiet_since_ = SDL_GetTicks64();
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void Speaker::fill(void* self, std::uint8_t* stream, int bytes) {
    auto* s = static_cast<Speaker*>(self);
    const std::size_t n = bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(std::int16_t) : 0;
    s->wave_.render(s->hz_.load(), reinterpret_cast<std::int16_t*>(stream), n);
}

void Speaker::tone(double hz) {
    const bool on = hz > 0.0;
    if (on && device_ == 0 && subsystem_) {
        join_closer();
        open_device();
    }
    if (!on && sounding_) quiet_since_ = SDL_GetTicks64();
    sounding_ = on;
    hz_.store(on ? hz : 0.0);
}

bool Speaker::faded_out() {
    SDL_LockAudioDevice(device_);
    const bool quiet = wave_.silent();
    SDL_UnlockAudioDevice(device_);
    return quiet;
}

void Speaker::join_closer() {
    if (closer_.joinable()) closer_.join();
}

void Speaker::rest() {
    if (device_ == 0 || sounding_ || SDL_GetTicks64() - quiet_since_ < kReleaseAfterMs || !faded_out()) return;
    join_closer();
    closer_ = std::thread([id = device_] { SDL_CloseAudioDevice(id); });
    device_ = 0;
}

void Speaker::close() {
    join_closer();
    if (device_ != 0) {
        hz_.store(0.0);
        sounding_ = false;
        // Wait for the fade-out to be rendered (a buffer or two) so that the end of a
        // tone cut by the program's exit does not click either.
        for (int waited = 0; waited < 100 && !faded_out(); ++waited) SDL_Delay(1);
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

}  // namespace pc::window

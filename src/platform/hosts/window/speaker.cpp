#include "speaker.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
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
    if (!tried_) {
        tried_ = true;
        quiet_alsa();
        // Kept even when no device opens: with ALSA, quitting waits for SDL's
        // device-watch thread, about a tenth of a second at start-up for nothing.
        subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;  // no sound at all: stay silent
    }
    // (opening_ first: once it reads false, device_ says how the last open went.)
    if (!subsystem_ || opening_.load() || device_.load() != 0) return;
    join_worker();  // a device still closing
    opening_ = true;
    quiet_since_ = SDL_GetTicks64();
    worker_ = std::thread([this] {
        SDL_AudioSpec want{};
        want.freq = kRate;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;  // about 11 ms: a tone starts promptly
        want.callback = &Speaker::fill;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the device wants, so the wave is
        // always made at the rate it was computed for.
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (id != 0) SDL_PauseAudioDevice(id, 0);
        device_ = id;
        opening_ = false;
        SDL_TLSCleanup();  // SDL's error text for this thread, which SDL frees only for its own threads
    });
}

void Speaker::fill(void* self, std::uint8_t* stream, int bytes) {
    auto* s = static_cast<Speaker*>(self);
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const std::size_t n = bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(std::int16_t) : 0;
    const std::lock_guard<std::mutex> lock(s->mutex_);
    if (s->on_) {
        s->wave_.render(s->hz_, out, n);
        s->rendered_ += n;
        return;
    }
    // A tone that ended before all of it was made: the rest of it, then the fade.
    const std::size_t owed = static_cast<std::size_t>(std::min<std::uint64_t>(s->owed_, n));
    if (owed > 0) s->wave_.render(s->hz_, out, owed);
    s->owed_ -= owed;
    s->wave_.render(0.0, out + owed, n - owed);
}

void Speaker::tone(double hz) {
    const Uint64 now = SDL_GetPerformanceCounter();  // before any opening: that is the tone's time too
    const bool on = hz > 0.0;
    if (on && !opening_.load() && device_.load() == 0) open();
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (on) {
            if (!on_) {
                on_since_ = now;
                rendered_ = 0;
                owed_ = 0;
            }
            on_ = true;
            hz_ = hz;
        } else if (on_) {
            on_ = false;
            const double held = static_cast<double>(now - on_since_) / static_cast<double>(SDL_GetPerformanceFrequency());
            const auto length = static_cast<std::uint64_t>(std::llround(held * kRate));
            owed_ = length > rendered_ ? length - rendered_ : 0;
        }
    }
    if (!on && sounding_) quiet_since_ = SDL_GetTicks64();
    sounding_ = on;
}

bool Speaker::heard_out() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return !on_ && owed_ == 0 && wave_.silent();
}

void Speaker::join_worker() {
    if (worker_.joinable()) worker_.join();
}

void Speaker::rest() {
    if (!tried_) {
        open();
        return;
    }
    if (opening_.load() || device_.load() == 0 || sounding_ || SDL_GetTicks64() - quiet_since_ < kReleaseAfterMs ||
        !heard_out())
        return;
    join_worker();
    worker_ = std::thread([id = device_.exchange(0)] {
        SDL_CloseAudioDevice(id);
        SDL_TLSCleanup();
    });
}

void Speaker::close() {
    join_worker();  // an open under way finishes first
    if (const SDL_AudioDeviceID id = device_.exchange(0); id != 0) {
        std::uint64_t owed = 0;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            on_ = false;  // the program has ended: no more of a tone still held
            owed = owed_;
        }
        sounding_ = false;
        // Let what is owed be heard, and the fade-out rendered (a buffer or two), so that
        // the end of a tone cut by the program's exit does not click either.
        const std::uint64_t limit_ms = owed * 1000 / kRate + 100;
        for (std::uint64_t waited = 0; waited < limit_ms && !heard_out(); ++waited) SDL_Delay(1);
        SDL_CloseAudioDevice(id);
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

}  // namespace pc::window

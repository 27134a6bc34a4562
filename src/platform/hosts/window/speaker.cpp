#include "speaker.hpp"

#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <mutex>

#include "square_wave.hpp"

namespace pc::window {
namespace {

constexpr int RATE = 48000;
constexpr double AMPLITUDE = 0.2;
constexpr double RAMP_SECONDS = 0.001;
// How long the end may wait for the audio thread beyond the tone it still owes: closing
// a device and the subsystem takes a tenth of a second or so; a thread not done by then
// is stuck in the sound server.
constexpr std::uint64_t FINISH_MS = 500;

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

// What the program's thread, the audio thread and SDL's audio callback share. It lives
// as long as any of them holds it: an audio thread stuck in the sound server keeps it
// past the speaker's end.
struct Speaker::Shared {
    // ---- the program's requests, under requests ----
    std::mutex requests;
    std::condition_variable changed;  // a request
    std::condition_variable finished_cv;
    bool want_device = false;  // cleared again by the audio thread when it could not open one
    bool stop = false;
    bool finished = false;  // the audio thread is done with SDL
    std::atomic<bool> device_open{false};

    // ---- the tone, with the audio callback, under tone ----
    mutable std::mutex tone;
    double hz = 0.0;             // of the tone sounding, or owed
    bool on = false;             // asked for now
    Uint64 on_since = 0;         // when it was asked for (performance counter)
    std::uint64_t rendered = 0;  // its samples made so far
    std::uint64_t owed = 0;      // once it ended: samples still to make to give it its length
    SquareWave wave{RATE, AMPLITUDE, RAMP_SECONDS};

    bool heard_out() const {
        const std::lock_guard<std::mutex> lock(tone);
        return !on && owed == 0 && wave.silent();
    }

    static void fill(void* self, std::uint8_t* stream, int bytes) {
        auto* s = static_cast<Shared*>(self);
        auto* out = reinterpret_cast<std::int16_t*>(stream);
        const std::size_t n = bytes > 0 ? static_cast<std::size_t>(bytes) / sizeof(std::int16_t) : 0;
        const std::lock_guard<std::mutex> lock(s->tone);
        if (s->on) {
            s->wave.render(s->hz, out, n);
            s->rendered += n;
            return;
        }
        // A tone that ended before all of it was made: the rest of it, then the fade.
        const std::size_t owed = static_cast<std::size_t>(std::min<std::uint64_t>(s->owed, n));
        if (owed > 0) s->wave.render(s->hz, out, owed);
        s->owed -= owed;
        s->wave.render(0.0, out + owed, n - owed);
    }

    SDL_AudioDeviceID open_device() {
        SDL_AudioSpec want{};
        want.freq = RATE;
        want.format = AUDIO_S16SYS;
        want.channels = 1;
        want.samples = 512;  // about 11 ms: a tone starts promptly
        want.callback = &Shared::fill;
        want.userdata = this;
        // No changes allowed: SDL converts to whatever the device wants, so the wave is
        // always made at the rate it was computed for.
        const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (id != 0) SDL_PauseAudioDevice(id, 0);
        return id;
    }

    // Lets what is owed be heard, and the fade-out rendered (a buffer or two), so that
    // the end of a tone cut by the program's exit does not click either.
    void play_out() {
        std::uint64_t left = 0;
        {
            const std::lock_guard<std::mutex> lock(tone);
            left = owed;
        }
        const std::uint64_t limit_ms = left * 1000 / RATE + 100;
        for (std::uint64_t waited = 0; waited < limit_ms && !heard_out(); ++waited) SDL_Delay(1);
    }

    // The audio thread: the one place that calls SDL's audio, each call possibly a long
    // wait on the sound server.
    static void run(const std::shared_ptr<Shared>& s) {
        bool tried = false;      // the subsystem was asked for
        bool subsystem = false;  // and is there
        SDL_AudioDeviceID device = 0;
        std::unique_lock<std::mutex> lock(s->requests);
        for (;;) {
            s->changed.wait(lock, [&] { return s->stop || s->want_device != (device != 0); });
            if (s->stop) break;
            const bool want = s->want_device;
            if (want && tried && !subsystem) {  // no sound at all: stay silent
                s->want_device = false;
                continue;
            }
            lock.unlock();
            if (want) {
                if (!tried) {
                    tried = true;
                    quiet_alsa();
                    subsystem = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
                }
                if (subsystem) device = s->open_device();
            } else {
                SDL_CloseAudioDevice(device);
                device = 0;
            }
            s->device_open = device != 0;
            lock.lock();
            if (want && device == 0) s->want_device = false;  // the next tone asks again
        }
        lock.unlock();
        if (device != 0) {
            s->play_out();
            SDL_CloseAudioDevice(device);
            s->device_open = false;
        }
        // Kept until now even when no device opened: with ALSA, quitting waits for SDL's
        // device-watch thread, about a tenth of a second for nothing at each release.
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_TLSCleanup();  // SDL's error text for this thread, which SDL frees only for its own threads
        lock.lock();
        s->finished = true;
        s->finished_cv.notify_all();
    }
};

void Speaker::ask_for_device() {
    if (!shared_) {
        shared_ = std::make_shared<Shared>();
        thread_ = std::thread(&Shared::run, shared_);
        let_go_ = false;
    }
    {
        const std::lock_guard<std::mutex> lock(shared_->requests);
        if (shared_->want_device || shared_->stop) return;
        shared_->want_device = true;
    }
    shared_->changed.notify_one();
    quiet_since_ = SDL_GetTicks64();
}

bool Speaker::heard_out() const { return !shared_ || shared_->heard_out(); }

void Speaker::tone(double hz) {
    const Uint64 now = SDL_GetPerformanceCounter();  // before anything else: that is the tone's time
    const bool on = hz > 0.0;
    if (on) ask_for_device();
    if (shared_) {
        Shared& s = *shared_;
        const std::lock_guard<std::mutex> lock(s.tone);
        if (on) {
            if (!s.on) {
                s.on_since = now;
                s.rendered = 0;
                s.owed = 0;
            }
            s.on = true;
            s.hz = hz;
        } else if (s.on) {
            s.on = false;
            const double held = static_cast<double>(now - s.on_since) / static_cast<double>(SDL_GetPerformanceFrequency());
            const auto length = static_cast<std::uint64_t>(std::llround(held * RATE));
            s.owed = length > s.rendered ? length - s.rendered : 0;
        }
    }
    if (!on && sounding_) quiet_since_ = SDL_GetTicks64();
    sounding_ = on;
}

void Speaker::rest() {
    if (!asked_) {
        asked_ = true;
        ask_for_device();
        return;
    }
    if (!shared_ || sounding_ || !shared_->device_open.load() || SDL_GetTicks64() - quiet_since_ < RELEASE_AFTER_MS ||
        !heard_out())
        return;
    {
        const std::lock_guard<std::mutex> lock(shared_->requests);
        if (!shared_->want_device) return;  // a release under way
        shared_->want_device = false;
    }
    shared_->changed.notify_one();
}

bool Speaker::close() {
    if (!thread_.joinable()) return let_go_;
    Shared& s = *shared_;
    std::uint64_t owed = 0;
    {
        const std::lock_guard<std::mutex> lock(s.tone);
        s.on = false;  // the program has ended: no more of a tone still held
        owed = s.owed;
    }
    sounding_ = false;
    std::unique_lock<std::mutex> lock(s.requests);
    s.stop = true;
    s.changed.notify_one();
    const auto limit = std::chrono::milliseconds(owed * 1000 / RATE + 100 + FINISH_MS);
    let_go_ = s.finished_cv.wait_for(lock, limit, [&] { return s.finished; });
    lock.unlock();
    if (let_go_) {
        thread_.join();
    } else {
        thread_.detach();  // the process's end takes it
    }
    return let_go_;
}

}  // namespace pc::window

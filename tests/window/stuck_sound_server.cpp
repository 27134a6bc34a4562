#include "stuck_sound_server.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace window_test {

StuckSoundServer::StuckSoundServer() {
    if (dir_.path().empty()) return;
    const std::string pulse = dir_.file("pulse");
    const std::string path = pulse + "/native";
    sockaddr_un addr{};
    if (mkdir(pulse.c_str(), 0700) != 0 || path.size() >= sizeof addr.sun_path) return;
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    if (bind(listener_, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 16) != 0) return;
    if (pipe2(wake_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] { run(); });
}

StuckSoundServer::~StuckSoundServer() {
    if (thread_.joinable()) {
        const char stop = 0;
        [[maybe_unused]] const ssize_t n = write(wake_[1], &stop, 1);
        thread_.join();
    }
    for (const int fd : held_) close(fd);
    for (const int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0) close(fd);
}

EnvChanges StuckSoundServer::env() const {
    const std::string runtime = dir_.path().string();
    return {"SDL_AUDIODRIVER=pulseaudio", "XDG_RUNTIME_DIR=" + runtime, "HOME=" + runtime, "XDG_CONFIG_HOME",
            "PULSE_SERVER", "PULSE_RUNTIME_PATH", "PULSE_CLIENTCONFIG", "PULSE_COOKIE"};
}

void StuckSoundServer::run() {
    for (;;) {
        pollfd p[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        if (poll(p, 2, -1) < 0) continue;
        if (p[1].revents != 0) return;
        if ((p[0].revents & POLLIN) == 0) continue;
        const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        const std::lock_guard<std::mutex> lock(mutex_);
        held_.push_back(fd);  // read nothing, answer nothing
        ++clients_;
        connected_.notify_all();
    }
}

bool StuckSoundServer::wait_for_client(Seconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return connected_.wait_for(lock, timeout, [this] { return clients_ > 0; });
}

}  // namespace window_test

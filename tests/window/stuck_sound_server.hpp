// A sound server that takes every connection and never answers, as a PulseAudio server
// does that is stopped or hung: a Unix socket at RUNTIME/pulse/native, in a private
// runtime folder of its own. Gone with the object, folder and all.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.hpp"
#include "x_session.hpp"

namespace window_test {

class StuckSoundServer {
public:
    StuckSoundServer();
    ~StuckSoundServer();
    StuckSoundServer(const StuckSoundServer&) = delete;
    StuckSoundServer& operator=(const StuckSoundServer&) = delete;

    bool ok() const { return thread_.joinable(); }
    // What sends a program's sound here: SDL's PulseAudio driver, this runtime folder
    // (and home, where the client looks for its cookie), nothing of another server.
    EnvChanges env() const;
    // Waits until a client has connected; false if none did in time.
    bool wait_for_client(Seconds timeout);

private:
    void run();

    testing_support::TempDir dir_{"vemra-sound"};  // the runtime folder; gone after the socket is closed
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable connected_;
    int clients_ = 0;
    std::vector<int> held_;  // the connections, open and unanswered
    std::thread thread_;
};

}  // namespace window_test

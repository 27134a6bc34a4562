// Waiting for the real window to show what the replay captured.
#pragma once

#include <chrono>
#include <thread>

#include "e2e/scenario.hpp"
#include "x_session.hpp"

namespace e2e {

// Waits until the window's picture equals the capture; false if it never did.
inline bool window_shows(const window_test::Xvfb& x, unsigned long window, const testing_support::RgbImage& want,
                         window_test::Seconds patience) {
    const auto until = std::chrono::steady_clock::now() + patience;
    do {
        const auto shot = x.screenshot(window);
        if (shot && same_pixels(*shot, want)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    return false;
}

}  // namespace e2e

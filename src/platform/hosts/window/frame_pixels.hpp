// A frame as the window's streaming texture takes it. Plain arithmetic, no SDL: the
// host calls it on every present, and a benchmark times it alone.
#pragma once

#include <cstdint>

#include "platform/host.hpp"

namespace pc::window {

// Each of the frame's SCREEN_WIDTH * SCREEN_HEIGHT colour indexes through its palette to
// opaque ARGB8888, into out (that many pixels).
void frame_to_argb(const Frame& frame, std::uint32_t* out);

}  // namespace pc::window

// The four menu commands: Reference and Align change the frame; Distance and Pitch
// circle measure and show their result until a key is pressed.
#pragma once

#include <string_view>

#include "geometry/points.hpp"

namespace vemra {

// Wider than every prompt, so that it covers the last one.
inline constexpr const char* PRESS_KEY_TEXT = "Press a key                                         ";
static_assert(std::string_view(PRESS_KEY_TEXT).size() == 52);

extern double circle_centre_x;
extern double circle_centre_y;
extern double circle_radius;

void reference_command(PointTable table);
void align_command(PointTable table);
void distance_command(PointTable table);
void pitch_circle_command(PointTable table);

}  // namespace vemra

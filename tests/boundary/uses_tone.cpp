// Compiled by the boundary tests as the error tone's own code: its header and the PC's
// ports and clock build, so that its refusals are the boundary's doing.
#include "platform/pc.hpp"
#include "tone/tone.hpp"

int boundary_tone_builds() { return vemra::ERROR_TONE_HZ; }

// Compiled by the boundary tests as the system's own code, with every header it may use
// of the platform: none of them declares the host, so a tone has to go through the
// speaker's ports.
#include "platform/gfx.hpp"
#include "platform/pc.hpp"
#include "platform/screen_size.hpp"
#include "platform/text_tag.hpp"

void boundary_tone_past_the_speaker() { pc::host().tone(440.0); }

// Compiled as the system's own code by the boundary test: what the system may use of
// the platform must build, so that the refusals above are the boundary's doing.
#include "platform/host.hpp"
#include "platform/pc.hpp"
#include "screen/gfx.hpp"

int boundary_public_headers_build() { return pc::SCREEN_WIDTH; }

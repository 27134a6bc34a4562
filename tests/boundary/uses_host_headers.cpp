// Compiled by the boundary tests with each host's include folders: the host interface
// and what it is shown build, so that the hosts' refusals are the boundary's doing.
#include "platform/damage.hpp"
#include "platform/frame.hpp"
#include "platform/host.hpp"
#include "platform/pc.hpp"

int boundary_host_headers_build() { return static_cast<int>(pc::Damage::MAX_RECTS) + pc::SCREEN_HEIGHT; }

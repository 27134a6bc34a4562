// The node build of the reader's tests has no libpng, and those tests take no screen
// captures: a capture there fails as a file that cannot be written would.
#include "platform/hosts/replay/replay_host.hpp"

namespace pc::replay {

bool write_frame_png(const std::string&, const Frame&) { return false; }

}  // namespace pc::replay

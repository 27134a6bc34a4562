// Compiled by the boundary tests with each library's include folders: what it may use of
// the platform must build, so that the refusals are the boundary's doing.
#include "platform/gfx.hpp"
#include "platform/pc.hpp"
#include "platform/screen_size.hpp"
#include "platform/text_tag.hpp"

int boundary_public_headers_build() { return pc::SCREEN_WIDTH + static_cast<int>(pc::TextRole::Result); }

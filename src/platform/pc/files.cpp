// Files for reading: the host's own, else the file system's. A build without a file system
// (the page, VEMRA_NO_FILE_SYSTEM) has only the host's.
#include <cstdio>

#include "platform/host.hpp"
#include "platform/pc.hpp"

#if !VEMRA_NO_FILE_SYSTEM
#include "platform/regular_file.hpp"
#endif

namespace pc {

std::FILE* open_for_reading(const char* name) {
    if (std::FILE* own = host().open_own_file(name)) return own;
#if VEMRA_NO_FILE_SYSTEM
    return nullptr;
#else
    return open_regular_file(name);
#endif
}

}  // namespace pc

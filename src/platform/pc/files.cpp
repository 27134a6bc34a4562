// Files for reading: the host's own, else the file system's. A build without a file system
// (the page, VEMRA_NO_FILE_SYSTEM) has only the host's.
#include <cstdio>

#include "platform/host.hpp"
#include "platform/pc.hpp"

#if !VEMRA_NO_FILE_SYSTEM
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pc {
namespace {

#if !VEMRA_NO_FILE_SYSTEM
// Only a regular file is a file here. It is opened without blocking, so that a FIFO with no
// writer cannot hold the program in open, and then looked at through the same descriptor,
// so that nothing can swap the file between the look and the read. A FIFO, a device such as
// /dev/zero that never ends, or a directory cannot be opened.
std::FILE* open_regular_file(const char* name) {
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (file == nullptr) ::close(fd);
    return file;
}
#endif

}  // namespace

std::FILE* open_for_reading(const char* name) {
    if (std::FILE* own = host().open_own_file(name)) return own;
#if VEMRA_NO_FILE_SYSTEM
    return nullptr;
#else
    return open_regular_file(name);
#endif
}

}  // namespace pc

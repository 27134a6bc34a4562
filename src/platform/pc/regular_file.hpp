// A file for reading as vemra opens one, for the PC's files and for the programs that read
// point files as vemra does. Only a regular file is a file here. It is opened without
// blocking, so that a FIFO with no writer cannot hold the program in open, and then looked
// at through the same descriptor, so that nothing can swap the file between the look and
// the read. A FIFO, a device such as /dev/zero that never ends, or a directory cannot be
// opened. Header only: a program that reads files needs nothing else of the PC.
#pragma once

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pc {

// The file, or null when it cannot be opened or is no regular file.
inline std::FILE* open_regular_file(const char* name) {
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

}  // namespace pc

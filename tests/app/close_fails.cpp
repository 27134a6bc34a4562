// Loaded into a program under test (LD_PRELOAD): closing the file whose path ends in
// $VEMRA_CLOSE_FAILS fails with EIO, after the file is written and closed for real, so that
// a test sees a failure of the close alone, as a full or lost network file system gives.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool is_marked(int fd) {
    const char* suffix = std::getenv("VEMRA_CLOSE_FAILS");
    if (suffix == nullptr || *suffix == '\0' || fd < 0) return false;
    char path[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), path, sizeof path - 1);
    if (n <= 0) return false;
    const std::size_t len = static_cast<std::size_t>(n), want = std::strlen(suffix);
    return len >= want && std::memcmp(path + len - want, suffix, want) == 0;
}

template <typename F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fclose(FILE* f) {
    static const auto real_fclose = real<int (*)(FILE*)>("fclose");
    const bool fail = f != nullptr && is_marked(fileno(f));
    const int r = real_fclose(f);
    if (!fail || r != 0) return r;
    errno = EIO;
    return EOF;
}

extern "C" int close(int fd) {
    static const auto real_close = real<int (*)(int)>("close");
    const bool fail = is_marked(fd);
    const int r = real_close(fd);
    if (!fail || r != 0) return r;
    errno = EIO;
    return -1;
}

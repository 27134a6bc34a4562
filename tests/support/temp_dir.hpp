// Private temporary folders for tests, made one way: under TMPDIR (else /tmp), named
// PREFIX-XXXXXX, removed with what they hold when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testing_support {

class TempDir {
public:
    // under: the folder to make it in; empty for the system's temporary folder. path()
    // is empty when it could not be made.
    explicit TempDir(std::string_view prefix = "vemra-test", const std::filesystem::path& under = {});
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(std::string_view name) const { return (path_ / name).string(); }
    // Left behind when the object goes: a failed test's files, to be looked at.
    void keep() { keep_ = true; }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

// A TempDir that is the current directory while it lives.
class ScopedTempDir {
public:
    ScopedTempDir();
    ~ScopedTempDir();
    ScopedTempDir(const ScopedTempDir&) = delete;
    ScopedTempDir& operator=(const ScopedTempDir&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }

private:
    std::filesystem::path previous_;
    TempDir dir_;
};

// Writes bytes exactly as given (binary) to a file; fails the calling test if it cannot.
void write_file(const std::filesystem::path& path, std::string_view bytes);
std::string read_file(const std::filesystem::path& path);

}  // namespace testing_support

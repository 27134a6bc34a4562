#include "support/temp_dir.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testing_support {

TempDir::TempDir(std::string_view prefix, const std::filesystem::path& under) {
    std::error_code ec;
    const std::filesystem::path base = under.empty() ? std::filesystem::temp_directory_path(ec) : under;
    if (ec) return;
    std::string templ = (base / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(templ.data()) != nullptr) path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty() && !keep_) std::filesystem::remove_all(path_, ec);
}

ScopedTempDir::ScopedTempDir() : previous_(std::filesystem::current_path()) {
    if (dir_.path().empty()) throw std::runtime_error("cannot make a temporary folder");
    std::filesystem::current_path(dir_.path());
}

ScopedTempDir::~ScopedTempDir() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes, so a late write error shows in the check.
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support

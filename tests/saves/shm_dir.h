#pragma once
// A fresh folder on /dev/shm, a file system of its own beside the temporary
// folder: a rename from it into a folder under /tmp fails with EXDEV.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace kv_test {

class ShmDir {
public:
    ShmDir() {
        std::string pattern = "/dev/shm/kv-shared-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ShmDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ShmDir(const ShmDir&) = delete;
    ShmDir& operator=(const ShmDir&) = delete;
    [[nodiscard]] const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace kv_test

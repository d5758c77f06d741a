#pragma once
// A folder with a small tmpfs mounted on it for as long as the object
// lives, filled to its last byte on request: a full drive for tests of what
// the launcher says when nothing more fits. Mounting needs root (and a system
// that lets it mount); mounted() says whether the drive is there, so a test
// can skip with that reason.

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kv_test {

class FullDrive {
public:
    explicit FullDrive(std::filesystem::path folder) : folder_(std::move(folder)) {
        std::filesystem::create_directories(folder_);
        if (::geteuid() != 0) return;
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FullDrive() {
        if (mounted_) (void)::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullDrive(const FullDrive&) = delete;
    FullDrive& operator=(const FullDrive&) = delete;

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }
    void fill() const {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(4096, '\0');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
};

}  // namespace kv_test

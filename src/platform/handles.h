#pragma once
// platform/handles.h: owners of system handles. `UniqueFd` closes its file
// descriptor once; empty is -1. `UniqueFile` closes a C stream, `UniqueDir`
// a folder listing (and the descriptor it was opened from). Any thread.

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace kelvoranth::platform {

class UniqueFd {
public:
    UniqueFd() noexcept = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(std::exchange(other.fd_, -1));
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    [[nodiscard]] int get() const noexcept { return fd_; }
    [[nodiscard]] explicit operator bool() const noexcept { return fd_ >= 0; }
    void reset(int fd = -1) noexcept {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

struct FileClose {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
using UniqueFile = std::unique_ptr<std::FILE, FileClose>;

struct DirClose {
    void operator()(DIR* listing) const noexcept { ::closedir(listing); }
};
using UniqueDir = std::unique_ptr<DIR, DirClose>;

// The message of a C library error number; a missing one (0) reads as an I/O error.
inline std::string errno_text(int code) { return std::generic_category().message(code != 0 ? code : EIO); }

}  // namespace kelvoranth::platform

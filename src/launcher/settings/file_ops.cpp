#include "launcher/settings/file_ops.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace kelvoranth::settings::files {
namespace {

class Fd {
public:
    explicit Fd(int fd) noexcept : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    [[nodiscard]] int get() const noexcept { return fd_; }
    // Closes now and tells whether the close reported a failure.
    [[nodiscard]] bool close() noexcept {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool write_all(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void sync_folder(const std::filesystem::path& folder) {
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The rename is durable only once the folder is on disk; a failure here
    // leaves the new file in place and is not worth failing the save for.
    if (dir.get() >= 0) (void)::fsync(dir.get());
}

bool name_taken(const std::filesystem::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

}  // namespace

std::optional<std::string> read_whole(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

bool replace_atomically(const std::filesystem::path& folder, std::string_view name, std::string_view text) {
    std::string temp = (folder / (std::string(name) + ".tmp-XXXXXX")).native();
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    const bool written = write_all(fd.get(), text) && ::fsync(fd.get()) == 0;
    const bool closed = fd.close();
    if (!written || !closed || ::rename(temp.c_str(), (folder / name).c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    sync_folder(folder);
    return true;
}

bool keep_aside(const std::filesystem::path& folder, std::string_view name,
                const std::optional<std::string>& content, std::string_view stamp) {
    const std::string prefix = std::string(name) + ".unreadable-";
    if (content) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string file = entry.path().filename().native();
            if (file.starts_with(prefix) && read_whole(entry.path()) == content) return true;
        }
    }
    std::string kept = prefix + std::string(stamp);
    for (int n = 2; name_taken(folder / kept); ++n) kept = prefix + std::string(stamp) + "-" + std::to_string(n);
    // A hard link keeps the bytes without reading them (the file may not be
    // readable at all) and without a moment in which settings.json is missing.
    if (::link((folder / name).c_str(), (folder / kept).c_str()) == 0) {
        sync_folder(folder);
        return true;
    }
    return content && replace_atomically(folder, kept, *content);
}

}  // namespace kelvoranth::settings::files

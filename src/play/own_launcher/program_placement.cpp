#include "play/own_launcher/program_placement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <system_error>

#include "platform/handles.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;

std::string system_text(int error) { return std::generic_category().message(error); }

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// 0 or the errno of the first failed read or write.
int copy_bytes(int from, int to) {
    std::array<char, 65536> buffer{};
    while (true) {
        const ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (!write_all(to, buffer.data(), static_cast<std::size_t>(n))) return errno;
    }
}

}  // namespace

std::expected<void, std::string> place_program(const fs::path& source, const fs::path& target) {
    const platform::UniqueFd from(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!from) return std::unexpected(system_text(errno));

    // mkostemp creates with O_EXCL: an existing name, a link included, fails
    // instead of being written through.
    std::string temporary = (target.parent_path() / ("." + target.filename().string() + "-XXXXXX")).native();
    const int to = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (to < 0) return std::unexpected(system_text(errno));

    // No return before the close: every step below only records its error.
    int error = copy_bytes(from.get(), to);
    if (error == 0 && ::fchmod(to, 0755) != 0) error = errno;
    if (error == 0 && ::fsync(to) != 0) error = errno;
    if (::close(to) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return std::unexpected(system_text(error));
    }
    return {};
}

}  // namespace kelvoranth::play

/*
 * Decides whether the launcher's controller bridge belongs beside a game program, and puts it
 * there or takes it away. Control runs down one chain of early returns in deploy_pad_bridge: the
 * switch, the folder, the program's machine type, then the file already under the bridge's name.
 * What passes them goes to put_bridge, which writes the image to a temporary file and renames it
 * into place. A failed write ends as a line in the job's log, not as an error to the caller.
 */
#include "play/pad_bridge_deploy.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "bridge/bridge_image.h"
#include "launcher/jobs/job_steps.h"
#include "launcher/pad_bridge/pad_bridge_folders.h"
#include "launcher/workspace/workspace.h"
#include "platform/handles.h"

namespace kelvoranth::play {
namespace {

namespace fs = std::filesystem;

// Added to the whole target name, so the temporary file lies in the target's own folder and the
// rename stays within one file system.
constexpr std::string_view temporary_suffix = ".kelvoranth-new";

void log(Guarded<jobs::Job>& job, std::string_view line) { (void)jobs::append_job_line(job, line); }

// Folds from the last byte down: 64 86 gives 0x86, then 0x8664. The result has room for four
// bytes; a larger count would lose the highest ones.
std::uint32_t little_endian(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = (value << 8U) | bytes[i];
    return value;
}

// The sizes are compared first, so std::equal never reads past `bytes`. The cast matters where
// char is signed: 0x90 would otherwise compare as -112.
bool is_current_bridge(std::string_view bytes) {
    const auto image = bridge::pad_bridge_image();
    return bytes.size() == image.size() &&
           std::equal(image.begin(), image.end(), bytes.begin(),
                      [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
}

std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::unexpected(std::string(std::strerror(errno)));
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    // Flushed before put_bridge renames the file, so a crash does not leave the target's name on
    // data that never reached the disk.
    if (::fsync(fd) != 0) return std::unexpected(std::string(std::strerror(errno)));
    return {};
}

// Through a temporary file renamed over the old one, so the game never finds
// half a bridge. Whatever a project left under the temporary name (a link
// or a FIFO among them) is unlinked first, and the new file is created
// exclusively, so the write never lands anywhere else.
std::expected<void, std::string> put_bridge(const fs::path& target) {
    const fs::path temporary = fs::path(target).concat(temporary_suffix);
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return std::unexpected(std::string(std::strerror(errno)));
    std::expected<void, std::string> written;
    {
        const platform::UniqueFd fd(
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!fd) return std::unexpected(std::string(std::strerror(errno)));
        written = write_all(fd.get(), bridge::pad_bridge_image());
    }
    // The error text is taken here, before the unlink below can change errno.
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0)
        written = std::unexpected(std::string(std::strerror(errno)));
    if (!written) (void)::unlink(temporary.c_str());
    return written;
}

}  // namespace

bool is_x64_windows_program(const fs::path& program) {
    // O_NONBLOCK keeps a FIFO under this name from blocking the job until a writer comes.
    platform::UniqueFd file(::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return false;
    std::array<std::uint8_t, 4096> bytes{};
    const ssize_t read = ::read(file.get(), bytes.data(), bytes.size());
    if (read < 64) return false;
    const auto n = static_cast<std::size_t>(read);
    if (bytes[0] != 'M' || bytes[1] != 'Z') return false;
    // Held in 64 bits so the bounds test cannot wrap: 0xFFFFFFFF plus 6 would be 5 in 32 bits and
    // pass. An offset of 128 needs 134 bytes read: four for the signature, two for the machine
    // code.
    const std::uint64_t header = little_endian(&bytes[60], 4);
    if (header + 6 > n) return false;
    if (bytes[header] != 'P' || bytes[header + 1] != 'E' || bytes[header + 2] != 0 || bytes[header + 3] != 0)
        return false;
    return little_endian(&bytes[header + 4], 2) == 0x8664;
}

void deploy_pad_bridge(Guarded<jobs::Job>& job, bool bridge_on, const fs::path& data_dir, const fs::path& program) {
    const fs::path folder = program.parent_path();
    if (folder.empty()) return;
    if (!bridge_on) {
        // Comes before the containment test, so with the switch off removal is tried in folders
        // outside the data folder too.
        if (pad_bridge::remove_pad_bridge(folder))
            log(job, "PS4/PS5 controllers: the bridge is off; removed it from the program's folder.");
        return;
    }
    // Judged on the resolved folders: a link inside the data folder that
    // leads elsewhere is outside it.
    if (!workspace::is_contained(folder, data_dir)) {
        log(job,
            "PS4/PS5 controllers: this program is outside the launcher's folder, so the controller bridge is "
            "not put beside it.");
        return;
    }
    if (!is_x64_windows_program(program)) {
        (void)pad_bridge::remove_pad_bridge(folder);
        log(job,
            "PS4/PS5 controllers: this program is not a 64-bit x86 program, so the controller bridge is not "
            "used.");
        return;
    }
    const fs::path target = folder / pad_bridge::pad_bridge_file;
    const pad_bridge::BridgeFile present = pad_bridge::read_bridge_file(target);
    if (present.kind == pad_bridge::BridgeFile::Kind::foreign ||
        (present.kind == pad_bridge::BridgeFile::Kind::read && !pad_bridge::holds_bridge_marker(present.bytes))) {
        log(job, std::string("PS4/PS5 controllers: this program already has its own ") +
                     std::string(pad_bridge::pad_bridge_file) +
                     ", so it is left as it is and the launcher's controller bridge is not used.");
        return;
    }
    // Already the current image: nothing is written or logged.
    if (present.kind == pad_bridge::BridgeFile::Kind::read && is_current_bridge(present.bytes)) return;
    if (const auto put = put_bridge(target); !put) {
        log(job, "PS4/PS5 controllers: could not put the bridge beside the program (" + put.error() +
                     "). PS pads only work if the game reads them itself.");
        return;
    }
    pad_bridge::remember_pad_bridge_folder(data_dir, folder);
    log(job,
        "PS4/PS5 controllers: put the launcher's controller bridge beside the program; DualShock 4 and "
        "DualSense pads play as Xbox pads.");
}

}  // namespace kelvoranth::play

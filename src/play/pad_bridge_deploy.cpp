#include "play/pad_bridge_deploy.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "launcher/jobs/job_steps.h"
#include "play/pad_bridge_folders.h"
#include "platform/handles.h"

namespace kelvoranth::play {
namespace {

void log(Guarded<jobs::Job>& job, std::string_view line) { (void)jobs::append_job_line(job, line); }

std::uint32_t little_endian(const std::uint8_t* bytes, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = count; i-- > 0;) value = (value << 8U) | bytes[i];
    return value;
}

}  // namespace

bool is_x64_windows_program(const std::filesystem::path& program) {
    platform::UniqueFd file(::open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file) return false;
    std::array<std::uint8_t, 4096> bytes{};
    const ssize_t read = ::read(file.get(), bytes.data(), bytes.size());
    if (read < 64) return false;
    const auto n = static_cast<std::size_t>(read);
    if (bytes[0] != 'M' || bytes[1] != 'Z') return false;
    const std::uint64_t header = little_endian(&bytes[60], 4);
    if (header + 6 > n) return false;
    if (bytes[header] != 'P' || bytes[header + 1] != 'E' || bytes[header + 2] != 0 || bytes[header + 3] != 0)
        return false;
    return little_endian(&bytes[header + 4], 2) == 0x8664;
}

void deploy_pad_bridge(Guarded<jobs::Job>& job, bool bridge_on, const std::filesystem::path& data_dir,
                       const std::filesystem::path& program) {
    const std::filesystem::path folder = program.parent_path();
    if (folder.empty()) return;
    if (!bridge_on) {
        if (remove_pad_bridge(folder))
            log(job, "PS4/PS5 controllers: the bridge is off; removed it from the program's folder.");
        return;
    }
    if (!is_inside_root(folder, data_dir)) {
        log(job, "PS4/PS5 controllers: this program is outside the launcher's folder, so the controller bridge is "
                 "not put beside it.");
        return;
    }
    if (!is_x64_windows_program(program)) {
        (void)remove_pad_bridge(folder);
        log(job, "PS4/PS5 controllers: this program is not a 64-bit x86 program, so the controller bridge is not "
                 "used.");
        return;
    }
    log(job, pad_bridge_unavailable);
}

}  // namespace kelvoranth::play

// The process-tree sampler on Linux: the tree from the parent field of every
// /proc/<pid>/stat, each member's VmHWM from its status file. No VRAM.
#include "platform/process_memory.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "platform/stop_programs.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

// None when the file is gone: its process ended after the listing.
std::optional<std::string> read_proc_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

std::optional<ProcessId> process_id_of(const fs::path& entry) {
    const std::string name = entry.filename().string();
    if (name.empty() || name.size() > 10 || name.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long long value = std::stoull(name);
    if (value == 0 || value > 0xFFFFFFFFULL) return std::nullopt;
    return static_cast<ProcessId>(value);
}

std::vector<ProcessLink> process_links(const fs::path& proc_root) {
    std::vector<ProcessLink> links;
    std::error_code ec;
    for (fs::directory_iterator it(proc_root, ec), end; !ec && it != end; it.increment(ec)) {
        const auto pid = process_id_of(it->path());
        if (!pid) continue;
        const auto stat = read_proc_file(it->path() / "stat");
        if (!stat) continue;
        if (const auto parent = stat_parent(*stat)) links.emplace_back(*pid, *parent);
    }
    return links;
}

}  // namespace

struct ProcessTreeSampler::Native {
    ProcessId root = 0;
    fs::path proc_root;
    // Empty when the root could not be held (already gone, or a system
    // without pidfds): it is then read by its id alone.
    std::optional<HeldProcess> held_root;
};

ProcessTreeSampler::ProcessTreeSampler(pid_t root, fs::path proc_root)
    : native_(std::make_unique<Native>(
          Native{root > 0 ? static_cast<ProcessId>(root) : 0, std::move(proc_root), HeldProcess::hold(root)})) {}

ProcessTreeSampler::~ProcessTreeSampler() = default;

void ProcessTreeSampler::sample() {
    if (native_->root == 0) return;
    std::optional<std::uint64_t> ram;
    for (const ProcessId member : process_tree(native_->root, process_links(native_->proc_root)))
        if (const auto status = read_proc_file(native_->proc_root / std::to_string(member) / "status"))
            keep_peak(ram, status_peak_resident(*status));
    // Checked after the reads: while the held root had not ended, its id
    // could not have been given to another program, so what was read is ours.
    if (native_->held_root && native_->held_root->has_ended()) return;
    keep_peak(peaks_.ram, ram);
}

}  // namespace kelvoranth::platform

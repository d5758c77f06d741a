// The process-tree sampler on Linux: the tree from the parent field of every
// /proc/<pid>/stat, each member's VmHWM from its status file, and its video
// memory from the DRM clients in its fdinfo folder and from NVML.
#include "platform/process_memory.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_set>

#include "platform/drm_fdinfo.h"
#include "platform/nvml.h"
#include "platform/pc_facts_linux_impl.h"
#include "platform/proc_file.h"
#include "platform/stop_programs.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

// None when the file is gone: its process ended after the listing.
std::optional<std::string> read_proc_file(const fs::path& file) { return proc_file_text(file); }

std::optional<ProcessId> process_id_of(const fs::path& entry) {
    const std::string name = entry.filename().string();
    if (name.empty() || name.size() > 10 || name.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long long value = std::stoull(name);
    if (value == 0 || value > 0xFFFFFFFFULL) return std::nullopt;
    return static_cast<ProcessId>(value);
}

// How many processes the walk reads between two looks at whether the root
// has ended: a system may run thousands.
constexpr std::size_t processes_between_looks = 256;

// Every process with its parent; none once `root` (when held) is seen to
// have ended on the way, as nothing read then could count.
std::optional<std::vector<ProcessLink>> process_links(const fs::path& proc_root, const HeldProcess* root) {
    std::vector<ProcessLink> links;
    std::error_code ec;
    std::size_t read = 0;
    for (fs::directory_iterator it(proc_root, ec), end; !ec && it != end; it.increment(ec)) {
        if (++read % processes_between_looks == 0 && root != nullptr && root->has_ended()) return std::nullopt;
        const auto pid = process_id_of(it->path());
        if (!pid) continue;
        const auto stat = read_proc_file(it->path() / "stat");
        if (!stat) continue;
        if (const auto parent = stat_parent(*stat)) links.emplace_back(*pid, *parent);
    }
    return links;
}

// The DRM clients among the descriptors a process holds open. Other
// descriptors' entries (files, sockets, pipes) name no DRM driver.
void add_drm_clients(const fs::path& process_folder, std::vector<DrmClient>& clients) {
    std::error_code ec;
    for (fs::directory_iterator it(process_folder / "fdinfo", ec), end; !ec && it != end; it.increment(ec)) {
        const std::optional<std::string> entry = facts::read_file(it->path());
        if (!entry) continue;
        if (auto client = read_drm_client(*entry)) clients.push_back(std::move(*client));
    }
}

}  // namespace

struct ProcessTreeSampler::Native {
    ProcessId root = 0;
    fs::path proc_root;
    // Empty when the root could not be held (already gone, or a system
    // without pidfds): it is then read by its id alone.
    std::optional<HeldProcess> held_root;
    // Empty without NVIDIA's library (or without its driver).
    std::optional<Nvml> nvml;

    [[nodiscard]] std::optional<std::uint64_t> video_memory(const std::vector<ProcessId>& tree) const {
        std::vector<DrmClient> clients;
        for (const ProcessId member : tree) add_drm_clients(proc_root / std::to_string(member), clients);
        std::optional<std::uint64_t> total = drm_clients_video_memory(clients);
        if (!nvml) return total;
        const std::unordered_set<ProcessId> members(tree.begin(), tree.end());
        for (const NvmlProcessMemory& process : nvml->processes())
            if (members.contains(process.pid)) total = saturating_add(total.value_or(0), process.bytes);
        return total;
    }
};

ProcessTreeSampler::ProcessTreeSampler(pid_t root, fs::path proc_root, const fs::path& nvml_library)
    : native_(std::make_unique<Native>(Native{root > 0 ? static_cast<ProcessId>(root) : 0, std::move(proc_root),
                                              HeldProcess::hold(root), Nvml::open(nvml_library)})) {}

ProcessTreeSampler::~ProcessTreeSampler() = default;

void ProcessTreeSampler::sample() {
    if (native_->root == 0) return;
    // Nothing read once the root has ended could count (below): the walk
    // through every process of the system is not made for nothing, nor
    // finished once the root ends meanwhile, which a play's end waits for.
    if (native_->held_root && native_->held_root->has_ended()) return;
    const std::optional<std::vector<ProcessLink>> links =
        process_links(native_->proc_root, native_->held_root ? &*native_->held_root : nullptr);
    if (!links) return;
    const std::vector<ProcessId> tree = process_tree(native_->root, *links);
    std::optional<std::uint64_t> ram;
    for (const ProcessId member : tree)
        if (const auto status = read_proc_file(native_->proc_root / std::to_string(member) / "status"))
            keep_peak(ram, status_peak_resident(*status));
    const std::optional<std::uint64_t> vram = native_->video_memory(tree);
    // Checked after the reads: while the held root had not ended, its id
    // could not have been given to another program, so what was read is ours.
    if (native_->held_root && native_->held_root->has_ended()) return;
    keep_peak(peaks_.ram, ram);
    keep_peak(peaks_.vram, vram);
}

}  // namespace kelvoranth::platform

#pragma once
// platform/process_memory.h: how much memory a started program and every
// process it started, directly or not, used while it ran. A
// `ProcessTreeSampler` belongs to the one thread that samples (the runner's
// memory sampler); the reading rules below it are pure, for any thread.
//
// RAM is the largest peak resident set of any single process of the tree
// (`VmHWM` in /proc here, the peak working set on Windows), not their sum:
// a starter and the game it started are two programs, not one big one.
// VRAM is the largest total of dedicated video memory the tree held at one
// moment, as Windows counts it per process. Here it is what the tree's DRM
// clients hold in their cards' own memory (each client once, however many
// of the tree's descriptors lead to it) plus what NVIDIA's library tells
// for the tree's processes; absent when neither tells anything (integrated
// graphics, a driver that keeps no such figures).

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvoranth::platform {

struct MemoryPeaks {
    std::optional<std::uint64_t> ram;   // bytes
    std::optional<std::uint64_t> vram;  // bytes
    friend bool operator==(const MemoryPeaks&, const MemoryPeaks&) = default;
};

// Samples one process tree, rooted at a program this launcher started, and
// keeps the peaks. Open it while the root is known to be that program (our
// own child, before it is reaped): the root is held from then on, so once it
// has ended a reused process id is never read in its place.
class ProcessTreeSampler {
public:
    // `proc_root` is where the process file system is read (tests point it
    // at a fixture tree), `nvml_library` the NVIDIA library asked (empty:
    // none); Windows asks the system and ignores both.
    explicit ProcessTreeSampler(pid_t root, std::filesystem::path proc_root = "/proc",
                                const std::filesystem::path& nvml_library = "libnvidia-ml.so.1");
    ~ProcessTreeSampler();
    ProcessTreeSampler(const ProcessTreeSampler&) = delete;
    ProcessTreeSampler& operator=(const ProcessTreeSampler&) = delete;

    // One sample of the tree as it is now. A process that cannot be read
    // (ended mid-walk, not ours to read) adds nothing; a round in which
    // nothing could be read leaves the peaks as they were. Reports nothing.
    void sample();
    [[nodiscard]] const MemoryPeaks& peaks() const noexcept { return peaks_; }

private:
    struct Native;
    std::unique_ptr<Native> native_;
    MemoryPeaks peaks_;
};

// ---- The reading rules, shared by both systems ----

using ProcessId = std::uint32_t;
// A running process and its parent, as a process listing gives them.
using ProcessLink = std::pair<ProcessId, ProcessId>;

// The root and all its descendants in `links`, breadth first (within one
// generation in the listing's order), each id once. A process listed as its
// own parent, repeated, or in a cycle back to the root is not taken twice.
[[nodiscard]] std::vector<ProcessId> process_tree(ProcessId root, const std::vector<ProcessLink>& links);

// The parent id in a /proc/<pid>/stat text. The program name before it is in
// parentheses and may itself hold spaces and parentheses, so the fields
// are counted from the last ')'. None when the text does not read.
[[nodiscard]] std::optional<ProcessId> stat_parent(std::string_view stat_text);

// The peak resident set in bytes from a /proc/<pid>/status text (its
// `VmHWM: N kB` line). None when the line is missing (a process that has
// ended keeps no memory figures) or does not read.
[[nodiscard]] std::optional<std::uint64_t> status_peak_resident(std::string_view status_text);

// The process a Windows GPU-memory counter instance belongs to: names read
// "pid_<id>_luid_…_phys_<n>", the id up to the next '_' (or the end) in
// decimal with an optional '+'. None for any other name or an id that does
// not fit 32 bits.
[[nodiscard]] std::optional<ProcessId> gpu_counter_process(std::string_view instance_name);

// One value of the GPU-memory counter array, its name already read from
// UTF-16 (items whose name is not valid UTF-16 are left out before this).
struct GpuCounterItem {
    std::string name;
    std::uint32_t status = 0;  // the counter's status: 0 valid, 1 new data, other values unusable
    std::int64_t value = 0;    // bytes
};

// The video memory the tree holds now: the sum (stopping at the largest
// 64-bit value) of the usable items whose process is in `tree`; every
// adapter a process uses has an item of its own, and all count. None when
// no item counts.
[[nodiscard]] std::optional<std::uint64_t> tree_video_memory(const std::vector<GpuCounterItem>& items,
                                                             const std::vector<ProcessId>& tree);

// The peak rule of both figures: a round without a sample leaves the peak,
// else the larger of the two.
void keep_peak(std::optional<std::uint64_t>& peak, std::optional<std::uint64_t> sample) noexcept;

}  // namespace kelvoranth::platform

// The process-tree sampler on Windows: the tree from a toolhelp snapshot,
// each member's peak working set, and the tree's dedicated video memory from
// the "GPU Process Memory" performance counters. Which counter items count
// and how peaks are kept is shared code (process_memory.cpp).
#include <windows.h>
#include <pdh.h>
#include <pdhmsg.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/process_memory.h"
#include "platform/utf8_text.h"

namespace kelvoranth::platform {
namespace {

// The English counter path, so the counter is found whatever the system's
// display language; every instance (one per process and adapter).
constexpr const wchar_t* dedicated_usage_counter = L"\\GPU Process Memory(*)\\Dedicated Usage";

std::vector<ProcessLink> process_links() {
    std::vector<ProcessLink> links;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return links;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        links.emplace_back(entry.th32ProcessID, entry.th32ParentProcessID);
    CloseHandle(snapshot);
    return links;
}

HANDLE open_for_memory(DWORD pid) {
    return OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, pid);
}

std::optional<std::uint64_t> peak_working_set(HANDLE process) {
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    if (!K32GetProcessMemoryInfo(process, &counters, sizeof(counters))) return std::nullopt;
    return static_cast<std::uint64_t>(counters.PeakWorkingSetSize);
}

}  // namespace

struct ProcessTreeSampler::Native {
    ProcessId root = 0;
    HANDLE process = nullptr;    // the root, opened once; null when it could not be opened
    PDH_HQUERY query = nullptr;  // null when the counter could not be set up
    PDH_HCOUNTER counter = nullptr;

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native() {
        if (process != nullptr) CloseHandle(process);
        if (query != nullptr) PdhCloseQuery(query);
    }

    [[nodiscard]] std::optional<std::uint64_t> ram_sample(const std::vector<ProcessId>& tree) const {
        std::optional<std::uint64_t> ram;
        for (const ProcessId member : tree) {
            if (member == root) {
                if (process != nullptr) keep_peak(ram, peak_working_set(process));
                continue;
            }
            const HANDLE opened = open_for_memory(member);
            if (opened == nullptr) continue;
            keep_peak(ram, peak_working_set(opened));
            CloseHandle(opened);
        }
        return ram;
    }

    [[nodiscard]] std::optional<std::uint64_t> vram_sample(const std::vector<ProcessId>& tree) const {
        if (query == nullptr || PdhCollectQueryData(query) != ERROR_SUCCESS) return std::nullopt;
        DWORD size = 0;
        DWORD count = 0;
        if (PdhGetFormattedCounterArrayW(counter, PDH_FMT_LARGE, &size, &count, nullptr) !=
                static_cast<PDH_STATUS>(PDH_MORE_DATA) ||
            size == 0)
            return std::nullopt;
        // 64-bit words, zeroed: the items hold 64-bit values and point at
        // their names inside the same buffer.
        std::vector<std::uint64_t> buffer((size + 7) / 8, 0);
        auto* items = reinterpret_cast<PDH_FMT_COUNTERVALUE_ITEM_W*>(buffer.data());
        if (PdhGetFormattedCounterArrayW(counter, PDH_FMT_LARGE, &size, &count, items) != ERROR_SUCCESS)
            return std::nullopt;
        std::vector<GpuCounterItem> readable;
        for (DWORD i = 0; i < count; ++i) {
            if (items[i].szName == nullptr) continue;
            const std::wstring_view name(items[i].szName);
            if (!is_valid_utf16(name)) continue;
            readable.push_back(GpuCounterItem{.name = lossy_utf16(name),
                                              .status = static_cast<std::uint32_t>(items[i].FmtValue.CStatus),
                                              .value = items[i].FmtValue.largeValue});
        }
        return tree_video_memory(readable, tree);
    }
};

ProcessTreeSampler::ProcessTreeSampler(pid_t root, std::filesystem::path /*proc_root*/,
                                       const std::filesystem::path& /*nvml_library*/)
    : native_(std::make_unique<Native>()) {
    native_->root = static_cast<ProcessId>(root);
    native_->process = open_for_memory(native_->root);
    // A protected process may refuse memory reading; its counters still answer.
    if (native_->process == nullptr)
        native_->process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, native_->root);
    if (PdhOpenQueryW(nullptr, 0, &native_->query) != ERROR_SUCCESS) {
        native_->query = nullptr;
        return;
    }
    if (PdhAddEnglishCounterW(native_->query, dedicated_usage_counter, 0, &native_->counter) != ERROR_SUCCESS) {
        PdhCloseQuery(native_->query);
        native_->query = nullptr;
    }
}

ProcessTreeSampler::~ProcessTreeSampler() = default;

void ProcessTreeSampler::sample() {
    // No snapshot leaves the root alone in the tree.
    const std::vector<ProcessId> tree = process_tree(native_->root, process_links());
    keep_peak(peaks_.ram, native_->ram_sample(tree));
    keep_peak(peaks_.vram, native_->vram_sample(tree));
}

}  // namespace kelvoranth::platform

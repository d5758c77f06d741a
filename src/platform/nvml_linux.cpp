// NVML through dlopen: the few calls used here, declared as the library's
// C interface defines them, looked up by name. The process lists are asked
// with a buffer that grows to the count the library says it needs.
#include "platform/nvml.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <map>
#include <utility>

namespace kelvoranth::platform {
// Named, not anonymous: `Nvml::Library` holds these types.
namespace nvml_abi {

// The library's C types, as its interface defines them.
using NvmlReturn = int;
constexpr NvmlReturn nvml_success = 0;
constexpr NvmlReturn nvml_insufficient_size = 7;
using NvmlDevice = struct NvmlDeviceOpaque*;

// The library fills this in through a pointer, so the order and widths of the fields must stay as
// its C interface has them, even for `free` and `used`, which nothing here reads.
struct NvmlMemory {
    unsigned long long total;
    unsigned long long free;
    unsigned long long used;
};

// Only `bus_id` is read, but the fields before it must stay: they put it at the offset the library
// writes to.
struct NvmlPciInfo {
    char bus_id_legacy[16];
    unsigned int domain;
    unsigned int bus;
    unsigned int device;
    unsigned int pci_device_id;
    unsigned int pci_subsystem_id;
    char bus_id[32];
};

// `process_list` hands over an array of these, so the struct's size is also the library's step
// from one entry to the next. Dropping the unread instance ids would misplace the entries after
// the first.
struct NvmlProcessInfo {
    unsigned int pid;
    unsigned long long used_gpu_memory;
    unsigned int gpu_instance_id;
    unsigned int compute_instance_id;
};

// What the library writes where a figure is not known.
constexpr unsigned long long nvml_value_not_available = ~0ULL;

using InitCall = NvmlReturn (*)();
using ShutdownCall = NvmlReturn (*)();
using CountCall = NvmlReturn (*)(unsigned int*);
using HandleCall = NvmlReturn (*)(unsigned int, NvmlDevice*);
using PciCall = NvmlReturn (*)(NvmlDevice, NvmlPciInfo*);
using MemoryCall = NvmlReturn (*)(NvmlDevice, NvmlMemory*);
using ProcessesCall = NvmlReturn (*)(NvmlDevice, unsigned int*, NvmlProcessInfo*);

// Bounds against a library that answers nonsense.
constexpr unsigned int max_gpus = 64;
// A needed count above this makes `process_list` give up with an empty list, whereas `max_gpus`
// merely cuts the loop in `devices` short.
constexpr unsigned int max_processes = 4096;

// `unique_ptr` skips its deleter on null, so neither a failed dlopen nor a moved-from handle
// reaches dlclose.
struct DlClose {
    void operator()(void* handle) const noexcept { ::dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, DlClose>;

// Null when the library lacks the name, so test the result before calling it. The cast cannot
// check that `Call` fits the function found.
template <class Call>
Call symbol(void* handle, const char* name) noexcept {
    return reinterpret_cast<Call>(::dlsym(handle, name));
}

// Takes 1 to `max_digits` digits. The limit must not exceed 8, the most a 32-bit value can hold;
// "1f" gives 1 * 16 + 15 = 31.
std::optional<std::uint32_t> hex_field(std::string_view text, std::size_t max_digits) noexcept {
    if (text.empty() || text.size() > max_digits) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        std::uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        else
            return std::nullopt;
        value = value * 16 + digit;
    }
    return value;
}

std::vector<NvmlProcessInfo> process_list(ProcessesCall call, NvmlDevice device) {
    if (!call) return {};
    std::vector<NvmlProcessInfo> entries(64);
    // The list can grow between the two calls; a few rounds catch up.
    for (int round = 0; round < 4; ++round) {
        // `count` goes in as the room in the buffer and comes back as the entries written or
        // needed, so each round must set it again.
        auto count = static_cast<unsigned int>(entries.size());
        const NvmlReturn answer = call(device, &count, entries.data());
        if (answer == nvml_success) {
            // Drops the unused tail. Without the min, a count beyond the buffer would add zeroed
            // entries that look like processes.
            entries.resize(std::min<std::size_t>(count, entries.size()));
            return entries;
        }
        if (answer != nvml_insufficient_size || count > max_processes) return {};
        // The 16 spare entries leave room for processes that start before the next call: a need of
        // 100 gives a buffer of 116. The buffer never shrinks between rounds.
        entries.assign(std::max<std::size_t>(count + 16, entries.size()), NvmlProcessInfo{});
    }
    return {};
}

}  // namespace nvml_abi

std::optional<PciAddress> parse_pci_address(std::string_view text) noexcept {
    // domain:bus:device.function
    const auto first = text.find(':');
    // A missing separator passes npos along, so the one check of `dot` covers all three. In
    // "0000:01:00.0" they sit at 4, 7 and 10.
    const auto second = first == std::string_view::npos ? first : text.find(':', first + 1);
    const auto dot = second == std::string_view::npos ? second : text.find('.', second + 1);
    if (dot == std::string_view::npos) return std::nullopt;
    using nvml_abi::hex_field;
    const auto domain = hex_field(text.substr(0, first), 8);
    const auto bus = hex_field(text.substr(first + 1, second - first - 1), 2);
    const auto device = hex_field(text.substr(second + 1, dot - second - 1), 2);
    const auto function = hex_field(text.substr(dot + 1), 1);
    // PCI has 5 bits for the device and 3 for the function, less than their hex digits can spell:
    // device "20" is refused. A surplus separator ends up inside a field, where `hex_field`
    // rejects it.
    if (!domain || !bus || !device || !function || *device > 0x1F || *function > 7) return std::nullopt;
    return PciAddress{*domain, *bus, *device, *function};
}

// In a `Library` owned by an `Nvml`, `count`, `device` and `pci` are set, while `memory` and the
// two process calls may be null. Members are destroyed after the destructor's body, so `handle`
// still keeps the code loaded while `shutdown` runs.
struct Nvml::Library {
    nvml_abi::LibraryHandle handle;
    nvml_abi::ShutdownCall shutdown = nullptr;
    nvml_abi::CountCall count = nullptr;
    nvml_abi::HandleCall device = nullptr;
    nvml_abi::PciCall pci = nullptr;
    nvml_abi::MemoryCall memory = nullptr;
    nvml_abi::ProcessesCall graphics_processes = nullptr;
    nvml_abi::ProcessesCall compute_processes = nullptr;

    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    // Started: the library is shut down before it is unloaded.
    ~Library() {
        if (shutdown) shutdown();
    }

    [[nodiscard]] std::vector<nvml_abi::NvmlDevice> devices() const {
        unsigned int found = 0;
        if (count(&found) != nvml_abi::nvml_success) return {};
        std::vector<nvml_abi::NvmlDevice> devices;
        // An index that yields no handle is skipped, so a position in the result need not equal
        // the library's own index.
        for (unsigned int index = 0; index < std::min(found, nvml_abi::max_gpus); ++index) {
            nvml_abi::NvmlDevice found_device = nullptr;
            if (device(index, &found_device) == nvml_abi::nvml_success && found_device) devices.push_back(found_device);
        }
        return devices;
    }
};

std::optional<Nvml> Nvml::open(const std::filesystem::path& library) {
    if (library.empty()) return std::nullopt;
    // RTLD_NOW makes unresolved symbols fail here instead of in the middle of a later call;
    // RTLD_LOCAL keeps the library's names from resolving symbols of others loaded later.
    nvml_abi::LibraryHandle handle(::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL));
    if (!handle) return std::nullopt;
    auto loaded = std::make_unique<Library>();
    const auto init = nvml_abi::symbol<nvml_abi::InitCall>(handle.get(), "nvmlInit_v2");
    const auto shutdown = nvml_abi::symbol<nvml_abi::ShutdownCall>(handle.get(), "nvmlShutdown");
    loaded->count = nvml_abi::symbol<nvml_abi::CountCall>(handle.get(), "nvmlDeviceGetCount_v2");
    loaded->device = nvml_abi::symbol<nvml_abi::HandleCall>(handle.get(), "nvmlDeviceGetHandleByIndex_v2");
    loaded->pci = nvml_abi::symbol<nvml_abi::PciCall>(handle.get(), "nvmlDeviceGetPciInfo_v3");
    loaded->memory = nvml_abi::symbol<nvml_abi::MemoryCall>(handle.get(), "nvmlDeviceGetMemoryInfo");
    // Drivers before the third version of the lists have the second, with
    // the same entries.
    const auto first_of = [&handle](std::initializer_list<const char*> names) {
        nvml_abi::ProcessesCall call = nullptr;
        for (const char* name : names)
            if (!call) call = nvml_abi::symbol<nvml_abi::ProcessesCall>(handle.get(), name);
        return call;
    };
    loaded->graphics_processes =
        first_of({"nvmlDeviceGetGraphicsRunningProcesses_v3", "nvmlDeviceGetGraphicsRunningProcesses_v2"});
    loaded->compute_processes =
        first_of({"nvmlDeviceGetComputeRunningProcesses_v3", "nvmlDeviceGetComputeRunningProcesses_v2"});
    // The memory and process calls are not required: without them the cards are still listed.
    // Returning here or after a failed `init` only unloads, because `loaded->shutdown` is still
    // null and must not run without a successful start.
    if (!init || !shutdown || !loaded->count || !loaded->device || !loaded->pci) return std::nullopt;
    if (init() != nvml_abi::nvml_success) return std::nullopt;
    // From here on the library's end shuts it down before the unload.
    loaded->shutdown = shutdown;
    loaded->handle = std::move(handle);
    return Nvml(std::move(loaded));
}

Nvml::Nvml(std::unique_ptr<Library> library) noexcept : library_(std::move(library)) {}
// The moves and the destructor are defaulted here because `Library` is incomplete in the header. A
// moved-from `Nvml` holds a null `library_`, so `gpus` and `processes` must not be called on it.
Nvml::Nvml(Nvml&&) noexcept = default;
Nvml& Nvml::operator=(Nvml&&) noexcept = default;
Nvml::~Nvml() = default;

std::vector<NvmlGpu> Nvml::gpus() const {
    std::vector<NvmlGpu> gpus;
    for (nvml_abi::NvmlDevice device : library_->devices()) {
        NvmlGpu gpu;
        nvml_abi::NvmlPciInfo pci{};
        // A card whose address or memory cannot be read stays in the list with that field empty.
        if (library_->pci(device, &pci) == nvml_abi::nvml_success)
            gpu.address = parse_pci_address(std::string_view(pci.bus_id, ::strnlen(pci.bus_id, sizeof pci.bus_id)));
        nvml_abi::NvmlMemory memory{};
        if (library_->memory && library_->memory(device, &memory) == nvml_abi::nvml_success && memory.total > 0 &&
            memory.total != nvml_abi::nvml_value_not_available)
            gpu.total_bytes = memory.total;
        gpus.push_back(gpu);
    }
    return gpus;
}

std::vector<NvmlProcessMemory> Nvml::processes() const {
    std::vector<NvmlProcessMemory> processes;
    for (nvml_abi::NvmlDevice device : library_->devices()) {
        // Made anew for each card, so a process on two cards gets two results. The map also orders
        // each card's results by pid.
        std::map<unsigned int, std::uint64_t> on_card;
        for (const nvml_abi::ProcessesCall call : {library_->graphics_processes, library_->compute_processes}) {
            for (const nvml_abi::NvmlProcessInfo& entry : nvml_abi::process_list(call, device)) {
                if (entry.used_gpu_memory == nvml_abi::nvml_value_not_available) continue;
                auto& bytes = on_card[entry.pid];
                // The larger figure, not the sum: a process with 300 bytes in both lists counts
                // 300, not 600.
                bytes = std::max<std::uint64_t>(bytes, entry.used_gpu_memory);
            }
        }
        for (const auto& [pid, bytes] : on_card) processes.push_back({pid, bytes});
    }
    return processes;
}

}  // namespace kelvoranth::platform

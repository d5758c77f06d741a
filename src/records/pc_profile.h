#pragma once
// records/pc_profile.h: what the launcher knows of its PC (graphics
// adapters, memory, processor, system) and the pure rules that turn the
// probe's JSON object into it: reading, adapter classification and order.
// Any thread; plain values, nothing kept between calls.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::records {

// Declaration order is the tie-break of the GPU order.
enum class GpuVendorKind : std::uint8_t { NVIDIA, AMD, Intel, Apple, Other };

struct GpuInfo {
    std::string name;  // trimmed, in the system's own letter case
    GpuVendorKind vendor = GpuVendorKind::Other;
    std::optional<double> vram_gb;
    friend bool operator==(const GpuInfo&, const GpuInfo&) = default;
};

struct GpuDriver {
    std::string name;     // trimmed, never empty
    std::string version;  // trimmed, never empty
    friend bool operator==(const GpuDriver&, const GpuDriver&) = default;
};

struct PcProfile {
    std::vector<GpuInfo> gpus;  // main GPU first
    std::optional<double> ram_gb;
    std::optional<std::string> cpu;
    std::optional<std::uint32_t> cpu_cores;
    bool translated = false;                // nothing sets it on this platform
    std::optional<double> commit_limit_gb;  // filled by the probe thread, not the probe
    std::optional<double> commit_used_gb;   // filled by the probe thread, not the probe
    std::optional<std::string> os_version;
    std::vector<GpuDriver> drivers;         // never shown
    std::optional<std::uint32_t> os_build;  // never shown; never 0
    friend bool operator==(const PcProfile&, const PcProfile&) = default;
};

// "NVIDIA", "AMD", "Intel", "Apple", "Other": the serialized form.
[[nodiscard]] std::string_view vendor_name(GpuVendorKind vendor) noexcept;
// "nvidia", "amd", "intel"; none for Apple and Other.
[[nodiscard]] std::optional<std::string_view> vendor_word(GpuVendorKind vendor) noexcept;

// One adapter size entry of the probe's object: a description and its bytes.
struct AdapterSize {
    std::string desc;  // as given, not trimmed
    double bytes = 0;
    friend bool operator==(const AdapterSize&, const AdapterSize&) = default;
};

// The probe's whole output text (one JSON object, perhaps behind white
// space and byte order marks) read into a profile with its GPUs classified
// and ordered. Anything unreadable gives the empty profile; never fails.
[[nodiscard]] PcProfile read_pc_probe_text(std::string_view output);

// Names in listing order (untrimmed) and the adapter sizes: virtual and
// remote adapters left out, memory matched by exact lower-cased name, vendor
// from the name's words. Not sorted.
[[nodiscard]] std::vector<GpuInfo> classify_probe_gpus(const std::vector<std::string>& names,
                                                       const std::vector<AdapterSize>& adapters);

// The GPU order, a strict weak order: dedicated before integrated, then more
// video memory (none counts as 0), then vendor in declaration order.
[[nodiscard]] bool compare_gpus(const GpuInfo& a, const GpuInfo& b);
// Stable sort by `compare_gpus`: equal entries keep the system's order.
void sort_gpus(std::vector<GpuInfo>& gpus);
// The main GPU's name: the adapter `compare_gpus` puts first, the earliest
// of equals; none for an empty list.
[[nodiscard]] std::optional<std::string> pick_main_gpu(std::span<const GpuInfo> gpus);

// Half away from zero, as every figure of the profile is rounded.
[[nodiscard]] double round_half_away(double value) noexcept;
// Bytes as GiB with one decimal (the commit figures).
[[nodiscard]] double gib_one_decimal(double bytes) noexcept;

}  // namespace kelvoranth::records

#pragma once
// platform/pc_facts_linux_impl.h: the pieces of the Linux PC facts: small
// file reads that never fail loudly, the number forms of sysfs and /proc,
// and the display adapters with their names. Caller's thread.
//
// Every reader takes the root of the tree it reads ("/" for this PC), so
// tests can point it at fixture trees. Nothing here throws but bad_alloc.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvoranth::platform::facts {

inline constexpr std::uint64_t u64_max = std::numeric_limits<std::uint64_t>::max();

inline constexpr std::size_t value_file_limit = 64 * 1024;
inline constexpr std::size_t table_file_limit = 16 * 1024 * 1024;

// The bytes of a regular file, or none when it cannot be opened or read,
// is no regular file, or is longer than `limit` (no huge value is read).
[[nodiscard]] std::optional<std::string> read_file(const std::filesystem::path& path,
                                                   std::size_t limit = value_file_limit);
// The same for a path relative to an open folder.
[[nodiscard]] std::optional<std::string> read_file_at(int folder, const char* relative,
                                                      std::size_t limit = value_file_limit);
// A one-value file (sysfs) with ASCII white space trimmed; none when empty.
[[nodiscard]] std::optional<std::string> read_value(const std::filesystem::path& path);

[[nodiscard]] std::string_view trim_ascii(std::string_view text) noexcept;
// The text split at line feeds (a last line without one included).
[[nodiscard]] std::vector<std::string_view> lines_of(std::string_view text);

// Hexadecimal digits with an optional "0x"; none for anything else or
// more than 64 bits.
[[nodiscard]] std::optional<std::uint64_t> parse_hex(std::string_view text) noexcept;
// Decimal digits only; none for anything else or more than 64 bits.
[[nodiscard]] std::optional<std::uint64_t> parse_decimal(std::string_view text) noexcept;

// Four lower-case hexadecimal digits, as pci.ids writes its ids.
[[nodiscard]] std::string hex4(std::uint16_t id);

// A "Key:   123 kB" line of /proc/meminfo, as bytes.
[[nodiscard]] std::optional<std::uint64_t> meminfo_bytes(std::string_view meminfo, std::string_view key);

// Installed memory: the online blocks of the memory folder times their size.
[[nodiscard]] std::optional<std::uint64_t> installed_memory_bytes(const std::filesystem::path& root);
// MemTotal of /proc/meminfo.
[[nodiscard]] std::optional<std::uint64_t> total_memory_bytes(const std::filesystem::path& root);
// The first "model name" of /proc/cpuinfo.
[[nodiscard]] std::optional<std::string> cpu_model_name(const std::filesystem::path& root);
// The CPUs of a kernel list such as "0-7,9"; none for a malformed list.
[[nodiscard]] std::optional<std::uint64_t> cpu_list_count(std::string_view list) noexcept;
// PRETTY_NAME of os-release, unquoted as the shell would read it.
[[nodiscard]] std::optional<std::string> os_pretty_name(const std::filesystem::path& root);
// One os-release value as the shell reads it: quotes removed, escapes undone.
[[nodiscard]] std::string shell_value(std::string_view raw);

// One display adapter (PCI class 0x03) of the DRM cards, in card order.
struct DisplayGpu {
    std::string name;                         // well-formed UTF-8, never empty
    std::optional<std::uint64_t> vram_bytes;  // the card's own memory, when the driver tells it
    std::optional<std::string> address;       // PCI address, lower case ("0000:01:00.0")
    bool is_nvidia = false;
};

[[nodiscard]] std::vector<DisplayGpu> display_gpus(const std::filesystem::path& root);

// NVIDIA's driver keeps its cards' memory to itself: the NVIDIA cards whose
// memory is not known yet take it from NVML (`nvml_library`, empty: none),
// matched by PCI address.
void add_nvidia_video_memory(std::vector<DisplayGpu>& gpus, const std::filesystem::path& nvml_library);

// "<vendor name> <device name>" from pci.ids (the Debian place, then the
// hwdata one); none when neither file knows the device.
[[nodiscard]] std::optional<std::string> pci_ids_name(const std::filesystem::path& root, std::uint16_t vendor,
                                                      std::uint16_t device);

// The loaded NVIDIA kernel module's version ("550.54.14"), when there is one.
[[nodiscard]] std::optional<std::string> nvidia_driver_version(const std::filesystem::path& root);

}  // namespace kelvoranth::platform::facts

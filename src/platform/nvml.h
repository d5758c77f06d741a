#pragma once
// platform/nvml.h: NVIDIA's management library, loaded at run time from the
// driver's own install (`libnvidia-ml.so.1`), for the video memory of each
// NVIDIA card and of each process using one. Linux only. One `Nvml` belongs
// to one thread; several may be open at once (the library counts them).
//
// A missing library, one without the calls used here, or one that will not
// start (no driver loaded) is no error: there is simply no `Nvml`.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace kelvoranth::platform {

inline constexpr std::string_view nvml_library_name = "libnvidia-ml.so.1";

// Where a PCI device sits: "0000:01:00.0" as sysfs writes it,
// "00000000:01:00.0" as NVML does.
struct PciAddress {
    std::uint32_t domain = 0;
    std::uint32_t bus = 0;
    std::uint32_t device = 0;
    std::uint32_t function = 0;
    friend bool operator==(const PciAddress&, const PciAddress&) = default;
};

// Hexadecimal fields, either case; none for anything else.
[[nodiscard]] std::optional<PciAddress> parse_pci_address(std::string_view text) noexcept;

struct NvmlGpu {
    std::optional<PciAddress> address;
    std::optional<std::uint64_t> total_bytes;  // the card's own memory
};

struct NvmlProcessMemory {
    std::uint32_t pid = 0;
    std::uint64_t bytes = 0;  // on one card
    friend bool operator==(const NvmlProcessMemory&, const NvmlProcessMemory&) = default;
};

class Nvml {
public:
    // `library` as dlopen takes it: a bare name searched the system's way,
    // or a path. An empty one opens nothing.
    [[nodiscard]] static std::optional<Nvml> open(const std::filesystem::path& library);

    Nvml(Nvml&&) noexcept;
    Nvml& operator=(Nvml&&) noexcept;
    ~Nvml();

    [[nodiscard]] std::vector<NvmlGpu> gpus() const;
    // Every process using a card now, once per card (a process that both
    // draws and computes is listed by both lists with the same figure),
    // with the figure the driver could tell (none on some systems: left out).
    [[nodiscard]] std::vector<NvmlProcessMemory> processes() const;

private:
    struct Library;
    explicit Nvml(std::unique_ptr<Library> library) noexcept;
    std::unique_ptr<Library> library_;
};

}  // namespace kelvoranth::platform

#include <algorithm>
#include <set>
#include <system_error>

#include "platform/pc_facts_linux_impl.h"
#include "platform/utf8_text.h"

namespace kelvoranth::platform::facts {
namespace {

namespace fs = std::filesystem;

struct Card {
    unsigned number = 0;
    fs::path folder;
};

// "card0", "card12": the cards themselves, not their connectors
// ("card0-HDMI-A-1") or render nodes.
std::optional<unsigned> card_number(std::string_view name) noexcept {
    if (!name.starts_with("card")) return std::nullopt;
    name.remove_prefix(4);
    if (name.empty() || name.size() > 6) return std::nullopt;
    unsigned number = 0;
    for (const char c : name) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return number;
}

std::vector<Card> drm_cards(const fs::path& root) {
    std::vector<Card> cards;
    std::error_code ec;
    fs::directory_iterator it(root / "sys/class/drm", ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (const auto number = card_number(it->path().filename().native())) cards.push_back({*number, it->path()});
    }
    std::ranges::sort(cards, {}, &Card::number);
    return cards;
}

// The card's device folder. A link that names an absolute place is taken
// under `root`, so a fixture tree never reads the real /sys.
fs::path device_folder(const fs::path& root, const fs::path& card) {
    const fs::path link = card / "device";
    std::error_code ec;
    const fs::path target = fs::read_symlink(link, ec);
    if (!ec && target.is_absolute()) return root / target.relative_path();
    return link;
}

bool is_hex_run(std::string_view text) noexcept {
    return !text.empty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

// "0000:01:00.0": domain, bus, slot and function. Anything else (".."
// included) never becomes part of a path.
bool is_pci_address(std::string_view text) noexcept {
    const std::size_t first = text.find(':');
    if (first == std::string_view::npos || first > 8) return false;
    return is_hex_run(text.substr(0, first)) && text.size() == first + 8 && text[first + 3] == ':' &&
           text[first + 6] == '.' && is_hex_run(text.substr(first + 1, 2)) && is_hex_run(text.substr(first + 4, 2)) &&
           text[first + 7] >= '0' && text[first + 7] <= '7';
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The PCI address: the name of the folder the device link leads to, or,
// for a device folder that is no link, the slot its uevent names.
std::optional<std::string> pci_address(const fs::path& device) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(device, ec);
    if (!ec && is_pci_address(resolved.filename().native())) return ascii_lower(resolved.filename().native());
    const std::optional<std::string> uevent = read_file(device / "uevent");
    if (!uevent) return std::nullopt;
    constexpr std::string_view slot_key = "PCI_SLOT_NAME=";
    for (const std::string_view line : lines_of(*uevent)) {
        if (!line.starts_with(slot_key)) continue;
        const std::string_view slot = trim_ascii(line.substr(slot_key.size()));
        if (is_pci_address(slot)) return ascii_lower(slot);
    }
    return std::nullopt;
}

std::optional<std::uint16_t> pci_id(const fs::path& file) {
    const std::optional<std::string> text = read_value(file);
    if (!text) return std::nullopt;
    const std::optional<std::uint64_t> id = parse_hex(*text);
    if (!id || *id > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(*id);
}

std::optional<std::string> non_empty(std::string_view text) {
    text = trim_ascii(text);
    if (text.empty()) return std::nullopt;
    return std::string(text);
}

// The marketing name NVIDIA's driver gives ("Model: NVIDIA GeForce RTX 4060").
std::optional<std::string> nvidia_model(const fs::path& root, const std::string& address) {
    const auto information = read_file(root / "proc/driver/nvidia/gpus" / address / "information");
    if (!information) return std::nullopt;
    for (const std::string_view line : lines_of(*information)) {
        if (line.starts_with("Model:")) return non_empty(line.substr(6));
    }
    return std::nullopt;
}

// The names udev took from its hardware database for the device.
std::optional<std::string> udev_name(const fs::path& root, const std::string& address) {
    const auto data = read_file(root / "run/udev/data" / ("+pci:" + address));
    if (!data) return std::nullopt;
    std::optional<std::string> vendor;
    std::optional<std::string> model;
    for (const std::string_view line : lines_of(*data)) {
        constexpr std::string_view vendor_key = "E:ID_VENDOR_FROM_DATABASE=";
        constexpr std::string_view model_key = "E:ID_MODEL_FROM_DATABASE=";
        if (line.starts_with(vendor_key)) vendor = non_empty(line.substr(vendor_key.size()));
        if (line.starts_with(model_key)) model = non_empty(line.substr(model_key.size()));
    }
    if (!model) return std::nullopt;
    return vendor ? *vendor + " " + *model : *model;
}

// What is left when no table names the device: the maker, when known, and
// the device number ("AMD Graphics Card 0x73bf").
std::string device_number_name(std::uint16_t vendor, std::uint16_t device) {
    std::string maker = "0x" + hex4(vendor);
    switch (vendor) {
        case 0x10de: maker = "NVIDIA"; break;
        case 0x1002:
        case 0x1022: maker = "AMD"; break;
        case 0x8086: maker = "Intel"; break;
        case 0x106b: maker = "Apple"; break;
        default: break;
    }
    return maker + " Graphics Card 0x" + hex4(device);
}

constexpr std::uint16_t nvidia_vendor = 0x10de;

std::optional<std::uint64_t> positive_figure(const fs::path& file) {
    const std::optional<std::string> text = read_value(file);
    if (!text) return std::nullopt;
    const std::optional<std::uint64_t> bytes = parse_decimal(*text);
    if (!bytes || *bytes == 0) return std::nullopt;
    return bytes;
}

// xe tells the memory of each tile of the device ("tile0", "tile1").
std::optional<std::uint64_t> tiles_memory_bytes(const fs::path& device) {
    std::optional<std::uint64_t> total;
    std::error_code ec;
    for (fs::directory_iterator it(device, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().native();
        if (!name.starts_with("tile") || !parse_decimal(name.substr(4))) continue;
        const auto bytes = positive_figure(it->path() / "physical_vram_size_bytes");
        if (!bytes) continue;
        total = total.value_or(0) > u64_max - *bytes ? u64_max : total.value_or(0) + *bytes;
    }
    return total;
}

// The card's own memory as its driver tells it: amdgpu's total, xe's tiles,
// i915's local memory (its "lmem" region, on cards that have one).
std::optional<std::uint64_t> card_memory_bytes(const fs::path& card, const fs::path& device) {
    if (auto bytes = positive_figure(device / "mem_info_vram_total")) return bytes;
    if (auto bytes = tiles_memory_bytes(device)) return bytes;
    for (const char* name : {"lmem_total_bytes", "prelim_lmem_total_bytes"})
        if (auto bytes = positive_figure(card / name)) return bytes;
    return std::nullopt;
}

std::optional<DisplayGpu> display_gpu(const fs::path& root, const fs::path& card, const fs::path& device,
                                      const std::optional<std::string>& address) {
    const std::optional<std::string> pci_class = read_value(device / "class");
    if (!pci_class || !ascii_lower(*pci_class).starts_with("0x03")) return std::nullopt;
    const std::optional<std::uint16_t> vendor = pci_id(device / "vendor");
    const std::optional<std::uint16_t> device_id = pci_id(device / "device");

    DisplayGpu gpu;
    std::optional<std::string> name;
    if (address) {
        name = nvidia_model(root, *address);
        gpu.is_nvidia = name.has_value();
        if (!name) name = udev_name(root, *address);
    }
    if (!name && vendor && device_id) name = pci_ids_name(root, *vendor, *device_id);
    if (!name && vendor && device_id) name = device_number_name(*vendor, *device_id);
    if (!name) return std::nullopt;
    gpu.name = lossy_utf8(*name);
    gpu.is_nvidia = gpu.is_nvidia || vendor == nvidia_vendor;

    gpu.vram_bytes = card_memory_bytes(card, device);
    gpu.address = address;
    return gpu;
}

}  // namespace

std::vector<DisplayGpu> display_gpus(const fs::path& root) {
    std::vector<DisplayGpu> gpus;
    std::set<std::string> seen_devices;
    for (const Card& card : drm_cards(root)) {
        const fs::path device = device_folder(root, card.folder);
        const std::optional<std::string> address = pci_address(device);
        // Two cards of one device (a driver handing over) are one adapter.
        std::error_code ec;
        const fs::path resolved = fs::weakly_canonical(device, ec);
        const std::string identity = address ? *address : (ec ? device : resolved).native();
        if (!seen_devices.insert(identity).second) continue;
        if (auto gpu = display_gpu(root, card.folder, device, address)) gpus.push_back(std::move(*gpu));
    }
    return gpus;
}

std::optional<std::string> nvidia_driver_version(const fs::path& root) {
    const auto version = read_file(root / "proc/driver/nvidia/version");
    if (!version) return std::nullopt;
    const auto is_version = [](std::string_view word) {
        bool has_dot = false;
        bool digit_before = false;
        for (const char c : word) {
            if (c >= '0' && c <= '9') {
                digit_before = true;
            } else if (c == '.' && digit_before) {
                has_dot = true;
                digit_before = false;
            } else {
                return false;
            }
        }
        return has_dot && digit_before;
    };
    for (const std::string_view line : lines_of(*version)) {
        if (!line.starts_with("NVRM version:")) continue;
        // "... Kernel Module  550.54.14  Thu Feb 22 ..." and the open module's
        // "... Open Kernel Module for x86_64  550.54.14  Release Build ...":
        // the first word made of numbers and dots.
        std::string_view rest = line.substr(13);
        while (!rest.empty()) {
            rest = trim_ascii(rest);
            const std::size_t end = rest.find_first_of(" \t");
            const std::string_view word = rest.substr(0, end);
            if (is_version(word)) return std::string(word);
            if (end == std::string_view::npos) break;
            rest.remove_prefix(end);
        }
    }
    return std::nullopt;
}

}  // namespace kelvoranth::platform::facts

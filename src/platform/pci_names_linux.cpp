#include <array>

#include "platform/pc_facts_linux_impl.h"

namespace kelvoranth::platform::facts {
namespace {

// The name of a "vvvv  Name" or "\tdddd  Name" line whose id is `id`.
std::optional<std::string_view> named_id(std::string_view line, std::string_view id) {
    if (!line.starts_with(id) || line.substr(id.size()).substr(0, 2) != "  ") return std::nullopt;
    const std::string_view name = trim_ascii(line.substr(id.size() + 2));
    if (name.empty()) return std::nullopt;
    return name;
}

std::optional<std::string> name_in_table(std::string_view table, std::string_view vendor_hex,
                                         std::string_view device_hex) {
    std::optional<std::string_view> vendor_name;
    for (std::string_view line : lines_of(table)) {
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (line.starts_with("\t\t")) continue;  // subsystems of a device
        if (line.front() == '\t') {
            if (!vendor_name) continue;
            if (const auto device_name = named_id(line.substr(1), device_hex)) {
                return std::string(*vendor_name) + " " + std::string(*device_name);
            }
            continue;
        }
        // A line at the left edge starts the next vendor (or the class list):
        // the device was not under ours.
        if (vendor_name) return std::nullopt;
        vendor_name = named_id(line, vendor_hex);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> pci_ids_name(const std::filesystem::path& root, std::uint16_t vendor, std::uint16_t device) {
    const std::string vendor_hex = hex4(vendor);
    const std::string device_hex = hex4(device);
    constexpr std::array<std::string_view, 2> tables{"usr/share/misc/pci.ids", "usr/share/hwdata/pci.ids"};
    for (const std::string_view table : tables) {
        const std::optional<std::string> text = read_file(root / table, table_file_limit);
        if (!text) continue;
        if (auto name = name_in_table(*text, vendor_hex, device_hex)) return name;
    }
    return std::nullopt;
}

}  // namespace kelvoranth::platform::facts

/*
 * Turns the probe's output text into a PcProfile. The text is trimmed and parsed once, and each
 * field is then looked up by key in the root value through a helper that gives none when the key
 * is missing or its value unusable, so one bad field leaves the others intact. GPU names and
 * adapter sizes are gathered as they come, handed together to classify_probe_gpus, and its result
 * is sorted before the profile is returned.
 */
#include <cmath>
#include <limits>

#include "records/pc_probe_reading_impl.h"
#include "records/pc_profile.h"
#include "records/remote_text.h"

namespace kelvoranth::records {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
constexpr double gib_bytes = 1024.0 * 1024.0 * 1024.0;
// A double holds 4294967295 exactly, so a value clamped to this converts back to std::uint32_t
// unchanged.
constexpr double u32_max = std::numeric_limits<std::uint32_t>::max();

std::vector<std::string> probe_gpu_names(const json::Value* value) {
    std::vector<std::string> names;
    for (const json::Value* item : json_value_items(value)) {
        if (const std::string* name = item->if_string()) names.push_back(*name);
    }
    return names;
}

std::vector<AdapterSize> probe_adapter_sizes(const json::Value* value) {
    std::vector<AdapterSize> sizes;
    for (const json::Value* item : json_value_items(value)) {
        const json::Value* desc = item->find("desc");
        // An entry needs both a text description and a readable size; one lacking either is
        // dropped. The size's sign and finiteness are not checked here.
        if (desc == nullptr || desc->if_string() == nullptr) continue;
        const std::optional<double> bytes = probe_number(item->find("bytes"));
        if (!bytes) continue;
        sizes.push_back(AdapterSize{*desc->if_string(), *bytes});
    }
    return sizes;
}

// The result is a view, so callers copy it into a std::string before the parsed tree goes away.
std::optional<std::string_view> trimmed_text(const json::Value* value) {
    if (value == nullptr || value->if_string() == nullptr) return std::nullopt;
    const std::string_view text = remote_text::trim_white_space(*value->if_string());
    if (text.empty()) return std::nullopt;
    return text;
}

std::vector<GpuDriver> probe_gpu_drivers(const json::Value* value) {
    std::vector<GpuDriver> drivers;
    for (const json::Value* item : json_value_items(value)) {
        const auto name = trimmed_text(item->find("name"));
        const auto version = trimmed_text(item->find("version"));
        if (name && version) drivers.push_back(GpuDriver{std::string(*name), std::string(*version)});
    }
    return drivers;
}

// Installed memory is the better figure (the total the system reports
// leaves out what firmware and graphics keep); the total stands in only when
// the installed sum is unknown.
std::optional<double> ram_gib(const json::Value& root) {
    std::optional<double> bytes;
    // Zero, negative and NaN sums fail this comparison and fall through to `ram`.
    if (const auto installed = probe_number(root.find("installed")); installed && *installed > 0) {
        bytes = installed;
    } else {
        bytes = probe_number(root.find("ram"));
    }
    if (!bytes || !std::isfinite(*bytes) || *bytes <= 0) return std::nullopt;
    // 16,900,000,000 bytes is about 15.74 GiB and gives 16; a small total that would round to 0
    // gives 1.
    return std::max(1.0, round_half_away(*bytes / gib_bytes));
}

std::optional<std::uint32_t> cpu_core_count(const json::Value& root) {
    const auto cores = probe_number(root.find("cpu_cores"));
    // The negated comparison also turns NaN away. It runs before rounding, so 0.6 is none rather
    // than 1.
    if (!cores || !(*cores >= 1.0)) return std::nullopt;
    // The clamp must come before the cast: converting a double beyond the integer's range is
    // undefined.
    return static_cast<std::uint32_t>(std::min(round_half_away(*cores), u32_max));
}

std::optional<std::uint32_t> os_build_number(const json::Value& root) {
    const auto build = probe_number(root.find("build"));
    if (!build) return std::nullopt;
    // Rounded before the range test, unlike the core count: 0.5 becomes build 1, 0.4 becomes none.
    const double rounded = round_half_away(*build);
    // Saturating: a negative value or NaN is 0, which means no build.
    if (!(rounded >= 1.0)) return std::nullopt;
    return static_cast<std::uint32_t>(std::min(rounded, u32_max));
}

std::optional<std::string> stored_text(const json::Value& root, std::string_view key) {
    const auto text = trimmed_text(root.find(key));
    if (!text) return std::nullopt;
    return std::string(*text);
}

}  // namespace

PcProfile read_pc_probe_text(std::string_view output) {
    std::string_view text = remote_text::trim_white_space(output);
    while (text.starts_with(byte_order_mark)) text.remove_prefix(byte_order_mark.size());
    const json::ReadResult<json::Value> parsed = json::parse_bytes(text);
    if (!parsed) return {};
    // A value that is no object finds no key, so every field stays absent.
    const json::Value& root = *parsed;

    PcProfile profile;
    profile.gpus = classify_probe_gpus(probe_gpu_names(root.find("gpus")), probe_adapter_sizes(root.find("adapters")));
    sort_gpus(profile.gpus);
    profile.ram_gb = ram_gib(root);
    profile.cpu = stored_text(root, "cpu");
    profile.cpu_cores = cpu_core_count(root);
    profile.os_version = stored_text(root, "version");
    profile.drivers = probe_gpu_drivers(root.find("drivers"));
    profile.os_build = os_build_number(root);
    return profile;
}

}  // namespace kelvoranth::records

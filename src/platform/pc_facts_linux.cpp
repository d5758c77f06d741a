/*
 * Gathers hardware and system facts from files under a root folder and writes them as one JSON
 * object, and also reads the commit limit and use from proc/meminfo. The display adapters are
 * listed once, NVIDIA ones without a memory figure are completed through NVML, and only then are
 * the three arrays built from that same list. A single fact that cannot be read leaves its key
 * out, while the arrays are written even when empty.
 */
#include "platform/pc_facts.h"

#include <algorithm>

#include "platform/nvml.h"
#include "platform/pc_facts_linux_impl.h"
#include "platform/pc_facts_text_impl.h"

namespace kelvoranth::platform {
namespace {

namespace fs = std::filesystem;

// The members of one JSON object in the order they are added.
class FactsObject {
public:
    void text(std::string_view key, std::string_view value) {
        open(key);
        facts::append_json_string(text_, value);
    }
    void number(std::string_view key, std::uint64_t value) {
        open(key);
        text_ += std::to_string(value);
    }
    // A value already written as JSON (arrays, objects).
    void raw(std::string_view key, std::string_view json) {
        open(key);
        text_ += json;
    }
    // Callable on an rvalue only, since the text is moved out and the builder is spent. The
    // closing brace exists only in the result.
    [[nodiscard]] std::string take() && { return std::move(text_) + "}"; }

private:
    void open(std::string_view key) {
        // The text starts as "{", so a length of 1 means no member has been added yet and no comma
        // is due.
        text_ += text_.size() == 1 ? "" : ",";
        facts::append_json_string(text_, key);
        text_ += ':';
    }
    std::string text_ = "{";
};

std::string gpu_names_array(const std::vector<facts::DisplayGpu>& gpus) {
    std::string array = "[";
    for (const facts::DisplayGpu& gpu : gpus) {
        if (array.size() > 1) array += ',';
        facts::append_json_string(array, gpu.name);
    }
    return array + "]";
}

std::string adapters_array(const std::vector<facts::DisplayGpu>& gpus) {
    std::string array = "[";
    for (const facts::DisplayGpu& gpu : gpus) {
        // Adapters of unknown size are left out, so this array can be shorter than the names array
        // and positions in the two need not match.
        if (!gpu.vram_bytes) continue;
        FactsObject adapter;
        adapter.text("desc", gpu.name);
        adapter.number("bytes", *gpu.vram_bytes);
        // The array's length is tested rather than a loop index, because skipped adapters must not
        // leave a stray comma.
        if (array.size() > 1) array += ',';
        array += std::move(adapter).take();
    }
    return array + "]";
}

// Only NVIDIA's driver says its version in a place of its own.
std::string drivers_array(const fs::path& root, const std::vector<facts::DisplayGpu>& gpus) {
    std::string array = "[";
    // Read once before the loop: every NVIDIA adapter gets the same version, and without one the
    // array stays "[]".
    const std::optional<std::string> version = facts::nvidia_driver_version(root);
    for (const facts::DisplayGpu& gpu : gpus) {
        if (!version || !gpu.is_nvidia) continue;
        FactsObject driver;
        driver.text("name", gpu.name);
        driver.text("version", *version);
        if (array.size() > 1) array += ',';
        array += std::move(driver).take();
    }
    return array + "]";
}

}  // namespace

namespace facts {

void add_nvidia_video_memory(std::vector<DisplayGpu>& gpus, const fs::path& nvml_library) {
    // The address is required because it is the only link between an adapter and its NVML card.
    const auto unknown = [](const DisplayGpu& gpu) { return gpu.is_nvidia && !gpu.vram_bytes && gpu.address; };
    // NVML is not opened at all when no adapter would gain from it.
    if (std::ranges::none_of(gpus, unknown)) return;
    const std::optional<Nvml> nvml = Nvml::open(nvml_library);
    if (!nvml) return;
    const std::vector<NvmlGpu> cards = nvml->gpus();
    for (DisplayGpu& gpu : gpus) {
        if (!unknown(gpu)) continue;
        const std::optional<PciAddress> address = parse_pci_address(*gpu.address);
        // An address that did not parse matches no card, as the lambda tests it before comparing.
        const auto card =
            std::ranges::find_if(cards, [&](const NvmlGpu& nvidia) { return address && nvidia.address == address; });
        if (card != cards.end()) gpu.vram_bytes = card->total_bytes;
    }
}

}  // namespace facts

std::string probe_pc_facts() { return probe_pc_facts("/", std::string(nvml_library_name)); }

std::string probe_pc_facts(const fs::path& root) { return probe_pc_facts(root, {}); }

std::string probe_pc_facts(const fs::path& root, const fs::path& nvml_library) {
    std::vector<facts::DisplayGpu> gpus = facts::display_gpus(root);
    // Must come before adapters_array, which drops adapters whose memory is still unknown.
    facts::add_nvidia_video_memory(gpus, nvml_library);
    FactsObject object;
    object.raw("gpus", gpu_names_array(gpus));
    object.raw("adapters", adapters_array(gpus));
    if (const auto ram = facts::total_memory_bytes(root)) object.number("ram", *ram);
    if (const auto installed = facts::installed_memory_bytes(root)) object.number("installed", *installed);
    if (const auto cpu = facts::cpu_model_name(root)) object.text("cpu", *cpu);
    if (const auto online = facts::read_value(root / "sys/devices/system/cpu/online")) {
        if (const auto cores = facts::cpu_list_count(*online)) object.number("cpu_cores", *cores);
    }
    // No build number: Linux versions have none that means what Windows' does.
    if (const auto version = facts::os_pretty_name(root)) object.text("version", *version);
    object.raw("drivers", drivers_array(root, gpus));
    return std::move(object).take();
}

std::optional<CommitMemory> commit_memory() { return commit_memory("/"); }

std::optional<CommitMemory> commit_memory(const fs::path& root) {
    const std::optional<std::string> meminfo = facts::read_file(root / "proc/meminfo");
    if (!meminfo) return std::nullopt;
    const auto limit = facts::meminfo_bytes(*meminfo, "CommitLimit");
    const auto used = facts::meminfo_bytes(*meminfo, "Committed_AS");
    // Both figures are needed, and a limit of zero counts as unknown; zero bytes in use is
    // accepted.
    if (!limit || !used || *limit == 0) return std::nullopt;
    return CommitMemory{static_cast<double>(*limit), static_cast<double>(*used)};
}

}  // namespace kelvoranth::platform

#include "records/integrated_gpu.h"

#include <algorithm>
#include <array>

#include "records/gpu_words_impl.h"
#include "records/remote_text.h"

namespace kelvoranth::records {
namespace {

using Words = std::vector<std::string_view>;

bool has_word(const Words& words, std::string_view word) { return std::ranges::find(words, word) != words.end(); }

// a770, b580: the model numbers that make an Arc name a graphics card.
bool is_arc_model_number(std::string_view word) noexcept {
    if (word.size() != 4 || (word[0] != 'a' && word[0] != 'b')) return false;
    return std::all_of(word.begin() + 1, word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_integrated_intel(const Words& words) {
    return !(has_word(words, "arc") && std::ranges::any_of(words, is_arc_model_number));
}

bool is_integrated_amd(const Words& words) {
    constexpr std::array<std::string_view, 8> card_words{"rx",   "pro",     "vii",      "fury",
                                                         "nano", "firepro", "instinct", "frontier"};
    if (std::ranges::any_of(card_words, [&](std::string_view w) { return has_word(words, w); })) return false;
    const bool vega = has_word(words, "vega");
    // Vega 56 and 64 were cards; every other Vega sits inside a processor.
    if (vega && (has_word(words, "56") || has_word(words, "64"))) return false;
    return has_word(words, "graphics") || vega;
}

}  // namespace

bool is_integrated_gpu(const GpuInfo& gpu) {
    const std::string lowered = remote_text::unicode_lower(gpu.name);
    // A name made up from the device number says nothing about the chip.
    if (lowered.find("graphics card 0x") != std::string::npos) return false;
    const Words words = gpu_name_words(lowered);
    switch (gpu.vendor) {
        case GpuVendorKind::Intel: return is_integrated_intel(words);
        case GpuVendorKind::AMD: return is_integrated_amd(words);
        case GpuVendorKind::NVIDIA:
        case GpuVendorKind::Apple:
        case GpuVendorKind::Other: break;
    }
    return false;
}

}  // namespace kelvoranth::records

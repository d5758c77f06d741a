#pragma once
// download/asset_choice.h: whether one release asset or offered file can
// serve this PC, judged by the words of its name alone, how it would install
// and how well it fits (lower ranks are better). Pure; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "records/release.h"

namespace kelvoranth::download {

enum class AssetPlatform : unsigned char { windows, macos, linux };

struct AssetTarget {
    bool arm64 = false;
    // Windows with a build number below 22000.
    bool windows10 = false;
    AssetPlatform platform = AssetPlatform::windows;
    friend bool operator==(const AssetTarget&, const AssetTarget&) = default;
};

// The target this launcher chooses for: the builds are Windows programs
// (elsewhere they run through the runner for other systems), so the platform
// stays Windows; Windows 10 only when a Windows build number below 22000 is
// known.
[[nodiscard]] AssetTarget asset_target_for(std::optional<std::uint32_t> windows_build) noexcept;

struct AssetRating {
    release::InstallKind kind = release::InstallKind::zip;
    unsigned version_rank = 0;
    unsigned arch_rank = 0;
    unsigned kind_rank = 0;
    friend bool operator==(const AssetRating&, const AssetRating&) = default;
};

// Ratings compare by version, then processor, then kind rank; `kind` itself
// takes no part.
[[nodiscard]] bool rates_better(const AssetRating& a, const AssetRating& b) noexcept;

// ASCII lower case, split into the maximal runs of ASCII letters and digits.
[[nodiscard]] std::vector<std::string> name_words(std::string_view text);
[[nodiscard]] bool any_name_in_list(std::span<const std::string> words, std::span<const std::string_view> list);

// None: the asset cannot serve the target.
[[nodiscard]] std::optional<AssetRating> choose_release_asset(std::string_view name, const AssetTarget& target);

}  // namespace kelvoranth::download

#pragma once
// download/offer_choice.h: which offered file the launcher would install on
// this PC (by the card maker the files' clues lean to, else by how their
// names rate for the system), and the name and version an offer shows.
// Pure; any thread. The network steps before it (size cap, checksum
// sidecar, archive clues) belong to the resolver.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "download/asset_choice.h"
#include "download/offer.h"

namespace kelvoranth::download {

inline constexpr std::string_view no_offered_file_sentence = "The link offers no file the launcher can install.";

// One sum per maker (nvidia, amd, intel) of the weights of a file's clues.
[[nodiscard]] std::array<unsigned, 3> maker_scores(const FileEntry& file);
// The maker whose score is positive and above both others; none on a tie.
[[nodiscard]] std::optional<CardMaker> leaning(const FileEntry& file);

// Among at least two non-extra files that all lean alike, the one whose name
// rates best; none when two share the best rating.
[[nodiscard]] std::optional<std::size_t> choose_file_for_system(std::span<const FileEntry> files,
                                                                const AssetTarget& target);

struct OfferInputs {
    std::optional<std::string> given_name{};
    std::optional<std::string> given_version{};
    std::optional<CardMaker> card_maker{};
    std::optional<std::uint32_t> windows_build{};
    std::string host{};
    std::string link{};
};

// The offer of files already checked and completed: leanings, the choice
// with its decision, the name and the version. `files` must not be empty:
// an empty list is refused first, with `no_offered_file_sentence`.
[[nodiscard]] DownloadOffer decide_offer(std::vector<FileEntry> files, const OfferInputs& inputs);

// The name cut before its last "." (the whole name without one).
[[nodiscard]] std::string offer_name(std::string_view file_name);

// The version to record for an installed file: its version, else the first
// 12 characters of its SHA-256.
[[nodiscard]] std::optional<std::string> download_version_label(const FileEntry& file);

}  // namespace kelvoranth::download

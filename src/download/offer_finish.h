#pragma once
// download/offer_finish.h: the last steps of a link's resolution, over the
// files it offers: the size limit, the published checksum of a lone file,
// the card-maker clues inside remote ZIP archives, then the choice of the
// file for this PC. Blocks the resolver's thread on the sidecar and the
// range reads; keeps nothing.

#include <expected>
#include <string>
#include <vector>

#include "download/download_agent.h"
#include "download/offer.h"
#include "download/offer_choice.h"

namespace kelvoranth::download {

inline constexpr std::uint64_t sidecar_bytes = 4'096;
inline constexpr std::size_t most_inspected_archives = 8;
// The smallest ZIP archive: its end record alone.
inline constexpr std::uint64_t smallest_archive_bytes = 23;

// The digest a checksum sidecar starts with, lower-cased: its first word
// when that is exactly 64 hex digits.
[[nodiscard]] std::optional<std::string> sidecar_digest(std::string_view text);

// The offer, or "The link offers no file…" for no files, or the size
// sentence for the first file over the limit. Archives are opened only when
// `inspect_archives` is set and several files are offered.
[[nodiscard]] std::expected<DownloadOffer, std::string> finish_download_offer(
    std::vector<FileEntry> files, const OfferInputs& inputs, bool inspect_archives, const DownloadAgent& agent);

}  // namespace kelvoranth::download

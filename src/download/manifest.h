#pragma once
// download/manifest.h: a download manifest, a small JSON file that names a
// project, lists its versions and each version's files: the newest version
// and its rows as offered files. Pure; any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/download_kinds.h"
#include "net/url.h"

namespace kelvoranth::download {

struct DownloadManifest {
    std::optional<std::string> name;
    std::optional<std::string> version;
    std::vector<FileEntry> files;
    friend bool operator==(const DownloadManifest&, const DownloadManifest&) = default;
};

// Control characters removed, the first 100 characters kept, then trimmed.
[[nodiscard]] std::string clean_label(std::string_view text);

// Every maximal run of ASCII digits that fits in 64 bits, in order.
[[nodiscard]] std::vector<std::uint64_t> version_numbers(std::string_view version);

// None when the body is no usable manifest (not JSON, no version with files).
[[nodiscard]] std::optional<DownloadManifest> read_download_manifest(std::string_view body, const net::Url& address,
                                                                     const NameClues& name_clues);

}  // namespace kelvoranth::download

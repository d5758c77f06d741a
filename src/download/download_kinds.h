#pragma once
// download/download_kinds.h: what a probed answer is (a ZIP, a program, a
// setup, an MSI package, a download manifest or a web page) from its first
// bytes, content type and name; helper files that only come with a build;
// and the offered files of a release's assets. Pure; any thread.

#include <array>
#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "download/offer.h"
#include "net/releases/release_listing.h"

namespace kelvoranth::download {

inline constexpr std::string_view not_a_file_sentence =
    "That link is not a file the launcher can install: it takes a ZIP, a program, a setup or a download manifest.";
// "{name} is a 7-Zip, RAR or tar archive, ...", the name as passed in.
[[nodiscard]] std::string archive_sentence(std::string_view name);

inline constexpr std::array<std::string_view, 8> other_system_words{"mac",   "macos",    "darwin", "osx",
                                                                    "linux", "appimage", "deb",    "rpm"};
inline constexpr std::size_t most_release_files = 12;

// The kind, or the archive or not-a-file sentence. The first bytes decide
// first, then the text they begin with and the content type, the extension
// last.
[[nodiscard]] std::expected<DownloadKind, std::string> classify_download(
    std::string_view name, std::string_view content_type, std::string_view head);

// Some whole word of the text is pdb, tools, debug, script, scripts, symbols
// or launcher.
[[nodiscard]] bool is_helper_file(std::string_view text);

// The card-maker clues of a file name or a manifest key, of the given kind.
using NameClues = std::function<std::vector<Clue>(std::string_view text, ClueKind kind)>;

// The first `limit` installable assets that are not for another system, in
// asset order.
[[nodiscard]] std::vector<FileEntry> release_file_entries(const releases::ProjectRelease& release,
                                                          std::span<const std::string_view> other_system,
                                                          std::size_t limit, const NameClues& name_clues);

}  // namespace kelvoranth::download

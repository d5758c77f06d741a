#pragma once
// download/archive_clues.h: the card-maker clues of a ZIP archive on the
// web, read in place: its entry names, then at most ten small notes and
// Cargo manifests (card_clues.h says what counts). Blocks the caller's
// thread while the ranged reader fetches what the ZIP reader asks for.

#include <optional>
#include <string>
#include <vector>

#include "download/card_clues.h"
#include "zip/ranged_remote_file.h"
#include "zip/remote_archive.h"

namespace kelvoranth::download {

// Every entry's name as text, in the central directory's order.
[[nodiscard]] std::vector<std::string> archive_entry_names(const zip::RemoteArchive& archive);

// None when the file cannot be opened as a ZIP archive (not one, damaged,
// or the reader failed); otherwise the clues, possibly none. A note that
// cannot be read, is over 1 MiB or is not UTF-8 is passed over.
[[nodiscard]] std::optional<std::vector<Clue>> inspect_zip_archive(zip::RangedRemoteFile& file);

}  // namespace kelvoranth::download

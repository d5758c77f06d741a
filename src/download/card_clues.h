#pragma once
// download/card_clues.h: which graphics card maker a build is made for, as
// its file name, a manifest key, a program's first bytes or a ZIP archive's
// entry names and notes tell it (an `nvngx_dlss.dll` inside, an `AMD/`
// folder, a README that mentions Radeon). Each finding is a clue; a list
// never holds two equal ones. Pure; any thread. archive_clues.h reads the
// names and notes of an archive on the web.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "download/offer.h"

namespace kelvoranth::download {

// The vendor libraries a program's head is searched for, in this order.
inline constexpr std::array<std::string_view, 8> known_vendor_dlls{"nvngx_dlss.dll",        "nvapi64.dll",
                                                                   "sl.interposer.dll",     "nvcuda.dll",
                                                                   "amd_ags_x64.dll",       "amd_fidelityfx_dx12.dll",
                                                                   "amd_fidelityfx_vk.dll", "libxess.dll"};

// Note and Cargo-manifest entries read per archive, and the most of each.
inline constexpr std::size_t most_archive_docs = 10;
inline constexpr std::uint64_t most_archive_doc_bytes = 1'048'576;

// Appends the clue unless one with the same vendor, kind and detail is there.
void add_vendor_file(std::vector<Clue>& clues, CardMaker vendor, ClueKind kind, std::string detail);

// The maker a whole lower-case word names (rtx, fsr2, xess…), or none.
[[nodiscard]] std::optional<CardMaker> gpu_vendor_of_word(std::string_view word);

// The maker whose library the file name is (nvngx…, amd_ags…, libxess…,
// sl.*.dll), ASCII case ignored, or none.
[[nodiscard]] std::optional<CardMaker> gpu_vendor_of_dll(std::string_view file_name);

// One clue of `kind` (name or key) per maker the text's words name, the
// detail being the text after its last "/".
[[nodiscard]] std::vector<Clue> name_clues(std::string_view text, ClueKind kind);

// `program` clues for the known vendor libraries the head names anywhere.
[[nodiscard]] std::vector<Clue> program_clues(std::string_view head);

enum class DocKind : unsigned char { cargo, notes };
struct ArchiveDoc {
    std::size_t entry = 0;  // index into the archive's entry names
    DocKind kind = DocKind::notes;
    friend bool operator==(const ArchiveDoc&, const ArchiveDoc&) = default;
};

// The entries worth reading: Cargo.toml up to three folders deep, READMEs,
// notes, .md and .txt files at most one folder deep; shallowest first (the
// archive's order among equals), at most `most_archive_docs`.
[[nodiscard]] std::vector<ArchiveDoc> archive_doc_entries(std::span<const std::string> names);

// `dll` clues for vendor libraries (.dll, .so) and `name` clues for folders
// whose words name a maker, entry by entry.
void add_entry_name_clues(std::vector<Clue>& clues, std::span<const std::string> names);

// `cargo` clues for the maker words of a Cargo manifest's lines, leaving out
// comments and the descriptive keys.
void add_cargo_clues(std::vector<Clue>& clues, std::string_view manifest);

// `text` clues for the maker words a note mentions.
void add_note_clues(std::vector<Clue>& clues, std::string_view notes);

struct ReadDoc {
    DocKind kind = DocKind::notes;
    std::string text;
};

// An archive's clues from its entry names and the texts read of its docs,
// in that order: entry-name clues first, then the docs', doc by doc.
[[nodiscard]] std::vector<Clue> archive_clues(std::span<const std::string> names, std::span<const ReadDoc> docs);

}  // namespace kelvoranth::download

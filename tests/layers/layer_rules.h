#pragma once
// The layer rule over a source tree: every `#include "…"` of src/ against the
// table in src/layers.txt. Test code: it reads the tree as a maintainer would.

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvoranth::layers {

// A module's place: its layer, or none for a module that stands apart.
struct Place {
    std::optional<int> layer;
};

using Table = std::map<std::string, Place, std::less<>>;

// Reads the table: "#" starts a comment line; each other line is a layer
// number (or "apart"), the module's folder name and its role.
[[nodiscard]] std::expected<Table, std::string> read_table(const std::filesystem::path& file);

// One include that breaks the rule, or a file whose module has no row.
struct Break {
    std::string file;  // relative to src/
    int line = 0;
    std::string text;  // the sentence a maintainer reads
};

// Every break under `src`, in path and line order. Only includes that name a
// file of `src` count: system and library headers are not modules of ours.
[[nodiscard]] std::vector<Break> find_breaks(const std::filesystem::path& src, const Table& table);

}  // namespace kelvoranth::layers

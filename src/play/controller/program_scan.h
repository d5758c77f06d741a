#pragma once
// play/controller/program_scan.h: whether a game program brings its own key
// bindings, told by the text QUASTEL_MNK_BINDINGS anywhere in its file. Runs
// on a scan thread of its own.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace kelvoranth::play::controller {

inline constexpr std::string_view own_bindings_text = "QUASTEL_MNK_BINDINGS";

// Read in pieces of `piece_bytes`, each searched with the tail of the one
// before, so a program of any size costs one piece of memory. An unreadable
// file counts as having no bindings of its own.
[[nodiscard]] bool scan_game_for_own_bindings(const std::filesystem::path& program,
                                              std::size_t piece_bytes = std::size_t{1} << 20U);

}  // namespace kelvoranth::play::controller

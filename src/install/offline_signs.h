#pragma once
// install/offline_signs.h: whether rustup's or cargo's own words say that a
// download failed because its server could not be reached at all (no
// network, no name lookup, a refused connection, a timeout), as opposed to a
// server that answered with an error. Pure; any thread.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kelvoranth::install {

// One line of curl's, cargo's or rustup's that names a connection that never
// came about.
[[nodiscard]] bool mentions_no_connection(std::string_view line);
// rustup could not download a toolchain's files because the server was out
// of reach (its "could not download file from" and the cause after it).
[[nodiscard]] bool mentions_rustup_download_unreachable(std::span<const std::string> lines);
// cargo could not read its crate registry (the index or a crate's file)
// because the server was out of reach.
[[nodiscard]] bool mentions_registry_unreachable(std::span<const std::string> lines);
// The toolchain rustup was fetching when it wrote "syncing channel updates
// for …", as written; none when the text has no such line.
[[nodiscard]] std::optional<std::string> toolchain_being_synced(std::string_view text);

}  // namespace kelvoranth::install

#pragma once
// download/link_resolver.h: what a link a player gives the launcher offers:
// a Git repository to clone, or files to download with the one for this PC
// chosen, or one English sentence saying why neither. It probes, reads
// release answers, share pages, web pages, manifests, checksum sidecars and
// the tables of remote ZIP archives, but never downloads an offered file.
// Blocks the calling thread (a job, the update check, a command worker);
// keeps nothing between calls but what the code-host client keeps itself.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "download/offer.h"
#include "launcher/links/pasted_link.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::download {

struct ResolveInputs {
    // The maker of this PC's graphics card, when known.
    std::optional<CardMaker> card_maker{};
    // This PC's Windows build number, when known.
    std::optional<std::uint32_t> windows_build{};
    // Look inside up to eight offered ZIP archives for card-maker clues.
    bool inspect_archives = false;
};

// The card maker a GPU vendor word names ("nvidia", "amd", "intel").
[[nodiscard]] std::optional<CardMaker> card_maker_of(std::optional<std::string_view> vendor_word);

// How the resolution reads a link's text: clone links and refused file hosts
// by the public hosts, repository pages by the services' forges.
[[nodiscard]] links::LinkReadRules link_read_rules(const net::NetServices& net, bool allow_file_links = false);

// A link already read: its download address, refused with the admission's
// sentence; Git when that address names a repository by its path.
[[nodiscard]] std::expected<ResolvedLink, std::string> resolve_and_download(
    const links::PastedLink& link, const ResolveInputs& inputs, net::NetServices& net);
// A recorded link (a project's, an installed file's source), read as it is.
[[nodiscard]] std::expected<ResolvedLink, std::string> resolve_and_download(
    std::string_view link, const ResolveInputs& inputs, net::NetServices& net);

}  // namespace kelvoranth::download

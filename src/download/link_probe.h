#pragma once
// download/link_probe.h: what a pasted link would install, before anything is
// added or fetched: a Git repository, or the files a download offers with the
// one for this PC chosen. Blocks on the network; meant for the pool of
// blocking commands, never under the state lock. Any thread.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "download/offer.h"
#include "launcher/links/pasted_link.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::download {

struct LinkProbeOptions {
    // Test hook, the dispatcher's `allow_file_links`: a file:// link of a
    // local repository probes as Git. Settings, the page and the command line
    // never set it. It rules the reading of a pasted text; a link already
    // read carries what it is.
    bool allow_file_links = false;
    // This PC, as the probe of the PC found it.
    std::optional<CardMaker> card_maker{};
    std::optional<std::uint32_t> windows_build{};
    // Asked of a repository only git reaches (an ssh or git link, git's
    // user@host:path): git's reason when it did not answer. Empty: not asked.
    std::function<std::expected<void, std::string>(const links::PastedLink&)> reach_repository{};
};

// The compact answer ({"kind":"git"} for a Git repository, with "unreached"
// and git's reason when git was asked and did not answer; else the offer),
// or the English sentence the probe fails with. The pasted text is read once,
// by the resolution's reading rules (`link_read_rules`).
[[nodiscard]] std::expected<std::string, std::string> probe_link(std::string_view pasted,
                                                                 const LinkProbeOptions& options, net::NetServices& net);
// The same for a link already read: only a download link is asked of its server.
[[nodiscard]] std::expected<std::string, std::string> probe_link(const links::PastedLink& link,
                                                                 const LinkProbeOptions& options, net::NetServices& net);

}  // namespace kelvoranth::download

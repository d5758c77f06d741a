#pragma once
// download/link_probe.h: what a pasted link would install, before anything is
// added or fetched: a Git repository, or the files a download offers with the
// one for this PC chosen. Blocks on the network; meant for the pool of
// blocking commands, never under the state lock. Any thread.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "download/offer.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::download {

struct LinkProbeOptions {
    // Test hook, the dispatcher's `allow_file_links`: a file:// link of a
    // local repository probes as Git. Settings, the page and the command line
    // never set it.
    bool allow_file_links = false;
    // This PC, as the probe of the PC found it.
    std::optional<CardMaker> card_maker{};
    std::optional<std::uint32_t> windows_build{};
};

// The compact answer ({"kind":"git"} for a Git repository, else the offer),
// or the English sentence the probe fails with.
[[nodiscard]] std::expected<std::string, std::string> probe_link(std::string_view link,
                                                                 const LinkProbeOptions& options,
                                                                 net::NetServices& net);

}  // namespace kelvoranth::download

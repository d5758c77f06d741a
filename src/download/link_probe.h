#pragma once
// download/link_probe.h: what a pasted link would install, before anything is
// added or fetched: a Git repository, or a download. Pure for now (the
// download side answers that it is not available yet); meant for the pool of
// blocking commands, never under the state lock. Any thread.

#include <expected>
#include <string>
#include <string_view>

namespace kelvoranth::download {

inline constexpr std::string_view download_links_unavailable = "Download links are not available yet.";

struct LinkProbeOptions {
    // Test hook, the dispatcher's `allow_file_links`: a file:// link of a
    // local repository probes as Git. Settings, the page and the command line
    // never set it.
    bool allow_file_links = false;
};

// The compact answer ({"kind":"git"} for a Git repository), or the English
// sentence the probe fails with: a link refusal, or, for an admitted link that
// is no Git repository, `download_links_unavailable`.
[[nodiscard]] std::expected<std::string, std::string> probe_link(std::string_view link,
                                                                 const LinkProbeOptions& options = {});

}  // namespace kelvoranth::download

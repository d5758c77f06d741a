#pragma once
// download/link_rewrite.h: the link the resolver probes instead of the one a
// player pasted (a code-host file view becomes its raw file, a Dropbox share
// asks for the download, a Google Drive or Docs file goes to the drive's
// download endpoint), and the host label an offer shows. Pure; any thread.

#include <string>

#include "download/share_hosts.h"
#include "net/url.h"

namespace kelvoranth::download {

// `admitted` itself unless one of the three rewrites applies.
[[nodiscard]] net::Url rewrite_download_link(const net::Url& admitted, const ShareHosts& hosts);

// The host as the URL parser writes it, every leading "www." removed.
[[nodiscard]] std::string offer_host_label(const net::Url& admitted);

}  // namespace kelvoranth::download

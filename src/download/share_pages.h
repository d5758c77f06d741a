#pragma once
// download/share_pages.h: the file behind a page a link answered with: a
// cloud drive's confirmation form, the download links of a project page, and
// whether a link is on a cloud share. Plain substring scans of the page text,
// not an HTML parser. Pure; any thread.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "download/share_hosts.h"
#include "net/url.h"

namespace kelvoranth::download {

inline constexpr std::size_t most_page_links = 50;

// The value after the first `name="`, up to the next double quote, exactly as
// written (case-sensitive, no word boundary, no entity decoding).
[[nodiscard]] std::optional<std::string> html_attribute(std::string_view html, std::string_view name);

// The link submitting the page's first form would request: its action
// resolved against the page, with the inputs' name and value pairs appended.
// Whether that link may be fetched is the admission check's to say.
[[nodiscard]] std::optional<net::Url> confirm_form_link(std::string_view page, const net::Url& page_address);

// The page's distinct http and https links to ZIP, program, MSI or AppImage
// files, in page order, at most 50.
[[nodiscard]] std::vector<net::Url> download_links_in_page(const net::Url& page_address, std::string_view page);

[[nodiscard]] bool is_cloud_share_host(const net::Url& link, const ShareHosts& hosts);

}  // namespace kelvoranth::download

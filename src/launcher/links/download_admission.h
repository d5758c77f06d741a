#pragma once
// launcher/links/download_admission.h: whether a link may be downloaded at
// all, before any request is sent: http or https, no user name or password,
// not this PC or a private network, not a file host whose files need its own
// app. Also the address-range rule the download agent's resolver shares.
// Pure; any thread.

#include <expected>
#include <string>
#include <string_view>

#include "net/hosts/service_hosts.h"
#include "net/url.h"

namespace kelvoranth::links {

inline constexpr std::string_view only_web_links_sentence = "Only http and https links can be downloaded.";
inline constexpr std::string_view private_network_sentence =
    "That link points to this PC or a private network, which the launcher does not download from.";
inline constexpr std::string_view mega_sentence =
    "MEGA links need MEGA's own app: download the file there, then import it as a build ZIP.";

// True for the private, loopback, link-local, shared, multicast and
// unspecified ranges (IPv4-mapped IPv6 judged by its IPv4 part); false for
// every other address, and for hosts that are no address.
[[nodiscard]] bool is_private_address(const net::Host& address) noexcept;

// "localhost" and names under it, names under ".local" and ".internal", and
// single-label names; trailing dots and ASCII case ignored.
[[nodiscard]] bool is_local_host_name(std::string_view name);

// The link (trimmed where it entered), parsed, or one of the three sentences.
// The file host whose links are refused is one of the service hosts.
[[nodiscard]] std::expected<net::Url, std::string> check_download_link(
    std::string_view link, const net::ServiceHosts& refused = net::public_service_hosts());
// The same rules for a link already read as a URL.
[[nodiscard]] std::expected<net::Url, std::string> check_download_address(
    const net::Url& link, const net::ServiceHosts& refused = net::public_service_hosts());

}  // namespace kelvoranth::links

#include "download/private_address_resolver.h"

#include <algorithm>
#include <optional>

#include "download/link_admission.h"
#include "net/url.h"

namespace kelvoranth::download {
namespace {

std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::string_view without_brackets(std::string_view text) {
    while (text.starts_with('[')) text.remove_prefix(1);
    while (text.ends_with(']')) text.remove_suffix(1);
    return text;
}

// The host without a ":port" after it. An IPv6 address without brackets is
// all colons, so only a bracketed one or a text with a single colon has a port.
std::string_view host_part(std::string_view text) {
    if (text.starts_with('[')) {
        const std::size_t close = text.find(']');
        return close == std::string_view::npos ? text : text.substr(0, close + 1);
    }
    const std::size_t colon = text.rfind(':');
    if (colon != std::string_view::npos && text.find(':') == colon) return text.substr(0, colon);
    return text;
}

// A numeric address as an address; a name as nothing.
std::optional<net::Host> as_address(std::string_view text) {
    const std::string bare(without_brackets(text));
    const std::string written = bare.find(':') != std::string::npos ? "[" + bare + "]" : bare;
    auto host = net::parse_host(written, net::HostSyntax::special);
    if (!host || (host->kind != net::HostKind::ipv4 && host->kind != net::HostKind::ipv6)) return std::nullopt;
    return *host;
}

// Whether the text is an address written out in full. The URL reader also
// takes "10" or "0x7f.1" as IPv4, which are names to the system's lookup.
bool is_dotted_or_ipv6(std::string_view text) {
    const std::string_view bare = without_brackets(text);
    if (bare.find(':') != std::string_view::npos) return true;
    return std::count(bare.begin(), bare.end(), '.') == 3 &&
           std::all_of(bare.begin(), bare.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

}  // namespace

PrivateAddressResolver::PrivateAddressResolver(std::vector<std::string> proxy_hosts, SystemResolver system)
    : proxy_hosts_(std::move(proxy_hosts)), system_(std::move(system)) {}

std::expected<std::vector<std::string>, std::string> PrivateAddressResolver::resolve(std::string_view host) const {
    const std::string_view written = host_part(host);
    std::vector<std::string> addresses;
    if (is_dotted_or_ipv6(written) && as_address(written)) {
        // An address needs no lookup: it stands for itself.
        addresses.emplace_back(without_brackets(written));
    } else {
        auto looked_up = system_(std::string(written));
        if (!looked_up) return std::unexpected(std::move(looked_up.error()));
        addresses = std::move(*looked_up);
    }

    // Entries keep the brackets of an IPv6 proxy; the host part loses them,
    // so both sides are compared without.
    const std::string name = ascii_lower(without_brackets(written));
    const bool is_proxy = std::any_of(proxy_hosts_.begin(), proxy_hosts_.end(),
                                      [&](const std::string& entry) { return without_brackets(entry) == name; });
    if (is_proxy) return addresses;

    for (const std::string& address : addresses) {
        const std::optional<net::Host> parsed = as_address(address);
        // An answer that is no address cannot be judged, nor connected to.
        if (!parsed)
            return std::unexpected("Could not resolve host: " + std::string(written) + " (the lookup gave \"" +
                                   address + "\")");
        if (is_private_address(*parsed)) return std::unexpected(std::string(private_address_refusal));
    }
    return addresses;
}

}  // namespace kelvoranth::download

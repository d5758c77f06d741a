#include "launcher/links/download_admission.h"

#include "launcher/workspace/text.h"

namespace kelvoranth::links {
namespace {

struct Range4 {
    std::uint32_t base;
    unsigned prefix;
};

constexpr std::uint32_t v4(unsigned a, unsigned b, unsigned c, unsigned d) {
    return (std::uint32_t{a} << 24U) | (std::uint32_t{b} << 16U) | (std::uint32_t{c} << 8U) | std::uint32_t{d};
}

constexpr Range4 private_v4[] = {
    {v4(0, 0, 0, 0), 8},      {v4(10, 0, 0, 0), 8},     {v4(100, 64, 0, 0), 10},
    {v4(127, 0, 0, 0), 8},    {v4(169, 254, 0, 0), 16}, {v4(172, 16, 0, 0), 12},
    {v4(192, 168, 0, 0), 16}, {v4(224, 0, 0, 0), 4},    {v4(255, 255, 255, 255), 32},
};

bool in_range(std::uint32_t address, const Range4& range) {
    const std::uint32_t mask = range.prefix == 0 ? 0U : ~std::uint32_t{0} << (32U - range.prefix);
    return (address & mask) == range.base;
}

bool is_private_v4(std::uint32_t address) {
    for (const Range4& range : private_v4)
        if (in_range(address, range)) return true;
    return false;
}

bool is_private_v6(const std::array<std::uint16_t, 8>& g) {
    const bool first_80_zero = g[0] == 0 && g[1] == 0 && g[2] == 0 && g[3] == 0 && g[4] == 0;
    if (first_80_zero && g[5] == 0xffff) return is_private_v4((std::uint32_t{g[6]} << 16U) | std::uint32_t{g[7]});
    if (first_80_zero && g[5] == 0 && g[6] == 0 && (g[7] == 0 || g[7] == 1)) return true;
    const std::uint16_t first = g[0];
    return (first & 0xff00U) == 0xff00U || (first & 0xfe00U) == 0xfc00U || (first & 0xffc0U) == 0xfe80U;
}

std::string without_trailing_dots(std::string_view name) {
    while (name.ends_with('.')) name.remove_suffix(1);
    return workspace::ascii_lower(name);
}

bool is_under(std::string_view name, std::string_view domain) {
    return name.size() > domain.size() && name.ends_with(domain) && name[name.size() - domain.size() - 1] == '.';
}

}  // namespace

bool is_private_address(const net::Host& address) noexcept {
    switch (address.kind) {
        case net::HostKind::ipv4: return is_private_v4(address.ipv4);
        case net::HostKind::ipv6: return is_private_v6(address.ipv6);
        case net::HostKind::domain:
        case net::HostKind::opaque:
        case net::HostKind::empty: return false;
    }
    return false;
}

bool is_local_host_name(std::string_view host) {
    const std::string name = without_trailing_dots(host);
    return name == "localhost" || name.ends_with(".localhost") || name.ends_with(".local") ||
           name.ends_with(".internal") || name.find('.') == std::string::npos;
}

std::expected<net::Url, std::string> check_download_link(std::string_view link, const net::ServiceHosts& refused) {
    auto parsed = net::parse_url(link);
    if (!parsed) return std::unexpected(std::string(only_web_links_sentence));
    return check_download_address(*parsed, refused);
}

std::expected<net::Url, std::string> check_download_address(const net::Url& link, const net::ServiceHosts& refused) {
    const auto refuse = [](std::string_view sentence) { return std::unexpected(std::string(sentence)); };
    if (link.scheme() != "https" && link.scheme() != "http") return refuse(only_web_links_sentence);
    if (link.has_credentials()) return refuse(only_web_links_sentence);
    const std::optional<net::Host>& host = link.host();
    if (!host || host->kind == net::HostKind::empty) return refuse(only_web_links_sentence);
    if (host->kind == net::HostKind::ipv4 || host->kind == net::HostKind::ipv6) {
        if (is_private_address(*host)) return refuse(private_network_sentence);
        return link;
    }
    // Local names first: a single-label host never reaches the file-host test.
    if (is_local_host_name(host->name)) return refuse(private_network_sentence);
    const std::string name = without_trailing_dots(host->name);
    if (name == refused.mega_domain || is_under(name, refused.mega_domain) || name == refused.mega_older_domain)
        return refuse(mega_sentence);
    return link;
}

}  // namespace kelvoranth::links

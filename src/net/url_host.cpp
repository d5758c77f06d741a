// Host texts: bracketed IPv6, opaque hosts of other schemes, and domains,
// which go through percent-decoding, IDNA and the IPv4 number forms.
#include <string>
#include <string_view>

#include "net/url_impl.h"

namespace kelvoranth::net {

namespace {

// No host may hold these; a domain is also refused for the ones below.
bool is_forbidden_host_code_point(char c) {
    // '%' is not listed, so an opaque host may carry escapes; is_forbidden_domain_code_point adds
    // it for domains.
    switch (c) {
        case '\0':
        case '\t':
        case '\n':
        case '\r':
        case ' ':
        case '#':
        case '/':
        case ':':
        case '<':
        case '>':
        case '?':
        case '@':
        case '[':
        case '\\':
        case ']':
        case '^':
        case '|': return true;
        default: return false;
    }
}

std::expected<Host, UrlError> parse_opaque_host(std::string_view input) {
    for (const char c : input) {
        if (is_forbidden_host_code_point(c)) return std::unexpected(UrlError::invalid_host);
    }
    std::string name;
    // Controls that passed the check above are escaped here, 0x01 as "%01", and so are non-ASCII
    // bytes; a '%' already present stays as it is.
    detail::append_percent_encoded(name, input, detail::EncodeSet::c0_control);
    return Host::make_opaque(std::move(name));
}

}  // namespace

std::expected<Host, UrlError> parse_host(std::string_view input, HostSyntax syntax) {
    // Brackets are tested before the syntax, so IPv6 is read the same way for both kinds of
    // scheme.
    if (!input.empty() && input.front() == '[') {
        if (input.back() != ']' || input.size() < 2) return std::unexpected(UrlError::invalid_ipv6);
        auto groups = detail::parse_ipv6(input.substr(1, input.size() - 2));
        if (!groups) return std::unexpected(groups.error());
        return Host::make_ipv6(*groups);
    }
    if (syntax == HostSyntax::opaque) {
        if (input.empty()) return Host::make_empty();
        return parse_opaque_host(input);
    }
    if (input.empty()) return std::unexpected(UrlError::missing_host);
    // Decoding comes before the domain checks, so "%65xample.com" is read as "example.com", while
    // "%2F" turns into a "/" that domain_to_ascii refuses.
    const std::string domain = detail::valid_utf8(detail::percent_decode(input));
    auto ascii = detail::domain_to_ascii(domain);
    if (!ascii) return std::unexpected(ascii.error());
    // Tested on the ASCII form, after IDNA has mapped the name. A name that ends in a number must
    // then be a valid IPv4 address; it never falls back to a domain.
    if (detail::ends_in_number(*ascii)) {
        auto address = detail::parse_ipv4(*ascii);
        if (!address) return std::unexpected(address.error());
        return Host::make_ipv4(*address);
    }
    return Host::make_domain(std::move(*ascii));
}

std::string Host::serialize() const {
    switch (kind) {
        case HostKind::ipv4: return detail::serialize_ipv4(ipv4);
        // The brackets keep the address's colons apart from the one before a port.
        case HostKind::ipv6: return "[" + detail::serialize_ipv6(ipv6) + "]";
        case HostKind::domain:
        case HostKind::opaque: return name;
        case HostKind::empty: return {};
    }
    return {};
}

namespace detail {

bool is_forbidden_domain_code_point(char c) {
    // Unsigned, so that bytes from 0x80 up do not count as negative and match the control range. A
    // '%' that decoding left in place, as in "a%zz", is refused here.
    const auto b = static_cast<unsigned char>(c);
    return is_forbidden_host_code_point(c) || b <= 0x1f || b == '%' || b == 0x7f;
}

}  // namespace detail

}  // namespace kelvoranth::net

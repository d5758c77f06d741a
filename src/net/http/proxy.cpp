/*
 * Finds the proxy in the environment and judges proxy addresses given as text. The two checks
 * differ in strictness: accepts_proxy_address takes several schemes or none, while valid_proxy_url
 * demands a plain http URL with its port written out and ends by asking the looser check as well.
 */
#include <array>
#include <charconv>

#include "net/http/http.h"
#include "net/url.h"
#include "platform/env.h"

namespace kelvoranth::net::http {
namespace {

constexpr std::array<std::string_view, 6> proxy_variables{"ALL_PROXY",   "all_proxy",  "HTTPS_PROXY",
                                                          "https_proxy", "HTTP_PROXY", "http_proxy"};

constexpr std::array<std::string_view, 6> proxy_schemes{"http", "https", "socks4", "socks4a", "socks5", "socks5h"};

// The URL reader drops a scheme's default port, so whether a port was
// written, and which, is read from the text itself.
bool written_port_is_valid(std::string_view text) {
    while (text.ends_with('/')) text.remove_suffix(1);
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) return false;
    const std::string_view digits = text.substr(colon + 1);
    if (digits.empty()) return false;
    unsigned port = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    // end must reach the last character, so "80x" fails; 0 and 65536 fall outside the range.
    return error == std::errc() && end == digits.data() + digits.size() && port >= 1 && port <= 65535;
}

}  // namespace

std::optional<std::string> proxy_from_environment() {
    for (const std::string_view name : proxy_variables)
        if (auto value = platform::env_var(name); value && !value->empty()) return value;
    return std::nullopt;
}

bool accepts_proxy_address(std::string_view text) {
    const std::string written =
        text.find("://") == std::string_view::npos ? "http://" + std::string(text) : std::string(text);
    const auto url = parse_url(written);
    if (!url || url->hostname().empty()) return false;
    for (const std::string_view scheme : proxy_schemes)
        if (url->scheme() == scheme) return true;
    return false;
}

bool valid_proxy_url(std::string_view text) {
    const auto url = parse_url(text);
    if (!url) return false;
    if (url->scheme() != "http" || url->hostname().empty()) return false;
    if (!written_port_is_valid(text)) return false;
    if (url->has_credentials() || url->pathname() != "/" || url->query() || url->fragment()) return false;
    return accepts_proxy_address(text);
}

}  // namespace kelvoranth::net::http

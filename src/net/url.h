// net/url.h: URLs read the way browsers read them. Special schemes (http,
// https, ws, wss, ftp, file) and every other scheme (ssh, git, socks5, ...)
// with their host, port and path rules; IPv4 number forms and IPv6; IDNA to
// Punycode; relative resolution against a base; serialisation of the whole
// link and of each part; form-urlencoded query pairs. Pure; any thread.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvoranth::net {

enum class UrlError {
    missing_scheme,  // no scheme and no base it could be read against
    missing_host,    // a special scheme with an empty host, or "user@" before nothing
    invalid_host,    // a code point no host may hold
    invalid_domain,  // international name refused by IDNA, or empty after it
    invalid_ipv4,    // the host ends in a number but is no IPv4 address
    invalid_ipv6,
    invalid_port,       // not digits
    port_out_of_range,  // above 65535
};

// One English sentence for logs and tests; callers word their own refusals.
[[nodiscard]] std::string_view describe(UrlError error);

enum class HostKind {
    domain,  // special schemes: lower-case ASCII, international labels in Punycode
    ipv4,
    ipv6,
    opaque,  // other schemes: kept as written (letter case too), controls percent-encoded
    empty,   // "git:///path", "file:///path"
};

struct Host {
    HostKind kind = HostKind::empty;
    std::string name;                     // domain or opaque text; empty otherwise
    std::uint32_t ipv4 = 0;               // 127.0.0.1 is 0x7f000001
    std::array<std::uint16_t, 8> ipv6{};  // the eight 16-bit groups, first to last: ::1 is {0, ..., 0, 1}

    [[nodiscard]] static Host make_domain(std::string ascii) { return make(HostKind::domain, std::move(ascii)); }
    [[nodiscard]] static Host make_opaque(std::string text) { return make(HostKind::opaque, std::move(text)); }
    [[nodiscard]] static Host make_empty() { return make(HostKind::empty, {}); }
    [[nodiscard]] static Host make_ipv4(std::uint32_t address) {
        Host host = make(HostKind::ipv4, {});
        host.ipv4 = address;
        return host;
    }
    [[nodiscard]] static Host make_ipv6(const std::array<std::uint16_t, 8>& groups) {
        Host host = make(HostKind::ipv6, {});
        host.ipv6 = groups;
        return host;
    }

    // As written in a link: "example.com", "10.0.0.1", "[::1]".
    [[nodiscard]] std::string serialize() const;
    friend bool operator==(const Host&, const Host&) = default;

private:
    static Host make(HostKind kind, std::string name) {
        Host host;
        host.kind = kind;
        host.name = std::move(name);
        return host;
    }
};

// Whether the text is read by the special-scheme host rules (domain, IPv4,
// IPv6) or as an opaque host (IPv6 still recognised in brackets).
enum class HostSyntax { special, opaque };

// Reads a host text by the same rules as the URL parser (percent-decoding,
// IDNA, IPv4 number forms). Useful for the opaque host of an ssh or git link,
// which the URL parser keeps as written.
[[nodiscard]] std::expected<Host, UrlError> parse_host(std::string_view input, HostSyntax syntax);

namespace detail {
struct UrlParser;
}

class Url {
public:
    [[nodiscard]] const std::string& scheme() const { return scheme_; }  // lower case, no ':'
    [[nodiscard]] bool is_special() const;
    [[nodiscard]] const std::string& username() const { return username_; }  // percent-encoded
    [[nodiscard]] const std::string& password() const { return password_; }  // empty: none
    [[nodiscard]] bool has_credentials() const { return !username_.empty() || !password_.empty(); }
    [[nodiscard]] const std::optional<Host>& host() const { return host_; }
    // Absent when none was written or it equals the scheme's default port.
    [[nodiscard]] std::optional<std::uint16_t> port() const { return port_; }
    // "mailto:x", "javascript:..." : a path that is one text, not segments.
    [[nodiscard]] bool has_opaque_path() const { return opaque_path_.has_value(); }
    [[nodiscard]] std::span<const std::string> path_segments() const { return path_; }
    [[nodiscard]] const std::optional<std::string>& query() const { return query_; }        // without '?'
    [[nodiscard]] const std::optional<std::string>& fragment() const { return fragment_; }  // without '#'

    // The serialisations under the names a browser's URL object gives them.
    [[nodiscard]] std::string href() const;
    [[nodiscard]] std::string protocol() const;       // "https:"
    [[nodiscard]] std::string host_and_port() const;  // the browser's `host`: "h:8080"
    [[nodiscard]] std::string hostname() const;       // "" without a host
    [[nodiscard]] std::string port_text() const;      // "" without a port
    [[nodiscard]] std::string pathname() const;
    [[nodiscard]] std::string search() const;  // "?q", or "" when the query is absent or empty
    [[nodiscard]] std::string hash() const;    // "#f", or "" when the fragment is absent or empty
    [[nodiscard]] std::string origin() const;  // "https://h:8080", or "null" for opaque origins

    // The browser's setters of the same names; a value they cannot take leaves
    // the URL as it was.
    void set_pathname(std::string_view value);
    void set_search(std::string_view value);  // "" removes the query
    void set_hash(std::string_view value);    // "" removes the fragment

    friend bool operator==(const Url&, const Url&) = default;

private:
    friend struct detail::UrlParser;
    Url() = default;

    std::string scheme_;
    std::string username_;
    std::string password_;
    std::optional<Host> host_;
    std::optional<std::uint16_t> port_;
    std::optional<std::string> opaque_path_;
    std::vector<std::string> path_;
    std::optional<std::string> query_;
    std::optional<std::string> fragment_;
};

// Reads `input` (UTF-8; invalid sequences read as U+FFFD) as an absolute URL,
// or as a reference relative to `base` when one is given.
[[nodiscard]] std::expected<Url, UrlError> parse_url(std::string_view input, const Url* base = nullptr);

// application/x-www-form-urlencoded, as HTML forms and URLSearchParams write it.
struct FormPair {
    std::string name;
    std::string value;
    friend bool operator==(const FormPair&, const FormPair&) = default;
};
// '&'-separated pairs, '+' read as a space, percent-decoded, then read as
// UTF-8 (invalid sequences become U+FFFD). Never fails.
[[nodiscard]] std::vector<FormPair> parse_form(std::string_view query);
// Spaces as '+', every byte but ASCII letters, digits and "*-._" percent-encoded.
[[nodiscard]] std::string serialize_form(std::span<const FormPair> pairs);

}  // namespace kelvoranth::net

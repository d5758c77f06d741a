// net/url_impl.h: what the URL files share. Private to net/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "net/url.h"

namespace kelvoranth::net::detail {

// The percent-encode sets, each a superset of the one before it (except
// `special_query`, which only adds "'" to `query`).
enum class EncodeSet {
    c0_control,     // C0 controls and every byte above '~'
    fragment,       // + space " < > `
    query,          // c0_control + space " # < >
    special_query,  // query + '
    path,           // query + ? ` { }
    userinfo,       // path + / : ; = @ [ \ ] ^ |
    component,      // userinfo + $ % & + ,
    form,           // component + ! ' ( ) ~
};

[[nodiscard]] bool in_encode_set(unsigned char byte, EncodeSet set);
void append_percent_encoded(std::string& out, unsigned char byte, EncodeSet set);
void append_percent_encoded(std::string& out, std::string_view bytes, EncodeSet set);

// "%41" becomes "A"; a '%' without two hex digits after it stays.
[[nodiscard]] std::string percent_decode(std::string_view text);

// The text with each invalid UTF-8 sequence replaced by U+FFFD, the way the
// Encoding standard's decoder reads it.
[[nodiscard]] std::string valid_utf8(std::string_view text);

[[nodiscard]] constexpr bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
[[nodiscard]] constexpr bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
[[nodiscard]] constexpr bool is_ascii_hex(char c) {
    return is_ascii_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
[[nodiscard]] constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
[[nodiscard]] int hex_value(char c);

// IPv4 and IPv6 text forms.
[[nodiscard]] bool ends_in_number(std::string_view domain);
[[nodiscard]] std::expected<std::uint32_t, UrlError> parse_ipv4(std::string_view input);
[[nodiscard]] std::expected<std::array<std::uint16_t, 8>, UrlError> parse_ipv6(std::string_view input);
[[nodiscard]] std::string serialize_ipv4(std::uint32_t address);
[[nodiscard]] std::string serialize_ipv6(const std::array<std::uint16_t, 8>& groups);

// Code points no domain may hold (after IDNA): the forbidden host code
// points, C0 controls, '%' and DEL.
[[nodiscard]] bool is_forbidden_domain_code_point(char c);

// UTS #46 ToASCII with the browser's options; fails on a refused or empty name
// and on a result holding a forbidden domain code point.
[[nodiscard]] std::expected<std::string, UrlError> domain_to_ascii(std::string_view domain);

// Ports the special schemes leave out of a link; -1 for none.
[[nodiscard]] int default_port(std::string_view scheme);
[[nodiscard]] bool is_special_scheme(std::string_view scheme);

// The parser's states; the setters start it at path_start, query or fragment.
enum class ParseState {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// The one friend of `Url` that writes its fields: the state machine that
// reads a URL text, and the setters' runs from a given state.
struct UrlParser {
    [[nodiscard]] static std::expected<Url, UrlError> parse(std::string_view input, const Url* base);
    // A setter's run: `url` is changed in place from `state` on.
    static void parse_part(Url& url, std::string_view input, ParseState state);
    // The setters' other changes that the parser does not make.
    static void clear_path(Url& url) { url.path_.clear(); }
    static void set_query(Url& url, std::optional<std::string> query) { url.query_ = std::move(query); }
    static void set_fragment(Url& url, std::optional<std::string> fragment) { url.fragment_ = std::move(fragment); }
    static void strip_trailing_spaces_from_opaque_path(Url& url);

private:
    enum class Outcome { next, finished };
    using Step = std::expected<Outcome, UrlError>;
    static constexpr int eof = -1;

    UrlParser(Url& url, const Url* base, std::string input, ParseState state, bool is_override);
    [[nodiscard]] std::expected<void, UrlError> run();
    [[nodiscard]] Step step();

    [[nodiscard]] int c() const;
    [[nodiscard]] std::string_view rest() const;       // from the current code point on
    [[nodiscard]] std::string_view remaining() const;  // after the current code point
    [[nodiscard]] bool special() const;
    void shorten_path();

    Step scheme_start();
    Step scheme();
    Step no_scheme();
    Step special_relative_or_authority();
    Step path_or_authority();
    Step relative();
    Step relative_slash();
    Step special_authority_slashes();
    Step special_authority_ignore_slashes();
    Step authority();
    Step host();
    Step port();
    Step file();
    Step file_slash();
    Step file_host();
    Step path_start();
    Step path();
    Step opaque_path();
    Step query();
    Step fragment();

    Url& url_;
    const Url* base_;
    std::string input_;
    ParseState state_;
    bool override_;
    std::string buffer_;
    std::ptrdiff_t pointer_ = 0;
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
};

}  // namespace kelvoranth::net::detail

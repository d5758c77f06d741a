// The URL record's serialisations and setters.
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "net/url.h"
#include "net/url_impl.h"

namespace kelvoranth::net {

// Turns parsed URL records back into text and edits their path, query and fragment in place.
// href() joins the pieces that protocol(), host_and_port() and pathname() build, so a change to
// one of those also changes the whole link. The setters first reset their field, then let the URL
// parser read the new text from the matching state, so set values follow the same rules as parsed
// ones. The scheme tables at the end are shared within net/.
std::string_view describe(UrlError error) {
    switch (error) {
        case UrlError::missing_scheme: return "The link has no scheme and nothing to be read against.";
        case UrlError::missing_host: return "The link has no host.";
        case UrlError::invalid_host: return "The link's host holds a character no host may hold.";
        case UrlError::invalid_domain: return "The link's host is not a valid domain name.";
        case UrlError::invalid_ipv4: return "The link's host is not a valid IPv4 address.";
        case UrlError::invalid_ipv6: return "The link's host is not a valid IPv6 address.";
        case UrlError::invalid_port: return "The link's port is not a number.";
        case UrlError::port_out_of_range: return "The link's port is above 65535.";
    }
    // Reached only by a value outside the enumerators.
    return "The link could not be read.";
}

std::expected<Url, UrlError> parse_url(std::string_view input, const Url* base) {
    return detail::UrlParser::parse(input, base);
}

bool Url::is_special() const { return detail::is_special_scheme(scheme_); }

std::string Url::href() const {
    std::string out = protocol();
    // A present but empty host still writes the slashes: a file link with path "/path" becomes
    // "file:" + "//" + "" + "/path".
    if (host_) {
        out += "//";
        if (has_credentials()) {
            out += username_;
            if (!password_.empty()) out += ":" + password_;
            out += "@";
        }
        out += host_and_port();
    } else if (!opaque_path_ && path_.size() > 1 && path_[0].empty()) {
        // Without "/." the path "//x" would read back as the host x.
        out += "/.";
    }
    out += pathname();
    // Tests presence, not content: a present but empty query keeps its bare "?" here, while
    // search() returns "" for it. The fragment and hash() differ in the same way.
    if (query_) out += "?" + *query_;
    if (fragment_) out += "#" + *fragment_;
    return out;
}

std::string Url::protocol() const { return scheme_ + ":"; }

std::string Url::host_and_port() const {
    if (!host_) return {};
    std::string out = host_->serialize();
    if (port_) out += fmt::format(":{}", *port_);
    return out;
}

std::string Url::hostname() const { return host_ ? host_->serialize() : std::string(); }

std::string Url::port_text() const { return port_ ? fmt::format("{}", *port_) : std::string(); }

// The slash goes before each segment, so {"a", "b"} gives "/a/b", {"a", ""} gives "/a/" and an
// empty list gives "".
std::string Url::pathname() const {
    if (opaque_path_) return *opaque_path_;
    std::string out;
    for (const std::string& segment : path_) {
        out.push_back('/');
        out += segment;
    }
    return out;
}

std::string Url::search() const { return query_ && !query_->empty() ? "?" + *query_ : std::string(); }

std::string Url::hash() const { return fragment_ && !fragment_->empty() ? "#" + *fragment_ : std::string(); }

std::string Url::origin() const {
    if (scheme_ == "http" || scheme_ == "https" || scheme_ == "ws" || scheme_ == "wss" || scheme_ == "ftp") {
        return scheme_ + "://" + host_and_port();
    }
    if (scheme_ == "blob") {
        // A blob link carries the origin of the page that made it.
        const auto inner = parse_url(pathname());
        if (inner && (inner->scheme_ == "http" || inner->scheme_ == "https")) return inner->origin();
    }
    return "null";
}

void Url::set_pathname(std::string_view value) {
    if (opaque_path_) return;
    detail::UrlParser::clear_path(*this);
    detail::UrlParser::parse_part(*this, value, detail::ParseState::path_start);
}

void Url::set_search(std::string_view value) {
    if (value.empty()) {
        detail::UrlParser::set_query(*this, std::nullopt);
        // Reading a link trims spaces at its end, so an opaque path that is now last could not
        // keep its trailing spaces when read back.
        detail::UrlParser::strip_trailing_spaces_from_opaque_path(*this);
        return;
    }
    if (value.front() == '?') value.remove_prefix(1);
    detail::UrlParser::set_query(*this, std::string());
    detail::UrlParser::parse_part(*this, value, detail::ParseState::query);
}

void Url::set_hash(std::string_view value) {
    if (value.empty()) {
        detail::UrlParser::set_fragment(*this, std::nullopt);
        detail::UrlParser::strip_trailing_spaces_from_opaque_path(*this);
        return;
    }
    if (value.front() == '#') value.remove_prefix(1);
    detail::UrlParser::set_fragment(*this, std::string());
    detail::UrlParser::parse_part(*this, value, detail::ParseState::fragment);
}

namespace detail {

// "file" is special but has no default port, so it gets -1 too.
int default_port(std::string_view scheme) {
    if (scheme == "http" || scheme == "ws") return 80;
    if (scheme == "https" || scheme == "wss") return 443;
    if (scheme == "ftp") return 21;
    return -1;
}

bool is_special_scheme(std::string_view scheme) {
    return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
           scheme == "file";
}

}  // namespace detail

}  // namespace kelvoranth::net

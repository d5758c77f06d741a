// The URL state machine: one pass over the input, one state per part of the
// link, with the browser's quirks (backslashes as slashes in special schemes,
// credentials split at the last '@'). This file: the driver, the scheme and
// the authority; url_parser_path.cpp: file links, path, query and fragment.
#include <cstddef>
#include <string>
#include <string_view>

#include "net/url_impl.h"

namespace kelvoranth::net::detail {

namespace {

// The cast matters where char is signed: a byte of 0x80 or more would be negative and pass as a
// control character.
bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool is_tab_or_newline(char c) { return c == '\t' || c == '\n' || c == '\r'; }

// Tab and newline never count; a whole input is also trimmed of controls and
// spaces at both ends. Bytes that are no UTF-8 read as U+FFFD first.
std::string prepare(std::string_view raw, bool trim) {
    const std::string text = valid_utf8(raw);
    std::string_view view = text;
    if (trim) {
        while (!view.empty() && is_c0_or_space(view.front())) view.remove_prefix(1);
        while (!view.empty() && is_c0_or_space(view.back())) view.remove_suffix(1);
    }
    std::string out;
    out.reserve(view.size());
    for (const char ch : view) {
        if (!is_tab_or_newline(ch)) out.push_back(ch);
    }
    return out;
}

}  // namespace

// The URL is filled in place while the parser runs, but a failed run returns only the error and
// drops the partly filled one. `base` may be null; a relative reference then fails with
// missing_scheme.
std::expected<Url, UrlError> UrlParser::parse(std::string_view input, const Url* base) {
    Url url;
    UrlParser parser(url, base, prepare(input, true), ParseState::scheme_start, false);
    if (auto done = parser.run(); !done) return std::unexpected(done.error());
    return url;
}

// Runs the machine from `state` to the end of the input with the override flag set and no base.
// The query and fragment states write through their optionals, so the caller must have given `url`
// a value there before starting in one of them. Errors are not reported.
void UrlParser::parse_part(Url& url, std::string_view input, ParseState state) {
    // A setter that fails leaves the URL whole: the run works on a copy.
    Url copy = url;
    UrlParser parser(copy, nullptr, prepare(input, false), state, true);
    if (parser.run()) url = std::move(copy);
}

void UrlParser::strip_trailing_spaces_from_opaque_path(Url& url) {
    // Trailing spaces are removed only when the opaque path is the last part of the URL; with a
    // query or fragment behind it they stay.
    if (!url.opaque_path_ || url.fragment_ || url.query_) return;
    while (!url.opaque_path_->empty() && url.opaque_path_->back() == ' ') url.opaque_path_->pop_back();
}

UrlParser::UrlParser(Url& url, const Url* base, std::string input, ParseState state, bool is_override)
    : url_(url), base_(base), input_(std::move(input)), state_(state), override_(is_override) {}

// Each state handles one character and the loop then moves on by one, so a state that wants the
// next state to see the same character lowers `pointer_` first. The end of input gets a step of
// its own, which lets states finish what they have buffered. A state that steps back there causes
// one more step at the end, now in the new state.
std::expected<void, UrlError> UrlParser::run() {
    for (;;) {
        const Step result = step();
        if (!result) return std::unexpected(result.error());
        if (*result == Outcome::finished) return {};
        if (pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) return {};
        ++pointer_;
    }
}

int UrlParser::c() const {
    // `pointer_` is signed and can be -1 for a moment when a state steps back from the first
    // character, so both ends are checked.
    if (pointer_ < 0 || pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) return eof;
    // Going through unsigned char keeps bytes of 0x80 and above from turning negative in the int
    // result.
    return static_cast<unsigned char>(input_[static_cast<std::size_t>(pointer_)]);
}

std::string_view UrlParser::rest() const {
    if (pointer_ < 0 || pointer_ >= static_cast<std::ptrdiff_t>(input_.size())) return {};
    return std::string_view(input_).substr(static_cast<std::size_t>(pointer_));
}

// What follows the current character, for looking ahead; rest() includes the current character.
std::string_view UrlParser::remaining() const {
    const std::string_view from_here = rest();
    return from_here.empty() ? from_here : from_here.substr(1);
}

bool UrlParser::special() const { return is_special_scheme(url_.scheme_); }

UrlParser::Step UrlParser::step() {
    switch (state_) {
        case ParseState::scheme_start: return scheme_start();
        case ParseState::scheme: return scheme();
        case ParseState::no_scheme: return no_scheme();
        case ParseState::special_relative_or_authority: return special_relative_or_authority();
        case ParseState::path_or_authority: return path_or_authority();
        case ParseState::relative: return relative();
        case ParseState::relative_slash: return relative_slash();
        case ParseState::special_authority_slashes: return special_authority_slashes();
        case ParseState::special_authority_ignore_slashes: return special_authority_ignore_slashes();
        case ParseState::authority: return authority();
        case ParseState::host: return host();
        case ParseState::port: return port();
        case ParseState::file: return file();
        case ParseState::file_slash: return file_slash();
        case ParseState::file_host: return file_host();
        case ParseState::path_start: return path_start();
        case ParseState::path: return path();
        case ParseState::opaque_path: return opaque_path();
        case ParseState::query: return query();
        case ParseState::fragment: return fragment();
    }
    return Outcome::finished;
}

UrlParser::Step UrlParser::scheme_start() {
    if (c() != eof && is_ascii_alpha(static_cast<char>(c()))) {
        buffer_.push_back(ascii_lower(static_cast<char>(c())));
        state_ = ParseState::scheme;
    } else {
        state_ = ParseState::no_scheme;
        // Stepping back lets no_scheme see this same character, or the end when the input is
        // empty.
        --pointer_;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::scheme() {
    const int ch = c();
    if (ch != eof && (is_ascii_alpha(static_cast<char>(ch)) || is_ascii_digit(static_cast<char>(ch)) || ch == '+' ||
                      ch == '-' || ch == '.')) {
        buffer_.push_back(ascii_lower(static_cast<char>(ch)));
        return Outcome::next;
    }
    if (ch != ':') {
        // Not a scheme after all: read the whole input again as a reference.
        buffer_.clear();
        state_ = ParseState::no_scheme;
        // The loop adds one before the next step, so -1 restarts at the first character.
        pointer_ = -1;
        return Outcome::next;
    }
    // From here the scheme is known, and special() depends on it. The buffer is cleared after the
    // move because later states collect their own text in it.
    url_.scheme_ = std::move(buffer_);
    buffer_.clear();
    if (url_.scheme_ == "file") {
        state_ = ParseState::file;
    } else if (special() && base_ != nullptr && base_->scheme_ == url_.scheme_) {
        state_ = ParseState::special_relative_or_authority;
    } else if (special()) {
        state_ = ParseState::special_authority_slashes;
    } else if (remaining().starts_with('/')) {
        state_ = ParseState::path_or_authority;
        // Skips the '/' just seen, so path_or_authority looks at the character after it.
        ++pointer_;
    } else {
        // The optional must hold a string before the opaque_path state runs, as that state appends
        // through it.
        url_.opaque_path_ = std::string();
        state_ = ParseState::opaque_path;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::no_scheme() {
    // A base with an opaque path has no segments to resolve against, so only a reference that
    // starts with '#' works with it.
    if (base_ == nullptr || (base_->opaque_path_ && c() != '#')) return std::unexpected(UrlError::missing_scheme);
    if (base_->opaque_path_) {
        url_.scheme_ = base_->scheme_;
        url_.opaque_path_ = base_->opaque_path_;
        url_.query_ = base_->query_;
        // The '#' itself is consumed here, so `pointer_` is not lowered and the fragment starts
        // with the next character.
        url_.fragment_ = std::string();
        state_ = ParseState::fragment;
    } else {
        state_ = base_->scheme_ == "file" ? ParseState::file : ParseState::relative;
        --pointer_;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::special_relative_or_authority() {
    if (c() == '/' && remaining().starts_with('/')) {
        state_ = ParseState::special_authority_ignore_slashes;
        // Both slashes are consumed: this skips the second, and the loop moves past it.
        ++pointer_;
    } else {
        state_ = ParseState::relative;
        --pointer_;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::path_or_authority() {
    if (c() == '/') {
        state_ = ParseState::authority;
    } else {
        state_ = ParseState::path;
        --pointer_;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::relative() {
    // The scheme has to be copied before the next test, because special() reads it to decide
    // whether a backslash counts as a slash.
    url_.scheme_ = base_->scheme_;
    const int ch = c();
    if (ch == '/' || (special() && ch == '\\')) {
        state_ = ParseState::relative_slash;
        return Outcome::next;
    }
    // Start as a full copy of the base without its fragment, then replace from the first part that
    // the reference gives. An empty reference keeps path and query as they are.
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.port_ = base_->port_;
    url_.path_ = base_->path_;
    url_.query_ = base_->query_;
    if (ch == '?') {
        url_.query_ = std::string();
        state_ = ParseState::query;
    } else if (ch == '#') {
        url_.fragment_ = std::string();
        state_ = ParseState::fragment;
    } else if (ch != eof) {
        url_.query_.reset();
        // The base's last segment gives way to the reference: "c" against "/a/b" keeps "a" and
        // then adds "c".
        shorten_path();
        state_ = ParseState::path;
        --pointer_;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::relative_slash() {
    const int ch = c();
    if (special() && (ch == '/' || ch == '\\')) {
        // Two slashes name a new host, so nothing but the scheme is taken from the base.
        state_ = ParseState::special_authority_ignore_slashes;
    } else if (ch == '/') {
        state_ = ParseState::authority;
    } else {
        // After a single slash the host, port and credentials come from the base, while the path
        // starts empty.
        url_.username_ = base_->username_;
        url_.password_ = base_->password_;
        url_.host_ = base_->host_;
        url_.port_ = base_->port_;
        state_ = ParseState::path;
        --pointer_;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::special_authority_slashes() {
    state_ = ParseState::special_authority_ignore_slashes;
    if (c() == '/' && remaining().starts_with('/')) {
        ++pointer_;
    } else {
        --pointer_;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::special_authority_ignore_slashes() {
    if (c() != '/' && c() != '\\') {
        state_ = ParseState::authority;
        --pointer_;
    }
    return Outcome::next;
}

// Collects text until it is clear whether it was credentials or a host. An '@' turns the buffer
// into credentials; a delimiter or the end hands what follows the last '@' to the host state.
UrlParser::Step UrlParser::authority() {
    const int ch = c();
    if (ch == '@') {
        // Every '@' but the last belongs to the credentials.
        if (at_sign_seen_) buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (const char b : buffer_) {
            // Only the first ':' separates name and password; later ones belong to the password.
            // The flag is a member because the credentials may arrive in several rounds, one for
            // each '@'.
            if (b == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                continue;
            }
            append_percent_encoded(password_token_seen_ ? url_.password_ : url_.username_,
                                   static_cast<unsigned char>(b), EncodeSet::userinfo);
        }
        buffer_.clear();
    } else if (ch == eof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
        if (at_sign_seen_ && buffer_.empty()) return std::unexpected(UrlError::missing_host);
        // Go back to the first buffered character, so that the host state reads the same text
        // again. The extra 1 makes up for the step the loop adds.
        pointer_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
        buffer_.clear();
        state_ = ParseState::host;
    } else {
        buffer_.push_back(static_cast<char>(ch));
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::host() {
    const int ch = c();
    // Inside brackets a ':' is part of an IPv6 address and does not start a port.
    if (ch == ':' && !inside_brackets_) {
        if (buffer_.empty()) return std::unexpected(UrlError::missing_host);
        auto parsed = parse_host(buffer_, special() ? HostSyntax::special : HostSyntax::opaque);
        if (!parsed) return std::unexpected(parsed.error());
        url_.host_ = std::move(*parsed);
        buffer_.clear();
        state_ = ParseState::port;
    } else if (ch == eof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
        --pointer_;
        // Special schemes need a host; for other schemes the empty text goes on to parse_host.
        if (special() && buffer_.empty()) return std::unexpected(UrlError::missing_host);
        auto parsed = parse_host(buffer_, special() ? HostSyntax::special : HostSyntax::opaque);
        if (!parsed) return std::unexpected(parsed.error());
        url_.host_ = std::move(*parsed);
        buffer_.clear();
        state_ = ParseState::path_start;
    } else {
        if (ch == '[') inside_brackets_ = true;
        if (ch == ']') inside_brackets_ = false;
        buffer_.push_back(static_cast<char>(ch));
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::port() {
    const int ch = c();
    if (ch != eof && is_ascii_digit(static_cast<char>(ch))) {
        buffer_.push_back(static_cast<char>(ch));
        return Outcome::next;
    }
    if (ch == eof || ch == '/' || ch == '?' || ch == '#' || (special() && ch == '\\')) {
        if (!buffer_.empty()) {
            // Leading zeros are dropped before the length check, so "00080" is port 80, and a port
            // of zeros alone keeps a single "0". At most five digits remain, which cannot overflow
            // `value`.
            const std::size_t first = buffer_.find_first_not_of('0');
            const std::string_view digits =
                first == std::string::npos ? std::string_view("0") : std::string_view(buffer_).substr(first);
            if (digits.size() > 5) return std::unexpected(UrlError::port_out_of_range);
            unsigned value = 0;
            for (const char d : digits) value = value * 10 + static_cast<unsigned>(d - '0');
            if (value > 65535) return std::unexpected(UrlError::port_out_of_range);
            if (static_cast<int>(value) == default_port(url_.scheme_)) {
                // The scheme's default port is stored as no port, so links with and without it end
                // up with the same value.
                url_.port_.reset();
            } else {
                url_.port_ = static_cast<std::uint16_t>(value);
            }
            buffer_.clear();
        }
        // An empty port, as in "host:/", is accepted and leaves `port_` untouched.
        state_ = ParseState::path_start;
        --pointer_;
        return Outcome::next;
    }
    return std::unexpected(UrlError::invalid_port);
}

}  // namespace kelvoranth::net::detail

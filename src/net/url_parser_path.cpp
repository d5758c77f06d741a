// The URL state machine's later states: file links with their Windows drive
// letters, the path with its dot segments ("%2e" counts as a dot), opaque
// paths, the query and the fragment.
#include <cstddef>
#include <string>
#include <string_view>

#include "net/url_impl.h"

namespace kelvoranth::net::detail {

namespace {

// Takes both "C:" and the older "C|" spelling. The path state rewrites the second to the first
// when it stores the drive, so stored paths are checked with the stricter test below.
bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}
bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_ascii_alpha(s[0]) && s[1] == ':';
}
// The drive must be a whole segment: "C:" and "C:/x" match, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
    if (s.size() == 2) return true;
    const char third = s[2];
    return third == '/' || third == '\\' || third == '?' || third == '#';
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
}
// The encoded forms are compared without regard to case, so "%2E" counts as a dot as well.
bool is_single_dot(std::string_view s) { return s == "." || iequals(s, "%2e"); }
bool is_double_dot(std::string_view s) {
    return s == ".." || iequals(s, ".%2e") || iequals(s, "%2e.") || iequals(s, "%2e%2e");
}

}  // namespace

void UrlParser::shorten_path() {
    // "file:///C:/.." keeps its drive: the drive is the root there.
    if (url_.scheme_ == "file" && url_.path_.size() == 1 && is_normalized_windows_drive_letter(url_.path_[0])) return;
    if (!url_.path_.empty()) url_.path_.pop_back();
}

UrlParser::Step UrlParser::file() {
    url_.scheme_ = "file";
    // A file URL has an empty host rather than none, unless the base or the link itself supplies
    // another.
    url_.host_ = Host::make_empty();
    const int ch = c();
    if (ch == '/' || ch == '\\') {
        state_ = ParseState::file_slash;
    } else if (base_ != nullptr && base_->scheme_ == "file") {
        // Take over the base's host, path and query first; the branches below then replace what
        // the reference gives. At the end of input all three stay.
        url_.host_ = base_->host_;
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
            if (!starts_with_windows_drive_letter(rest())) {
                shorten_path();
            } else {
                // A reference with its own drive replaces the base's whole path, drive included.
                url_.path_.clear();
            }
            state_ = ParseState::path;
            --pointer_;
        }
    } else {
        state_ = ParseState::path;
        --pointer_;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::file_slash() {
    const int ch = c();
    if (ch == '/' || ch == '\\') {
        state_ = ParseState::file_host;
        return Outcome::next;
    }
    if (base_ != nullptr && base_->scheme_ == "file") {
        url_.host_ = base_->host_;
        if (!starts_with_windows_drive_letter(rest()) && !base_->path_.empty() &&
            is_normalized_windows_drive_letter(base_->path_[0])) {
            url_.path_.push_back(base_->path_[0]);
        }
    }
    state_ = ParseState::path;
    --pointer_;
    return Outcome::next;
}

UrlParser::Step UrlParser::file_host() {
    const int ch = c();
    if (!(ch == eof || ch == '/' || ch == '\\' || ch == '?' || ch == '#')) {
        buffer_.push_back(static_cast<char>(ch));
        return Outcome::next;
    }
    // The delimiter is left for the next state, whichever branch is taken, since path and
    // path_start both need to see it.
    --pointer_;
    if (is_windows_drive_letter(buffer_)) {
        // "file://C:/x": the drive is the first path segment, not a host; the
        // path state goes on with it in the buffer.
        state_ = ParseState::path;
    } else if (buffer_.empty()) {
        url_.host_ = Host::make_empty();
        state_ = ParseState::path_start;
    } else {
        auto parsed = parse_host(buffer_, HostSyntax::special);
        if (!parsed) return std::unexpected(parsed.error());
        if (parsed->kind == HostKind::domain && parsed->name == "localhost") parsed = Host::make_empty();
        url_.host_ = std::move(*parsed);
        buffer_.clear();
        state_ = ParseState::path_start;
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::path_start() {
    const int ch = c();
    if (special()) {
        state_ = ParseState::path;
        // A leading slash is consumed here. Any other character is read again as the start of the
        // first segment, so special URLs reach the path state even at the end of input and get at
        // least one segment.
        if (ch != '/' && ch != '\\') --pointer_;
    } else if (!override_ && ch == '?') {
        url_.query_ = std::string();
        state_ = ParseState::query;
    } else if (!override_ && ch == '#') {
        url_.fragment_ = std::string();
        state_ = ParseState::fragment;
    } else if (ch != eof) {
        state_ = ParseState::path;
        if (ch != '/') --pointer_;
    } else if (override_ && !url_.host_) {
        url_.path_.emplace_back();
    }
    return Outcome::next;
}

// Gathers one segment in `buffer_`, already percent-encoded, and stores it at a slash or at the
// end of the path. Dot segments are resolved at that point, so they never enter `path_`.
UrlParser::Step UrlParser::path() {
    const int ch = c();
    const bool slash = ch == '/' || (special() && ch == '\\');
    if (ch == eof || slash || (!override_ && (ch == '?' || ch == '#'))) {
        if (is_double_dot(buffer_)) {
            shorten_path();
            // A closing ".." or "." leaves an empty last segment, which keeps the trailing slash:
            // "/a/b/.." becomes "a" and "", that is "/a/". When a slash follows, the next segment
            // takes that place.
            if (!slash) url_.path_.emplace_back();
        } else if (is_single_dot(buffer_)) {
            if (!slash) url_.path_.emplace_back();
        } else {
            // Only the first segment of a file path can be a drive, so a later "C|" is left as it
            // is.
            if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
            url_.path_.push_back(std::move(buffer_));
        }
        // The buffer is cleared in every branch: dot segments leave their text in it, and a
        // moved-from string has no promised content.
        buffer_.clear();
        if (ch == '?') {
            url_.query_ = std::string();
            state_ = ParseState::query;
        } else if (ch == '#') {
            url_.fragment_ = std::string();
            state_ = ParseState::fragment;
        }
    } else {
        append_percent_encoded(buffer_, static_cast<unsigned char>(ch), EncodeSet::path);
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::opaque_path() {
    const int ch = c();
    if (ch == '?') {
        url_.query_ = std::string();
        state_ = ParseState::query;
    } else if (ch == '#') {
        url_.fragment_ = std::string();
        state_ = ParseState::fragment;
    } else if (ch != eof) {
        // The opaque path is one string with no segments, so dots and slashes in it are kept as
        // written.
        append_percent_encoded(*url_.opaque_path_, static_cast<unsigned char>(ch), EncodeSet::c0_control);
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::query() {
    const int ch = c();
    // The query is collected raw and encoded in one go at its end. When only the query is being
    // set, '#' is ordinary data and goes through the encoding too.
    if ((!override_ && ch == '#') || ch == eof) {
        // Special schemes have an encode set of their own for queries, so `scheme_` must be final
        // by now.
        append_percent_encoded(*url_.query_, buffer_, special() ? EncodeSet::special_query : EncodeSet::query);
        buffer_.clear();
        if (ch == '#') {
            url_.fragment_ = std::string();
            state_ = ParseState::fragment;
        }
    } else {
        buffer_.push_back(static_cast<char>(ch));
    }
    return Outcome::next;
}

UrlParser::Step UrlParser::fragment() {
    // Nothing ends a fragment but the end of input, so a further '#' or '?' is part of it.
    // `fragment_` must already hold a string; the states that lead here set it to an empty one.
    if (c() != eof) append_percent_encoded(*url_.fragment_, static_cast<unsigned char>(c()), EncodeSet::fragment);
    return Outcome::next;
}

}  // namespace kelvoranth::net::detail

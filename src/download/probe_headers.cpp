/*
 * Fills a link probe from the headers of a response: final address, content type, file name, size,
 * range support and a version label. read_probe_headers drives the parsers above it and, apart
 * from the address, sets a field only when its header is there and readable. Several responses can
 * therefore be read into one probe, with later ones adding to or replacing what earlier ones
 * found.
 */
#include "download/probe_headers.h"

#include <array>
#include <limits>
#include <vector>

#include <fmt/format.h>

#include "download/file_names.h"
#include "platform/windows_texts.h"
#include "records/remote_text.h"
#include "records/utf8.h"

namespace kelvoranth::download {
namespace {

namespace remote_text = records::remote_text;

// Empty parts are kept, so "a;;b" gives three parts and an empty text gives one.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t cut = text.find(separator);
        parts.push_back(text.substr(0, cut));
        if (cut == std::string_view::npos) return parts;
        text.remove_prefix(cut + 1);
    }
}

std::string_view strip_quotes(std::string_view text) {
    while (text.starts_with('"')) text.remove_prefix(1);
    while (text.ends_with('"')) text.remove_suffix(1);
    return text;
}

// Returns -1 for a character that is no hex digit, since 0 is a valid result.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Yields raw bytes that need not be valid UTF-8, so the caller repairs them afterwards.
std::string percent_decode(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An incomplete or malformed escape such as "%4" at the end or "%zz" is copied as it
        // stands; "%41b" becomes "Ab".
        if (text[i] == '%' && i + 2 < text.size() && hex_digit(text[i + 1]) >= 0 && hex_digit(text[i + 2]) >= 0) {
            bytes.push_back(static_cast<char>(hex_digit(text[i + 1]) * 16 + hex_digit(text[i + 2])));
            i += 2;
        } else {
            bytes.push_back(text[i]);
        }
    }
    return bytes;
}

// ASCII white space is what separates the words of an HTTP date.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t\r\n\f\v", at);
        if (start == std::string_view::npos) break;
        // The last word has no white space after it, so the search's npos is capped to the text's
        // length.
        const std::size_t end = std::min(text.find_first_of(" \t\r\n\f\v", start), text.size());
        words.push_back(text.substr(start, end - start));
        at = end;
    }
    return words;
}

// Calendar order matters: the index plus one is the month number.
constexpr std::array<std::string_view, 12> months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

LinkProbe new_link_probe(std::string_view link) {
    LinkProbe probe;
    probe.url = std::string(link);
    return probe;
}

// An extended "filename*=" wins at once, even after a plain "filename=", which is only remembered
// until the parts run out. For filename="a.zip"; filename*=UTF-8''b%20c.zip the name is made from
// "b c.zip".
std::optional<std::string> content_disposition_file_name(std::string_view value) {
    std::optional<std::string> remembered;
    for (std::string_view part : split(value, ';')) {
        part = remote_text::trim_white_space(part);
        if (part.starts_with("filename*=")) {
            std::string_view encoded = strip_quotes(part.substr(10));
            // Drops the character set label up to the two quotes; the bytes are read as UTF-8
            // whatever it says.
            if (const std::size_t pair = encoded.find("''"); pair != std::string_view::npos)
                encoded.remove_prefix(pair + 2);
            return safe_file_name_from_url(records::repair_utf8(percent_decode(encoded)));
        }
        if (part.starts_with("filename=")) remembered = safe_file_name_from_url(strip_quotes(part.substr(9)));
    }
    return remembered;
}

// Rearranges the words of an HTTP date so the label starts with the year. Word 0 is the weekday,
// then come day, month, year and time: "Oct" at index 9 is written as 10, a day "7" as "07", and
// "07:28:00" is cut to "07:28". With fewer than five words or an unknown month, the trimmed header
// itself becomes the label.
std::string last_modified_version(std::string_view value) {
    const std::vector<std::string_view> words = words_of(value);
    if (words.size() >= 5) {
        for (std::size_t month = 0; month < months.size(); ++month) {
            if (words[2] != months[month]) continue;
            const std::string day = words[1].size() < 2 ? fmt::format("{:0>2}", words[1]) : std::string(words[1]);
            return fmt::format("{}-{:02}-{} {}", words[3], month + 1, day, words[4].substr(0, 5));
        }
    }
    return std::string(remote_text::trim_white_space(value));
}

// Peels the weak marker and quotes off both ends, so W/"33a64df5" becomes 33a64df5, and keeps at
// most 12 characters.
std::string etag_version(std::string_view value) {
    const auto trimmed = [](char c) { return c == '"' || c == '/' || c == 'W'; };
    while (!value.empty() && trimmed(value.front())) value.remove_prefix(1);
    while (!value.empty() && trimmed(value.back())) value.remove_suffix(1);
    return std::string(remote_text::first_characters(value, 12));
}

void read_probe_headers(LinkProbe& probe, const net::http::Response& response) {
    // Replaces the address the probe was created with by the one that answered after redirects.
    probe.url = response.final_url;
    if (const auto type = response.header("content-type")) probe.content_type = std::string(*type);
    if (const auto disposition = response.header("content-disposition"))
        if (auto name = content_disposition_file_name(*disposition)) probe.file_name = std::move(name);
    // Only a 200 carries the whole file; the length of a 206 would be that of the requested range.
    if (response.status == 200)
        if (const auto length = response.header("content-length"))
            if (const auto size = platform::parse_unsigned(*length, std::numeric_limits<std::uint64_t>::max()))
                probe.size = size;
    // Only ever switched on here, so a later response without the header does not clear it.
    if (const auto ranges = response.header("accept-ranges"); ranges && ranges->find("bytes") != std::string_view::npos)
        probe.accepts_ranges = true;
    // The ETag is consulted only when there is no Last-Modified header.
    if (const auto modified = response.header("last-modified"))
        probe.version = last_modified_version(*modified);
    else if (const auto etag = response.header("etag"))
        probe.version = etag_version(*etag);
}

}  // namespace kelvoranth::download

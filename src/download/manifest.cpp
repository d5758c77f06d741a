/*
 * Reads a JSON manifest into a list of installable files without sending a request. The newest
 * version that has a file list is chosen by date and then by version numbers, and each of its rows
 * becomes a file entry or is dropped on its own. Only a body that does not parse, or one without
 * any file list, fails as a whole; a manifest whose rows were all dropped comes back with no
 * files.
 */
#include "download/manifest.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "download/file_names.h"
#include "json/json.h"
#include "records/remote_text.h"

namespace kelvoranth::download {
namespace {

using json::Value;

// The order of the fields is the order of comparison: the date decides, and the numbers count only
// between equal dates. As numbers, 1.10 is later than 1.9, which a comparison of texts would
// reverse.
struct VersionKey {
    std::string date;
    std::vector<std::uint64_t> numbers;
    // Texts and lists compare element by element, a prefix being the smaller.
    friend auto operator<=>(const VersionKey&, const VersionKey&) = default;
};

// Gives null both for a missing key and for a value that is not an object. The pointer leads into
// the parsed tree and is good only while that tree lives.
const Value* member(const Value& value, std::string_view key) {
    const json::Object* object = value.if_object();
    if (object == nullptr) return nullptr;
    const auto found = object->find(key);
    return found == object->end() ? nullptr : &found->second;
}

const std::string* string_member(const Value& value, std::string_view key) {
    const Value* found = member(value, key);
    return found == nullptr ? nullptr : found->if_string();
}

// A missing date becomes the empty text, which sorts before every other, so a dated version beats
// an undated one.
VersionKey read_date_and_version(const Value& version) {
    const std::string* date = string_member(version, "date");
    const std::string* label = string_member(version, "version");
    return {date != nullptr ? *date : std::string(),
            label != nullptr ? version_numbers(*label) : std::vector<std::uint64_t>{}};
}

// An empty list counts as well, so such a version can be chosen and give no files.
bool has_files(const Value& version) {
    const Value* files = member(version, "files");
    return files != nullptr && (files->if_array() != nullptr || files->if_object() != nullptr);
}

// A digest that is not 64 hex digits counts as absent; the file itself is still offered. Capitals
// are lowered so that equal digests have equal text.
std::optional<std::string> digest_of(const Value& row) {
    const std::string* text = string_member(row, "sha256");
    if (text == nullptr) return std::nullopt;
    std::string digest(records::remote_text::trim_white_space(*text));
    std::ranges::transform(digest, digest.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (!records::remote_text::is_hex_text(digest, 64, 64)) return std::nullopt;
    return digest;
}

// An unsafe or missing name falls back to the last piece of the link's path; if that is unsafe
// too, the row is dropped.
std::optional<std::string> file_name_of(const Value& row, const net::Url& link) {
    if (const std::string* name = string_member(row, "name"))
        if (auto safe = safe_file_name_from_url(*name)) return safe;
    const std::string path = link.pathname();
    if (!path.starts_with('/')) return std::nullopt;
    return safe_file_name_from_url(std::string_view(path).substr(path.rfind('/') + 1));
}

std::optional<FileEntry> manifest_file_entry(const std::optional<std::string>& key, const Value& row,
                                             const net::Url& base, const std::optional<std::string>& version,
                                             const NameClues& name_clues) {
    const json::Object* object = row.if_object();
    if (object == nullptr || object->empty()) return std::nullopt;
    const std::string* url = string_member(row, "url");
    if (url == nullptr) return std::nullopt;
    // A row may give a relative address, resolved against the manifest's own. An absolute one
    // brings its own scheme, hence the test after parsing.
    auto link = net::parse_url(*url, &base);
    if (!link || (link->scheme() != "https" && link->scheme() != "http")) return std::nullopt;
    // A password in a row's address would reach the page and every request
    // for the file; the download itself would refuse it anyway.
    if (link->has_credentials()) return std::nullopt;
    std::optional<std::string> name = file_name_of(row, *link);
    if (!name) return std::nullopt;
    // No content type or first bytes are known here, so the name alone must tell the kind.
    const auto kind = classify_download(*name, {}, {});
    if (!kind) return std::nullopt;
    const std::optional<InstallFormat> format = install_format(*kind);
    if (!format) return std::nullopt;

    FileEntry file;
    // A size that is negative, fractional or written as text is left unknown; the row stays.
    if (const Value* size = member(row, "size"); size != nullptr && size->if_unsigned() != nullptr)
        file.size = *size->if_unsigned();
    file.clues = name_clues(*name, ClueKind::name);
    if (key) {
        std::vector<Clue> key_clues = name_clues(*key, ClueKind::key);
        file.clues.insert(file.clues.end(), key_clues.begin(), key_clues.end());
    }
    file.extra = (key && is_helper_file(*key)) || is_helper_file(*name);
    file.name = std::move(*name);
    file.url = link->href();
    file.key = key;
    file.sha256 = digest_of(row);
    file.version = version;
    file.format = *format;
    return file;
}

}  // namespace

// The limit counts characters, not bytes, and dropped control characters do not use it up.
// Trimming comes last, so the label can end up shorter than the limit, or empty.
std::string clean_label(std::string_view text) {
    std::string kept;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size() && characters < 100;) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte of a UTF-8 character gives its length: 0xC3 starts two bytes, 0xE2 three.
        // Stepping by whole characters keeps the limit from splitting one.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const std::string_view character = text.substr(at, length);
        at += length;
        const bool c0 = lead < 0x20 || lead == 0x7F;
        // The control characters U+0080 to U+009F are 0xC2 followed by 0x80 to 0x9F; U+00A9,
        // written 0xC2 0xA9, is kept.
        const bool c1 = lead == 0xC2 && character.size() == 2 && static_cast<unsigned char>(character[1]) <= 0x9F;
        if (c0 || c1) continue;
        kept += character;
        ++characters;
    }
    return std::string(records::remote_text::trim_white_space(kept));
}

// Each run of digits is one number: "v1.10-beta2" gives 1, 10 and 2. A run too large for 64 bits
// is left out.
std::vector<std::uint64_t> version_numbers(std::string_view version) {
    std::vector<std::uint64_t> numbers;
    for (std::size_t at = 0; at < version.size();) {
        if (version[at] < '0' || version[at] > '9') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(version.find_first_not_of("0123456789", at), version.size());
        std::uint64_t number = 0;
        const auto [stop, error] = std::from_chars(version.data() + at, version.data() + end, number);
        if (error == std::errc{} && stop == version.data() + end) numbers.push_back(number);
        at = end;
    }
    return numbers;
}

std::optional<DownloadManifest> read_download_manifest(std::string_view body, const net::Url& address,
                                                       const NameClues& name_clues) {
    const auto root = json::parse_bytes(body);
    if (!root) return std::nullopt;

    DownloadManifest manifest;
    if (const std::string* name = string_member(*root, "name")) manifest.name = clean_label(*name);

    std::vector<const Value*> candidates;
    // Without a "versions" list the root itself is the one candidate. An empty list leaves no
    // candidate, even if the root has files.
    if (const Value* versions = member(*root, "versions"); versions != nullptr && versions->if_array() != nullptr) {
        for (const Value& version : *versions->if_array()) candidates.push_back(&version);
    } else {
        candidates.push_back(&*root);
    }

    const Value* chosen = nullptr;
    VersionKey chosen_key;
    for (const Value* candidate : candidates) {
        if (!has_files(*candidate)) continue;
        VersionKey key = read_date_and_version(*candidate);
        // The later of equal keys wins.
        if (chosen == nullptr || !(key < chosen_key)) {
            chosen = candidate;
            chosen_key = std::move(key);
        }
    }
    if (chosen == nullptr) return std::nullopt;
    // Must be set before the rows are read, as each entry takes its version from here.
    if (const std::string* version = string_member(*chosen, "version")) manifest.version = clean_label(*version);

    // The chosen version passed has_files, so the member exists and is an array or an object; both
    // the dereference here and the else branch below depend on that.
    const Value& files = *member(*chosen, "files");
    const auto add = [&](const std::optional<std::string>& key, const Value& row) {
        if (auto file = manifest_file_entry(key, row, address, manifest.version, name_clues))
            manifest.files.push_back(std::move(*file));
    };
    if (const json::Array* rows = files.if_array()) {
        for (const Value& row : *rows) add(std::nullopt, row);
    } else {
        // The tree keeps object members in ascending byte order, the last of a repeated key.
        for (const auto& [key, row] : *files.if_object()) add(key, row);
    }
    return manifest;
}

}  // namespace kelvoranth::download

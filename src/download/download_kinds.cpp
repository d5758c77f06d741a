/*
 * Sorts a download into a kind by trying the strongest evidence first: signature bytes, then the
 * start of the text and the content type, then the extension. The name also separates a setup from
 * a program, even when the bytes have already shown an executable. `release_file_entries` runs the
 * same classifier on asset names alone and turns what can be installed into offered files. A
 * refusal is an error text for a direct caller, but in the release listing it only means that the
 * asset is skipped.
 */
#include "download/download_kinds.h"

#include <algorithm>

#include <fmt/format.h>

#include "download/asset_choice.h"
#include "launcher/links/links.h"
#include "records/remote_text.h"
#include "records/utf8.h"

namespace kelvoranth::download {
namespace {

// Searched for anywhere in the lowered name, so "MySetup2.exe" counts as a setup. The helper words
// below are compared with whole words instead.
constexpr std::array<std::string_view, 3> setup_words{"setup", "install", "installer"};
constexpr std::array<std::string_view, 7> helper_words{"pdb",     "tools",   "debug",   "script",
                                                       "scripts", "symbols", "launcher"};

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    std::ranges::transform(lowered, lowered.begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return lowered;
}

bool starts_with_bytes(std::string_view head, std::initializer_list<unsigned char> bytes) {
    // Keeps the indexing below in range, and makes an empty head match no signature.
    if (head.size() < bytes.size()) return false;
    std::size_t i = 0;
    // Compared as unsigned: where `char` is signed, a byte such as 0xD0 would read as -48 and
    // never equal 208.
    for (const unsigned char b : bytes)
        if (static_cast<unsigned char>(head[i++]) != b) return false;
    return true;
}

// The first non-blank character of the head's text, after any byte-order marks.
char first_text_character(std::string_view head) {
    // The cut at 512 bytes can fall inside a multi-byte character, so the text is repaired after
    // it, not before.
    const std::string text = records::repair_utf8(head.substr(0, std::min<std::size_t>(head.size(), 512)));
    std::string_view rest = text;
    constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";
    while (rest.starts_with(byte_order_mark)) rest.remove_prefix(byte_order_mark.size());
    rest = records::remote_text::trim_white_space(rest);
    // The null character stands for "no text"; it equals none of the brackets the caller tests
    // for.
    return rest.empty() ? '\0' : rest.front();
}

}  // namespace

std::string archive_sentence(std::string_view name) {
    return fmt::format(
        "{} is a 7-Zip, RAR or tar archive, which the launcher cannot unpack. Use a ZIP, a program or "
        "a setup instead.",
        name);
}

std::expected<DownloadKind, std::string> classify_download(std::string_view name, std::string_view content_type,
                                                           std::string_view head) {
    const std::optional<std::string> extension = links::link_extension(name);
    const std::string lowered_name = ascii_lower(name);
    const bool is_setup = std::ranges::any_of(
        setup_words, [&](std::string_view word) { return lowered_name.find(word) != std::string::npos; });
    // Used for the two-byte executable signature and for "exe". The other program results ignore
    // it, so a "setup.appimage" is still a plain program.
    const DownloadKind program_kind = is_setup ? DownloadKind::setup : DownloadKind::program;
    const auto refuse_archive = [&] { return std::unexpected(archive_sentence(name)); };

    // The second signature is that of a ZIP without entries, which has no file header to begin
    // with.
    if (starts_with_bytes(head, {0x50, 0x4B, 0x03, 0x04}) || starts_with_bytes(head, {0x50, 0x4B, 0x05, 0x06}))
        return DownloadKind::zip;
    if (starts_with_bytes(head, {0xD0, 0xCF, 0x11, 0xE0})) return DownloadKind::msi;
    if (starts_with_bytes(head, {0x4D, 0x5A})) return program_kind;
    if (starts_with_bytes(head, {0x7F, 0x45, 0x4C, 0x46})) return DownloadKind::program;
    // Refused on the bytes whatever the name says: a RAR file named "game.zip" stops here and
    // never reaches the extension.
    if (starts_with_bytes(head, {0x37, 0x7A, 0xBC, 0xAF, 0x27, 0x1C}) ||
        starts_with_bytes(head, {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07}) || starts_with_bytes(head, {0x1F, 0x8B}) ||
        starts_with_bytes(head, {0x42, 0x5A, 0x68}) || starts_with_bytes(head, {0xFD, 0x37, 0x7A, 0x58, 0x5A}))
        return refuse_archive();

    const char first = first_text_character(head);
    const std::string type = ascii_lower(content_type);
    // The order settles conflicts: text starting with "{" is a manifest even when served as HTML,
    // and text starting with "<" is still a manifest when the content type says JSON.
    if (first == '{' || first == '[') return DownloadKind::manifest;
    // A substring search, so parameters and variants match too, such as "application/json;
    // charset=utf-8".
    if (type.find("json") != std::string::npos) return DownloadKind::manifest;
    if (first == '<') return DownloadKind::web_page;
    if (type.find("html") != std::string::npos) return DownloadKind::web_page;

    // Reached when neither the bytes nor the content type settled it, as when both are empty.
    if (extension) {
        if (*extension == "appimage") return DownloadKind::program;
        if (*extension == "zip") return DownloadKind::zip;
        if (*extension == "msi") return DownloadKind::msi;
        if (*extension == "exe") return program_kind;
        constexpr std::array<std::string_view, 6> archives{"rar", "tgz", "bz2", "7z", "gz", "xz"};
        if (std::ranges::find(archives, *extension) != archives.end()) return refuse_archive();
    }
    return std::unexpected(std::string(not_a_file_sentence));
}

bool is_helper_file(std::string_view text) { return any_name_in_list(name_words(text), helper_words); }

std::vector<FileEntry> release_file_entries(const releases::ProjectRelease& release,
                                            std::span<const std::string_view> other_system, std::size_t limit,
                                            const NameClues& name_clues) {
    std::vector<FileEntry> files;
    for (const releases::ReleaseAsset& asset : release.assets) {
        // Counts the files kept, not the assets looked at, so skipped assets use up no places. A
        // limit of 0 gives an empty list.
        if (files.size() >= limit) break;
        if (any_name_in_list(name_words(asset.name), other_system)) continue;
        // With no content type and no bytes, only the name can decide: "Game-Setup.exe" is a
        // setup, while "notes.txt" gives an error and is passed over.
        const auto kind = classify_download(asset.name, {}, {});
        if (!kind) continue;
        const std::optional<InstallFormat> format = install_format(*kind);
        if (!format) continue;
        FileEntry file;
        // A size of 0 is taken as not known and left unset, so the entry does not claim an empty
        // file.
        if (asset.size != 0) file.size = asset.size;
        file.name = asset.name;
        file.url = asset.url;
        file.clues = name_clues(asset.name, ClueKind::name);
        // 7 is the length of "sha256:", so "sha256:ab12" leaves "ab12". A digest with another
        // prefix leaves the field unset.
        if (asset.digest && asset.digest->starts_with("sha256:")) file.sha256 = asset.digest->substr(7);
        file.version = release.tag;
        // A helper file is marked, not dropped, and still takes one of the `limit` places.
        file.extra = is_helper_file(asset.name);
        file.format = *format;
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace kelvoranth::download

/*
 * Completes the offered files over the network, then hands them to decide_offer. A lone file may
 * gain a checksum from its sidecar, while several files may gain card-maker clues from inside
 * their ZIP archives. Both steps are best effort: a failed request or unreadable archive leaves
 * the file as it was, and the offer still goes out. Only an empty list or an oversized file ends
 * in an error.
 */
#include "download/offer_finish.h"

#include <algorithm>

#include "download/archive_clues.h"
#include "download/card_clues.h"
#include "download/download_sentences.h"
#include "records/remote_text.h"

namespace kelvoranth::download {
namespace {

namespace http = net::http;
namespace remote_text = records::remote_text;

// A SHA-256 is 32 bytes, written as two hex digits each.
constexpr std::size_t digest_length = 64;

// Lowers A to F only, which is enough for the checked hex text it is given.
std::string ascii_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// A lone file whose source published no digest may have one beside it.
void read_sidecar(FileEntry& file, const DownloadAgent& agent) {
    const auto answer = agent.fetch({http::Method::get, file.url + ".sha256", {}, sidecar_bytes, 0});
    if (!answer || answer->status >= 400 || answer->body_error) return;
    const std::string_view text = std::string_view(answer->body).substr(0, sidecar_bytes);
    if (!remote_text::is_valid_utf8(text)) return;
    if (auto digest = sidecar_digest(text)) file.sha256 = std::move(digest);
}

void add_archive_clues(std::vector<FileEntry>& files, const DownloadAgent& agent) {
    // The readers share the call's agent; one archive is read at a time.
    const zip::RangeFetch fetch = [&agent](const http::Request& request) { return agent.fetch(request); };
    std::size_t zips = 0;
    for (FileEntry& file : files) {
        if (file.format != InstallFormat::zip) continue;
        // Counted before the size check, so a ZIP of unknown size still uses up one of the eight
        // places.
        if (++zips > most_inspected_archives) break;
        if (!file.size || *file.size < smallest_archive_bytes) continue;
        zip::RangedRemoteFile remote(file.url, fetch, *file.size);
        const std::optional<std::vector<Clue>> clues = inspect_zip_archive(remote);
        if (!clues) continue;
        for (const Clue& clue : *clues) add_vendor_file(file.clues, clue.vendor, clue.kind, clue.detail);
    }
    // Groups the clues by kind; the stable sort keeps their found order within a kind.
    for (FileEntry& file : files)
        if (file.clues.size() >= 2)
            std::stable_sort(file.clues.begin(), file.clues.end(),
                             [](const Clue& a, const Clue& b) { return a.kind < b.kind; });
}

}  // namespace

std::optional<std::string> sidecar_digest(std::string_view text) {
    const std::string_view from_first = remote_text::trim_white_space(text);
    if (from_first.empty()) return std::nullopt;
    // Trimming moved the start to the first word; the word ends at the end or
    // at white space.
    const std::string_view start = text.substr(static_cast<std::size_t>(from_first.data() - text.data()));
    if (start.size() < digest_length) return std::nullopt;
    const std::string_view word = start.substr(0, digest_length);
    const std::string_view rest = start.substr(digest_length);
    // Trimming moves the start of `rest` only if white space follows the digest. The last test
    // covers a rest of nothing but white space. So 64 digits and "  tool.zip" pass, while a 65th
    // digit is refused.
    const bool word_ends = rest.empty() || remote_text::trim_white_space(rest).data() != rest.data() ||
                           remote_text::trim_white_space(rest).empty();
    if (!word_ends || !remote_text::is_hex_text(word, digest_length, digest_length)) return std::nullopt;
    return ascii_lower(word);
}

std::expected<DownloadOffer, std::string> finish_download_offer(std::vector<FileEntry> files, const OfferInputs& inputs,
                                                                bool inspect_archives, const DownloadAgent& agent) {
    // Must precede decide_offer, which needs at least one file.
    if (files.empty()) return std::unexpected(std::string(no_offered_file_sentence));
    // Checked before any request is made; a file of unknown size passes.
    for (const FileEntry& file : files)
        if (file.size && *file.size > max_download_bytes) return std::unexpected(size_limit_sentence(*file.size));
    // A lone file needs no clues, as there is nothing to choose between.
    if (files.size() == 1 && !files.front().sha256)
        read_sidecar(files.front(), agent);
    else if (files.size() > 1 && inspect_archives)
        add_archive_clues(files, agent);
    return decide_offer(std::move(files), inputs);
}

}  // namespace kelvoranth::download

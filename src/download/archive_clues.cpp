/*
 * Gathers a ZIP archive's entry names, reads the documents picked from them, and hands both to the
 * clue rules.
 */
#include "download/archive_clues.h"

#include "records/utf8.h"

namespace kelvoranth::download {

std::vector<std::string> archive_entry_names(const zip::RemoteArchive& archive) {
    std::vector<std::string> names;
    names.reserve(archive.entries().size());
    // One name per entry in the same order: inspect_zip_archive uses positions in this list as
    // positions in entries().
    for (const zip::ArchiveEntry& entry : archive.entries()) names.push_back(entry.name);
    return names;
}

std::optional<std::vector<Clue>> inspect_zip_archive(zip::RangedRemoteFile& file) {
    auto archive = zip::RemoteArchive::open(file);
    if (!archive) return std::nullopt;
    const std::vector<std::string> names = archive_entry_names(*archive);
    std::vector<ReadDoc> docs;
    for (const ArchiveDoc& doc : archive_doc_entries(names)) {
        // Checking the listed size first avoids fetching an entry that is too large.
        if (archive->entries()[doc.entry].size > most_archive_doc_bytes) continue;
        auto text = archive->read(doc.entry, most_archive_doc_bytes);
        if (!text || !records::is_valid_utf8(*text)) continue;
        docs.push_back({doc.kind, std::move(*text)});
    }
    return archive_clues(names, docs);
}

}  // namespace kelvoranth::download

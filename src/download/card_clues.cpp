/*
 * Gathers hints about a graphics card maker by matching names and texts against small constant
 * tables. Words are compared whole after `name_words` has split and lowered the text, while
 * library file names are compared by their beginning. Every finding goes through
 * `add_vendor_file`, so clues keep the order in which they were first found. For an archive,
 * `archive_doc_entries` picks the entries to read, and their texts then go to `archive_clues`
 * together with the entry names. Nothing is shared between calls except the constant tables and
 * the list a caller passes in.
 */
#include "download/card_clues.h"

#include <algorithm>
#include <utility>

#include "download/asset_choice.h"

namespace kelvoranth::download {
namespace {

// The array is as long as the longest row, so a tenth word for one maker needs a larger size here.
struct MakerWords {
    CardMaker maker;
    std::array<std::string_view, 9> words;
};
// Entries must be lower-case ASCII letters and digits, because `name_words` splits at everything
// else. A match covers the whole word, which is why "fsr2" and "fsr3" stand beside "fsr".
constexpr std::array<MakerWords, 3> maker_words{{
    {CardMaker::nvidia, {"rtx", "gtx", "dlss", "cuda", "nvapi", "nvngx", "nvidia", "geforce", "streamline"}},
    {CardMaker::amd, {"amd", "fsr", "ags", "rdna", "fsr2", "fsr3", "rocm", "radeon", "fidelityfx"}},
    {CardMaker::intel, {"arc", "xess", "intel"}},
}};

struct MakerPrefixes {
    CardMaker maker;
    std::array<std::string_view, 5> prefixes;
};
// These are matched against a lowered file name, not its words, so an underscore is allowed here:
// "amd_ags" fits "amd_ags_x64.dll".
constexpr std::array<MakerPrefixes, 3> library_prefixes{{
    {CardMaker::nvidia, {"nvngx", "nvapi", "nvcuda", "cudart", "nvlowlatency"}},
    {CardMaker::amd, {"amdxc", "amd_ags", "amd_fidelityfx", "ffx_fsr"}},
    {CardMaker::intel, {"libxess", "igxess"}},
}};

// Narrower than `maker_words`: a note that mentions only "cuda" or "fsr" yields no clue.
constexpr std::array<std::string_view, 4> nvidia_note_words{"nvidia", "geforce", "rtx", "dlss"};
constexpr std::array<std::string_view, 3> amd_note_words{"amd", "radeon", "rdna"};

// Compared with the start of a line, so "license" also covers "license-file".
constexpr std::array<std::string_view, 8> cargo_skip_keys{"description",   "authors",  "repository", "homepage",
                                                          "documentation", "keywords", "license",    "readme"};

std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

// Text that ends in "/" gives an empty view. The result points into the argument and must not
// outlive it.
std::string_view after_last_slash(std::string_view text) {
    const std::size_t slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

bool contains(std::span<const std::string> words, std::string_view word) {
    return std::ranges::find(words, word) != words.end();
}

// Blank text must return early: `substr` throws when its start is `npos`.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// Details are compared with case, so "NVAPI64.dll" and "nvapi64.dll" stay two clues.
void add_vendor_file(std::vector<Clue>& clues, CardMaker vendor, ClueKind kind, std::string detail) {
    const bool known = std::ranges::any_of(
        clues, [&](const Clue& clue) { return clue.vendor == vendor && clue.kind == kind && clue.detail == detail; });
    if (!known) clues.push_back(Clue{.vendor = vendor, .kind = kind, .detail = std::move(detail)});
}

std::optional<CardMaker> gpu_vendor_of_word(std::string_view word) {
    // The tables' unused slots are empty: no word.
    if (word.empty()) return std::nullopt;
    // An empty word would otherwise match the free slots in Intel's row.
    for (const auto& [maker, words] : maker_words)
        if (std::ranges::find(words, word) != words.end()) return maker;
    return std::nullopt;
}

// Expects a bare file name, since a folder in front would hide the prefix. The prefix test ignores
// the extension, so callers that care check it themselves.
std::optional<CardMaker> gpu_vendor_of_dll(std::string_view file_name) {
    const std::string name = ascii_lower(file_name);
    for (const auto& [maker, prefixes] : library_prefixes)
        for (const std::string_view prefix : prefixes)
            if (!prefix.empty() && name.starts_with(prefix)) return maker;
    // Streamline's plug-ins: sl.interposer.dll, sl.dlss_g.dll and the like.
    if (name.starts_with("sl.") && name.ends_with(".dll")) return CardMaker::nvidia;
    return std::nullopt;
}

// Folder words count too, though the detail drops them: "nvidia/game-fsr.zip" gives an NVIDIA and
// an AMD clue, both with the detail "game-fsr.zip".
std::vector<Clue> name_clues(std::string_view text, ClueKind kind) {
    std::vector<Clue> clues;
    const std::string detail(after_last_slash(text));
    for (const std::string& word : name_words(text))
        if (const auto maker = gpu_vendor_of_word(word)) add_vendor_file(clues, *maker, kind, detail);
    return clues;
}

std::vector<Clue> program_clues(std::string_view head) {
    std::vector<Clue> clues;
    const std::string lowered = ascii_lower(head);
    for (const std::string_view library : known_vendor_dlls) {
        if (lowered.find(library) == std::string::npos) continue;
        // The maker comes from the prefix rules, so a library added to `known_vendor_dlls` gives a
        // clue only if `gpu_vendor_of_dll` recognises it as well.
        if (const auto maker = gpu_vendor_of_dll(library))
            add_vendor_file(clues, *maker, ClueKind::program, std::string(library));
    }
    return clues;
}

std::vector<ArchiveDoc> archive_doc_entries(std::span<const std::string> names) {
    struct Found {
        ArchiveDoc doc;
        std::size_t depth;
    };
    std::vector<Found> found;
    for (std::size_t index = 0; index < names.size(); ++index) {
        const std::string& name = names[index];
        // Depth is the number of slashes: "a/b/c/Cargo.toml" has 3 and is kept, "a/docs/guide.md"
        // has 2 and is dropped.
        const auto depth = static_cast<std::size_t>(std::ranges::count(name, '/'));
        const std::string last = ascii_lower(after_last_slash(name));
        if (last == "cargo.toml") {
            if (depth <= 3) found.push_back({{index, DocKind::cargo}, depth});
        } else if (depth <= 1 && (last.starts_with("readme") || last.starts_with("notes") || last.ends_with(".md") ||
                                  last.ends_with(".txt"))) {
            found.push_back({{index, DocKind::notes}, depth});
        }
    }
    // Sorting comes before the cap, so a shallow document late in the archive still displaces a
    // deeper one listed earlier.
    std::ranges::stable_sort(found, {}, &Found::depth);
    std::vector<ArchiveDoc> docs;
    for (const Found& entry : found) {
        if (docs.size() == most_archive_docs) break;
        docs.push_back(entry.doc);
    }
    return docs;
}

void add_entry_name_clues(std::vector<Clue>& clues, std::span<const std::string> names) {
    for (const std::string& name : names) {
        std::string_view path = name;
        while (path.ends_with('/')) path.remove_suffix(1);
        const std::string_view file = after_last_slash(path);
        const std::string lowered = ascii_lower(file);
        if (lowered.ends_with(".dll") || lowered.ends_with(".so"))
            if (const auto maker = gpu_vendor_of_dll(file))
                add_vendor_file(clues, *maker, ClueKind::dll, std::string(file));

        // Every piece of the whole name before its last "/" is a folder.
        std::string_view rest = name;
        // Walks `name` rather than `path`, because a folder entry "AMD/" without its slash would
        // have no folder piece left. "AMD/bin/x.dll" yields "AMD" and "bin"; the rest, "x.dll", is
        // not split into words.
        for (std::size_t slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
            const std::string_view folder = rest.substr(0, slash);
            rest.remove_prefix(slash + 1);
            for (const std::string& word : name_words(folder)) {
                // "arc" names too many folders that have nothing to do with Intel.
                if (word == "arc") continue;
                // The detail is the folder alone, not its path, so the many entries below one
                // "AMD/" folder add a single clue.
                if (const auto maker = gpu_vendor_of_word(word))
                    add_vendor_file(clues, *maker, ClueKind::name, std::string(folder) + "/");
            }
        }
    }
}

void add_cargo_clues(std::vector<Clue>& clues, std::string_view manifest) {
    std::vector<std::string> words;
    while (!manifest.empty()) {
        const std::size_t end = manifest.find('\n');
        std::string_view line = manifest.substr(0, end);
        // A last line without a newline has to empty the view: `npos + 1` wraps to 0, and the loop
        // would never end.
        manifest.remove_prefix(end == std::string_view::npos ? manifest.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        if (std::ranges::any_of(cargo_skip_keys, [&](std::string_view key) { return line.starts_with(key); })) continue;
        for (std::string& word : name_words(line))
            if (!contains(words, word)) words.push_back(std::move(word));
    }
    // Each word is looked up before it is moved into the clue, and `words` is not used afterwards.
    for (std::string& word : words) {
        // Too common in other crates' names and features to tell anything.
        if (word == "arc" || word == "ags") continue;
        if (const auto maker = gpu_vendor_of_word(word))
            add_vendor_file(clues, *maker, ClueKind::cargo, std::move(word));
    }
}

void add_note_clues(std::vector<Clue>& clues, std::string_view notes) {
    const std::string lowered = ascii_lower(notes);
    const std::vector<std::string> words = name_words(lowered);
    // Clues follow the table's order, not the note's, and one maker can get several: "RTX GeForce"
    // adds "geforce", then "rtx".
    for (const std::string_view word : nvidia_note_words)
        if (contains(words, word)) add_vendor_file(clues, CardMaker::nvidia, ClueKind::text, std::string(word));
    for (const std::string_view word : amd_note_words)
        if (contains(words, word)) add_vendor_file(clues, CardMaker::amd, ClueKind::text, std::string(word));
    if (contains(words, "xess")) add_vendor_file(clues, CardMaker::intel, ClueKind::text, "xess");
    // "arc" counts only straight after "intel" and one space, which the split words cannot show,
    // hence the search in the lowered text.
    if (lowered.find("intel arc") != std::string::npos) add_vendor_file(clues, CardMaker::intel, ClueKind::text, "arc");
}

// A word repeated across several notes stays one clue, but the same word from a manifest and a
// note gives two, as their kinds differ.
std::vector<Clue> archive_clues(std::span<const std::string> names, std::span<const ReadDoc> docs) {
    std::vector<Clue> clues;
    add_entry_name_clues(clues, names);
    for (const ReadDoc& doc : docs) {
        if (doc.kind == DocKind::cargo)
            add_cargo_clues(clues, doc.text);
        else
            add_note_clues(clues, doc.text);
    }
    return clues;
}

}  // namespace kelvoranth::download

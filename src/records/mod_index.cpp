/*
 * Reads the catalogue's two documents and derives from each curated entry what the catalogue needs
 * to know. Reading has two stages: the documents are parsed from bytes with their entries left as
 * parsed values, and `listed_entry` later turns one such value into an `Entry` and applies the
 * listing test. The other rules work on an entry already read, and take the index's runtimes, the
 * mods folder's names or the index address as arguments. Several of them rest on
 * `File::installed_name`, so a change there alters listing and installed detection together.
 */
#include "records/mod_index.h"

#include <algorithm>
#include <limits>

#include "records/remote_text.h"

namespace kelvoranth::mod_catalog {
namespace {

char ascii_lower(char c) noexcept { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = ascii_lower(c);
    return out;
}

// Folds only A to Z, byte by byte, so letters outside ASCII must match exactly.
bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) noexcept {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

bool is_icon_id(std::string_view id) noexcept {
    return !id.empty() && std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    });
}

}  // namespace

json::ReadResult<Runtime> Runtime::deserialize(json::Cursor& cursor) {
    Runtime out;
    if (auto ok = json::read_at(cursor, out); !ok) return std::unexpected(ok.error());
    return out;
}

// The documents come from the network: their 127-level limit holds for the
// values of members they skip too, so no depth is left unchecked.
constexpr json::ReadOptions document_options{.skipped_values_use_allowance = true};

json::ReadResult<Index> Index::from_bytes(std::string_view bytes) {
    return json::read_bytes<Index>(bytes, document_options);
}

IndexUse Index::use() const noexcept {
    if (schema == 1) return IndexUse::usable;
    return schema == 0 ? IndexUse::unreadable : IndexUse::newer;
}

json::ReadResult<Author> Author::from_value(const json::Value& value) { return json::read_value<Author>(value); }
json::ReadResult<Require> Require::from_value(const json::Value& value) { return json::read_value<Require>(value); }
json::ReadResult<File> File::from_value(const json::Value& value) { return json::read_value<File>(value); }
json::ReadResult<Images> Images::from_value(const json::Value& value) { return json::read_value<Images>(value); }
json::ReadResult<Translation> Translation::from_value(const json::Value& value) {
    return json::read_value<Translation>(value);
}
json::ReadResult<Entry> Entry::from_value(const json::Value& value) { return json::read_value<Entry>(value); }
json::ReadResult<Feed> Feed::from_bytes(std::string_view bytes) {
    return json::read_bytes<Feed>(bytes, document_options);
}
json::ReadResult<FeedArtifact> FeedArtifact::from_value(const json::Value& value) {
    return json::read_value<FeedArtifact>(value);
}

std::string_view File::installed_name() const noexcept {
    // A `name` that is present wins even when it is empty; the url is used only when `name` is
    // absent.
    if (name) return *name;
    std::string_view address = url;
    // The query and fragment are cut before the last slash is sought, since they may hold slashes
    // themselves: "dir/mod.dll?v=1/2" gives "mod.dll", not "2". The result is a view into this
    // `File` and must not outlive it.
    address = address.substr(0, address.find_first_of("?#"));
    const std::size_t slash = address.rfind('/');
    return slash == std::string_view::npos ? address : address.substr(slash + 1);
}

bool File::has_safe_name() const noexcept { return records::remote_text::is_plain_path_part(installed_name()); }

std::string_view delivery_word(Delivery delivery) noexcept { return delivery == Delivery::files ? "files" : "source"; }

bool Entry::is_listed() const {
    if (id.empty() || records::remote_text::trim_white_space(name).empty()) return false;
    // One unsuitable file name drops the whole entry, not just that file. An entry without files
    // passes.
    return std::ranges::all_of(files, [](const File& file) { return file.has_safe_name(); });
}

std::vector<std::string> Entry::runtime_ids(std::span<const Runtime> index_runtimes) const {
    std::vector<std::string> ids;
    // A list that is present but empty, or names only unknown runtimes, gives no ids; it does not
    // fall back to matching by kind.
    if (runtimes) {
        for (const std::string& wanted : *runtimes) {
            const bool known = std::ranges::any_of(index_runtimes, [&](const Runtime& r) { return r.id == wanted; });
            if (known) ids.push_back(wanted);
        }
        return ids;
    }
    for (const Runtime& runtime : index_runtimes)
        if (runtime.kinds.contains(kind)) ids.push_back(runtime.id);
    return ids;
}

Delivery Entry::delivery() const noexcept {
    // Both conditions are needed for `source`: an entry with files stays `files` even when it can
    // be built, and so does one with neither files nor `build_from_source`.
    return files.empty() && build_from_source ? Delivery::source : Delivery::files;
}

std::uint64_t Entry::total_size() const noexcept {
    std::uint64_t total = 0;
    for (const File& file : files) {
        // Compares with the room left instead of adding first, because the unsigned sum would
        // wrap. With 5 left below the maximum, a file of 10 returns the maximum at once.
        if (file.size > std::numeric_limits<std::uint64_t>::max() - total)
            return std::numeric_limits<std::uint64_t>::max();
        total += file.size;
    }
    return total;
}

bool Entry::is_installed(std::span<const std::string> mods_folder_names) const {
    if (kind != dll_mod_kind || files.empty()) return false;
    // One matching DLL is enough; the entry's other files may be missing from the folder.
    return std::ranges::any_of(files, [&](const File& file) {
        // Lower-casing first lets the suffix test accept "Mod.DLL" too.
        const std::string lowered = ascii_lower(file.installed_name());
        if (!lowered.ends_with(".dll")) return false;
        return std::ranges::any_of(
            mods_folder_names, [&](const std::string& present) { return equal_ignoring_ascii_case(lowered, present); });
    });
}

std::optional<std::string> Entry::icon_url(std::string_view index_url) const {
    // An absent `icon` also differs from "icon.png" and ends here. The id is put into the address
    // unescaped, which is why its characters are limited first.
    if (!images || images->icon != "icon.png" || !is_icon_id(id)) return std::nullopt;
    const std::size_t slash = index_url.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // The slash is kept and the document's name replaced: "base/index.json" with id "abc" gives
    // "base/mods/abc/icon.png".
    return std::string(index_url.substr(0, slash + 1)) + "mods/" + id + "/icon.png";
}

std::optional<std::string> Entry::source_link() const { return safe_link(source); }

std::optional<std::string> safe_link(const std::optional<std::string>& link) {
    if (!link || !link->starts_with("https://") || records::remote_text::has_white_space(*link)) return std::nullopt;
    return link;
}

std::optional<Entry> listed_entry(const json::Value& value) {
    auto entry = Entry::from_value(value);
    if (!entry || !entry->is_listed()) return std::nullopt;
    return std::move(*entry);
}

}  // namespace kelvoranth::mod_catalog

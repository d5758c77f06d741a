#pragma once
// records/mod_index.h: the mod catalogue's documents, `index.json` (`Index`
// with its `Runtime`s) and `feed.json` (`Feed`), read from their bytes, and
// the catalogue's entries (`Entry` with `Author`, `Require`, `File`, `Images`,
// `Translation`; `FeedArtifact`), read later from the parsed values the
// documents keep; plus the rules the catalogue derives from an entry. Any
// thread; plain values, nothing written.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace kelvoranth::mod_catalog {

// A runtime that entries can target (element of `Index.runtimes`).
struct Runtime {
    std::string id;
    std::string name;
    std::vector<std::string> repos;
    // Only the keys are used: the entry kinds this runtime takes.
    std::map<std::string, json::Value, std::less<>> kinds;

    // One runtime at the cursor of the index's bytes reader.
    static json::ReadResult<Runtime> deserialize(json::Cursor& cursor);

    friend bool operator==(const Runtime&, const Runtime&) = default;
};

enum class IndexUse : unsigned char {
    usable,      // schema 1
    unreadable,  // schema 0 or absent (a failed read counts the same)
    newer,       // made for a newer program: schema above 1
};

// The whole of `index.json`.
struct Index {
    std::uint32_t schema = 0;
    std::optional<std::string> generated;
    std::vector<Runtime> runtimes;
    // Kept as parsed values; each is read as an `Entry` when the list is built,
    // so one bad entry costs only itself.
    std::vector<json::Value> mods;

    static json::ReadResult<Index> from_bytes(std::string_view bytes);

    [[nodiscard]] IndexUse use() const noexcept;

    friend bool operator==(const Index&, const Index&) = default;
};

struct Author {
    std::string name;
    std::optional<std::string> github;

    static json::ReadResult<Author> from_value(const json::Value& value);

    friend bool operator==(const Author&, const Author&) = default;
};

struct Require {
    std::string id;

    static json::ReadResult<Require> from_value(const json::Value& value);

    friend bool operator==(const Require&, const Require&) = default;
};

struct File {
    std::string url;
    std::uint64_t size = 0;
    std::optional<std::string> name;

    static json::ReadResult<File> from_value(const json::Value& value);

    // The name as installed: `name`, else the last "/"-separated segment of
    // `url` before its first "?" or "#".
    [[nodiscard]] std::string_view installed_name() const noexcept;
    // The installed name becomes a file in the mods folder: it must be one
    // plain name (no separators, drive colon, "." or "..").
    [[nodiscard]] bool has_safe_name() const noexcept;

    friend bool operator==(const File&, const File&) = default;
};

struct Images {
    std::optional<std::string> icon;

    static json::ReadResult<Images> from_value(const json::Value& value);

    friend bool operator==(const Images&, const Images&) = default;
};

struct Translation {
    std::optional<std::string> name;
    std::optional<std::string> summary;

    static json::ReadResult<Translation> from_value(const json::Value& value);

    friend bool operator==(const Translation&, const Translation&) = default;
};

enum class Delivery : unsigned char { files, source };

// The wire word of a delivery: "files" or "source".
[[nodiscard]] std::string_view delivery_word(Delivery delivery) noexcept;

// One curated catalogue entry (element of `Index.mods`).
struct Entry {
    std::string id;
    std::string name;
    std::string version;
    std::string summary;
    std::vector<Author> authors;
    std::optional<std::string> license;
    std::optional<std::string> source;
    std::vector<std::string> tags;
    std::string kind;
    std::optional<std::string> language;
    std::optional<std::vector<std::string>> runtimes;
    std::vector<Require> requirements;  // `requires` on the wire (a C++ keyword)
    std::vector<File> files;
    // Only its presence counts (any value but null, false included).
    std::optional<json::Value> build_from_source;
    std::optional<Images> images;
    std::map<std::string, Translation, std::less<>> translations;

    static json::ReadResult<Entry> from_value(const json::Value& value);

    // Whether the catalogue lists the entry at all: an id, a name that is more
    // than white space, and only files whose names can be installed safely.
    [[nodiscard]] bool is_listed() const;
    // The ids of the index's runtimes the entry works with: those named in
    // `runtimes` that exist, in the entry's order; without `runtimes`, every
    // runtime whose kinds hold the entry's kind, in index order.
    [[nodiscard]] std::vector<std::string> runtime_ids(std::span<const Runtime> index_runtimes) const;
    [[nodiscard]] Delivery delivery() const noexcept;
    // The sum of the files' sizes in bytes (held at the largest number rather
    // than wrapping round).
    [[nodiscard]] std::uint64_t total_size() const noexcept;
    // For a DLL mod with files: whether one of its ".dll" names is a file of
    // the mods folder, letter case aside.
    [[nodiscard]] bool is_installed(std::span<const std::string> mods_folder_names) const;
    // The icon's address beside the index document (`index_url`), or none.
    [[nodiscard]] std::optional<std::string> icon_url(std::string_view index_url) const;
    // `source` when it is an https address without white space, else none.
    [[nodiscard]] std::optional<std::string> source_link() const;

    friend bool operator==(const Entry&, const Entry&) = default;
};

// The link when it may be shown as a link: it begins with "https://" and
// holds no Unicode white space anywhere; otherwise, and for none, none.
[[nodiscard]] std::optional<std::string> safe_link(const std::optional<std::string>& link);

// The kind of a DLL mod, whose files the catalogue looks for in the mods folder.
inline constexpr std::string_view dll_mod_kind = "quastel-dll";

// Reads one element of `Index.mods`; none when it fails to read or is not listed.
[[nodiscard]] std::optional<Entry> listed_entry(const json::Value& value);

// The whole of `feed.json`.
struct Feed {
    std::uint32_t schema_version = 0;
    std::optional<std::string> generated_at;
    // Kept as parsed values and read one by one as feed entries.
    std::vector<json::Value> entries;

    static json::ReadResult<Feed> from_bytes(std::string_view bytes);

    // Only schema version 1 is used; any other feed is refused whole.
    [[nodiscard]] bool is_usable() const noexcept { return schema_version == 1; }

    friend bool operator==(const Feed&, const Feed&) = default;
};

// One artifact of a feed entry.
struct FeedArtifact {
    std::optional<std::uint64_t> size;

    static json::ReadResult<FeedArtifact> from_value(const json::Value& value);

    friend bool operator==(const FeedArtifact&, const FeedArtifact&) = default;
};

// The optional fields of these records may be left off the end of an array
// form like the defaulted ones: only records with required fields have a
// length error.
constexpr auto describe_json(json::Type<Runtime>) {
    return json::record<Runtime>("Runtime", json::required("id", &Runtime::id), json::defaulted("name", &Runtime::name),
                                 json::defaulted("repos", &Runtime::repos), json::defaulted("kinds", &Runtime::kinds));
}

constexpr auto describe_json(json::Type<Index>) {
    return json::record<Index>("Index", json::defaulted("schema", &Index::schema),
                               json::defaulted("generated", &Index::generated),
                               json::defaulted("runtimes", &Index::runtimes), json::defaulted("mods", &Index::mods));
}

constexpr auto describe_json(json::Type<Author>) {
    return json::record<Author>("Author", json::required("name", &Author::name),
                                json::defaulted("github", &Author::github));
}

constexpr auto describe_json(json::Type<Require>) {
    return json::record<Require>("Require", json::required("id", &Require::id));
}

constexpr auto describe_json(json::Type<File>) {
    return json::record<File>("File", json::required("url", &File::url), json::defaulted("size", &File::size),
                              json::defaulted("name", &File::name));
}

constexpr auto describe_json(json::Type<Images>) {
    return json::record<Images>("Images", json::defaulted("icon", &Images::icon));
}

constexpr auto describe_json(json::Type<Translation>) {
    return json::record<Translation>("Translation", json::defaulted("name", &Translation::name),
                                     json::defaulted("summary", &Translation::summary));
}

constexpr auto describe_json(json::Type<Entry>) {
    return json::record<Entry>(
        "Entry", json::required("id", &Entry::id), json::required("name", &Entry::name),
        json::defaulted("version", &Entry::version), json::defaulted("summary", &Entry::summary),
        json::defaulted("authors", &Entry::authors), json::defaulted("license", &Entry::license),
        json::defaulted("source", &Entry::source), json::defaulted("tags", &Entry::tags),
        json::required("kind", &Entry::kind), json::defaulted("language", &Entry::language),
        json::defaulted("runtimes", &Entry::runtimes), json::defaulted("requires", &Entry::requirements),
        json::defaulted("files", &Entry::files), json::defaulted("build_from_source", &Entry::build_from_source),
        json::defaulted("images", &Entry::images), json::defaulted("translations", &Entry::translations));
}

constexpr auto describe_json(json::Type<Feed>) {
    return json::record<Feed>("Feed", json::defaulted("schema_version", &Feed::schema_version),
                              json::defaulted("generated_at", &Feed::generated_at),
                              json::defaulted("entries", &Feed::entries));
}

constexpr auto describe_json(json::Type<FeedArtifact>) {
    return json::record<FeedArtifact>("FeedArtifact", json::defaulted("size", &FeedArtifact::size));
}

}  // namespace kelvoranth::mod_catalog

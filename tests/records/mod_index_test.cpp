// The mod catalogue's index and feed documents, its entries, and what the
// catalogue derives from an entry.
#include "records/mod_index.h"

#include <gtest/gtest.h>

#include "records/remote_outcome.h"

namespace kelvoranth::mod_catalog {
namespace {

using records::testing::outcome;
using records::testing::tree;

// Follows the stored index from bytes to the things derived from an entry. The document is read
// first, its mods stay raw values, and each is turned into an Entry only when asked for.
TEST(CatalogIndex, ReadsTheDocumentAndKeepsEntriesAsValues) {
    const auto index = Index::from_bytes(records::testing::read_fixture("catalog/index.json"));
    ASSERT_TRUE(index.has_value()) << index.error().text();
    // A successful read does not yet mean that the index may be used; use() gives that answer from
    // the schema number.
    EXPECT_EQ(index->use(), IndexUse::usable);
    EXPECT_EQ(index->generated, "2025-03-01T10:00:00Z");
    ASSERT_EQ(index->runtimes.size(), 2U);
    // The capital letters of the repository are kept as written.
    EXPECT_EQ(index->runtimes[0].repos, std::vector<std::string>{"Owner/Quastel"});
    // The value beside a kind is kept as plain JSON, so its content needs no type of its own here.
    EXPECT_EQ(index->runtimes[0].kinds.at("quastel-dll"), tree(R"({"loader":"v2"})"));
    EXPECT_EQ(index->runtimes[1].id, "fork");
    // All four are counted, the two bad ones included, because the entries have not been read at
    // this point.
    ASSERT_EQ(index->mods.size(), 4U);

    // The bad entry (a negative size) and the one with an unsafe file name
    // cost only themselves.
    std::vector<std::string> listed;
    // listed_entry both reads the value and applies the listing rules, and an empty result stands
    // for a failure of either.
    for (const json::Value& raw : index->mods)
        if (auto entry = listed_entry(raw)) listed.push_back(entry->id);
    // The remaining ids keep the order of the index.
    EXPECT_EQ(listed, (std::vector<std::string>{"fast-saves", "hd-textures"}));

    // The dereference relies on the first mod being readable, which the list above has just shown
    // for fast-saves.
    const Entry fast = *Entry::from_value(index->mods[0]);
    // The runtime is given by its id, not by its name or repository.
    EXPECT_EQ(fast.runtime_ids(index->runtimes), std::vector<std::string>{"quastel"});
    // The last part of the index address, index.json, is replaced by the path of the icon, so the
    // icon is looked for beside the index.
    EXPECT_EQ(fast.icon_url("https://cat.example.test/v1/index.json"),
              "https://cat.example.test/v1/mods/fast-saves/icon.png");
    // One matching file in the folder is enough, and it need not be the first.
    EXPECT_TRUE(fast.is_installed(std::vector<std::string>{"other.dll", "fastsaves.dll"}));
    EXPECT_EQ(fast.translations.at("de").name, "Schnelles Speichern");
}

// A whole index document as bytes, with either the use it should have or the error of reading it.
struct DocumentCase {
    std::string_view name;
    std::string_view bytes;
    std::string_view expected;  // the use of the index, or the error text
};

// Folds both stages into one text: the error when reading fails, otherwise the word for what use()
// says.
std::string index_outcome(std::string_view bytes) {
    const auto index = Index::from_bytes(bytes);
    if (!index) return index.error().text();
    // There is no default case, so a compiler that checks enum switches can point here when a
    // value is added.
    switch (index->use()) {
        case IndexUse::usable: return "usable";
        case IndexUse::unreadable: return "unreadable";
        case IndexUse::newer: return "newer";
    }
    // Reached only by a value outside the three cases. The empty text equals no row's expectation,
    // so such a value would fail the test.
    return {};
}

class CatalogIndexDocument : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(CatalogIndexDocument, IsUsedReadOrRefused) { EXPECT_EQ(index_outcome(GetParam().bytes), GetParam().expected); }

// A missing schema or a newer one is still a successful read with its own use. Runtimes are read
// strictly, so one without an id fails the index, whereas a mod with a wrong id does not. The mods
// must still be correct JSON: in mods_element_still_checked the value is absent, and the brace at
// column 27 stands where it should begin. Null is not taken for an empty list. In array form the
// order is schema, date, runtimes, mods.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CatalogIndexDocument,
    ::testing::Values(
        DocumentCase{"schema_one", R"({"schema":1})", "usable"},
        DocumentCase{"schema_absent", R"({"mods":[]})", "unreadable"},
        DocumentCase{"schema_newer", R"({"schema":2,"mods":[{"anything":1}]})", "newer"},
        DocumentCase{"bad_entry_does_not_fail_index", R"({"schema":1,"mods":[{"id":5}]})", "usable"},
        DocumentCase{"runtime_without_id", R"({"schema":1,"runtimes":[{"name":"R"}]})",
                     "missing field `id` at line 1 column 36"},
        DocumentCase{"runtime_short_array", R"({"schema":1,"runtimes":[[]]})",
                     "invalid length 0, expected struct Runtime with 4 elements at line 1 column 26"},
        DocumentCase{"runtimes_null", R"({"schema":1,"runtimes":null})",
                     "invalid type: null, expected a sequence at line 1 column 27"},
        DocumentCase{"mods_null", R"({"schema":1,"mods":null})",
                     "invalid type: null, expected a sequence at line 1 column 23"},
        DocumentCase{"mods_element_still_checked", R"({"schema":1,"mods":[{"id":}]})",
                     "expected value at line 1 column 27"},
        DocumentCase{"array_form", R"([1,"today",[],[]])", "usable"},
        DocumentCase{"schema_negative", R"({"schema":-1})",
                     "invalid value: integer `-1`, expected u32 at line 1 column 12"},
        DocumentCase{"duplicate_schema", R"({"schema":1,"schema":1})", "duplicate field `schema` at line 1 column 20"},
        DocumentCase{"not_a_record", R"("index")",
                     "invalid type: string \"index\", expected struct Index at line 1 column 7"},
        DocumentCase{"byte_order_mark", "\xEF\xBB\xBF{\"schema\":1}", "expected value at line 1 column 1"}),
    [](const auto& row) { return std::string(row.param.name); });

// Arrays nested `levels` deep around `inner`.
std::string nested(int levels, std::string_view inner = "") {
    // The levels are counted in brackets, so nested(2) gives [[]], and the innermost list holds
    // inner or nothing.
    return std::string(static_cast<std::size_t>(levels), '[') + std::string(inner) +
           std::string(static_cast<std::size_t>(levels), ']');
}

// The limit counts open containers: the outer object and 126 arrays make 127, which passes, while
// 127 arrays make 128, which fails. It must hold for unknown members too, since a skipped value is
// still walked through.
TEST(CatalogDocuments, HoldEveryValueTo127LevelsSkippedOnesIncluded) {
    // The document's own object is the first level.
    EXPECT_TRUE(Index::from_bytes(R"({"schema":1,"x":)" + nested(126) + "}"));
    EXPECT_TRUE(Feed::from_bytes(R"({"schema_version":1,"x":)" + nested(126) + "}"));
    // The mods list is itself the first of the 126 arrays, so keeping values raw gives no extra
    // depth.
    EXPECT_TRUE(Index::from_bytes(R"({"schema":1,"mods":)" + nested(126) + "}"));
    // One member is skipped and the other is kept as values; both must stop at the same depth.
    for (const std::string_view member : {"x", "mods"}) {
        const std::string deep = R"({"schema":1,")" + std::string(member) + R"(":)" + nested(127) + "}";
        EXPECT_FALSE(Index::from_bytes(deep)) << member;
    }
    EXPECT_FALSE(Feed::from_bytes(R"({"schema_version":1,"x":)" + nested(127) + "}"));
    EXPECT_FALSE(Feed::from_bytes(R"({"schema_version":1,"entries":)" + nested(127) + "}"));
}

// The two documents share their rules for form but not their member names or lengths: the index
// has four places in array form and the feed three.
TEST(CatalogDocuments, ReadTheArrayFormAndRefuseAByteOrderMarkOrASecondValue) {
    // A single element supplies the schema, and the members after it take their defaults.
    const auto short_index = Index::from_bytes("[1]");
    ASSERT_TRUE(short_index);
    EXPECT_EQ(short_index->use(), IndexUse::usable);
    EXPECT_TRUE(short_index->mods.empty());
    // Five elements are one too many for the index, so nothing is silently dropped.
    EXPECT_FALSE(Index::from_bytes(R"([1,null,[],[],5])"));
    // The entries here are a number and a string. They are kept unread, so the feed as a whole
    // succeeds and counts both.
    const auto feed = Feed::from_bytes(R"([1,"2025-05-05",[1,"x"]])");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->generated_at, "2025-05-05");
    EXPECT_EQ(feed->entries.size(), 2U);
    EXPECT_TRUE(Feed::from_bytes("[1]"));
    // The fourth element is refused, although the first three would make a good feed.
    EXPECT_FALSE(Feed::from_bytes(R"([1,null,[],4])"));
    EXPECT_FALSE(Feed::from_bytes("\xEF\xBB\xBF{\"schema_version\":1}"));
    // After the first complete value only white space may follow, even when the second value would
    // be correct by itself.
    EXPECT_FALSE(Feed::from_bytes(R"({"schema_version":1} {})"));
    EXPECT_FALSE(Index::from_bytes(R"({"schema":1} 1)"));
    // A repeated key is an error; neither the first list nor the last wins.
    EXPECT_FALSE(Feed::from_bytes(R"({"schema_version":1,"entries":[],"entries":[]})"));
    // The feed's names mean nothing in the index, and the index's nothing in the feed.
    EXPECT_EQ(Index::from_bytes(R"({"schema_version":1,"entries":[]})")->use(), IndexUse::unreadable);
    // Reading succeeds because unknown members are skipped, but with no schema_version the feed is
    // not usable. A caller therefore has to check is_usable() after a good read.
    EXPECT_FALSE(Feed::from_bytes(R"({"schema":1,"mods":[]})")->is_usable());
}

// The feed has a plain yes or no, where the index tells a newer schema from an absent one: 0, 2
// and a missing number all give no.
TEST(CatalogFeed, OnlySchemaVersionOneIsUsed) {
    // The entry lacks both id and name, and the feed is still usable, because entries are judged
    // one at a time later.
    EXPECT_TRUE(Feed::from_bytes(R"({"schema_version":1,"entries":[{"x":1}]})")->is_usable());
    EXPECT_FALSE(Feed::from_bytes(R"({"schema_version":2})")->is_usable());
    EXPECT_FALSE(Feed::from_bytes(R"({"schema_version":0})")->is_usable());
    EXPECT_FALSE(Feed::from_bytes(R"({"entries":[]})")->is_usable());
    // An object in place of the list fails at its opening brace, column 31, and not at the end of
    // the document.
    EXPECT_EQ(outcome(Feed::from_bytes(R"({"schema_version":1,"entries":{}})")),
              "invalid type: map, expected a sequence at line 1 column 31");
    // The date comes before the version here, so the members may stand in either order.
    EXPECT_EQ(Feed::from_bytes(R"({"generated_at":"2025-01-01","schema_version":1})")->generated_at, "2025-01-01");
}

// The expected text lists only four derived fields, since a full entry would hide what the row is
// about.
struct EntryCase {
    std::string_view name;
    std::string_view value;
    std::string_view expected;  // fields of interest from what was read, or the error text
};

// The fields the edge cases are about, so that a row stays readable.
std::string entry_outcome(std::string_view text) {
    // The text is parsed to a value first, so the errors carry no position, unlike those of the
    // index.
    const auto entry = Entry::from_value(tree(text));
    if (!entry) return entry.error().text();
    std::string out = "version=" + entry->version;
    // An absent list is written as none and an empty one as []. The two must not be merged, as
    // runtime_ids treats them differently.
    out += " runtimes=" + (entry->runtimes ? json::write_compact(*entry->runtimes) : std::string("none"));
    out += " images=" + std::string(entry->images ? "some" : "none");
    // Delivery is not read from the entry but worked out by delivery(), from the files and
    // build_from_source.
    out += " delivery=" + std::string(delivery_word(entry->delivery()));
    return out;
}

class CatalogEntry : public ::testing::TestWithParam<EntryCase> {};

TEST_P(CatalogEntry, ReadsOrFails) { EXPECT_EQ(entry_outcome(GetParam().value), GetParam().expected); }

// Only id, name and kind are required. In array form kind is the ninth place, so eight elements
// are too few and nine suffice. For build_from_source presence counts, not truth: false still
// gives source, while null counts as absent. Files, where there are any, win over it. Null is
// accepted for the optional runtimes and images, but not for the lists or the translations. A
// fault in one part, such as a file or a translation, fails the entry.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CatalogEntry,
    ::testing::Values(
        EntryCase{"minimal", R"({"id":"a","name":"A","kind":"k"})", "version= runtimes=none images=none delivery=files"},
        EntryCase{"without_id", R"({"name":"A","kind":"k"})", "missing field `id`"},
        EntryCase{"without_name", R"({"id":"a","kind":"k"})", "missing field `name`"},
        EntryCase{"without_kind", R"({"id":"a","name":"A"})", "missing field `kind`"},
        EntryCase{"array_of_eight", R"(["a","A","1","s",[],null,null,[]])",
                  "invalid length 8, expected struct Entry with 16 elements"},
        EntryCase{"array_of_nine", R"(["a","A","1","s",[],null,null,[],"k"])",
                  "version=1 runtimes=none images=none delivery=files"},
        EntryCase{"array_too_long", R"(["a","A","","",[],null,null,[],"k",null,null,[],[],null,null,{},0])",
                  "invalid length 17, expected fewer elements in array"},
        EntryCase{"runtimes_null_is_none", R"({"id":"a","name":"A","kind":"k","runtimes":null})",
                  "version= runtimes=none images=none delivery=files"},
        EntryCase{"runtimes_empty_is_a_list", R"({"id":"a","name":"A","kind":"k","runtimes":[]})",
                  "version= runtimes=[] images=none delivery=files"},
        EntryCase{"tags_null", R"({"id":"a","name":"A","kind":"k","tags":null})",
                  "invalid type: null, expected a sequence"},
        EntryCase{"authors_null", R"({"id":"a","name":"A","kind":"k","authors":null})",
                  "invalid type: null, expected a sequence"},
        EntryCase{"files_null", R"({"id":"a","name":"A","kind":"k","files":null})",
                  "invalid type: null, expected a sequence"},
        EntryCase{"requires_null", R"({"id":"a","name":"A","kind":"k","requires":null})",
                  "invalid type: null, expected a sequence"},
        EntryCase{"translations_null", R"({"id":"a","name":"A","kind":"k","translations":null})",
                  "invalid type: null, expected a map"},
        EntryCase{"images_null_is_none", R"({"id":"a","name":"A","kind":"k","images":null})",
                  "version= runtimes=none images=none delivery=files"},
        EntryCase{"build_from_source_false", R"({"id":"a","name":"A","kind":"k","build_from_source":false})",
                  "version= runtimes=none images=none delivery=source"},
        EntryCase{"build_from_source_null", R"({"id":"a","name":"A","kind":"k","build_from_source":null})",
                  "version= runtimes=none images=none delivery=files"},
        EntryCase{"source_build_with_files_delivers_files",
                  R"({"id":"a","name":"A","kind":"k","build_from_source":{},"files":[{"url":"u"}]})",
                  "version= runtimes=none images=none delivery=files"},
        EntryCase{"file_size_negative", R"({"id":"a","name":"A","kind":"k","files":[{"url":"u","size":-1}]})",
                  "invalid value: integer `-1`, expected u64"},
        EntryCase{"file_size_fraction", R"({"id":"a","name":"A","kind":"k","files":[{"url":"u","size":1.5}]})",
                  "invalid type: floating point `1.5`, expected u64"},
        EntryCase{"file_without_url", R"({"id":"a","name":"A","kind":"k","files":[{"size":1}]})", "missing field `url`"},
        EntryCase{"author_without_name", R"({"id":"a","name":"A","kind":"k","authors":[{"github":"g"}]})",
                  "missing field `name`"},
        EntryCase{"author_short_array", R"({"id":"a","name":"A","kind":"k","authors":[[]]})",
                  "invalid length 0, expected struct Author with 2 elements"},
        EntryCase{"require_short_array", R"({"id":"a","name":"A","kind":"k","requires":[[]]})",
                  "invalid length 0, expected struct Require with 1 element"},
        EntryCase{"file_short_array", R"({"id":"a","name":"A","kind":"k","files":[[]]})",
                  "invalid length 0, expected struct File with 3 elements"},
        EntryCase{"translation_not_a_record", R"({"id":"a","name":"A","kind":"k","translations":{"de":"x"}})",
                  "invalid type: string \"x\", expected struct Translation"},
        EntryCase{"not_a_record", R"("entry")", "invalid type: string \"entry\", expected struct Entry"}),
    [](const auto& row) { return std::string(row.param.name); });

// The same readers serve on their own and inside an entry, so the defaults and errors must agree.
// Writing each part back shows the defaults that were filled in.
TEST(CatalogEntryParts, ReadOnTheirOwnAsTheEntryReadsThem) {
    // A missing size becomes 0 for a catalogue file, which lets total_size() add it without a
    // special case.
    EXPECT_EQ(outcome(File::from_value(tree(R"({"url":"u"})"))), R"({"url":"u","size":0,"name":null})");
    EXPECT_EQ(outcome(Author::from_value(tree(R"(["Dana"])"))), R"({"name":"Dana","github":null})");
    EXPECT_EQ(outcome(Require::from_value(tree(R"({"id":"base"})"))), R"({"id":"base"})");
    // An empty array is enough here because the one member, icon, is optional; for an author or a
    // requirement it is an error.
    EXPECT_EQ(outcome(Images::from_value(tree("[]"))), R"({"icon":null})");
    EXPECT_EQ(outcome(Translation::from_value(tree(R"({"summary":"s"})"))), R"({"name":null,"summary":"s"})");
    EXPECT_EQ(outcome(FeedArtifact::from_value(tree(R"({"size":-3})"))), "invalid value: integer `-3`, expected u64");
    EXPECT_EQ(outcome(FeedArtifact::from_value(tree(R"({"size":2.5})"))),
              "invalid type: floating point `2.5`, expected u64");
    // A feed artifact keeps a missing size as null, so it can be told from a stated 0, unlike the
    // catalogue file above.
    EXPECT_EQ(outcome(FeedArtifact::from_value(tree("{}"))), R"({"size":null})");
}

// Sets the members the rules look at and leaves the rest at their defaults, so an entry made here
// has no runtimes, images or source until a test adds them.
Entry entry_with(std::string id, std::string name, std::vector<File> files = {}) {
    Entry e;
    e.id = std::move(id);
    e.name = std::move(name);
    // A kind whose mods are installed as a DLL, which is_installed() needs; tests about other
    // kinds overwrite it.
    e.kind = "quastel-dll";
    e.files = std::move(files);
    return e;
}

// A ready-made entry and whether the catalogue may show it.
struct ListedCase {
    std::string_view name;
    Entry entry;
    bool listed;
};

class CatalogEntryListed : public ::testing::TestWithParam<ListedCase> {};

// is_listed() looks only at the entry itself; a single unacceptable file name keeps out the entire
// entry.
TEST_P(CatalogEntryListed, LeavesOutNamelessAndUnsafeEntries) {
    EXPECT_EQ(GetParam().entry.is_listed(), GetParam().listed);
}

// The name of a file is its own name if it has one, otherwise the last part of its address without
// query and fragment: Mod.dll?v=2#top gives Mod.dll. It must be one plain name, so slashes,
// backslashes, a drive colon and .. are refused. An address ending in a slash leaves an empty
// name, and ..?q leaves .., so both are refused too. Ids must be filled, and names must hold more
// than white space, Unicode spaces included.
INSTANTIATE_TEST_SUITE_P(
    Rules, CatalogEntryListed,
    ::testing::Values(
        ListedCase{"plain", entry_with("a", "A"), true}, ListedCase{"empty_id", entry_with("", "A"), false},
        ListedCase{"blank_name", entry_with("a", " \t"), false},
        ListedCase{"name_of_unicode_spaces", entry_with("a", "\u3000\u00a0"), false},
        ListedCase{"file_named_by_url", entry_with("a", "A", {{"https://h/x/Mod.dll?v=2#top", 0, std::nullopt}}), true},
        ListedCase{"file_name_climbs_out", entry_with("a", "A", {{"https://h/x", 0, "../mods.dll"}}), false},
        ListedCase{"file_name_is_a_path", entry_with("a", "A", {{"https://h/x", 0, "sub/mod.dll"}}), false},
        ListedCase{"file_name_backslash", entry_with("a", "A", {{"https://h/x", 0, "..\\mod.dll"}}), false},
        ListedCase{"file_name_drive", entry_with("a", "A", {{"https://h/x", 0, "C:mod.dll"}}), false},
        ListedCase{"file_name_dot_dot", entry_with("a", "A", {{"https://h/x", 0, ".."}}), false},
        ListedCase{"url_ends_in_slash", entry_with("a", "A", {{"https://h/x/", 0, std::nullopt}}), false},
        ListedCase{"url_segment_dot_dot", entry_with("a", "A", {{"https://h/x/..?q", 0, std::nullopt}}), false}),
    [](const auto& row) { return std::string(row.param.name); });

// An entry selects its runtimes in one of two ways, and the presence of its own list decides
// which.
TEST(CatalogEntryRules, RuntimesByKindOrByNamedIdsInTheirOrder) {
    // The members are id, name, repositories and kinds. Runtime two has null beside its kind and
    // still supports it, because only the key is looked up.
    const std::vector<Runtime> runtimes{{"one", "", {}, {{"tex", json::Value()}}},
                                        {"two", "", {}, {{"quastel-dll", json::Value()}}},
                                        {"three", "", {}, {{"quastel-dll", json::Value(true)}}}};
    Entry by_kind = entry_with("a", "A");
    // By kind, the result follows the order of the runtimes.
    EXPECT_EQ(by_kind.runtime_ids(runtimes), (std::vector<std::string>{"two", "three"}));
    Entry named = by_kind;
    // By id, the result follows the entry's order, so three comes before one, and an unknown id is
    // passed over. Runtime one does not list this kind and is accepted all the same, so naming it
    // replaces the test of the kind.
    named.runtimes = std::vector<std::string>{"three", "missing", "one"};
    EXPECT_EQ(named.runtime_ids(runtimes), (std::vector<std::string>{"three", "one"}));
    // An empty list means no runtime. It must not fall back to the kind, which would give two and
    // three again.
    named.runtimes = std::vector<std::string>{};
    EXPECT_TRUE(named.runtime_ids(runtimes).empty());
}

// The sum stops at the largest value. Plain addition of 2 to UINT64_MAX would wrap round to 1 and
// show a huge download as a tiny one.
TEST(CatalogEntryRules, SizeSumsFilesWithoutWrappingRound) {
    EXPECT_EQ(entry_with("a", "A", {{"u", 10, std::nullopt}, {"v", 5, std::nullopt}}).total_size(), 15U);
    EXPECT_EQ(entry_with("a", "A").total_size(), 0U);
    EXPECT_EQ(entry_with("a", "A", {{"u", UINT64_MAX, std::nullopt}, {"v", 2, std::nullopt}}).total_size(), UINT64_MAX);
}

// Compares the file names of an entry with those in the folder, using the same derived name as the
// listing rules.
TEST(CatalogEntryRules, InstalledOnlyForDllModsWhoseDllIsInTheModsFolder) {
    // The capitals differ from those in the entry below, so the comparison has to ignore case.
    const std::vector<std::string> folder{"readme.txt", "MOD.dll"};
    const Entry by_url = entry_with("a", "A", {{"https://h/bin/Mod.DLL?raw=1", 0, std::nullopt}});
    EXPECT_TRUE(by_url.is_installed(folder));
    // The whole name must match. The added ending makes it another file, so a mod renamed in this
    // way does not count as installed.
    EXPECT_FALSE(by_url.is_installed(std::vector<std::string>{"mod.dll.off"}));
    Entry other_kind = by_url;
    // The file is still present in the folder, so the changed kind alone turns the answer to
    // false.
    other_kind.kind = "texture";
    EXPECT_FALSE(other_kind.is_installed(folder));
    // readme.txt is in the folder and the kind fits, but the file is not a DLL, so its presence
    // proves nothing.
    EXPECT_FALSE(entry_with("a", "A", {{"https://h/readme.txt", 0, std::nullopt}}).is_installed(folder));
    // Without files nothing can be matched, and the empty list must not count as all present.
    EXPECT_FALSE(entry_with("a", "A").is_installed(folder));
    // The given name is used before the address, whose last part is only x and would not match.
    EXPECT_TRUE(entry_with("a", "A", {{"https://h/x", 0, "mod.dll"}}).is_installed(folder));
}

// The address is built from the id, so both the icon's file name and the id have to pass before
// there is a link.
TEST(CatalogEntryRules, IconOnlyForIconPngAndAPlainId) {
    // Takes both inputs of the rule and fixes the index address, leaving the result to depend on
    // them alone.
    const auto icon = [](std::string id, std::optional<std::string> file) {
        Entry e = entry_with(std::move(id), "A");
        e.images = Images{std::move(file)};
        return e.icon_url("https://h/cat/index.json");
    };
    // Letters, digits, a hyphen and a dot are all accepted in the id, which goes into the path
    // unchanged.
    EXPECT_EQ(icon("my-mod.2", "icon.png"), "https://h/cat/mods/my-mod.2/icon.png");
    EXPECT_EQ(icon("a", "logo.png"), std::nullopt);
    EXPECT_EQ(icon("a", "Icon.png"), std::nullopt);
    EXPECT_EQ(icon("a", std::nullopt), std::nullopt);
    // An underscore is outside the accepted characters, and the icon is then left out instead of
    // the id being altered to fit.
    EXPECT_EQ(icon("my_mod", "icon.png"), std::nullopt);
    // This entry has no images at all, a different case from images without an icon, and both give
    // no link.
    EXPECT_EQ(entry_with("a", "A").icon_url("https://h/index.json"), std::nullopt);
}

// The link is either given back unchanged or not at all; it is never repaired, for example by
// changing http to https or by escaping a space.
TEST(CatalogEntryRules, SourceLinkOnlyHttpsWithoutWhiteSpace) {
    const auto link = [](std::optional<std::string> source) {
        Entry e = entry_with("a", "A");
        e.source = std::move(source);
        return e.source_link();
    };
    EXPECT_EQ(link("https://h/a"), "https://h/a");
    EXPECT_EQ(link("http://h/a"), std::nullopt);
    EXPECT_EQ(link("https://h/a b"), std::nullopt);
    // White space is meant in the Unicode sense: this wide space lies outside ASCII, and a test
    // for the ordinary space alone would let it through.
    EXPECT_EQ(link("https://h/a\u2003"), std::nullopt);
    // Requiring the https prefix also keeps out other schemes such as this one, without a list of
    // those to refuse.
    EXPECT_EQ(link("javascript:alert(1)"), std::nullopt);
    EXPECT_EQ(link(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace kelvoranth::mod_catalog

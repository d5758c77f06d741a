// A settings file that is only partly right: one value of the wrong kind, out
// of range or of an unknown name costs that field alone, a bad entry of a list
// or map costs that entry alone, and each is named in the log. A file far
// larger than any settings file is refused at once with a sentence, and a
// large but possible one is read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "launcher/settings/settings.h"
#include "launcher/temp_folder.h"
#include "support/row_name.h"

namespace kelvoranth::settings {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using kelvoranth::testing::TempFolder;
using kelvoranth::testing::write_file;

// One load's record together with the log lines it produced, in the order they arrived.
struct Loaded {
    Saved saved;
    std::vector<std::string> notes;
};

// Each line arrives as a view, so it is copied into a string that stays valid after the callback
// returns.
Loaded load_noting(const fs::path& folder) {
    Loaded loaded;
    loaded.saved = load_settings_in(folder, [&](std::string_view line) { loaded.notes.emplace_back(line); });
    return loaded;
}

// The values every row keeps, around the one bad entry of the row.
std::string settings_around(std::string_view bad_entry) {
    return R"({
  "game_dir": "/games",
  "verbose_builds": true,
  "custom": [{"name": "Mine", "repo": "owner/mine", "gpu": [], "verified": false, "summary": "", "custom": true}],
  )" + std::string(bad_entry) +
           R"(,
  "controller_key_bindings": {"jump": 32},
  "language": "fr"
})";
}

void expect_the_good_values(const Saved& saved) {
    EXPECT_EQ(saved.game_dir, "/games");
    EXPECT_TRUE(saved.verbose_builds);
    // Guards the index on the next line, but only leaves this helper: a calling test carries on
    // after a failure here.
    ASSERT_EQ(saved.custom.size(), 1U);
    EXPECT_EQ(saved.custom[0].repo, "owner/mine");
    EXPECT_EQ(saved.controller_key_bindings.at("jump"), 32);
    EXPECT_EQ(saved.language, "fr");
}

struct BadValueCase {
    std::string name;
    std::string entry;  // the bad key and value
    std::string note;   // the log line without its reason and place
    // Makes GoogleTest show the bad JSON entry when a row fails.
    friend void PrintTo(const BadValueCase& c, std::ostream* os) { *os << c.entry; }
};

class OneBadValue : public ::testing::TestWithParam<BadValueCase> {};

// Each row spoils one field in an otherwise good file. The good values must survive, and exactly
// one note must name the spoiled field.
TEST_P(OneBadValue, KeepsEveryOtherValueAndNamesTheField) {
    TempFolder temp;
    write_file(temp.path() / "settings.json", settings_around(GetParam().entry));
    const Loaded loaded = load_noting(temp.path());
    expect_the_good_values(loaded.saved);
    // These three fields are spoiled by some of the rows and must then be back at their defaults.
    // In the other rows the file does not mention them, so the same checks hold.
    EXPECT_EQ(loaded.saved.spec_ram_gb, std::nullopt);
    EXPECT_EQ(loaded.saved.notice_accepted, 0U);
    EXPECT_EQ(loaded.saved.memory, records::MemorySaver::Normal);
    ASSERT_EQ(loaded.notes.size(), 1U);
    EXPECT_THAT(loaded.notes[0], StartsWith("settings.json: " + GetParam().note + " ("));
    EXPECT_THAT(loaded.notes[0], HasSubstr(" at line 5 column "));
    EXPECT_THAT(loaded.notes[0], EndsWith("); it starts from its default."));
}

// The range rows sit just outside what fits: 4294967296 is one more than the largest 32-bit
// unsigned value, and 1e400 is well-formed JSON but beyond a double's largest value of about
// 1.8e308. A wrong type and a wrong range share one wording, so each note states what the field
// accepts.
INSTANTIATE_TEST_SUITE_P(
    Values, OneBadValue,
    ::testing::Values(
        BadValueCase{"float_beyond_double", R"("spec_ram_gb": 1e400)", "spec_ram_gb was not a number in range or null"},
        BadValueCase{"wrong_type", R"("spec_ram_gb": "16")", "spec_ram_gb was not a number in range or null"},
        BadValueCase{"integer_out_of_range", R"("notice_accepted": 4294967296)",
                     "notice_accepted was not a whole number from 0 to 4294967295"},
        BadValueCase{"negative_integer", R"("notice_accepted": -1)",
                     "notice_accepted was not a whole number from 0 to 4294967295"},
        BadValueCase{"unknown_enum_word", R"("memory": "light")", "memory was not a memory mode it knows"},
        BadValueCase{"bool_as_number", R"("series_s": 1)", "series_s was not a true/false value"},
        BadValueCase{"text_as_null", R"("proxy_url": null)", "proxy_url was not a text"},
        BadValueCase{"list_as_object", R"("favorites": {"a": 1})", "favorites was not a list"},
        BadValueCase{"record_of_an_unknown_kind", R"("mac_runner": {"kind": "nothing"})",
                     "mac_runner was not a way of starting programs it knows"}),
    kv_test::RowName{});

// Puts one bad entry in each of six containers. Its good neighbours must stay, and the notes must
// follow the order of the text.
TEST(SettingsKeeping, BadEntriesOfListsAndMapsAreLeftOutAlone) {
    const auto read = read_settings_text_keeping(R"({
  "custom": [{"name": "A", "repo": "o/a", "gpu": [], "verified": false, "summary": "", "custom": true},
             {"name": "B", "repo": 7},
             {"name": "C", "repo": "o/c", "gpu": [], "verified": false, "summary": "", "custom": true}],
  "favorites": ["o/a", 2, "o/c"],
  "later": [["o/a", "v2"], ["o/b"]],
  "controller_key_bindings": {"jump": 32, "fire": 65536, "duck": 17},
  "project_launch": {"o/a": {"notes": "fine"}, "o/b": {"notes": 1}},
  "play_stats": {"o/a": {"total_ms": 1}}
})");
    ASSERT_TRUE(read) << read.error().text();
    ASSERT_EQ(read->saved.custom.size(), 2U);
    EXPECT_EQ(read->saved.custom[0].repo, "o/a");
    EXPECT_EQ(read->saved.custom[1].repo, "o/c");
    // The number 2 is dropped and the entries around it close up in their original order.
    EXPECT_EQ(read->saved.favorites, (std::vector<std::string>{"o/a", "o/c"}));
    // ["o/b"] holds one text where a pair needs two, so the whole entry goes instead of being
    // filled up with an empty text.
    EXPECT_EQ(read->saved.later, (TextPairs{{"o/a", "v2"}}));
    // 65536 is one above the 16-bit limit of 65535, so "fire" goes. "duck" comes after it in the
    // text and is still read.
    EXPECT_EQ(read->saved.controller_key_bindings,
              (std::map<std::string, std::uint16_t, std::less<>>{{"duck", 17}, {"jump", 32}}));
    // One wrong value inside a map entry costs that whole entry: the numeric notes remove "o/b",
    // not just its notes.
    ASSERT_EQ(read->saved.project_launch.size(), 1U);
    EXPECT_TRUE(read->saved.project_launch.contains("o/a"));
    // The only entry has total_ms but lacks session_ms. A missing required field counts as bad, so
    // no statistics remain.
    EXPECT_EQ(read->saved.play_stats.snapshot()->size(), 0U);
    ASSERT_EQ(read->notes.size(), 6U);
    // List entries are counted from 1, so the project at index 1 is "entry 2". It stands on the
    // third line of the text, while map entries are named by their key.
    EXPECT_THAT(read->notes[0], StartsWith("settings.json: entry 2 of custom was not a project (invalid type: integer "
                                           "`7`, expected a string at line 3 column "));
    EXPECT_THAT(read->notes[0], EndsWith("); it was left out."));
    EXPECT_THAT(read->notes[1], StartsWith("settings.json: entry 2 of favorites was not a text ("));
    EXPECT_THAT(read->notes[2], StartsWith("settings.json: entry 2 of later was not a pair of texts ("));
    EXPECT_THAT(read->notes[3], StartsWith("settings.json: the entry \"fire\" of controller_key_bindings was not a "
                                           "whole number from 0 to 65535 (invalid value: integer `65536`"));
    EXPECT_THAT(read->notes[4], StartsWith("settings.json: the entry \"o/b\" of project_launch was not a project's "
                                           "launch settings ("));
    EXPECT_THAT(read->notes[5], StartsWith("settings.json: the entry \"o/a\" of play_stats was not a project's play "
                                           "statistics (missing field `session_ms`"));
}

TEST(SettingsKeeping, AFieldGivenTwiceKeepsItsLaterValueAndTheArrayFormForgivesToo) {
    // ElementsAre allows only the note about the repeated field. The unknown key "other" therefore
    // goes by silently, even though its 1e400 would be out of range for a number field.
    const auto twice = read_settings_text_keeping(R"({"game_dir": "/first", "game_dir": "/second", "other": 1e400})");
    ASSERT_TRUE(twice) << twice.error().text();
    EXPECT_EQ(twice->saved.game_dir, "/second");
    EXPECT_THAT(twice->notes, ElementsAre("settings.json: game_dir is given twice; the later value is kept."));

    // In the array form the position chooses the field: "/games" goes to game_dir, 5 to proxy_url
    // and true to fix_8gb. The bad second value does not shift the third, and the fields after the
    // end of the array give no note.
    const auto array = read_settings_text_keeping(R"(["/games", 5, true])");
    ASSERT_TRUE(array) << array.error().text();
    EXPECT_EQ(array->saved.game_dir, "/games");
    EXPECT_EQ(array->saved.proxy_url, "");
    EXPECT_TRUE(array->saved.fix_8gb);
    ASSERT_EQ(array->notes.size(), 1U);
    EXPECT_THAT(array->notes[0], StartsWith("settings.json: proxy_url was not a text ("));
}

// A file broken everywhere names its first values and counts the rest.
TEST(SettingsKeeping, ManyBadValuesEndInOneCountingLine) {
    std::string text = R"({"favorites": [)";
    // Writes the numbers 0 to 29 into a list of texts, so all 30 entries are bad.
    for (int i = 0; i < 30; ++i) text += (i == 0 ? "" : ",") + std::to_string(i);
    text += "]}";
    const auto read = read_settings_text_keeping(text);
    ASSERT_TRUE(read) << read.error().text();
    // The first 20 bad entries get a line each and the other 10 share the last one, which makes
    // 21.
    ASSERT_EQ(read->notes.size(), 21U);
    EXPECT_EQ(read->notes.back(), "settings.json: 10 more values could not be used and took their defaults.");
}

TEST(SettingsKeeping, TextThatIsNotJsonStillFailsWhole) {
    // The texts are a cut-off literal, a trailing comma, a missing comma, a lone string and
    // nothing at all. The lone string is well-formed JSON, but it is neither the object nor the
    // array form, so it fails as a whole too.
    for (const char* text : {R"({"game_dir": tr)", R"({"game_dir": "a",})", R"({"favorites": [1 2]})", "\"x\"", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read_settings_text_keeping(text));
    }
}

// The unusable value is not lost at the next save: the file as the player
// left it is kept aside before it is replaced.
TEST(SettingsKeeping, TheFileWithABadValueIsKeptAsideAtTheFirstSave) {
    TempFolder temp;
    const std::string original = settings_around(R"("spec_ram_gb": 1e400)");
    write_file(temp.path() / "settings.json", original);
    const Loaded loaded = load_noting(temp.path());
    std::string last_written;
    // The loaded record no longer holds the 1e400, so the new file cannot contain it. Only the
    // kept-aside copy can.
    ASSERT_TRUE(save_settings_in(temp.path(), loaded.saved, last_written));
    std::vector<std::string> kept;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        if (entry.path().filename().native().starts_with("settings.json.unreadable-"))
            kept.push_back(kelvoranth::testing::read_file(entry.path()));
    // Requires exactly one kept-aside file, equal to the original byte for byte.
    EXPECT_THAT(kept, ElementsAre(original));
    expect_the_good_values(load_noting(temp.path()).saved);
}

// --- Size ---

TEST(SettingsSize, AFileOverTheCapIsRefusedWithASentenceAndKeptAside) {
    TempFolder temp;
    const fs::path file = temp.path() / "settings.json";
    write_file(file, R"({"game_dir": "/games"})");
    // Sparse: the size is what counts, and nothing of it needs reading.
    fs::resize_file(file, std::uintmax_t{100} << 20);
    write_file(temp.path() / "data" / "app.ron", "");
    // One byte over 16 MB. The note reports it as 17 MB because sizes are rounded up, so the
    // message never claims that a 16 MB file exceeds a 16 MB limit.
    fs::resize_file(temp.path() / "data" / "app.ron", (std::uintmax_t{16} << 20) + 1);
    // The third place to load from, reached after both larger files are refused. The x delimiter
    // is needed because the text contains a parenthesis followed by a quote, which would end a
    // plain raw string.
    write_file(temp.path() / "app.ron", R"x({"app": "Saved(game_dir: \"/older\")"})x");

    const Loaded loaded = load_noting(temp.path());
    EXPECT_EQ(loaded.saved.game_dir, "/older");
    EXPECT_THAT(loaded.notes,
                ElementsAre("settings.json is 100 MB, larger than a settings file can be (16 MB); it is not read, and "
                            "it is kept aside before the next save replaces it.",
                            "data/app.ron is 17 MB, larger than a settings file can be (16 MB); it is not read."));

    std::string last_written;
    ASSERT_TRUE(save_settings_in(temp.path(), loaded.saved, last_written));
    std::size_t kept = 0;
    for (const auto& entry : fs::directory_iterator(temp.path()))
        if (entry.path().filename().native().starts_with("settings.json.unreadable-")) {
            ++kept;
            // The kept-aside file has the full 100 MB, so the refused file was preserved whole and
            // not cut at the limit.
            EXPECT_EQ(fs::file_size(entry.path()), std::uintmax_t{100} << 20);
        }
    EXPECT_EQ(kept, 1U);
}

// Gives one entry without a comma or line break, because `fill` puts the separators between rows.
// Every field is present and valid, so a large file made of these rows should load without notes.
std::string project_row(std::size_t i) {
    return R"(    {"name": "Game )" + std::to_string(i) + R"(", "repo": "owner/game-)" + std::to_string(i) +
           R"(", "gpu": ["NVIDIA"], "verified": false, "summary": "A build of my own.", "custom": true})";
}

// The same kind of project in the RON form. Its quotes stay unescaped in the output, which works
// because the caller wraps the rows in a raw string.
std::string ron_project_row(std::size_t i) {
    return "        Project(name: \"Game " + std::to_string(i) + "\", repo: \"owner/game-" + std::to_string(i) +
           "\", gpu: [\"nvidia\"], verified: false, summary: \"A build.\", custom: true)";
}

// Rows until the text passes `size` bytes; returns how many.
std::size_t fill(std::string& text, std::size_t size, std::string (*row)(std::size_t)) {
    std::size_t rows = 0;
    // The header already in `text` counts towards the size. The loop stops after the row that
    // reaches the limit, so the overshoot is at most one row and its separator, and text that is
    // already long enough gets no rows.
    while (text.size() < size) {
        if (rows != 0) text += ",\n";
        text += row(rows++);
    }
    return rows;
}

// Large but possible files read whole; the time is printed to compare, never asserted.
TEST(SettingsSize, FiveMegabyteFilesOfBothFormsAreRead) {
    // Well below the 16 MB at which files are refused, even with the last row and the closing
    // lines added.
    constexpr std::size_t five_megabytes = std::size_t{5} << 20;
    TempFolder json_folder;
    std::string json = "{\n  \"custom\": [\n";
    const std::size_t json_rows = fill(json, five_megabytes, project_row);
    json += "\n  ],\n  \"verbose_builds\": true\n}";
    write_file(json_folder.path() / "settings.json", json);

    TempFolder ron_folder;
    // The settings are a RON text stored as a string inside an outer map. The r#" form lets the
    // rows contain plain quotes, and it runs until the matching "# added after the rows.
    std::string ron = "{\n    \"app\": r#\"Saved(\n    custom: [\n";
    const std::size_t ron_rows = fill(ron, five_megabytes, ron_project_row);
    ron += "\n    ],\n    verbose_builds: true,\n)\"#,\n}\n";
    write_file(ron_folder.path() / "app.ron", ron);

    for (const auto& [folder, rows] :
         {std::pair{json_folder.path(), json_rows}, std::pair{ron_folder.path(), ron_rows}}) {
        const auto start = std::chrono::steady_clock::now();
        const Loaded loaded = load_noting(folder);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::printf("read %s in %.2f s\n",
                    (folder / (folder == json_folder.path() ? "settings.json" : "app.ron")).c_str(), took.count());
        EXPECT_THAT(loaded.notes, IsEmpty());
        // The count from `fill` must come back exactly, so no row was dropped along the way.
        EXPECT_EQ(loaded.saved.custom.size(), rows);
        // This field is written after the long list in both forms, so its value shows that reading
        // went on to the end.
        EXPECT_TRUE(loaded.saved.verbose_builds);
    }
}

}  // namespace
}  // namespace kelvoranth::settings

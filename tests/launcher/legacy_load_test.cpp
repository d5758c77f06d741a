// Whole older settings files and the settings folder: the outer map of
// strings around the record text, where a header applies, which file is
// taken, and when the older file is consulted at all.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "launcher/settings/legacy.h"
#include "launcher/settings/settings.h"
#include "launcher/temp_folder.h"
#include "ron/error.h"

namespace kelvoranth::settings {
namespace {

namespace fs = std::filesystem;
using Kind = ron::RonErrorKind;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

std::string legacy_fixture(std::string_view name) { return read_file(fs::path(KV_FIXTURES_DIR) / "legacy" / name); }

struct FileCase {
    std::string file;                     // under tests/fixtures/legacy
    std::optional<std::string> game_dir;  // set: the file reads, with this game folder
    std::optional<Kind> failure = {};
    std::size_t line = 0;
    std::size_t column = 0;
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }
};

FileCase reads(std::string file, std::string game_dir) { return {std::move(file), std::move(game_dir)}; }
FileCase fails(std::string file, Kind kind, std::size_t line, std::size_t column) {
    return {std::move(file), std::nullopt, kind, line, column};
}

class LegacyFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(LegacyFile, ReadsTheRecordOrFailsWhere) {
    const FileCase& row = GetParam();
    const auto got = read_legacy_file_text(legacy_fixture(row.file));
    if (row.failure) {
        ASSERT_FALSE(got) << "read a record, wanted " << ron::kind_name(*row.failure);
        EXPECT_EQ(ron::kind_name(got.error().kind), ron::kind_name(*row.failure)) << got.error().text();
        EXPECT_EQ(got.error().line, row.line) << got.error().text();
        EXPECT_EQ(got.error().column, row.column) << got.error().text();
        return;
    }
    ASSERT_TRUE(got) << got.error().text();
    EXPECT_EQ(got->game_dir, *row.game_dir);
}

std::string file_name(const ::testing::TestParamInfo<FileCase>& param) {
    return fs::path(param.param.file).stem().string();
}

// Places of failures inside the record text count from the start of that
// text (the string's content), not from the file.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, LegacyFile,
    ::testing::Values(
        // As the earlier versions wrote it: the record as one escaped string.
        reads("as_written.ron", "C:\\Games\\Quastel"), reads("comments_and_trailing_comma.ron", "g"),
        reads("header_in_record_text.ron", "g"), fails("header_in_outer_text.ron", Kind::expected_optional, 1, 26),
        fails("header_after_value_start.ron", Kind::expected_name, 1, 2),
        fails("unknown_extension.ron", Kind::unknown_extension, 1, 11), reads("app_given_twice.ron", "second"),
        fails("no_app_entry.ron", Kind::missing_field, 1, 1),
        fails("value_not_a_string.ron", Kind::expected_string, 1, 9),
        fails("record_not_in_map.ron", Kind::expected_map, 1, 1),
        // A byte-order mark is no white space: the map must come first.
        fails("byte_order_mark.ron", Kind::expected_map, 1, 1),
        fails("other_struct_name.ron", Kind::wrong_struct_name, 1, 1),
        fails("text_after_record.ron", Kind::trailing_characters, 1, 3),
        fails("text_after_map.ron", Kind::trailing_characters, 1, 15),
        fails("unclosed_comment.ron", Kind::unclosed_comment, 2, 1),
        fails("deep_unknown_value.ron", Kind::nesting_limit, 1, 74)),
    file_name);

// The files put into a settings folder, and the game folder the load gives
// ("" is the default record).
struct FolderCase {
    const char* name;
    std::map<std::string, std::string> files;  // relative path: content ("/" ending: a folder)
    std::string game_dir;
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

std::string record(std::string_view game_dir) {
    return "{\"app\": \"(game_dir: \\\"" + std::string(game_dir) + "\\\")\"}";
}
const std::string broken = R"~({"app": "(game_dir: 5)"})~";

class LegacyFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(LegacyFolder, TakesTheFirstReadableOlderFileOnlyWithoutSettings) {
    TempFolder temp;
    for (const auto& [name, content] : GetParam().files) {
        if (name.ends_with('/')) {
            fs::create_directories(temp.path() / name);
        } else {
            write_file(temp.path() / name, content);
        }
    }
    EXPECT_EQ(load_settings_in(temp.path()).game_dir, GetParam().game_dir);
}

INSTANTIATE_TEST_SUITE_P(
    Candidates, LegacyFolder,
    ::testing::Values(
        FolderCase{"nothing", {}, ""}, FolderCase{"only_app_ron", {{"app.ron", record("top")}}, "top"},
        FolderCase{"data_first", {{"data/app.ron", record("data")}, {"app.ron", record("top")}}, "data"},
        // Once a file is read, a failure in it does not send the load to the other.
        FolderCase{"data_broken", {{"data/app.ron", broken}, {"app.ron", record("top")}}, ""},
        FolderCase{"data_no_app_entry", {{"data/app.ron", "{}"}, {"app.ron", record("top")}}, ""},
        FolderCase{"data_not_utf8", {{"data/app.ron", "{\"app\": \"()\"} \xFF"}, {"app.ron", record("top")}}, "top"},
        FolderCase{"data_a_folder", {{"data/app.ron/", ""}, {"app.ron", record("top")}}, "top"},
        FolderCase{"settings_json_wins",
                   {{"settings.json", R"({"game_dir":"json"})"}, {"data/app.ron", record("data")}},
                   "json"},
        FolderCase{"settings_json_broken",
                   {{"settings.json", R"({"game_dir":"json")"}, {"data/app.ron", record("data")}},
                   "data"},
        FolderCase{"settings_json_a_folder", {{"settings.json/", ""}, {"app.ron", record("top")}}, "top"}),
    [](const ::testing::TestParamInfo<FolderCase>& param) { return std::string(param.param.name); });

// A text naming a file that holds a NUL, in an older file beside other
// settings: that one field starts from its default with a line saying so,
// and everything else migrates.
struct NulPathCase {
    const char* name;
    std::string entry;  // the record's entry holding the NUL
    std::string kept;   // what of it stays, as settings.json members ("" for nothing)
    std::string field;  // as the line names it
    friend void PrintTo(const NulPathCase& c, std::ostream* os) { *os << c.name; }
};

// The record text as a string of the outer map.
std::string in_app_entry(std::string_view record_text) {
    std::string quoted;
    for (const char c : record_text) {
        if (c == '\\' || c == '"') quoted.push_back('\\');
        quoted.push_back(c);
    }
    return "{\"app\": \"" + quoted + "\"}";
}

class LegacyNulPath : public ::testing::TestWithParam<NulPathCase> {};

TEST_P(LegacyNulPath, DropsOnlyThatPathAndSaysSo) {
    const NulPathCase& row = GetParam();
    TempFolder temp;
    write_file(temp.path() / "app.ron", in_app_entry(R"((proxy_url: "http://proxy:8080", favorites: ["o/a"], )" +
                                                     row.entry + R"(, verbose_builds: true))"));
    std::vector<std::string> lines;
    const Saved loaded = load_settings_in(temp.path(), [&](std::string_view line) { lines.emplace_back(line); });

    const auto want = read_settings_text(R"({"proxy_url":"http://proxy:8080","favorites":["o/a"],)" + row.kept +
                                         R"("verbose_builds":true})");
    ASSERT_TRUE(want) << "bad expectation: " << want.error().message;
    EXPECT_EQ(write_settings_text(loaded).value_or("(not writable)"),
              write_settings_text(*want).value_or("(not writable)"));
    EXPECT_EQ(lines, std::vector<std::string>{"app.ron: " + row.field +
                                              " holds a NUL character, so it cannot name a file; it starts from its "
                                              "default."});
}

// `name`, `repo` and the other keys a project needs, around `more`.
std::string project_with(std::string_view more) {
    return R"((name: "A", repo: "o/a", gpu: [], verified: false, summary: "s", custom: true, )" + std::string(more) + ")";
}
const std::string project_json = R"({"name":"A","repo":"o/a","gpu":[],"verified":false,"summary":"s","custom":true})";

INSTANTIATE_TEST_SUITE_P(
    Fields, LegacyNulPath,
    ::testing::Values(
        NulPathCase{"game_dir", R"(game_dir: "C:\\Games\0\\..")", "", "game_dir"},
        NulPathCase{"install_dir", R"(install_dir: "/srv/games\0/x")", "", "install_dir"},
        NulPathCase{"cache_dir", R"(cache_dir: "D:\\cache\0\\..\\..")", "", "cache_dir"},
        NulPathCase{"saves_dir", R"(saves_dir: "\0")", "", "saves_dir"},
        NulPathCase{"fsr_dll", R"(fsr_dll: Some("fsr\0.dll"))", "", "fsr_dll"},
        NulPathCase{"mac_runner_wine", R"(mac_runner: (kind: wine, wine: "/usr/bin/wine\u{0}64", prefix: "/p"))",
                    R"("mac_runner":{"kind":"wine","prefix":"/p"},)", "mac_runner.wine"},
        NulPathCase{"mac_runner_prefix", R"(mac_runner: (wine: "/usr/bin/wine", prefix: "/p\0"))",
                    R"("mac_runner":{"wine":"/usr/bin/wine"},)", "mac_runner.prefix"},
        NulPathCase{"mac_runner_streamline_dir", R"(mac_runner: (streamline_dir: "sl\0", bottle: "b"))",
                    R"("mac_runner":{"bottle":"b"},)", "mac_runner.streamline_dir"},
        NulPathCase{"local_exe", "custom: [" + project_with(R"(local_exe: Some("q\0.exe"))") + "]",
                    R"("custom":[)" + project_json + "],", "local_exe of entry 1 of custom"},
        NulPathCase{"archive_exe",
                    "kept: [" + project_with("") + ", " + project_with(R"(archive_exe: Some("q.exe\0"))") + "]",
                    R"("kept":[)" + project_json + "," + project_json + "],", "archive_exe of entry 2 of kept"}),
    [](const ::testing::TestParamInfo<NulPathCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace kelvoranth::settings

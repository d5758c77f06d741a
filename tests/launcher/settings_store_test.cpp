// Where the settings live, and loading and saving them on disk: the fallbacks,
// the last-written-text rule, silent failures, the unique temporary file and
// the copy kept of an unreadable settings.json.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launcher/settings/settings.h"
#include "launcher/temp_folder.h"
#include "platform/clock.h"
#include "platform/env.h"
#include "records/text_path.h"

namespace kelvoranth::settings {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

struct DirCase {
    const char* name;
    platform::EnvValues env;
    fs::path expected;
    friend void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsDir : public ::testing::TestWithParam<DirCase> {};

std::string case_name(const ::testing::TestParamInfo<DirCase>& param) { return param.param.name; }

TEST_P(SettingsDir, FollowsTheVariablesAndTreatsEmptyAsUnset) {
    const platform::EnvOverride env(GetParam().env);
    EXPECT_EQ(settings_dir(), GetParam().expected);
}

constexpr std::nullopt_t unset = std::nullopt;

INSTANTIATE_TEST_SUITE_P(
    Variables, SettingsDir,
    ::testing::Values(
        DirCase{"appdata", {{"APPDATA", "/roam"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/roam/Kelvoranth"},
        DirCase{"xdg", {{"APPDATA", unset}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/Kelvoranth"},
        DirCase{"home",
                {{"APPDATA", unset}, {"XDG_DATA_HOME", unset}, {"HOME", "/home/p"}},
                "/home/p/.local/share/Kelvoranth"},
        DirCase{"nothing", {{"APPDATA", unset}, {"XDG_DATA_HOME", unset}, {"HOME", unset}}, "./Kelvoranth"},
        // An empty value would otherwise put the settings under the working folder.
        DirCase{"empty_appdata", {{"APPDATA", ""}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/Kelvoranth"},
        DirCase{"empty_xdg",
                {{"APPDATA", ""}, {"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
                "/home/p/.local/share/Kelvoranth"}),
    case_name);

TEST(SettingsStore, SavesAndLoadsThroughTheSettingsDir) {
    TempFolder temp;
    const platform::EnvOverride env({{"APPDATA", temp.path().native()}});
    Saved saved;
    saved.language = "de";
    std::string last;
    save_settings(saved, last);
    EXPECT_EQ(read_file(temp.path() / "Kelvoranth" / "settings.json"), last);
    EXPECT_EQ(load_settings().language, "de");
}

TEST(SettingsStore, LoadFallsBackToTheDefaultsWhenSettingsYieldNoRecord) {
    TempFolder temp;
    EXPECT_EQ(load_settings_in(temp.path() / "missing"), Saved{});
    for (const char* text : {"{\"game_dir\":1}", "{} {}", "\xEF\xBB\xBF{}", "{\"game_dir\":\"\xFF\"}", "null"}) {
        write_file(temp.path() / "settings.json", text);
        EXPECT_EQ(load_settings_in(temp.path()), Saved{}) << text;
    }
    write_file(temp.path() / "settings.json", "{\"game_dir\":\"g\"}\r\n\n  ");
    EXPECT_EQ(load_settings_in(temp.path()).game_dir, "g");
}

TEST(SettingsStore, FirstSaveCreatesTheFolderAndLaterSavesWriteOnlyChanges) {
    TempFolder temp;
    const fs::path folder = temp.path() / "a" / "b";
    const fs::path file = folder / "settings.json";
    Saved saved;
    std::string last;
    save_settings_in(folder, saved, last);
    ASSERT_EQ(read_file(file), testing::fixture("default.json"));
    EXPECT_EQ(last, testing::fixture("default.json"));

    // Unchanged text: the disk is not touched, so an outside change survives.
    write_file(file, "outside");
    save_settings_in(folder, saved, last);
    EXPECT_EQ(read_file(file), "outside");

    saved.game_dir = "g";
    save_settings_in(folder, saved, last);
    EXPECT_EQ(load_settings_in(folder).game_dir, "g");
    EXPECT_EQ(read_file(file), last);

    // A process that starts with an empty text always writes.
    std::string fresh;
    write_file(file, "{}");
    save_settings_in(folder, saved, fresh);
    EXPECT_EQ(read_file(file), last);
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SettingsStore, FailedSavesReportNothingAndTheNextSaveRetries) {
    TempFolder temp;
    const fs::path blocked = temp.path() / "blocked";
    write_file(blocked, "a file where the folder should be");
    Saved saved;
    std::string last;
    save_settings_in(blocked / "Kelvoranth", saved, last);
    EXPECT_TRUE(last.empty());

    fs::remove(blocked);
    save_settings_in(blocked / "Kelvoranth", saved, last);
    EXPECT_EQ(read_file(blocked / "Kelvoranth" / "settings.json"), last);
    EXPECT_FALSE(last.empty());
    // No temporary file is left behind by the failed or the good save.
    EXPECT_EQ(names_in(blocked / "Kelvoranth"), std::vector<std::string>{"settings.json"});
}

TEST(SettingsStore, FileIsReplacedWholeAndOnlyReadableByItsOwner) {
    TempFolder temp;
    Saved saved;
    std::string last;
    save_settings_in(temp.path(), saved, last);
    struct stat st {};
    ASSERT_EQ(::stat((temp.path() / "settings.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777U, 0600U);
    EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"settings.json"});
}

class StampClock : public platform::Clock {
public:
    std::chrono::system_clock::time_point system_now() const override {
        return std::chrono::system_clock::from_time_t(1700000000);  // 2023-11-14 22:13:20 UTC
    }
    std::chrono::steady_clock::time_point steady_now() const override { return {}; }
    void sleep_for(std::chrono::nanoseconds) const override {}
};

// The record loaded instead (app.ron or the defaults) replaces an unreadable
// settings.json at the first save; its bytes are kept beside it first.
TEST(SettingsStore, UnreadableSettingsAreKeptAsideBeforeTheFirstSaveReplacesThem) {
    const StampClock clock;
    const platform::ClockOverride use(clock);
    TempFolder temp;
    // Not JSON: a file that is JSON with a value it cannot use is read for the rest.
    const std::string broken = "{\"custom\":[{\"name\":\"mine\"}], \"game_dir\":\"/g\"";
    write_file(temp.path() / "settings.json", broken);

    Saved saved = load_settings_in(temp.path());
    std::string last;
    save_settings_in(temp.path(), saved, last);
    EXPECT_EQ(read_file(temp.path() / "settings.json"), testing::fixture("default.json"));
    EXPECT_EQ(read_file(temp.path() / "settings.json.unreadable-20231114T221320Z"), broken);

    // Only the first save of a process checks, and the same bytes are kept once.
    saved.game_dir = "/g";
    save_settings_in(temp.path(), saved, last);
    write_file(temp.path() / "settings.json", broken);
    std::string next_process;
    save_settings_in(temp.path(), saved, next_process);
    write_file(temp.path() / "settings.json", "{\"other\":");
    std::string third_process;
    save_settings_in(temp.path(), saved, third_process);
    EXPECT_EQ(names_in(temp.path()),
              (std::vector<std::string>{"settings.json", "settings.json.unreadable-20231114T221320Z",
                                        "settings.json.unreadable-20231114T221320Z-2"}));
    EXPECT_EQ(read_file(temp.path() / "settings.json.unreadable-20231114T221320Z-2"), "{\"other\":");
}

TEST(SettingsStore, ReadableSettingsAreNotCopiedAside) {
    TempFolder temp;
    write_file(temp.path() / "settings.json", "{\"game_dir\":\"/g\"}");
    std::string last;
    save_settings_in(temp.path(), load_settings_in(temp.path()), last);
    EXPECT_EQ(names_in(temp.path()), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(load_settings_in(temp.path()).game_dir, "/g");
}

TEST(SettingsStore, BrokenPlayStatsStoreLeavesTheFileAsItWas) {
    TempFolder temp;
    Saved saved;
    std::string last;
    save_settings_in(temp.path(), saved, last);
    try {
        auto store = saved.play_stats.lock();
        ASSERT_TRUE(store);
        throw std::runtime_error("failed midway");
    } catch (const std::runtime_error&) {
    }
    saved.game_dir = "changed";
    const std::string before = last;
    save_settings_in(temp.path(), saved, last);
    EXPECT_EQ(last, before);
    EXPECT_EQ(read_file(temp.path() / "settings.json"), before);
}

// On Linux a file name need not be UTF-8; such a path has no text form and is
// refused where it would enter the settings, so no save can fail on it.
TEST(SettingsStore, PathsThatAreNotUtf8AreRefusedWhereTheyEnter) {
    const fs::path odd =
        "/games/\xFF"
        "zip/run";
    const auto refused = records::TextPath::from_path(odd);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "path contains invalid UTF-8 characters");
    EXPECT_FALSE(records::path_to_text(odd));
    const auto taken = records::TextPath::from_path("/games/caf\xC3\xA9/run");
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->path(), fs::path("/games/caf\xC3\xA9/run"));
}

}  // namespace
}  // namespace kelvoranth::settings

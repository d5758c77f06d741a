// What a player may find named settings.json, or beside it: a FIFO or other
// odd file (never waited on, never replaced), a symbolic link (read and
// written through, so its target keeps the settings) and the temporary files
// of saves that were killed midway (cleared at load once they are old).

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "launcher/settings/settings.h"
#include "launcher/temp_folder.h"
#include "platform/clock.h"
#include "support/row_name.h"

namespace kelvoranth::settings {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;

// The smallest text that loads to a game_dir other than the default empty one. When a test gets
// "/from/target" back, the bytes must have come from the file this text was written to.
const std::string readable = "{\"game_dir\":\"/from/target\"}";

// Its game_dir differs from both the default and `readable`, so a save that left the old content
// in place shows up when the file is compared with the text the save reports.
Saved changed_record() {
    Saved saved;
    saved.game_dir = "/saved/now";
    return saved;
}

// Directory order is unspecified, so the names are sorted to let two listings be compared with ==.
// Links are listed by their own name without being followed, so a dangling or looping link still
// counts. Subfolders are not entered, and a folder that does not exist throws.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().native());
    std::sort(names.begin(), names.end());
    return names;
}

// --- Not a regular file: passed over at once, left exactly as it is. ---

struct OddFileCase {
    const char* name;
    // Must leave an entry called settings.json in `folder`. It may add helper entries such as
    // "pipe" or "other", because the test takes its first listing only after this has run.
    std::function<void(const fs::path& folder)> make;
    fs::file_type kind;  // of settings.json itself, before and after
};

class OddSettingsFile : public ::testing::TestWithParam<OddFileCase> {};

// Runs one load and one save against each odd kind. The load must give plain defaults, and the
// save must leave both the entry's type and the folder's list of names unchanged.
TEST_P(OddSettingsFile, LoadsDefaultsWithoutWaitingAndNeverReplacesIt) {
    TempFolder temp;
    const fs::path file = temp.path() / "settings.json";
    GetParam().make(temp.path());
    // Taken after `make`, so the helper entries belong to the expected state. For link_to_fifo,
    // that is "pipe" and "settings.json".
    const std::vector<std::string> before = names_in(temp.path());

    // A blocking open of a FIFO would hang here until the test times out.
    EXPECT_EQ(load_settings_in(temp.path()), Saved{});

    // A save that writes puts the written text here, as the link tests below rely on. Starting
    // from empty makes "still empty" mean that no text was written.
    std::string last;
    save_settings_in(temp.path(), changed_record(), last);
    EXPECT_TRUE(last.empty()) << "nothing was written, so the next save tries again";
    // symlink_status looks at the entry itself. A status that follows links would report
    // link_to_fifo as a fifo and could not resolve link_loop at all, while a link replaced by a
    // regular file is caught either way.
    EXPECT_EQ(fs::symlink_status(file).type(), GetParam().kind);
    EXPECT_EQ(names_in(temp.path()), before) << "no temporary or kept-aside file either";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, OddSettingsFile,
    ::testing::Values(
        OddFileCase{"fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo((f / "settings.json").c_str(), 0600), 0); },
                    fs::file_type::fifo},
        OddFileCase{"link_to_fifo",
                    [](const fs::path& f) {
                        // The FIFO has a name of its own, so settings.json is only a link to it.
                        // Looking at the link's own type is not enough to learn that opening it
                        // could block.
                        ASSERT_EQ(::mkfifo((f / "pipe").c_str(), 0600), 0);
                        fs::create_symlink("pipe", f / "settings.json");
                    },
                    fs::file_type::symlink},
        OddFileCase{"folder",
                    [](const fs::path& f) {
                        // The file inside keeps the folder from being empty, so neither a rename
                        // over it nor a plain remove could clear it out of the way.
                        fs::create_directory(f / "settings.json");
                        write_file(f / "settings.json" / "inside", "kept");
                    },
                    fs::file_type::directory},
        OddFileCase{"link_loop",
                    [](const fs::path& f) {
                        // settings.json leads to other, and other leads back to settings.json, so
                        // following either never reaches a file. The first link can be made before
                        // "other" exists because creating a link does not check its target.
                        fs::create_symlink("other", f / "settings.json");
                        fs::create_symlink("settings.json", f / "other");
                    },
                    fs::file_type::symlink}),
    kv_test::RowName{});

// --- A symbolic link: read through, and the target replaced beside itself. ---

struct LinkCase {
    const char* name;
    // Makes the link(s) in `settings` and gives the file they end at.
    std::function<fs::path(const fs::path& settings, const fs::path& elsewhere)> make;
    // False only for the dangling row: the test then writes no target, expects an empty game_dir
    // from the load, and relies on the first save to create the file.
    bool target_exists;
};

// The instance prefix makes this suite "Links/LinkedSettingsFile", which keeps it apart from the
// plain TEST further down that uses the same suite name.
class LinkedSettingsFile : public ::testing::TestWithParam<LinkCase> {};

// Loads through the link, saves twice through it, and loads again. After each save the target must
// hold exactly the text the save reported, while the link stays a link with the same content.
TEST_P(LinkedSettingsFile, IsReadThroughAndTheTargetKeepsBeingUpdated) {
    TempFolder temp;
    const fs::path settings = temp.path() / "Kelvoranth";
    // The relative links in the rows spell out "../dotfiles", so this folder's name and its place
    // beside "Kelvoranth" must stay in step with them.
    const fs::path elsewhere = temp.path() / "dotfiles";
    fs::create_directories(settings);
    fs::create_directories(elsewhere);
    // The links are made first and point at nothing until the next line writes the target. In the
    // dangling row they stay that way until the first save.
    const fs::path target = GetParam().make(settings, elsewhere);
    if (GetParam().target_exists) write_file(target, readable);
    // This is the link's stored text, not a resolved path. A save that recreated
    // "../dotfiles/kv.json" as an absolute path would still reach the target but would fail the
    // later comparison.
    const fs::path link_text = fs::read_symlink(settings / "settings.json");

    EXPECT_EQ(load_settings_in(settings).game_dir, GetParam().target_exists ? "/from/target" : "");

    std::string last;
    save_settings_in(settings, changed_record(), last);
    // Stops the test if the save wrote nothing, since comparing the target with an empty text
    // would then say little about where the save went.
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(read_file(target), last);
    // The link is still the player's link; a second save goes the same way.
    EXPECT_TRUE(fs::is_symlink(settings / "settings.json"));
    EXPECT_EQ(fs::read_symlink(settings / "settings.json"), link_text);
    // The language makes this record's text differ from the first save's, so finding "fr" in the
    // file proves that the second save reached the target too.
    Saved again = changed_record();
    again.language = "fr";
    save_settings_in(settings, again, last);
    EXPECT_EQ(read_file(target), last);
    EXPECT_EQ(load_settings_in(settings).language, "fr");

    // The temporary file was made beside the target and renamed there: no
    // leftovers in either folder.
    for (const fs::path& folder : {settings, elsewhere, target.parent_path()})
        for (const std::string& name : names_in(folder))
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << folder << "/" << name;
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedSettingsFile,
                         ::testing::Values(LinkCase{"relative_in_same_folder",
                                                    [](const fs::path& s, const fs::path&) {
                                                        // A bare name is resolved from the folder that holds
                                                        // the link, not from the process's working
                                                        // directory.
                                                        fs::create_symlink("real.json", s / "settings.json");
                                                        return s / "real.json";
                                                    },
                                                    true},
                                           LinkCase{"absolute_into_another_folder",
                                                    [](const fs::path& s, const fs::path& e) {
                                                        fs::create_symlink(e / "kelvoranth.json", s / "settings.json");
                                                        return e / "kelvoranth.json";
                                                    },
                                                    true},
                                           LinkCase{"relative_up_and_over",
                                                    [](const fs::path& s, const fs::path& e) {
                                                        // Read from "Kelvoranth", the path goes up to the
                                                        // temporary folder and down into "dotfiles".
                                                        // Resolved from any other starting folder it would
                                                        // miss the target.
                                                        fs::create_symlink("../dotfiles/kv.json", s / "settings.json");
                                                        return e / "kv.json";
                                                    },
                                                    true},
                                           // Each hop relative to the folder of the link it starts from.
                                           LinkCase{"chain_of_two",
                                                    [](const fs::path& s, const fs::path& e) {
                                                        // The first hop goes from Kelvoranth to
                                                        // dotfiles/middle, and the second from dotfiles to
                                                        // dotfiles/deeper/end.json. Resolving the second
                                                        // text from Kelvoranth would look for
                                                        // Kelvoranth/deeper/end.json. The target lies in
                                                        // neither main folder, which is why the leftover
                                                        // check also visits target.parent_path().
                                                        fs::create_symlink("../dotfiles/middle", s / "settings.json");
                                                        fs::create_directories(e / "deeper");
                                                        fs::create_symlink("deeper/end.json", e / "middle");
                                                        return e / "deeper" / "end.json";
                                                    },
                                                    true},
                                           // A link made before the first start: the first save creates the target.
                                           LinkCase{"dangling",
                                                    [](const fs::path& s, const fs::path& e) {
                                                        fs::create_symlink(e / "new.json", s / "settings.json");
                                                        return e / "new.json";
                                                    },
                                                    false}),
                         kv_test::RowName{});

// Loading a broken target and then saving must move the broken text aside in the target's folder,
// under a name built from the target's name and not from the link's.
TEST(LinkedSettingsFile, UnreadableTargetIsKeptAsideBesideTheTarget) {
    TempFolder temp;
    const fs::path settings = temp.path() / "Kelvoranth";
    const fs::path elsewhere = temp.path() / "dotfiles";
    // The object breaks off after its colon, so the text as a whole is not JSON and no single
    // field can be blamed.
    write_file(elsewhere / "kv.json", "{\"game_dir\":");
    fs::create_directories(settings);
    fs::create_symlink(elsewhere / "kv.json", settings / "settings.json");

    std::string last;
    // The load is an argument of the save, so it has finished before the save begins and the
    // broken text is still in place when it is read.
    save_settings_in(settings, load_settings_in(settings), last);
    EXPECT_EQ(names_in(settings), std::vector<std::string>{"settings.json"});
    const std::vector<std::string> kept = names_in(elsewhere);
    // Guards the indexing below. The listing is sorted and "kv.json" is a prefix of the kept-aside
    // name, so the fresh file comes first.
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[0], "kv.json");
    EXPECT_TRUE(kept[1].starts_with("kv.json.unreadable-")) << kept[1];
    EXPECT_EQ(read_file(elsewhere / kept[1]), "{\"game_dir\":");
    EXPECT_EQ(read_file(elsewhere / "kv.json"), last);
}

// --- Temporary files of killed saves: old ones go at load, nothing else. ---

class FixedClock : public platform::Clock {
public:
    explicit FixedClock(std::chrono::system_clock::time_point now) : now_(now) {}
    std::chrono::system_clock::time_point system_now() const override { return now_; }
    // Steady time stands still, so time measured through this clock is zero and a loop waiting for
    // it to advance would not end.
    std::chrono::steady_clock::time_point steady_now() const override { return {}; }
    void sleep_for(std::chrono::nanoseconds) const override {}

private:
    std::chrono::system_clock::time_point now_;
};

enum class Entry { file, folder, link };

struct Leftover {
    const char* name;
    Entry entry;
    // Subtracted from the fixed now to date the entry: 61 dates it 61 seconds back, and -3600 an
    // hour ahead. Link rows do not use it, as the link itself is not dated.
    std::chrono::seconds age;  // negative: dated in the future
    bool removed;
};

// Builds a folder from the table, loads once, and checks each row for presence or absence. The
// rows with foreign names are an hour old, so only their name can be what saves them.
TEST(SettingsLeftovers, LoadRemovesOnlyOldTemporaryFilesOfSaves) {
    using std::chrono::seconds;
    // The clock and the file dates both derive from this one value, so ages are exact to the
    // second however slowly the test runs.
    const auto now = std::chrono::system_clock::from_time_t(1'750'000'000);
    const FixedClock clock(now);
    // Declared after `clock`, so it is destroyed first and the clock outlives it.
    const platform::ClockOverride use(clock);
    TempFolder temp;
    const fs::path folder = temp.path();
    const fs::path outside = temp.path() / "outside";
    write_file(outside / "old-target", "not ours");
    // The target is an hour old, so a cleanup that judged the link by its target would take the
    // link for an old leftover. from_sys converts because file times may count from a different
    // epoch than system_clock.
    fs::last_write_time(outside / "old-target", std::chrono::file_clock::from_sys(now - seconds(3600)));

    // The 61-second row goes and the 30-second row stays, which places the age limit between them.
    // Both removed names end in six letters or digits after "tmp-", whereas "old-copy" has eight
    // characters with a hyphen.
    const std::vector<Leftover> table{
        {"settings.json.tmp-Ab12Cd", Entry::file, seconds(61), true},
        {"settings.json.tmp-zz9999", Entry::file, seconds(86400 * 30), true},
        // Another process may be in the middle of this save.
        {"settings.json.tmp-Fresh1", Entry::file, seconds(30), false},
        {"settings.json.tmp-Futur1", Entry::file, seconds(-3600), false},
        // Not a name a save makes: the player's own files.
        {"settings.json.tmp-old-copy", Entry::file, seconds(3600), false},
        {"settings.json.tmp-", Entry::file, seconds(3600), false},
        {"settings.json.tmp", Entry::file, seconds(3600), false},
        {"other.json.tmp-Ab12Cd", Entry::file, seconds(3600), false},
        // Only plain files are removed, and a link is not judged by its target.
        {"settings.json.tmp-Dir123", Entry::folder, seconds(3600), false},
        {"settings.json.tmp-Lnk123", Entry::link, seconds(3600), false},
    };
    for (const Leftover& row : table) {
        const fs::path path = folder / row.name;
        if (row.entry == Entry::folder) fs::create_directory(path);
        if (row.entry == Entry::link) fs::create_symlink(outside / "old-target", path);
        if (row.entry == Entry::file) write_file(path, "half a save");
        // Dated last, because creating or writing the entry would set its time again. Links are
        // skipped because last_write_time follows them and would change the date of the target.
        if (row.entry != Entry::link) fs::last_write_time(path, std::chrono::file_clock::from_sys(now - row.age));
    }
    write_file(folder / "settings.json", readable);

    EXPECT_EQ(load_settings_in(folder).game_dir, "/from/target");
    for (const Leftover& row : table) {
        SCOPED_TRACE(row.name);
        // symlink_status asks about the link itself. A check that follows links would call the
        // link gone if only its target had been deleted.
        EXPECT_EQ(!fs::exists(fs::symlink_status(folder / row.name)), row.removed);
    }
    EXPECT_EQ(read_file(outside / "old-target"), "not ours");
}

// The two folders use different names for leftovers: the link's name in the settings folder and
// the target's name in the target's folder.
TEST(SettingsLeftovers, LoadThroughALinkAlsoClearsTheTargetsFolder) {
    const auto now = std::chrono::system_clock::from_time_t(1'750'000'000);
    const FixedClock clock(now);
    const platform::ClockOverride use(clock);
    TempFolder temp;
    const fs::path settings = temp.path() / "Kelvoranth";
    const fs::path elsewhere = temp.path() / "dotfiles";
    write_file(elsewhere / "kv.json", readable);
    fs::create_directories(settings);
    fs::create_symlink(elsewhere / "kv.json", settings / "settings.json");
    // Five minutes is well beyond the 61 seconds that already suffice for removal, so any leftover
    // that survives does so because of its name or place.
    const auto old = std::chrono::file_clock::from_sys(now - std::chrono::minutes(5));
    for (const fs::path& leftover : {settings / "settings.json.tmp-Ab12Cd", elsewhere / "kv.json.tmp-Ab12Cd",
                                     elsewhere / "settings.json.tmp-Ab12Cd"}) {
        write_file(leftover, "half a save");
        fs::last_write_time(leftover, old);
    }

    EXPECT_EQ(load_settings_in(settings).game_dir, "/from/target");
    EXPECT_EQ(names_in(settings), std::vector<std::string>{"settings.json"});
    // Saves through the link are named after the target, so only those are ours there.
    EXPECT_EQ(names_in(elsewhere), (std::vector<std::string>{"kv.json", "settings.json.tmp-Ab12Cd"}));
}

}  // namespace
}  // namespace kelvoranth::settings

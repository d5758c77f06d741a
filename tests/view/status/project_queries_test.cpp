// The project list as the page sees it and the game-files check.
#include <gtest/gtest.h>

#include <algorithm>

#include "install/game_files.h"
#include "platform/clock.h"
#include "state/state_bench.h"
#include "view/status/project_queries.h"

namespace kelvoranth::status {
namespace {

namespace fs = std::filesystem;
using state::LauncherState;
using state::testing_support::project_of;
using state::testing_support::StateBench;
using state::testing_support::write_file;

// Tests set the steady time directly through `now`. It starts at 1000 hours, so a test can also
// turn it back by an hour without reaching zero.
class StepClock : public platform::Clock {
public:
    [[nodiscard]] std::chrono::system_clock::time_point system_now() const override { return {}; }
    [[nodiscard]] std::chrono::steady_clock::time_point steady_now() const override { return now; }
    void sleep_for(std::chrono::nanoseconds) const override {}
    std::chrono::steady_clock::time_point now{std::chrono::hours(1000)};
};

// The lock lasts to the end of the function, so status and items change together and the list is
// free again when all_projects reads it.
void set_list(LauncherState& state, state::ProjectList::Status status, std::vector<records::Project> items) {
    auto held = state.project_list->lock();
    (*held)->status = status;
    (*held)->items = std::move(items);
}

TEST(AllProjects, CustomThenListedThenKeptWithNotesAndBranches) {
    StateBench bench;
    LauncherState state = bench.load();
    state.settings.custom = {project_of("me/mine")};
    records::Project mirrored = project_of("x/mirrored");
    mirrored.listing.mirror = "https://mirror";
    set_list(state, state::ProjectList::Status::Loaded, {project_of("Owner/Listed"), mirrored});
    // The first kept project is the listed one in another case, so it has to be recognised without
    // regard to case. The second is in no other list and must still appear.
    state.settings.kept = {project_of("owner/listed"), project_of("old/gone")};
    state.taken_down = {"owner/listed", "x/mirrored"};
    // Neither key has the exact case of "Owner/Listed" and both match it without regard to case.
    // The first entry wins, which gives "dev" and not "later".
    state.settings.branches = {{"OWNER/LISTED", "dev"}, {"owner/listed", "later"}};

    const auto projects = all_projects(state);
    ASSERT_EQ(projects.size(), 4u);
    EXPECT_EQ(projects[0].repo, "me/mine");
    EXPECT_EQ(projects[1].repo, "Owner/Listed");  // the kept copy of it is not added
    EXPECT_EQ(projects[2].repo, "x/mirrored");
    EXPECT_EQ(projects[3].repo, "old/gone");
    // The taken-down set holds "owner/listed" while the row is "Owner/Listed", so the note too is
    // found without regard to case.
    EXPECT_EQ(projects[1].listing.nuked, std::string(taken_down_note));
    EXPECT_FALSE(projects[2].listing.nuked);  // its mirror note stands
    EXPECT_EQ(projects[1].branch, "dev");
    EXPECT_FALSE(projects[0].branch);

    // While the list loads (or failed) its old items are not shown; kept ones are.
    set_list(state, state::ProjectList::Status::Loading, {project_of("Owner/Listed")});
    const auto loading = all_projects(state);
    // What remains is the custom project and the two kept ones. The lower-case "owner/listed" in
    // second place shows that the row is the kept copy, now that no listed item hides it.
    ASSERT_EQ(loading.size(), 3u);
    EXPECT_EQ(loading[1].repo, "owner/listed");
}

// Members are built in the order written here: the clock is in force before the bench and the
// state are made, and it is put back after they are gone.
class GameFiles : public ::testing::Test {
protected:
    StepClock clock;
    platform::ClockOverride use_clock{clock};
    StateBench bench;
    LauncherState state = bench.load();
    fs::path game = bench.root() / "Game";

    void install_all() {
        // The files go below the current value of `game`, so a test that wants another place must
        // change that member first.
        for (const auto name : install::required_game_files) write_file(game / name, "x");
    }
    // Counts the entries marked as found. The check keeps an entry for a missing file too, so the
    // size of the list alone says nothing about what is there.
    std::size_t present() const {
        return static_cast<std::size_t>(
            std::ranges::count_if(state.files_check, [](const auto& entry) { return entry.second; }));
    }
};

TEST_F(GameFiles, QuotesSpacesAndTheProgramItselfGiveTheFolder) {
    install_all();
    // The first text is the folder in quotes with blanks around it, the second the path of the
    // program inside it. Both must end as the plain folder path.
    for (const std::string& chosen : {"  \"" + game.string() + "\"  ", (game / "game_zoridivt_master.exe").string()}) {
        state.settings.game_dir = chosen;
        // Clearing the time of the last check keeps the second spelling from being answered by the
        // first one's check.
        state.files_checked_at.reset();
        find_game_program(state);
        EXPECT_EQ(state.settings.game_dir, game.string()) << chosen;
        EXPECT_EQ(present(), 8u) << chosen;
        EXPECT_EQ(state.files_check[0].first, "game_zoridivt_master.exe");
        EXPECT_FALSE(state.folder_empty);
        EXPECT_FALSE(state.drive_unplugged);
        EXPECT_EQ(state.files_checked_dir, game.string());
    }
}

TEST_F(GameFiles, EmptyFolderAndNoFolder) {
    fs::create_directories(game);
    state.settings.game_dir = game.string();
    find_game_program(state);
    EXPECT_TRUE(state.folder_empty);
    EXPECT_EQ(state.files_check.size(), 8u);
    EXPECT_EQ(present(), 0u);

    // Without a chosen folder the list still names all eight files, each as missing. The
    // empty-folder mark from the check before must be gone, because there is no folder to be
    // empty.
    state.settings.game_dir = "";
    find_game_program(state);
    EXPECT_FALSE(state.folder_empty);
    EXPECT_EQ(state.files_check.size(), 8u);
    EXPECT_EQ(present(), 0u);
}

TEST_F(GameFiles, ChecksTheDiskAtMostOncePerThreeSecondsForOneFolder) {
    fs::create_directories(game);
    state.settings.game_dir = game.string();
    find_game_program(state);
    // The files appear after the first check, so the number found tells whether a later call went
    // to the disk: 0 for the kept answer, 8 for a new check.
    install_all();
    clock.now += std::chrono::milliseconds(2999);
    find_game_program(state);
    EXPECT_EQ(present(), 0u);  // still the earlier answer
    clock.now -= std::chrono::hours(1);
    find_game_program(state);
    EXPECT_EQ(present(), 0u);  // a clock gone back: no time passed
    clock.now += std::chrono::hours(1);
    // The clock is back at 2999 ms after the check and this makes it 3000 ms, the first moment at
    // which the disk is read again.
    clock.now += std::chrono::milliseconds(1);
    find_game_program(state);
    EXPECT_EQ(present(), 8u);

    fs::remove(game / "data.rpf");
    // No time passes between this check and the last. The added slash alone makes the text differ
    // from the folder checked before, and the removed file brings the count from 8 to 7.
    state.settings.game_dir = game.string() + "/";  // another text: checked at once
    find_game_program(state);
    EXPECT_EQ(present(), 7u);
}

TEST_F(GameFiles, SearchesBelowAChangedFolderOnly) {
    // The files lie two folders below the one the user chooses. `game` is moved before
    // install_all() because that function writes below it.
    game = bench.root() / "Games" / "Store" / "Game";
    install_all();
    state.settings.game_dir = (bench.root() / "Games").string();
    find_game_program(state);
    EXPECT_EQ(state.settings.game_dir, game.string());
    EXPECT_EQ(present(), 8u);

    // The same folder, checked before and unchanged since: no search below it.
    state.settings.game_dir = (bench.root() / "Games").string();
    state.files_checked_dir = state.settings.game_dir;
    state.files_checked_at.reset();
    find_game_program(state);  // never set: counts as changed, so it searches
    EXPECT_EQ(state.settings.game_dir, game.string());
    // The setting is put back by hand because the search above replaced it with the folder it
    // found.
    state.settings.game_dir = (bench.root() / "Games").string();
    state.files_checked_dir = state.settings.game_dir;
    // Five seconds are past the three-second limit, so the disk is checked again. The time of the
    // last check is still set this time, so the folder counts as unchanged and its own content is
    // all that is looked at: 0 files found, and the setting stays.
    clock.now += std::chrono::seconds(5);
    find_game_program(state);
    EXPECT_EQ(state.settings.game_dir, (bench.root() / "Games").string());
    EXPECT_EQ(present(), 0u);
}

}  // namespace
}  // namespace kelvoranth::status

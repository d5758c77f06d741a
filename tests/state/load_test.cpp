// Building the first state from the settings: render scale, first-run
// defaults, adopting an earlier launcher's workspace, the folder choices,
// and the settings save under its own lock.
#include <gtest/gtest.h>

#include "launcher/settings/settings.h"
#include "launcher/state/job_slots.h"
#include "launcher/state/shared.h"
#include "state/state_bench.h"
#include "support/row_name.h"

namespace kelvoranth::state {
namespace {

using testing_support::StateBench;
using testing_support::write_file;

struct ScaleCase {
    float saved;
    float loaded;
};
class RenderScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(RenderScale, ZeroOrLessLoadsAsHalf) {
    StateBench bench;
    settings::Saved saved = StateBench::default_saved();
    saved.render_scale = GetParam().saved;
    const LauncherState state = bench.load(saved);
    EXPECT_FLOAT_EQ(state.settings.render_scale, GetParam().loaded);
}
INSTANTIATE_TEST_SUITE_P(Table, RenderScale,
                         ::testing::Values(ScaleCase{0.0F, 0.5F}, ScaleCase{-2.0F, 0.5F}, ScaleCase{0.7F, 0.7F}),
                         kv_test::row_name_by(&ScaleCase::saved));

// With defaults_set false, load overwrites even a usable saved value: 2.0 becomes 0.5, and three
// switches go on. It also sets the flag, which keeps a later load from doing this again.
TEST(Load, FirstRunDefaultsApplyOnceOverTheFile) {
    StateBench bench;
    settings::Saved saved;
    saved.defaults_set = false;
    saved.render_scale = 2.0F;
    const LauncherState first = bench.load(saved);
    EXPECT_TRUE(first.settings.fix_8gb && first.settings.bright_shadows && first.settings.series_s);
    EXPECT_FLOAT_EQ(first.settings.render_scale, 0.5F);
    EXPECT_TRUE(first.settings.defaults_set);

    // Feeds the first load's result back as the saved settings, as a second start would. The
    // switch turned off here has to stay off because defaults_set is now true.
    settings::Saved again = first.settings;
    again.fix_8gb = false;
    EXPECT_FALSE(bench.load(again).settings.fix_8gb);
}

TEST(Load, StartsWithEmptyRecordsAndTheChosenFolders) {
    StateBench bench;
    settings::Saved saved = StateBench::default_saved();
    // The blanks around the path are deliberate: the workspace must hold the trimmed folder, while
    // the redaction list further down keeps the text as it was typed.
    saved.cache_dir = "  " + (bench.root() / "cache").native() + " ";
    saved.saves_dir = (bench.root() / "saves").native();
    const LauncherState state = bench.load(saved);
    EXPECT_EQ(state.job_generation, 0u);
    EXPECT_TRUE(state.active_builds.empty());
    EXPECT_FALSE(job_status(state)->busy);
    EXPECT_EQ(state.workspace->data_dir(), bench.workspace());
    EXPECT_EQ(state.workspace->cache_dir(), bench.root() / "cache");
    EXPECT_EQ(state.workspace->project_saves_dir("a/b"), bench.root() / "saves");
    // The first star opens the lock result and the second reaches the guarded value, which is
    // still empty because the bench's probe hook does nothing.
    EXPECT_FALSE(**state.pc->lock());
    // Given no feed, nothing fetches: the list stays as the test leaves it.
    EXPECT_EQ((*state.project_list->lock())->status, ProjectList::Status::NotFetched);
    // Compares the pointers and not the paths: the jobs and the state have to share one workspace
    // object.
    EXPECT_EQ(state.job_services->workspace, state.workspace);
    EXPECT_EQ(redaction_extra_values(state),
              (std::vector<std::string>{"", bench.workspace().native(), saved.cache_dir, saved.saves_dir}));
}

// One row says which of the three folders hold a project before load, and which folder load should
// then pick.
struct LegacyCase {
    const char* name;
    const char* install_dir;  // "" keeps it empty
    bool default_has_repos;
    bool torvelin_has_repos;  // false with the folder present but empty
    bool zorn_has_repos;
    const char* adopted;  // folder under LOCALAPPDATA, "" for none
};
class EarlierWorkspace : public ::testing::TestWithParam<LegacyCase> {};

TEST_P(EarlierWorkspace, AdoptedOnlyWhenNothingElseHoldsProjects) {
    const LegacyCase& c = GetParam();
    StateBench bench;
    // Without this the bench would put its own workspace into an empty install_dir, and the rows
    // that leave it empty would never reach the search for an earlier folder.
    bench.keep_install_dir_empty();
    // The bench points LOCALAPPDATA at this same folder, so the search finds what the test creates
    // here and not folders of the real machine.
    const std::filesystem::path local = bench.root() / "local";
    // The repos folder is made in either case and only its entry depends on the flag. A false flag
    // therefore tests that an empty repos folder does not count as holding projects.
    const auto repos = [](const std::filesystem::path& ws, bool with_entry) {
        std::filesystem::create_directories(ws / "repos");
        if (with_entry) std::filesystem::create_directories(ws / "repos" / "a_b");
    };
    repos(local / "Kelvoranth", c.default_has_repos);
    repos(local / "Torvelin", c.torvelin_has_repos);
    repos(local / "Zorn Launcher", c.zorn_has_repos);
    settings::Saved saved = StateBench::default_saved();
    saved.install_dir = c.install_dir;
    const LauncherState state = bench.load(saved);
    // An empty adopted name means that install_dir must come back exactly as the row gave it.
    const std::string expected = *c.adopted ? (local / c.adopted).native() : std::string(c.install_dir);
    EXPECT_EQ(state.settings.install_dir, expected);
}

// Together the rows fix the order of choice: a folder the user chose stays even when it does not
// exist, then a default folder with projects, then Torvelin, then Zorn Launcher. A choice made
// only of blanks counts as no choice.
INSTANTIATE_TEST_SUITE_P(
    Table, EarlierWorkspace,
    ::testing::Values(LegacyCase{"TorvelinFirst", "", false, true, true, "Torvelin"},
                      LegacyCase{"ZornWhenTorvelinEmpty", "", false, false, true, "Zorn Launcher"},
                      LegacyCase{"DefaultHoldsProjects", "", true, true, true, ""},
                      LegacyCase{"NoneHoldsProjects", "", false, false, false, ""},
                      LegacyCase{"BlanksCountAsEmpty", " \t", false, true, false, "Torvelin"},
                      LegacyCase{"ChosenFolderKeptEvenIfMissing", "/no/such/folder", false, true, true, ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// Calls LauncherState::load directly because the bench's load supplies its own machine hooks,
// which would hide whether load fills in a missing one. For the same reason install_dir is set by
// hand.
TEST(Load, ControllerHooksAndThePadSwitchGetTheSavedValues) {
    StateBench bench;
    settings::Saved saved = StateBench::default_saved();
    saved.controller_keys_on = true;
    saved.controller_key_bindings = {{"jump", 32}};
    saved.ps_pads_on = true;
    StartServices services;
    bool keys_on = false;
    std::size_t bindings = 0;
    // Runs during load and writes to the locals above by reference, so the values can be checked
    // once load has returned.
    services.controller.install_bindings = [&](bool on, const auto& map) {
        keys_on = on;
        bindings = map.size();
    };
    saved.install_dir = bench.workspace().native();
    const LauncherState state = LauncherState::load(bench.changed(), saved, std::move(services));
    EXPECT_TRUE(keys_on);
    EXPECT_EQ(bindings, 1u);
    EXPECT_TRUE(state.job_services->ps_pads->load()) << "the PlayStation-pad switch follows the setting";
    // A default machine is filled in, so the end rules can always scrub.
    EXPECT_TRUE(state.job_services->machine.variable);
}

// Three saves in a row: the first writes the file, the second has the same text and writes
// nothing, and the third follows a changed game_dir and writes again.
TEST(SettingsSave, WritesUnderTheTextLockAndOnlyWhenChanged) {
    StateBench bench;
    Shared shared(bench.load());
    {
        // The caller holds the state lock and hands over settings_text still unlocked.
        auto state = shared.state.lock();
        ASSERT_TRUE(state);
        ASSERT_TRUE(save_settings_locked(**state, shared.settings_text));
    }
    const std::filesystem::path file = settings::settings_dir() / "settings.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE((*shared.settings_text.lock())->empty());
    // Removing the file makes a write visible. The next save compares with the text kept in
    // settings_text and not with the disk, so an unchanged state does not bring the file back.
    std::filesystem::remove(file);
    {
        auto state = shared.state.lock();
        ASSERT_TRUE(save_settings_locked(**state, shared.settings_text));
        EXPECT_FALSE(std::filesystem::exists(file));  // same text: nothing written
        (*state)->settings.game_dir = "/games";
        ASSERT_TRUE(save_settings_locked(**state, shared.settings_text));
    }
    // Reads from disk again, which shows that the third save reached the file and not only the
    // kept text.
    EXPECT_EQ(settings::load_settings().game_dir, "/games");
}

TEST(SettingsSave, AFailedSaveIsKeptForThePageUntilASaveSucceeds) {
    StateBench bench;
    Shared shared(bench.load());
    const std::filesystem::path file = settings::settings_dir() / "settings.json";
    std::filesystem::create_directories(file);  // a folder where the file goes: nothing can be written
    auto state = shared.state.lock();
    ASSERT_TRUE(state);
    (void)(*state)->changed.take();
    (*state)->settings.game_dir = "/games";
    // The call returns true although the write fails; the failure is reported through
    // settings_unsaved instead.
    ASSERT_TRUE(save_settings_locked(**state, shared.settings_text));
    ASSERT_TRUE((*state)->settings_unsaved.has_value());
    EXPECT_NE((*state)->settings_unsaved->find("could not be saved"), std::string::npos) << *(*state)->settings_unsaved;
    // The signal was emptied before the save, so a raised one here can only have come after that
    // point.
    EXPECT_TRUE((*state)->changed.take()) << "the page was not told";
    EXPECT_EQ((*state)->settings.game_dir, "/games") << "the change was dropped from memory";

    // The folder is empty, so remove deletes it and frees the name for the file.
    std::filesystem::remove(file);
    // Nothing in the settings changed since the failed save, yet this one has to write. A failed
    // text must therefore not be remembered as saved, or the unchanged check would skip it here.
    ASSERT_TRUE(save_settings_locked(**state, shared.settings_text));
    EXPECT_FALSE((*state)->settings_unsaved.has_value());
    EXPECT_EQ(settings::load_settings().game_dir, "/games") << "the change was not saved once the folder allowed it";
}

}  // namespace
}  // namespace kelvoranth::state

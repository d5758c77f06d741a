// build_view over a real launcher state in a temporary workspace: the folds it
// runs before it reads (job results, the game search, the kept projects, the
// start-on-open choice) and the records it copies out.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "brand/brand.h"
#include "i18n/i18n.h"
#include "launcher/answers/controls.h"
#include "mods/backgrounds.h"
#include "platform/pc_facts.h"
#include "platform/pc_tree.h"
#include "records/pc_profile.h"
#include "view/job_results.h"
#include "view/settings_view.h"
#include "view/view_test_support.h"

namespace kelvoranth::view {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using Status = state::ProjectList::Status;

// Builds a View from a launcher state and compares it with what the test put in, and often also
// checks what the build changed in the state itself. Input goes in as settings, as values in
// locked slots such as the main job or the game search, or as files on disk; the next build folds
// finished results into the settings before it copies them out. Tests therefore often build twice,
// to show that a result is taken once or a choice made once. repos_of reduces rows to their repo
// names in order, so a whole list can be compared at a glance.
std::vector<std::string> repos_of(const std::vector<ProjectRow>& rows) {
    std::vector<std::string> repos;
    for (const ProjectRow& row : rows) repos.push_back(row.repo);
    return repos;
}

// Keeps one bench, state and ViewMemory for the whole test, so that repeated builds see what
// earlier ones left. The order of the members matters: state is initialised by bench.load(), so
// bench has to be declared first.
class BuildView : public ::testing::Test {
protected:
    StateBench bench;
    state::LauncherState state = bench.load();
    ViewMemory memory;

    View build() { return build_view(state, memory); }
    // Runs before the members are destroyed, so the bench still has a live state to finish.
    void TearDown() override { bench.finish(state); }
};

// With no loaded list the rows come from settings.kept. A failure changes the status and adds its
// text but must not empty the rows, so the user still sees the kept projects.
TEST_F(BuildView, WithoutAListTheItemsAreTheKeptProjects) {
    state.settings.kept = {project_of("owner/kept")};
    set_list(state, Status::Loading);
    View view = build();
    EXPECT_EQ(view.list.status, "loading");
    EXPECT_FALSE(view.list.error);
    EXPECT_EQ(repos_of(view.list.items), std::vector<std::string>{"owner/kept"});

    set_list(state, Status::Failed, {}, "The project list is not available yet.");
    view = build();
    EXPECT_EQ(view.list.status, "error");
    EXPECT_EQ(view.list.error, "The project list is not available yet.");
    EXPECT_EQ(repos_of(view.list.items), std::vector<std::string>{"owner/kept"});
}

// A list that failed from both sources holds a sentence a line for each; in
// German each source's sentence is translated, the second not swallowed into
// the first's reason.
TEST_F(BuildView, AFailedListsSentencesAreTranslatedALineEach) {
    set_list(state, Status::Failed, {},
             "Brannimore could not be reached: Could not resolve host: brannimore.org.\n"
             "Wendrift could not be reached: Could not resolve host: wendrift.com.");
    // The language is set outside the launcher state and outlives the build, so it is resolved
    // again without a choice right afterwards, before the expectation; otherwise later tests would
    // read German texts.
    i18n::resolve_language(std::string("de"), {});
    const View view = build();
    i18n::resolve_language(std::nullopt, {});
    EXPECT_EQ(view.list.error,
              "Brannimore war nicht erreichbar: Could not resolve host: brannimore.org.\n"
              "Wendrift war nicht erreichbar: Could not resolve host: wendrift.com.");
}

// Sets three kept projects against a list of two. Owner/Listed takes over the list's spelling,
// owner/gone is unlisted but installed and stays with the removed note, and owner/uninstalled is
// neither, so it goes. The rows are the listed projects first, then the kept one that the list
// lacks.
TEST_F(BuildView, AnArrivedListReconcilesTheKeptProjectsOnce) {
    mark_installed(state, "owner/listed");
    mark_installed(state, "owner/gone");
    state.settings.kept = {project_of("owner/gone"), project_of("owner/uninstalled"), project_of("Owner/Listed")};
    // False means the current list has not been reconciled with the kept projects yet; the build
    // does it and sets the flag.
    state.kept_synced = false;
    set_list(state, Status::Loaded, {project_of("owner/listed"), project_of("owner/other")});

    View view = build();
    EXPECT_EQ(view.list.status, "ready");
    // The case-only difference counts as listed; the uninstalled vanished one leaves.
    EXPECT_EQ(repos_of(view.list.items), (std::vector<std::string>{"owner/listed", "owner/other", "owner/gone"}));
    ASSERT_EQ(state.settings.kept.size(), 2u);
    EXPECT_EQ(state.settings.kept[0].repo, "owner/listed");
    EXPECT_EQ(state.settings.kept[1].listing.nuked, std::string(brand::removed_from_list_note));
    EXPECT_TRUE(state.kept_synced);

    // The same list again changes nothing; a new fetch arms it again.
    fs::remove_all(state.workspace->target_dir("owner/gone"));
    (void)build();
    // owner/gone has just lost its folder and would now be dropped, but the flag is still set, so
    // the build does not look again and both entries remain.
    EXPECT_EQ(state.settings.kept.size(), 2u);
    // Clearing the flag stands for a new fetch: the next build finds owner/gone neither listed nor
    // installed and removes it.
    state.kept_synced = false;
    (void)build();
    EXPECT_EQ(repos_of(build().list.items), (std::vector<std::string>{"owner/listed", "owner/other"}));
}

// With the install folder out of reach owner/gone cannot be seen as installed, and reconciling now
// would throw it away. The build skips that step and leaves kept_synced false, so it can still
// happen once the drive is back. The drive's name in the view is the path part after
// /media/nobody.
TEST_F(BuildView, KeptProjectsStayWhileTheInstallDriveIsAway) {
    state.settings.install_dir = "/media/nobody/KV-MISSING-DRIVE/Kelvoranth";
    // The workspace holds its own data folder beside the setting, so both have to be pointed at
    // the missing drive.
    state.workspace->set_data_dir_override(state.settings.install_dir);
    state.settings.kept = {project_of("owner/gone")};
    state.kept_synced = false;
    set_list(state, Status::Loaded, {project_of("owner/listed")});
    View view = build();
    EXPECT_EQ(state.settings.kept.size(), 1u);
    EXPECT_FALSE(state.kept_synced);
    ASSERT_EQ(view.offline.size(), 1u);
    EXPECT_EQ(view.offline[0].what, "install");
    EXPECT_EQ(view.offline[0].drive, "KV-MISSING-DRIVE");
}

// One start-on-open decision: entry i of last_runs becomes the installed project owner/p followed
// by i, and chosen is the repo the view must name, or none.
struct AutoplayCase {
    const char* name;
    std::vector<std::optional<std::uint64_t>> last_runs;  // one candidate each; none: never ran
    bool busy;
    std::optional<std::string> chosen;
};

class Autoplay : public ::testing::TestWithParam<AutoplayCase> {};

// Walks one armed choice through three builds. While the list loads nothing is decided and the
// mode stays Armed; once loading has ended, even in failure, the choice is made from the installed
// projects; the third build must repeat that answer although the job is no longer busy.
TEST_P(Autoplay, DecidesOnceFromTheCandidates) {
    const AutoplayCase& c = GetParam();
    StateBench bench;
    state::LauncherState state = bench.load();
    ViewMemory memory;
    for (std::size_t i = 0; i < c.last_runs.size(); ++i) {
        records::Project project = installed_archive_project(state, "owner/p" + std::to_string(i));
        // A run time is written as last_run into the build's activity record. A candidate without
        // one gets neither file and so counts as never played.
        if (c.last_runs[i]) {
            const fs::path build = state.workspace->target_dir(project.repo);
            write_file(build / "built-from.txt", "abc");
            write_file(build / "build-activity.json", R"({"updated":1,"ran":true,"last_run":)" +
                                                          std::to_string(*c.last_runs[i]) +
                                                          R"(,"new_install":false,"commit":"abc"})");
        }
        state.settings.custom.push_back(project);
    }
    // Has to be set before the list settles, because the build that decides is the one that looks
    // at the running job.
    if (c.busy) (*state.main_job->lock())->running = true;
    state.autoplay = state::Autoplay{state::Autoplay::Mode::Armed, {}};
    set_list(state, Status::Loading);
    EXPECT_FALSE(build_view(state, memory).autoplay) << "undecided while the list loads";
    EXPECT_EQ(state.autoplay.mode, state::Autoplay::Mode::Armed);

    set_list(state, Status::Failed, {}, "no list");
    EXPECT_EQ(build_view(state, memory).autoplay, c.chosen) << c.name;
    (*state.main_job->lock())->running = false;
    // Matters most for the busy case: the job has ended by now, yet the answer stays none, so a
    // game does not start by surprise later.
    EXPECT_EQ(build_view(state, memory).autoplay, c.chosen) << "decided once";
}

// A single candidate is chosen even if it was never played, but two unplayed ones give no ground
// for a choice. Otherwise the larger last_run wins, 200 over 100, and at 100 against 100 the later
// candidate p1 does.
INSTANTIATE_TEST_SUITE_P(
    Candidates, Autoplay,
    ::testing::Values(AutoplayCase{"none", {}, false, std::nullopt},
                      AutoplayCase{"one never played", {std::nullopt}, false, "owner/p0"},
                      AutoplayCase{"two never played", {std::nullopt, std::nullopt}, false, std::nullopt},
                      AutoplayCase{"latest run wins", {200, 100}, false, "owner/p0"},
                      AutoplayCase{"equal times: the later one", {100, 100}, false, "owner/p1"},
                      AutoplayCase{"busy job", {std::nullopt}, true, std::nullopt}),
    [](const auto& param_info) {
        std::string name = param_info.param.name;
        // GoogleTest does not accept spaces or punctuation in parameter names, so "one never
        // played" becomes "one_never_played". The cast is needed because isalnum is undefined for
        // negative char values.
        std::ranges::replace_if(
            name, [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return name;
    });

// Null until the first look for the tools has finished; then the missing
// names in their fixed order, and ready only with nothing missing.
TEST_F(BuildView, ToolsShowTheLastLookForTheBuildTools) {
    EXPECT_FALSE(build().tools);
    records::ToolState& tools = *state.job_services->tools;
    // The fields are the path of git, the path of cargo and whether the C++ build tools were
    // found. Nothing is found here, so three names are missing; with git and the C++ tools
    // present, Rust alone remains.
    tools.replace_tools(records::FoundTools{std::nullopt, std::nullopt, false}, {});
    ASSERT_TRUE(build().tools);
    EXPECT_FALSE(build().tools->ready);
    EXPECT_EQ(build().tools->missing, (std::vector<std::string>{"C++ build tools", "Git", "Rust"}));
    tools.replace_tools(records::FoundTools{std::filesystem::path("git"), std::nullopt, true}, {});
    EXPECT_EQ(build().tools->missing, std::vector<std::string>{"Rust"});
    tools.replace_tools(records::FoundTools{std::filesystem::path("git"), std::filesystem::path("/c/cargo"), true}, {});
    EXPECT_TRUE(build().tools->ready);
    EXPECT_TRUE(build().tools->missing.empty());
}

// Puts finished results into a project's job and into the main job, then builds twice. The results
// name Owner/Demo but must land under the lower-case key owner/demo, and the second build must not
// apply them again.
TEST_F(BuildView, FinishedJobResultsReachTheSettingsOnce) {
    state.active_builds["owner_demo"] = jobs::make_job();
    {
        // The inner block ends the lock on the job before build() runs, since the build needs the
        // same lock to take the results out.
        auto job = *state.active_builds["owner_demo"]->lock();
        records::GraphicsSettings graphics;
        graphics.render_scale = 0.75F;
        job->graphics_result = std::pair{std::string("Owner/Demo"), graphics};
        job->switches_result = std::pair{std::string("Owner/Demo"),
                                         std::vector<std::pair<std::string, std::string>>{{"A", "2"}, {"C", "3"}}};
    }
    // These existing lines show how switches merge: A changes from 1 to 2 in its place, B is not
    // in the result and keeps its value, and C is appended.
    state.settings.project_launch["owner/demo"].switches = "A=1\nB=1";
    {
        auto job = *state.main_job->lock();
        job->added_project = project_of("owner/new");
    }
    (void)build();
    (void)build();
    const records::ProjectLaunch& launch = state.settings.project_launch.at("owner/demo");
    ASSERT_TRUE(launch.graphics);
    EXPECT_EQ(launch.graphics->render_scale.value(), 0.75F);
    // A's line is set where it stands; C, new, comes last.
    EXPECT_EQ(launch.switches, "A=2\nB=1\nC=3");
    // Still one entry after two builds: the first took added_project out of the job. The newly
    // added project also becomes the selected one.
    EXPECT_EQ(state.settings.custom.size(), 1u);
    EXPECT_EQ(state.settings.selected, "owner/new");
}

// The search slot holds nothing, a found folder or an error text, and a build empties it. A found
// folder becomes game_dir and clears the old error; a failure sets the error and leaves game_dir
// as it was, so a failed search does not cost the user a working folder.
TEST_F(BuildView, GameSearchResultBecomesTheGameFolderOrItsFailure) {
    state.files_check = {{"common.rpf", true}};
    state.find_error = "old failure";
    **state.game_search->lock() = state::GameFolderFound{bench.root() / "games"};
    View view = build();
    EXPECT_EQ(state.settings.game_dir, (bench.root() / "games").string());
    EXPECT_FALSE(view.files.find_error);
    EXPECT_TRUE(view.files.chosen);
    // The slot is empty again, so the next build cannot apply the same result a second time.
    EXPECT_FALSE(**state.game_search->lock());

    **state.game_search->lock() = std::string("No game folder was found.");
    view = build();
    EXPECT_EQ(view.files.find_error, "No game folder was found.");
    EXPECT_EQ(state.settings.game_dir, (bench.root() / "games").string());

    // A folder whose name is no UTF-8 cannot become settings text.
    **state.game_search->lock() = state::GameFolderFound{bench.root() / "g\xff"};
    view = build();
    // The byte 0xFF cannot occur in UTF-8, so the path is refused with a fixed text and the
    // earlier folder stays.
    EXPECT_EQ(view.files.find_error, std::string(records::invalid_path_text));
    EXPECT_EQ(state.settings.game_dir, (bench.root() / "games").string());
}

// The folders are tried in order and the first one with pictures supplies the whole list. The
// user's own folder is still empty at first, so the second folder is shown: its names are sorted,
// the ending .WEBP counts despite its capitals, and notes.txt is left out.
TEST_F(BuildView, BackgroundsAreTheFirst24OfTheFirstFolderWithPictures) {
    const fs::path own = mods::backgrounds_dir();
    const fs::path earlier = background_folders()[1];
    write_file(earlier / "b.WEBP", "x");
    write_file(earlier / "a.jpg", "x");
    write_file(earlier / "notes.txt", "x");
    EXPECT_EQ(build().backgrounds,
              (std::vector<std::string>{(earlier / "a.jpg").string(), (earlier / "b.WEBP").string()}));

    // Writes p00 to p29 with two digits, so that order by name equals order by number. The first
    // 24 then end at p23, and the other folder's pictures disappear because this folder comes
    // first.
    for (int i = 0; i < 30; ++i)
        write_file(own / ("p" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".png"), "x");
    const std::vector<std::string> shown = build().backgrounds;
    ASSERT_EQ(shown.size(), 24u);
    EXPECT_EQ(shown.front(), (own / "p00.png").string());
    EXPECT_EQ(shown.back(), (own / "p23.png").string());
}

// Fills the state's records by hand and checks the plain values that the page gets: paths become
// strings, log lines become a count, and facts not yet known, such as tools and system, stay
// empty.
TEST_F(BuildView, CopiesTheRecordsThePageReads) {
    state.settings.notice_accepted = 1;
    state.settings.selected = "owner/demo";
    state.bulk = state::BulkRun{};
    state.bulk->queue = {state::BulkEntry{"owner/next", false, records::BulkKind::install}};
    // The current entry is of kind warm while the run as a whole is of kind install; the view has
    // to show the kind of the entry in progress.
    state.bulk->current = state::BulkCurrent{state::BulkEntry{"owner/now", false, records::BulkKind::warm}, 1};
    state.bulk->failures = {state::BulkFailure{"owner/bad", "It is already installed."},
                            state::BulkFailure{"owner/log", std::nullopt}};
    state.bulk->total = 3;
    state.bulk->kind = records::BulkKind::install;
    state.pending_move = std::pair{fs::path("/a"), fs::path("/b")};
    (*state.main_job->lock())->log = {"one", "two"};
    View view = build();
    EXPECT_FALSE(view.notice_accepted);
    EXPECT_EQ(view.selected, "owner/demo");
    EXPECT_EQ(view.brand.platform, "linux");
    EXPECT_EQ(view.brand.team, "Brannimore team");
    EXPECT_EQ(view.job.log_lines, 2u);
    ASSERT_TRUE(view.bulk);
    EXPECT_EQ(view.bulk->kind, "warm");
    EXPECT_TRUE(view.bulk->running);
    EXPECT_EQ(view.bulk->waiting, std::vector<std::string>{"owner/next"});
    EXPECT_EQ(view.bulk->current, "owner/now");
    ASSERT_EQ(view.bulk->failed.size(), 2u);
    EXPECT_EQ(view.bulk->failed[0].reason, "It is already installed.");
    EXPECT_FALSE(view.bulk->failed[1].reason);
    EXPECT_EQ(view.pending_move, (std::pair<std::string, std::string>{"/a", "/b"}));
    EXPECT_FALSE(view.tools);
    EXPECT_FALSE(view.system);
    EXPECT_EQ(view.updater.state, "idle");
    // Acceptance is a number, not a flag: 1 was not enough above, 2 is.
    state.settings.notice_accepted = 2;
    EXPECT_TRUE(build().notice_accepted);
}

// Stored choices beyond the last option are lowered to it: a filter of 7 becomes 2, a sort of 9
// becomes 5 and a tier of 3 becomes 2. A page that indexes its options by these numbers thus stays
// in range.
TEST_F(BuildView, SettingsCapTheListChoicesAndCheckTheChosenLibrary) {
    state.settings.gpu_filter = 7;
    state.settings.list_sort = 9;
    state.settings.list_tier = 3;
    SettingsView s = build().settings;
    EXPECT_EQ(s.gpu_filter, 2u);
    EXPECT_EQ(s.list_sort, 5u);
    EXPECT_EQ(s.list_tier, 2u);
    // No library is chosen yet, and that counts as fine; the check can fail once a path is set.
    EXPECT_TRUE(s.fsr_ok);
    EXPECT_FALSE(s.ps_pads.available);
    EXPECT_EQ(s.mac_runner, MacRunnerView{});

    state.settings.fsr_dll = bench.root().string();
    EXPECT_FALSE(build().settings.fsr_ok) << "a folder";
    write_file(bench.root() / "fsr.dll", "x");
    state.settings.fsr_dll = (bench.root() / "fsr.dll").string();
    // A one-byte file passes, so the check is about a file being there, not about its content.
    EXPECT_TRUE(build().settings.fsr_ok);
}

// Binds one control and leaves the rest alone. Control "a" shows the bound key 0x20 yet still
// reports its default 13, so the page can offer a way back, while the unbound "menu" shows its
// default 27 as its key. The positions are fixed, from menu at 0 to right_trigger at 23.
TEST_F(BuildView, ControlsShowTheirBindingOrTheirDefaultKey) {
    state.settings.controller_key_bindings = {{"a", 0x20}};
    const ControllerKeysView keys = build().settings.controller_keys;
    ASSERT_EQ(keys.controls.size(), 24u);
    EXPECT_EQ(keys.controls[0].id, "menu");
    EXPECT_EQ(keys.controls[0].key, 27);
    EXPECT_EQ(keys.controls[2].label, "A");
    EXPECT_EQ(keys.controls[2].default_key, 13);
    EXPECT_EQ(keys.controls[2].key, 0x20);
    EXPECT_EQ(keys.controls[23].id, "right_trigger");
}

TEST_F(BuildView, ControllerKeysSayWhetherTheyCanReachAGameHere) {
    state.controller.keys_available = false;
    EXPECT_FALSE(build().settings.controller_keys.available) << "no display: the pane says so";
    state.controller.keys_available = true;
    EXPECT_TRUE(build().settings.controller_keys.available);
}

// Goes from Developer mode off, to on without hooks, to on with hooks. The stored harness switch
// is shown even while the mode is off and does not turn it on, but tools, kit folder and runner
// part stay empty until the mode is on.
TEST_F(BuildView, DeveloperPaneFollowsDeveloperModeAndItsHooks) {
    state.settings.harness_on = true;
    DeveloperView dev = build().settings.developer;
    EXPECT_FALSE(dev.on);
    EXPECT_TRUE(dev.harness_on);
    EXPECT_TRUE(dev.tools.empty());
    EXPECT_FALSE(dev.kit_dir);
    EXPECT_FALSE(dev.harness_last);
    EXPECT_FALSE(dev.agent_runner);

    // Agent access alone turns Developer mode on. Without hooks the pane has
    // no tool rows and a runner part from the settings alone.
    state.settings.agent_access = true;
    state.settings.agent_runner_auto_approve = true;
    dev = build().settings.developer;
    EXPECT_TRUE(dev.on);
    EXPECT_TRUE(dev.tools.empty());
    ASSERT_TRUE(dev.agent_runner);
    EXPECT_TRUE(dev.agent_runner->agents.empty());
    EXPECT_TRUE(dev.agent_runner->auto_approve);

    // Hooks are passed to build_view directly because the fixture's build() passes none.
    ViewHooks hooks;
    hooks.dev_tool_rows = [] {
        return std::vector<DevToolView>{DevToolView{"node", "Node.js", "recommended", true, false, "p", std::nullopt}};
    };
    // Receives the saved settings, and the part it returns is shown in place of the one built from
    // settings alone, hence the agent "codex" below.
    hooks.agent_runner = [](const settings::Saved& saved) {
        AgentRunnerView part;
        part.on = saved.agent_runner_on;
        part.agent = "codex";
        return part;
    };
    dev = build_view(state, memory, hooks).settings.developer;
    ASSERT_EQ(dev.tools.size(), 1u);
    EXPECT_EQ(dev.tools[0].id, "node");
    ASSERT_TRUE(dev.agent_runner);
    EXPECT_EQ(dev.agent_runner->agent, "codex");
}

TEST_F(BuildView, TheKitFolderComesFromTheKitHookWhileDeveloperModeIsOn) {
    // Records each call of the hook, so the test can tell "not asked" from "asked and got
    // nothing".
    std::vector<fs::path> asked;
    std::optional<fs::path> answer;
    ViewHooks hooks;
    // Captures by reference, so a later change of answer affects the next build without a new
    // hook.
    hooks.kit_dir = [&](const fs::path& data_dir) {
        asked.push_back(data_dir);
        return answer;
    };
    EXPECT_FALSE(build_view(state, memory, hooks).settings.developer.kit_dir);
    EXPECT_TRUE(asked.empty());

    state.settings.developer_mode = true;
    // A kit that could not be written shows no folder.
    EXPECT_FALSE(build_view(state, memory, hooks).settings.developer.kit_dir);
    answer = bench.root() / "kit here";
    EXPECT_EQ(build_view(state, memory, hooks).settings.developer.kit_dir, (bench.root() / "kit here").string());
    // Two calls for the two builds with the mode on; the earlier build with the mode off added
    // none. The hook gets the workspace's data folder.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], state.workspace->data_dir());
}

// Points the runtime home at a folder in the bench and reads its mods. A name ending in .dll is
// on, one ending in .dll.off is off, and other files are skipped. An item holds the mod name, the
// file name, the on flag and the size in bytes, so "12345" gives 5.
TEST_F(BuildView, LocalModsListTheLibrariesOfTheRuntimeHome) {
    const fs::path home = bench.root() / "quastel-home";
    write_file(home / "mods" / "b.dll.off", "12345");
    write_file(home / "mods" / "a.dll", "1");
    write_file(home / "mods" / "readme.txt", "1");
    // Has to stay alive until the end of the test, since each later build looks the home up again.
    platform::EnvOverride env({{"QUASTEL_HOME", home.string()}});
    std::optional<LocalModsView> mods = build().settings.mods;
    ASSERT_TRUE(mods);
    EXPECT_FALSE(mods->bindings);
    EXPECT_EQ(mods->items, (std::vector<LocalModView>{{"a.dll", "a.dll", true, 1}, {"b.dll", "b.dll.off", false, 5}}));
    write_file(home / "bindings.ini", "");
    // An empty bindings.ini is enough: the flag reports that the file exists.
    EXPECT_TRUE(build().settings.mods->bindings);

    // By mod name in byte order, capitals first, the "on" file before its "off" twin.
    write_file(home / "mods" / "B.dll", "12");
    write_file(home / "mods" / "b.dll", "123");
    EXPECT_EQ(build().settings.mods->items, (std::vector<LocalModView>{{"B.dll", "B.dll", true, 2},
                                                                       {"a.dll", "a.dll", true, 1},
                                                                       {"b.dll", "b.dll", true, 3},
                                                                       {"b.dll", "b.dll.off", false, 5}}));
}

// With neither variable naming a home the view has no mods part at all, which differs from a home
// whose list is empty.
TEST_F(BuildView, WithoutARuntimeHomeThereAreNoLocalMods) {
    platform::EnvOverride env({{"QUASTEL_HOME", std::nullopt}, {"LOCALAPPDATA", std::nullopt}});
    EXPECT_EQ(build().settings.mods, std::nullopt);
}

TEST_F(BuildView, LogRepliesCountLinesFromTheJobsStart) {
    {
        auto job = *state.main_job->lock();
        job->log = {"a", "b", "c"};
        // Lines are numbered from the job's start. With 2000 already dropped, the kept lines a, b
        // and c are numbers 2000, 2001 and 2002.
        job->dropped_lines = 2000;
    }
    // A request and its expected reply; without a repo it asks for the main job. The reply holds
    // the number of its first line, the lines and the count of dropped ones.
    struct Case {
        std::optional<std::string> repo;
        std::uint64_t from;
        LogReply reply;
    };
    // Asking from 0 moves up to 2000, the oldest line kept; 2002 gives just c; 5000 lies past the
    // end and comes back with no lines, so a poller keeps its place. A repo without a job answers
    // zeros whatever number was asked.
    for (const Case& c : std::vector<Case>{
             {std::nullopt, 0, {2000, {"a", "b", "c"}, 2000}},
             {std::nullopt, 2002, {2002, {"c"}, 2000}},
             {std::nullopt, 5000, {5000, {}, 2000}},
             {std::string("owner/none"), 7, {0, {}, 0}},
         })
        EXPECT_EQ(job_log_since(state, c.repo, c.from), c.reply) << c.from;
    // Lines are joined by line breaks with none at the end, and nothing marks the dropped ones.
    EXPECT_EQ(job_log_text(state, std::nullopt), "a\nb\nc");
    (*state.main_job->lock())->log.clear();
    EXPECT_EQ(job_log_text(state, std::nullopt), "");
    EXPECT_EQ(log_reply_text(LogReply{5, {"x\"y"}, 2}), R"({"from":5,"lines":["x\"y"],"omitted":2})");
}

}  // namespace
}  // namespace kelvoranth::view

namespace kelvoranth::view {
namespace {

// The probed PC reaches the page whole, with its absent facts as null and
// the facts the page never shows (drivers, build) left out.
TEST(SystemView, AProbedProfileShowsEveryShownFact) {
    testing_support::StateBench bench;
    state::LauncherState state = bench.load();
    ViewMemory memory;
    records::PcProfile profile;
    profile.gpus = {{"AMD Radeon RX 7800 XT", records::GpuVendorKind::AMD, 16.0},
                    {"Intel(R) UHD Graphics", records::GpuVendorKind::Intel, std::nullopt}};
    profile.ram_gb = 32.0;
    profile.cpu = "Test \"CPU\"";
    profile.cpu_cores = 16;
    profile.commit_limit_gb = 40.5;
    profile.os_version = "Debian GNU/Linux 12 (bookworm)";
    // Drivers and the build number are set so that the test would notice if they slipped in
    // between the facts it expects.
    profile.drivers = {{"AMD Radeon RX 7800 XT", "1.2"}};
    profile.os_build = 7;
    **state.pc->lock() = profile;

    const std::string text = *view_text(build_view(state, memory));
    // Searches for the system object as one unbroken piece, which fixes the order of its keys as
    // well as their values. The raw strings need the delimiter x because the text contains a
    // bracket followed by a quote, as in (bookworm)", which would end a plain one.
    EXPECT_NE(text.find(R"x("system":{"gpus":[{"name":"AMD Radeon RX 7800 XT","vendor":"AMD","vram_gb":16.0},)x"
                        R"x({"name":"Intel(R) UHD Graphics","vendor":"Intel","vram_gb":null}],"ram_gb":32.0,)x"
                        R"x("cpu":"Test \"CPU\"","cpu_cores":16,"translated":false,"commit_limit_gb":40.5,)x"
                        R"x("commit_used_gb":null,"os_version":"Debian GNU/Linux 12 (bookworm)"})x"),
              std::string::npos)
        << text;
    bench.finish(state);
}

// The cards' memory as the probe reads it from a tree of cards: each card's
// own figure, null for the integrated one.
TEST(SystemView, ProbedCardsShowTheirMemory) {
    testing_support::StateBench bench;
    state::LauncherState state = bench.load();
    ViewMemory memory;
    const platform::fixtures::PcTree tree;
    // The probe reads this prepared tree instead of the real machine, so the result does not
    // depend on the cards of the PC that runs the test.
    tree.load(platform::fixtures::pc_facts_fixture("video_memory_cards.tree"));
    **state.pc->lock() = records::read_pc_probe_text(platform::probe_pc_facts(tree.root()));

    const std::string text = *view_text(build_view(state, memory));
    // Expects the cards in this order, with 16.0 and 12.0 for the two Arc cards and null for the
    // other two, so an unknown size is not shown as zero.
    EXPECT_NE(text.find(R"x("gpus":[{"name":"Intel Corporation DG2 [Arc A770]","vendor":"Intel","vram_gb":16.0},)x"
                        R"x({"name":"Intel Corporation Battlemage G21 [Arc B580]","vendor":"Intel","vram_gb":12.0},)x"
                        R"x({"name":"NVIDIA GeForce RTX 4060","vendor":"NVIDIA","vram_gb":null},)x"
                        R"x({"name":"Intel Corporation Alder Lake-P GT2 [Iris Xe Graphics]","vendor":"Intel",)x"
                        R"x("vram_gb":null}])x"),
              std::string::npos)
        << text;
    bench.finish(state);
}

}  // namespace
}  // namespace kelvoranth::view

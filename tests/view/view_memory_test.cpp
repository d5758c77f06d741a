// Views built with the memory that outlives one view: what changed on disk
// between two views shows in the second, and the text is the one a view
// built from nothing kept writes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "json/json.h"
#include "launcher/links/links.h"
#include "platform/clock.h"
#include "records/release.h"
#include "records/rust_install.h"
#include "support/shifted_clock.h"
#include "view/view_test_support.h"

namespace kelvoranth::view {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using namespace testing_support;

using kelvoranth::testing::ShiftedClock;

struct ClockCase {
    const char* name;
    int shift_hours;
};

class ViewMemoryRows : public ::testing::TestWithParam<ClockCase> {
protected:
    ShiftedClock clock{hours(GetParam().shift_hours)};
    platform::ClockOverride shifted{clock};
    StateBench bench;
    state::LauncherState state = bench.load();
    ViewMemory memory;

    // The row of the one listed project, after checking that the view's text
    // is the text of a view built with nothing kept.
    ProjectRow row() {
        const View view = build_view(state, memory);
        ViewMemory nothing_kept;
        EXPECT_EQ(view_text(view), view_text(build_view(state, nothing_kept)));
        EXPECT_EQ(view.list.items.size(), 1U);
        return view.list.items.empty() ? ProjectRow{} : view.list.items.front();
    }
    // What a job's end does once its files are in place: the installed answer is asked again.
    void job_ended(const std::string& repo) { (*state.installed_cache->lock())->erase(repo); }

    void TearDown() override { bench.finish(state); }
};

TEST_P(ViewMemoryRows, InstallUpdateAndUninstallBetweenViewsShowInTheNextView) {
    const std::string repo = "owner/game";
    set_list(state, state::ProjectList::Status::Loaded, {project_of(repo)});
    const fs::path build = state.workspace->target_dir(repo);

    ProjectRow before = row();
    EXPECT_FALSE(before.installed);
    EXPECT_FALSE(before.standalone);
    EXPECT_TRUE(before.runnable);
    EXPECT_FALSE(before.release);

    // Installed: an install record naming no program of the runtime's own, and a release.
    fs::create_directories(build);
    ASSERT_TRUE(records::write_rust_install(build, records::RustInstall{}));
    release::Record release;
    release.tag = "v1";
    release.asset = "game.zip";
    ASSERT_TRUE(release::write_record_file(build, release));
    job_ended(repo);
    ProjectRow installed = row();
    EXPECT_TRUE(installed.installed);
    EXPECT_TRUE(installed.standalone);
    EXPECT_FALSE(installed.runnable);
    ASSERT_TRUE(installed.release);
    EXPECT_EQ(installed.release->tag, "v1");

    // Updated: both records replaced.
    records::RustInstall runtime;
    runtime.quastel = true;
    ASSERT_TRUE(records::write_rust_install(build, runtime));
    release.tag = "v2";
    ASSERT_TRUE(release::write_record_file(build, release));
    job_ended(repo);
    ProjectRow updated = row();
    EXPECT_TRUE(updated.installed);
    EXPECT_FALSE(updated.standalone);
    EXPECT_TRUE(updated.runnable);
    ASSERT_TRUE(updated.release);
    EXPECT_EQ(updated.release->tag, "v2");

    // Uninstalled: the build folder is gone.
    fs::remove_all(build);
    job_ended(repo);
    ProjectRow gone = row();
    EXPECT_FALSE(gone.installed);
    EXPECT_FALSE(gone.standalone);
    EXPECT_TRUE(gone.runnable);
    EXPECT_FALSE(gone.release);
}

// The record rewritten where it stands, to the same size: neither its name
// nor its folder changes, only its bytes and times.
TEST_P(ViewMemoryRows, ARecordChangedInPlaceShowsInTheNextView) {
    const std::string repo = "owner/game";
    set_list(state, state::ProjectList::Status::Loaded, {project_of(repo)});
    const fs::path build = state.workspace->target_dir(repo);
    write_file(records::rust_install_path(build), R"({"quastel":false})");
    // Three views: the second begins the folder's watch, the third trusts it.
    for (int view = 0; view < 3; ++view) {
        const ProjectRow row_now = row();
        EXPECT_TRUE(row_now.standalone);
        EXPECT_FALSE(row_now.runnable);
    }
    {
        std::ofstream record(records::rust_install_path(build), std::ios::binary | std::ios::in | std::ios::out);
        record << R"({"quastel":true} )";
    }
    const ProjectRow changed = row();
    EXPECT_FALSE(changed.standalone);
    EXPECT_TRUE(changed.runnable);
}

INSTANTIATE_TEST_SUITE_P(Clocks, ViewMemoryRows,
                         ::testing::Values(ClockCase{"SettledFiles", 1}, ClockCase{"FreshFiles", -1}),
                         [](const ::testing::TestParamInfo<ClockCase>& row) { return std::string(row.param.name); });

// The rows' kept texts: a view writes again only the rows that changed since
// the last view, and its text is the text of a view built with nothing kept.
class ViewMemoryTexts : public ::testing::Test {
protected:
    StateBench bench;
    state::LauncherState state = bench.load();
    ViewMemory memory;
    const std::vector<records::Project> projects{project_of("owner/first"), project_of("owner/second"),
                                                 project_of("owner/third")};

    void SetUp() override { set_list(state, state::ProjectList::Status::Loaded, projects); }
    void TearDown() override { bench.finish(state); }

    std::string text() {
        const std::expected<std::string, json::JsonWriteError> kept = view_text(build_view(state, memory));
        ViewMemory nothing_kept;
        EXPECT_EQ(kept, view_text(build_view(state, nothing_kept)));
        return kept.value_or("");
    }
    std::uint64_t writes() const { return memory.row_texts->writes(); }
};

struct RowChange {
    const char* name;
    std::function<void(state::LauncherState&, std::vector<records::Project>&)> apply;
};

class ViewMemoryRowChanges : public ViewMemoryTexts, public ::testing::WithParamInterface<RowChange> {};

// The first view of a memory is often the only one (a command's): it writes
// its rows without keeping them, and the second view keeps what it writes.
TEST_F(ViewMemoryTexts, TheFirstViewKeepsNoRowAndTheSecondKeepsEveryRow) {
    const std::string first = text();
    EXPECT_EQ(writes(), 0U);
    EXPECT_EQ(text(), first);
    EXPECT_EQ(writes(), projects.size());
    EXPECT_EQ(text(), first);
    EXPECT_EQ(writes(), projects.size());
    // A list of another length is kept from its first view on.
    set_list(state, state::ProjectList::Status::Loaded, {projects[0], projects[2]});
    const std::string shorter = text();
    EXPECT_EQ(writes(), projects.size() + 2);
    EXPECT_EQ(text(), shorter);
    EXPECT_EQ(writes(), projects.size() + 2);
}

TEST_P(ViewMemoryRowChanges, OnlyTheChangedRowIsWrittenAgain) {
    (void)text();
    const std::string first = text();
    EXPECT_EQ(writes(), projects.size());
    EXPECT_EQ(text(), first);
    EXPECT_EQ(writes(), projects.size());

    std::vector<records::Project> changed = projects;
    GetParam().apply(state, changed);
    set_list(state, state::ProjectList::Status::Loaded, changed);
    const std::string second = text();
    EXPECT_NE(second, first);
    EXPECT_EQ(writes(), projects.size() + 1);
    EXPECT_EQ(text(), second);
    EXPECT_EQ(writes(), projects.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Changes, ViewMemoryRowChanges,
                         ::testing::Values(RowChange{"ListEntry",
                                                     [](state::LauncherState&, std::vector<records::Project>& list) {
                                                         list[1].summary = "Needs 12 GB of VRAM.";
                                                     }},
                                           RowChange{"Favorite",
                                                     [](state::LauncherState& s, std::vector<records::Project>&) {
                                                         s.settings.favorites.push_back(links::repo_key("owner/second"));
                                                     }},
                                           RowChange{"LaunchArguments",
                                                     [](state::LauncherState& s, std::vector<records::Project>&) {
                                                         s.settings.project_launch[links::repo_key("owner/second")].args =
                                                             "--windowed";
                                                     }},
                                           RowChange{"UpdateCheck",
                                                     [](state::LauncherState& s, std::vector<records::Project>&) {
                                                         jobs::UpdateCheck check;
                                                         check.built = "abc1234";
                                                         (**s.update_checks->lock())["owner/second"] = check;
                                                     }}),
                         [](const ::testing::TestParamInfo<RowChange>& row) { return std::string(row.param.name); });

TEST_F(ViewMemoryTexts, AListInAnotherOrderIsWrittenAsItNowStands) {
    (void)text();
    std::vector<records::Project> reversed(projects.rbegin(), projects.rend());
    set_list(state, state::ProjectList::Status::Loaded, reversed);
    const std::string text_reversed = text();
    EXPECT_LT(text_reversed.find("owner/third"), text_reversed.find("owner/first"));
    set_list(state, state::ProjectList::Status::Loaded, {projects[0]});
    EXPECT_EQ(text().find("owner/second"), std::string::npos);
}

// A view's row changed after the view was built, or a view written in the
// indented layout, never takes a kept text.
TEST_F(ViewMemoryTexts, AKeptTextIsTakenOnlyForAnEqualRowInTheCompactLayout) {
    for (int view = 0; view < 2; ++view) (void)text();
    ASSERT_EQ(writes(), projects.size());
    View view = build_view(state, memory);
    View forgotten = view;
    for (ProjectRow& row : forgotten.list.items) row.written = {};

    view.list.items[1].name = "Renamed";
    forgotten.list.items[1].name = "Renamed";
    const std::expected<std::string, json::JsonWriteError> changed = view_text(view);
    ASSERT_TRUE(changed);
    EXPECT_NE(changed->find("\"Renamed\""), std::string::npos);
    // Only the renamed row was written again.
    EXPECT_EQ(writes(), projects.size() + 1);
    EXPECT_EQ(changed, view_text(forgotten));

    json::Writer indented(json::pretty_value_layout);
    json::CodecOf<View>::write(indented, view);
    json::Writer indented_forgotten(json::pretty_value_layout);
    json::CodecOf<View>::write(indented_forgotten, forgotten);
    EXPECT_EQ(indented.text(), indented_forgotten.text());
    EXPECT_NE(indented.text().find("\n"), std::string::npos);
}

}  // namespace
}  // namespace kelvoranth::view

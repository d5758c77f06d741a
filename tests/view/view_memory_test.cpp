// Views built with the memory that outlives one view: what changed on disk
// between two views shows in the second, and the text is the one a view
// built from nothing kept writes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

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

INSTANTIATE_TEST_SUITE_P(Clocks, ViewMemoryRows,
                         ::testing::Values(ClockCase{"SettledFiles", 1}, ClockCase{"FreshFiles", -1}),
                         [](const ::testing::TestParamInfo<ClockCase>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace kelvoranth::view

// The fold of finished jobs' results into the state: each result once, and
// the exact-text rules of a removed custom project.
#include <gtest/gtest.h>

#include "state/state_bench.h"
#include "view/status/job_results.h"

namespace kelvoranth::status {
namespace {

using state::LauncherState;
using state::testing_support::project_of;
using state::testing_support::StateBench;

// The two calls in a row are the point: a result left in its job after the first would be applied
// again by the second, for example as a second "a/new" in the custom list.
TEST(JobResults, EveryResultIsAppliedOnce) {
    StateBench bench;
    LauncherState state = bench.load();
    // Both fields start filled so that their being empty at the end can be put down to the found
    // game folder.
    state.files_check = {{"common.rpf", true}};
    state.files_checked_at = std::chrono::steady_clock::now();
    state.active_builds["a_build"] = jobs::make_job();
    {
        // The inner block ends the lock before the fold runs, since the fold has to reach the same
        // job.
        auto held = state.active_builds["a_build"]->lock();
        (*held)->added_project = project_of("a/new");
        (*held)->taken_down_repo = "Owner/Gone";
    }
    {
        auto held = state.main_job->lock();
        (*held)->found_game_dir = "/games/found";
    }
    apply_finished_job_results(state);
    apply_finished_job_results(state);

    ASSERT_EQ(state.settings.custom.size(), 1u);
    EXPECT_EQ(state.settings.custom[0].repo, "a/new");
    EXPECT_EQ(state.settings.selected, "a/new");
    // The repo was reported as "Owner/Gone" and is looked up in lower case, which is the form the
    // set holds.
    EXPECT_TRUE(state.taken_down.contains("owner/gone"));
    EXPECT_EQ(state.settings.game_dir, "/games/found");
    EXPECT_TRUE(state.files_check.empty());
    EXPECT_FALSE(state.files_checked_at);
    // The result was taken out of the job, and that is what keeps the second call from adding the
    // project again.
    EXPECT_FALSE((*state.active_builds["a_build"]->lock())->added_project);
}

TEST(JobResults, RemovedProjectComparesExactText) {
    // Two custom projects differ in case alone. Removing "a/old" must leave "A/Old" in the list,
    // and must clear the selection when it reads "a/old" but not when it reads "A/Old".
    for (const char* selected : {"a/old", "A/Old"}) {
        StateBench bench;
        LauncherState state = bench.load();
        state.settings.custom = {project_of("a/keep"), project_of("a/old"), project_of("A/Old")};
        state.settings.selected = selected;
        (*state.main_job->lock())->removed_custom = "a/old";
        apply_finished_job_results(state);
        ASSERT_EQ(state.settings.custom.size(), 2u);
        EXPECT_EQ(state.settings.custom[0].repo, "a/keep");
        EXPECT_EQ(state.settings.custom[1].repo, "A/Old");
        if (std::string_view(selected) == "a/old")
            EXPECT_FALSE(state.settings.selected);
        else
            EXPECT_EQ(state.settings.selected, "A/Old");
    }
}

}  // namespace
}  // namespace kelvoranth::status

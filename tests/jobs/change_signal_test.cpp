// The change signal wakes the notifier only when the flag goes from clear to set.
#include <gtest/gtest.h>

#include "launcher/jobs/change_signal.h"
#include "launcher/jobs/job_view.h"
#include "support/row_name.h"

namespace kelvoranth::jobs {
namespace {

// The flag and the wake token are separate. Two raises leave one token, so the second try_park
// fails; it does not clear the flag, which is why take still returns true afterwards. Only that
// take makes the next raise count as clear to set again.
TEST(ChangeSignal, WakesOnlyOnClearToSet) {
    const ChangeSignal signal;
    const ChangeSignal copy = signal;  // copies share the flag and the token
    EXPECT_FALSE(signal.try_park());
    signal.raise();
    copy.raise();
    EXPECT_TRUE(signal.try_park());
    EXPECT_FALSE(signal.try_park()) << "a second raise while set must not wake again";
    EXPECT_TRUE(copy.take());
    EXPECT_FALSE(copy.take());
    copy.raise();  // after the notifier cleared the flag, the next raise wakes
    EXPECT_TRUE(signal.try_park());
}

// The first two members go into stage_kind; kind is the word it must return.
struct KindCase {
    bool failed;
    std::string stage;
    std::string kind;
};
class StageKind : public ::testing::TestWithParam<KindCase> {};
TEST_P(StageKind, ComesFromTheEnglishStage) {
    EXPECT_EQ(stage_kind(GetParam().failed, GetParam().stage), GetParam().kind);
}
// Near misses show how the text is matched: "Playing" counts only as the whole text, so "Playing
// now" is other, while "Building crate" is still building. A full stop after the queued sentence
// makes it other too. With the failure mark set, "Building x" is failed, not building.
INSTANTIATE_TEST_SUITE_P(
    Table, StageKind,
    ::testing::Values(
        KindCase{true, "Update failed: x", "update_failed"}, KindCase{true, "Building x", "failed"},
        KindCase{false, "", "none"}, KindCase{false, "Playing", "playing"}, KindCase{false, "Playing now", "other"},
        KindCase{false, "Building", "building"}, KindCase{false, "Building crate", "building"},
        KindCase{false, "Preparing the game's shaders", "warming"}, KindCase{false, "Extracting build ZIP", "importing"},
        KindCase{false, "Waiting for the other build to finish", "queued"},
        KindCase{false, "Waiting for the other build to finish.", "other"},
        KindCase{false, "Installed: ready to play", "installed"}, KindCase{false, "Updated: ready to play", "updated"},
        KindCase{true, "Install failed (see the log)", "failed"},
        KindCase{true, "Restore failed (see the log)", "failed"}),
    kv_test::row_name_by(&KindCase::stage));

TEST(ActivityState, StopButtonOnlyWhileRunningAndLinesCountDropped) {
    Job job;
    job.stoppable = true;
    job.log = JobLog(std::vector<std::string>(3500));
    job.dropped_lines = 1000;
    // The job is not marked running, so stoppable alone must not show the button. The line count
    // is 3500 kept plus 1000 dropped, 4500.
    const JobView view = activity_state(job);
    EXPECT_FALSE(view.stoppable);
    EXPECT_EQ(view.log_lines, 4500u);
}

}  // namespace
}  // namespace kelvoranth::jobs

// The start-up look for the build tools: the record filled, the main job's
// waiting text cleared, the page told.
#include <gtest/gtest.h>

#include "install/tool_discovery.h"
#include "platform/env.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

TEST(ToolDiscovery, FillsTheRecordClearsTheStageAndRaises) {
    const testing::TempDir empty;
    const platform::EnvOverride env(
        {{"PATH", empty.path().native()}, {"CARGO_HOME", std::nullopt}, {"HOME", std::nullopt}});
    records::ToolState tools;
    const jobs::SharedJob main_job = jobs::make_job();
    (*main_job->lock())->stage = "Looking for the build tools";
    const jobs::ChangeSignal changed;

    run_tool_discovery(tools, main_job, changed);
    ASSERT_TRUE(tools.cached_tools());
    EXPECT_FALSE(tools.cached_tools()->cargo_program);
    EXPECT_EQ((*main_job->lock())->stage, "");
    EXPECT_TRUE(changed.take());
}

}  // namespace
}  // namespace kelvoranth::install

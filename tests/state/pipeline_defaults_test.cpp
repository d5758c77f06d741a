// What the direct start adds to a plan's switch lines for its memory mode,
// and the project entry made on first change.
#include <gtest/gtest.h>

#include "launcher/state/launch_texts.h"
#include "support/row_name.h"

namespace kelvoranth::state {
namespace {

// The lines field holds the whole expected result, including the plan's own line, and not just
// what is added.
struct PipelineCase {
    std::string name;
    records::MemorySaver memory;
    bool direct_start;
    std::string lines;
};

class PipelineDefaults : public ::testing::TestWithParam<PipelineCase> {};

// The memory mode is read from the plan's graphics. The plan's text stays in front and the extra
// lines follow it, each with its own leading newline.
TEST_P(PipelineDefaults, FollowThePlansLinesOnlyForTheDirectStart) {
    jobs::JobSettings plan;
    plan.env_text = "\nQUASTEL_A=1";
    plan.graphics.memory = GetParam().memory;
    EXPECT_EQ(pipeline_env_defaults(plan, GetParam().direct_start), GetParam().lines);
}

// Normal adds nothing, Light adds the worker line, and VeryLight adds that line and three more.
// The last row repeats VeryLight without the direct start and must get the plan's text back
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Modes, PipelineDefaults,
    ::testing::Values(
        PipelineCase{"normal", records::MemorySaver::Normal, true, "\nQUASTEL_A=1"},
        PipelineCase{"light", records::MemorySaver::Light, true, "\nQUASTEL_A=1\nQUASTEL_PIPELINE_WORKERS=2"},
        PipelineCase{"very_light", records::MemorySaver::VeryLight, true,
                     "\nQUASTEL_A=1\nQUASTEL_PIPELINE_WORKERS=2\nQUASTEL_CARD_ROOM_FOR_TARGETS_MB=768"
                     "\nQUASTEL_CARD_ROOM_FOR_TARGETS_SETTLE_MS=8000\nQUASTEL_CARD_WINDOWS_MB=0"},
        PipelineCase{"very_light_without_direct_start", records::MemorySaver::VeryLight, false, "\nQUASTEL_A=1"}),
    kv_test::RowName{});

TEST(ProjectLaunchOrDefault, InsertsAnEmptyEntryOnceAndKeepsAnExistingOne) {
    std::map<std::string, records::ProjectLaunch, std::less<>> map;
    // The result refers to the entry inside the map, not to a copy, so the edit below is what the
    // second call finds. A std::map keeps such references valid when other entries are inserted.
    records::ProjectLaunch& made = project_launch_or_default(map, "owner/game");
    EXPECT_EQ(made, records::ProjectLaunch{});
    made.args = "-x";
    EXPECT_EQ(project_launch_or_default(map, "owner/game").args, "-x");
    EXPECT_EQ(map.size(), 1U);
}

}  // namespace
}  // namespace kelvoranth::state

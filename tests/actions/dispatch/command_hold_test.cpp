// While a command in a terminal holds the data folder: the actions that
// would start a job or change the folder's files are refused with the
// command's words and start nothing, whoever asks; the settings-only actions
// still run.
#include <gtest/gtest.h>

#include "actions/dispatch/dispatch_bench.h"
#include "actions/job_start.h"

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;
using testing_support::project_of;

constexpr std::string_view held_refusal =
    "ERROR: A command in a terminal is changing Kelvoranth's data (install owner/game); this window changes nothing "
    "until it ends.";

bool main_job_runs(ActBench& bench) {
    return bench.with_state([](state::LauncherState& state) {
        auto main = state.main_job->lock();
        return main && (*main)->running;
    });
}

TEST(CommandHold, RefusesWhatWouldChangeTheFolderAndLetsSettingsThrough) {
    ActBench bench;
    bench.with_state([](state::LauncherState& state) {
        state.command_hold = state::CommandHold{"install owner/game", "Building", {}};
    });
    for (const std::string_view message : {
             R"({"type":"install","repo":"Owner/Game"})",
             R"({"type":"play","repo":"Owner/Game"})",
             R"({"type":"uninstall","repo":"Owner/Game"})",
             R"({"type":"start_bulk","kind":"install","repos":["Owner/Game"]})",
             R"({"type":"use_default_install_dir"})",
         })
        EXPECT_EQ(bench.act(message), held_refusal) << message;
    EXPECT_FALSE(main_job_runs(bench)) << "a refused action started a job";
    EXPECT_TRUE(bench.with_state([](state::LauncherState& state) { return state.active_builds.empty(); }));

    // A job asked for some other way (the bulk queue, autoplay) does not start either.
    bench.with_state([](state::LauncherState& state) {
        jobs::JobKind install;
        install.id = jobs::KindId::Install;
        EXPECT_TRUE(start_job(state, state.changed, project_of("Owner/Game"), install));
    });
    EXPECT_FALSE(main_job_runs(bench));
    EXPECT_TRUE(bench.with_state([](state::LauncherState& state) { return state.active_builds.empty(); }));

    EXPECT_EQ(bench.act(R"({"type":"set_favorite","repo":"Owner/Game","on":true})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"select","repo":"Owner/Game"})"), "null");
    EXPECT_TRUE(bench.with_state([](state::LauncherState& state) { return state.settings.selected.has_value(); }));
}

}  // namespace
}  // namespace kelvoranth::actions

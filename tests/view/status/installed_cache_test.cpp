// Whether a project is installed, and the two-second life of an answer.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "records/rust_install.h"
#include "state/state_bench.h"
#include "view/status/installed_cache.h"

namespace kelvoranth::status {
namespace {

using namespace std::chrono;
using state::LauncherState;
using state::testing_support::project_of;
using state::testing_support::StateBench;
using state::testing_support::write_file;

// The steady time stands still until advance() moves it, so the age of an answer is exact however
// slowly the test runs. The wall time stays real, and a sleep returns at once.
class StepClock : public platform::Clock {
public:
    void advance(milliseconds by) { now_ += by; }
    [[nodiscard]] system_clock::time_point system_now() const override { return system_clock::now(); }
    [[nodiscard]] steady_clock::time_point steady_now() const override { return now_; }
    void sleep_for(nanoseconds) const override {}

private:
    steady_clock::time_point now_ = steady_clock::now();
};

TEST(InstalledCache, AnswerLivesTwoSeconds) {
    StepClock clock;
    const platform::ClockOverride use(clock);
    StateBench bench;
    LauncherState state = bench.load();
    const records::Project p = project_of("a/game");
    // The bench has no install record for this project here. The program at its release path is
    // what makes the first answer true.
    const auto program = records::release_program_path(state.workspace->target_dir(p.repo));
    write_file(program, "x");

    EXPECT_TRUE(project_installed_cached(state.installed_cache, *state.workspace, p));
    std::filesystem::remove(program);
    // At 1000 ms the program is already gone from disk, so a true answer can come from the kept
    // one alone.
    clock.advance(milliseconds(1000));
    EXPECT_TRUE(project_installed_cached(state.installed_cache, *state.workspace, p));
    // At exactly 2000 ms the answer has expired, so the limit itself is outside its life. This
    // also shows that the look at 1000 ms did not renew it: counted from there its age would be
    // 1000 ms and it would still say true.
    clock.advance(milliseconds(1000));
    EXPECT_FALSE(project_installed_cached(state.installed_cache, *state.workspace, p));
}

TEST(InstalledCache, ArchiveProgramInsideTheCheckout) {
    StateBench bench;
    LauncherState state = bench.load();
    // Each row gives the program's path, whether a folder or a file is made there, and the
    // expected answer. A folder counts for "Game.app" but not for "game", which has to be a file.
    for (const auto& [program, make_folder, installed] :
         {std::tuple{"Game.app", true, true}, std::tuple{"game", true, false}, std::tuple{"bin/game", false, true}}) {
        records::Project p = project_of("a/game");
        p.archive_exe = *records::TextPath::from_text(program);
        const auto path = state.workspace->repo_dir(p.repo) / program;
        if (make_folder)
            std::filesystem::create_directories(path);
        else
            write_file(path, "x");
        EXPECT_EQ(project_installed_now(*state.workspace, p), installed) << program;
        // The rows share one checkout folder, so it is emptied before the next row makes its own
        // program.
        std::filesystem::remove_all(state.workspace->repo_dir(p.repo));
    }
}

}  // namespace
}  // namespace kelvoranth::status

// Views built under the state lock while job threads append to their logs,
// fill their result slots and update the play statistics: no data race (the
// tsan preset runs this), and every result reaches the state exactly once.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "install/game_search.h"
#include "launcher/state/shared.h"
#include "view/view_test_support.h"

namespace kelvoranth::view {
namespace {

using namespace testing_support;

TEST(ViewThreads, ViewsWhileJobsLogAndFillTheirSlots) {
    StateBench bench;
    state::LauncherState loaded = bench.load();
    std::vector<jobs::SharedJob> jobs_in_play{loaded.main_job, jobs::make_job(), jobs::make_job()};
    loaded.active_builds["owner_one"] = jobs_in_play[1];
    loaded.active_builds["owner_two"] = jobs_in_play[2];
    play_stats::PlayStatsStore stats = loaded.settings.play_stats;  // shared with the state's copy
    const jobs::ChangeSignal changed = loaded.changed;
    auto shared = std::make_shared<Shared>(std::move(loaded));

    std::atomic<bool> stop{false};
    std::atomic<int> filled{0};
    std::vector<std::thread> workers;
    for (std::size_t w = 0; w < jobs_in_play.size(); ++w) {
        workers.emplace_back([&, w] {
            const jobs::SharedJob job = jobs_in_play[w];
            for (int i = 0; !stop.load(); ++i) {
                {
                    auto held = *job->lock();
                    held->running = true;
                    held->stage = "Building";
                    jobs::LogBlock line;
                    line.add("line " + std::to_string(i));
                    held->dropped_lines += held->log.append_output(line);
                    if (!held->added_project) {
                        held->added_project = project_of("owner/added-" + std::to_string(w) + "-" + std::to_string(i));
                        held->switches_result =
                            std::pair{std::string("owner/demo"), std::vector<std::pair<std::string, std::string>>{
                                                                     {"W" + std::to_string(w), std::to_string(i)}}};
                        filled.fetch_add(1);
                    }
                }
                if (auto records = stats.lock()) (**records)["owner/demo"].total_ms += 1;
                changed.raise();
            }
            (*job->lock())->running = false;
        });
    }

    ViewMemory memory;
    std::size_t written = 0;
    for (int round = 0; round < 150; ++round) {
        std::optional<View> built;
        {
            auto locked = *shared->state.lock();
            built = build_view(*locked, memory);
        }
        auto text = view_text(*built);
        ASSERT_TRUE(text);
        written += text->size();
    }
    stop = true;
    for (std::thread& worker : workers) worker.join();

    auto locked = *shared->state.lock();
    const View last = build_view(*locked, memory);
    EXPECT_GT(written, 0u);
    EXPECT_EQ(static_cast<int>(locked->settings.custom.size()), filled.load()) << "each added project once";
    EXPECT_EQ(last.custom.size(), locked->settings.custom.size());
    EXPECT_FALSE(last.job.running);
    bench.finish(*locked);
}

// The game search's thread stores its answer while views are built; the
// first view after it applies the found folder and leaves the slot idle.
TEST(ViewThreads, ViewsWhileTheGameSearchWalksADrive) {
    StateBench bench;
    state::LauncherState loaded = bench.load();
    const std::filesystem::path drive = bench.root() / "drive";
    const std::filesystem::path game = drive / "Games" / "Zoridivt";
    write_file(game / "game_zoridivt_master.exe", "MZ");
    const state::SharedGameSearch slot = std::make_shared<Guarded<std::optional<state::GameSearch>>>();
    **slot->lock() = state::GameSearching{};
    loaded.game_search = slot;
    const jobs::ChangeSignal changed = loaded.changed;
    auto shared = std::make_shared<Shared>(std::move(loaded));

    install::search_in_background(slot, changed, [drive] { return std::vector<std::filesystem::path>{drive}; });
    // A view applies what the slot held when it began; one built after the
    // thread stored its answer shows the found folder.
    ViewMemory memory;
    std::optional<View> built;
    while (!built || (built->settings.game_dir.empty() && !built->files.find_error)) {
        auto locked = *shared->state.lock();
        built = build_view(*locked, memory);
    }
    EXPECT_EQ(built->settings.game_dir, game.string());
    EXPECT_FALSE(built->files.searching);

    auto locked = *shared->state.lock();
    EXPECT_EQ(locked->settings.game_dir, game.string());
    EXPECT_FALSE(**slot->lock()) << "the applied answer leaves the slot idle";
    bench.finish(*locked);
}

}  // namespace
}  // namespace kelvoranth::view

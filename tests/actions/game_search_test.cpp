// `find_game_files` from the page's message to the snapshot: the view says
// "searching" while the search thread walks a fixture drive, and the next
// snapshot after it ends applies the found folder or the failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <variant>
#include <vector>

#include "actions/dispatch/dispatch_bench.h"
#include "view/view.h"

namespace kelvoranth::actions {
namespace {

namespace fs = std::filesystem;
using testing_support::ActBench;

constexpr std::string_view find_message = R"({"type":"find_game_files"})";
constexpr std::string_view not_found = "The game was not found on any drive. Choose its folder with Browse.";

class GameSearch : public ::testing::Test {
protected:
    ActBench bench;
    view::ViewMemory memory;
    fs::path drive = bench.bench().root() / "drive";

    void SetUp() override { fs::create_directories(drive / "Users" / "player"); }

    void place_game(const fs::path& folder) {
        state::testing_support::write_file(folder / "game_zoridivt_master.exe", "MZ");
    }

    view::View snapshot() {
        return bench.with_state([&](state::LauncherState& s) { return view::build_view(s, memory); });
    }

    bool search_ended() {
        return bench.with_state([](const state::LauncherState& s) {
            auto held = s.game_search->lock();
            return held && !(**held && std::holds_alternative<state::GameSearching>(***held));
        });
    }

    // Waits for the search thread's raise, as the page waits for its event:
    // the thread stores its answer before it raises, so a wake after the
    // flag was cleared is never lost.
    void wait_for_search_end() {
        const jobs::ChangeSignal& changed = bench.bench().changed();
        while (true) {
            (void)changed.take();
            (void)changed.try_park();
            if (search_ended()) return;
            changed.park();
        }
    }
};

TEST_F(GameSearch, SearchingUntilTheThreadEndsThenTheFoundFolderIsTheGameFolder) {
    const fs::path game = drive / "Games" / "Zoridivt";
    place_game(game);
    std::promise<void> go;
    // The drive roots are asked on the search thread: holding them back keeps
    // the search running for as long as the test looks.
    bench.services.game_search_roots = [held = go.get_future().share(), drive = drive] {
        held.wait();
        return std::vector<fs::path>{drive / "absent", drive};
    };
    bench.with_state([](state::LauncherState& s) { s.find_error = "An earlier search failed."; });

    EXPECT_EQ(bench.act(find_message), "null");
    view::View during = snapshot();
    EXPECT_TRUE(during.files.searching);
    EXPECT_FALSE(during.files.find_error) << "the action clears the last failure";
    bench.with_state([](const state::LauncherState& s) { EXPECT_EQ(s.settings.game_dir, ""); });

    go.set_value();
    wait_for_search_end();
    view::View after = snapshot();
    EXPECT_FALSE(after.files.searching);
    EXPECT_FALSE(after.files.find_error);
    EXPECT_EQ(after.settings.game_dir, game.string()) << "the page reads the found folder from the snapshot";
    bench.with_state([&](const state::LauncherState& s) {
        EXPECT_EQ(s.settings.game_dir, game.string());
        EXPECT_FALSE(*s.game_search->lock().value()) << "the applied answer leaves the slot idle";
    });
}

// Three folder levels below a root are searched, a fourth is not; hidden
// folders are skipped. The failure reaches the page as the view's find_error.
TEST_F(GameSearch, AGameOutOfReachEndsInTheNotFoundSentence) {
    place_game(drive / "a" / "b" / "c" / "d");
    place_game(drive / ".hidden" / "game");
    bench.services.game_search_roots = [drive = drive] { return std::vector<fs::path>{drive}; };

    EXPECT_EQ(bench.act(find_message), "null");
    wait_for_search_end();
    view::View after = snapshot();
    EXPECT_FALSE(after.files.searching);
    EXPECT_EQ(after.files.find_error, std::string(not_found));
    bench.with_state([](const state::LauncherState& s) { EXPECT_EQ(s.settings.game_dir, ""); });
}

}  // namespace
}  // namespace kelvoranth::actions

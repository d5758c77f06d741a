// The play with the F1 menu's Streamline choice over a fake runtime build
// whose game records its Streamline variables per launch: a restart for
// each changed choice, each launch with only its own variables, the end of
// the play at the fourth change, and no restart once Stop was pressed.
#include <algorithm>
#include <sstream>

#include "platform/env.h"
#include "play/play_bench.h"
#include "play/streamline/play_with_streamline.h"
#include "play/streamline/streamline_files.h"
#include "support/sha256_hex.h"

namespace kelvoranth::play::testing_support {
namespace {

// Writes launch-N.env (the Streamline variables it got), then runs until
// "release" appears (or a minute has passed) and writes finished-N. With
// "term-mark" beside it, a TERM only leaves a mark.
constexpr std::string_view recording_game = R"(here=$(dirname "$0")
n=1; while [ -f "$here/launch-$n.env" ]; do n=$((n+1)); done
env | grep -E '^QUASTEL_(STREAMLINE_DIR|DLSS|DLSS_MODE|FRAMEGEN|FRAMEGEN_FRAMES|FRAMEGEN_X|FSR_DLL)=' > "$here/launch-$n.tmp"
mv "$here/launch-$n.tmp" "$here/launch-$n.env"
if [ -f "$here/term-mark" ]; then trap ': > "$here/got-term"' TERM; fi
i=0; while [ $i -lt 1200 ] && [ ! -f "$here/release" ]; do sleep 0.05; i=$((i+1)); done
: > "$here/finished-$n"
)";

class StreamlineRestarts : public PlayTest {
protected:
    StreamlineRestarts() {
        write_text(beside("game.sh"), recording_game);
        settings.runs_on_windows = true;
        settings.pc_summary.gpus = {{"nvidia", "NVIDIA GeForce RTX 4090"}};
        settings.env_text = "QUASTEL_THIN=1\n";
        std::string record;
        for (const std::string_view name : full_streamline_files()) {
            const std::string bytes = "MZ " + std::string(name);
            write_text(streamline / name, bytes);
            record += verified_record_line(name, bytes.size(), kv_test::sha256_hex(bytes));
        }
        write_text(streamline / "verified.txt", record);
    }

    void set_menu(std::string_view text) const { write_text(menu_file, text); }
    [[nodiscard]] fs::path launch_env(int n) const { return beside("launch-" + std::to_string(n) + ".env"); }
    // The launch's Streamline variables, sorted.
    [[nodiscard]] std::vector<std::string> variables_of(int n) const {
        std::vector<std::string> lines;
        std::istringstream text(read_text(launch_env(n)));
        for (std::string line; std::getline(text, line);) lines.push_back(line);
        std::ranges::sort(lines);
        return lines;
    }
    static int count_of(const jobs::Job& job, std::string_view line) {
        return static_cast<int>(std::ranges::count(job.log, std::string(line)));
    }

    const fs::path streamline = streamline_dir();
    const fs::path menu_file = fs::path(*platform::env_var("LOCALAPPDATA")) / "ProjectOstrel" / "menu.txt";
};

TEST_F(StreamlineRestarts, EachChangeRestartsWithItsOwnVariablesAndTheFourthEndsThePlay) {
    const std::string dir = "QUASTEL_STREAMLINE_DIR=" + streamline.string();
    set_menu("QUASTEL_DLSS=1\n");
    const jobs::SharedJob running = start_play();
    ASSERT_TRUE(wait_for_file(launch_env(1)));
    set_menu("QUASTEL_DLSS=1\nQUASTEL_DLSS_MODE=quality\n");
    ASSERT_TRUE(wait_for_file(launch_env(2)));
    set_menu("QUASTEL_DLSS=0\n");
    ASSERT_TRUE(wait_for_file(launch_env(3)));
    set_menu("QUASTEL_DLSS=1\nQUASTEL_FRAMEGEN=1\nQUASTEL_FRAMEGEN_X=3\n");
    ASSERT_TRUE(wait_for_file(launch_env(4)));

    // The fourth change ends the play: no fifth launch.
    set_menu("QUASTEL_DLSS=0\n");
    const jobs::Job job = wait(running);
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(job.stage, "Game closed");
    EXPECT_FALSE(fs::exists(beside("finished-4"))) << "the launcher ended the fourth launch";
    EXPECT_FALSE(fs::exists(launch_env(5)));
    EXPECT_EQ(calls("run").size(), 4U);
    EXPECT_EQ(count_of(job, "== " + std::string(restart_step)), 3) << log_text(job);

    EXPECT_EQ(variables_of(1), (std::vector<std::string>{"QUASTEL_DLSS=1", dir}));
    EXPECT_EQ(variables_of(2), (std::vector<std::string>{"QUASTEL_DLSS=1", "QUASTEL_DLSS_MODE=quality", dir}));
    EXPECT_EQ(variables_of(3), std::vector<std::string>{}) << "nothing of the earlier launches is left";
    EXPECT_EQ(variables_of(4), (std::vector<std::string>{"QUASTEL_DLSS=1", "QUASTEL_FRAMEGEN=1",
                                                         "QUASTEL_FRAMEGEN_FRAMES=1", "QUASTEL_FRAMEGEN_X=2", dir}));
    EXPECT_EQ(count_of(job, "more than 2x needs an RTX 50 card: 2x"), 1);
    EXPECT_EQ(count_of(job, "using NVIDIA's Streamline: DLSS upscaling on, frame generation off, NVIDIA's files in " +
                                streamline.string()),
              2);
}

TEST_F(StreamlineRestarts, StopAfterAConfirmedChangeRestartsNothing) {
    set_menu("QUASTEL_DLSS=1\n");
    write_text(beside("term-mark"), "");
    const jobs::SharedJob running = start_play();
    ASSERT_TRUE(wait_for_file(launch_env(1)));
    set_menu("QUASTEL_DLSS=0\n");
    // The watcher has confirmed the change and sent its TERM; now the Stop.
    ASSERT_TRUE(wait_for_file(beside("got-term")));
    std::shared_ptr<const platform::HeldProcess> child;
    if (auto held = running->lock()) {
        (*held)->stop_requested = true;
        child = (*held)->child;
    }
    ASSERT_TRUE(child);
    platform::stop_process_tree_blocking(*child, std::chrono::milliseconds(100));
    const jobs::Job job = wait(running);
    EXPECT_EQ(job.stage, "Stopped");
    EXPECT_EQ(calls("run").size(), 1U);
    EXPECT_FALSE(fs::exists(launch_env(2)));
    EXPECT_EQ(count_of(job, "== " + std::string(restart_step)), 0) << log_text(job);
}

// On this system the menu's wish meets the one rule that holds here.
TEST_F(StreamlineRestarts, ThisSystemSaysWhyTheFeaturesStayOff) {
    settings.runs_on_windows = false;
    set_menu("QUASTEL_DLSS=1\n");
    write_text(beside("release"), "");
    const jobs::Job job = play();
    ASSERT_FALSE(job.failed) << log_text(job);
    EXPECT_EQ(count_of(job, "DLSS and frame generation off: NVIDIA's files are checked on Windows only"), 1);
    EXPECT_EQ(variables_of(1), std::vector<std::string>{});
}

}  // namespace
}  // namespace kelvoranth::play::testing_support

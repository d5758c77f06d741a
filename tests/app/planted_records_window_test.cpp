// The window's start with records a game or build script planted in the
// data folder, under a virtual display: a FIFO at the window's lock and at
// the command lock, a dangling link at the progress file. The window opens,
// takes its lock and looks at the command lock without waiting on any of
// them, writes nothing through the link, and a command holding the folder
// beside a FIFO progress file is still shown.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <future>
#include <optional>
#include <string>

#include "app/command_watch.h"
#include "cli/data_folder_claims.h"
#include "launcher_window.h"
#include "platform/file_lock.h"

namespace kelvoranth::app {
namespace {

using namespace window_testing;

// Ends only a hang: a call that waits on a FIFO would never return.
template <typename F>
auto within_watchdog(F call) {
    auto done = std::async(std::launch::async, std::move(call));
    if (done.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
        ADD_FAILURE() << "the call waited on a planted record";
        std::_Exit(1);
    }
    return done.get();
}

class PlantedRecordsWindow : public LauncherWindowTest {
protected:
    void prepare_data_folder() override {
        ASSERT_EQ(::mkfifo((data / cli::window_lock_name).c_str(), 0644), 0);
        ASSERT_EQ(::mkfifo((data / cli::command_lock_name).c_str(), 0644), 0);
        fs::create_symlink(never_made, data / cli::command_progress_name);
    }
    const fs::path never_made = root() / "made-through-a-link";
};

TEST_F(PlantedRecordsWindow, OpensWithoutWaitingAndStillSeesACommand) {
    const std::optional<platform::FileLock> window_lock = within_watchdog([&] { return cli::hold_window_lock(data); });
    EXPECT_TRUE(window_lock) << "the window holds no lock of its own";
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / cli::window_lock_name)));
    ASSERT_TRUE(within_watchdog([&] { return start_command_watch(shared, data); }));
    EXPECT_EQ(in_page("const s = await window.kelvoranth.invoke('snapshot'); return String(s.command);"),
              answer_of("null"));

    // A command takes the folder; its progress file is a FIFO.
    fs::remove(data / cli::command_lock_name);
    fs::remove(data / cli::command_progress_name);
    auto command_lock = platform::FileLock::try_take(data / cli::command_lock_name, platform::LockKind::exclusive);
    ASSERT_TRUE(command_lock && *command_lock);
    ASSERT_TRUE((*command_lock)->write_text("install owner/game\n"));
    ASSERT_EQ(::mkfifo((data / cli::command_progress_name).c_str(), 0644), 0);
    EXPECT_EQ(wait_for("return String(document.body.innerText.includes(\"A command in a terminal is changing "
                       "Kelvoranth's data\") && document.body.innerText.includes('install owner/game'));",
                       answer_of("true"), std::chrono::seconds(60)),
              answer_of("true"))
        << body_text();
    EXPECT_FALSE(fs::exists(fs::symlink_status(never_made)));
}

}  // namespace
}  // namespace kelvoranth::app

// The window beside a command in a terminal, under a virtual display: the
// real program runs `cli install` on a project served by `git daemon`, and
// its build waits for the test's gate while it holds the data folder. The
// window opened meanwhile names the command in a banner, offers no Download,
// refuses an install sent anyway and starts nothing; a project chosen in the
// window meanwhile stays chosen after the command's own save, and when the
// command ends the window shows the project it installed.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <optional>
#include <string>

#include "app/command_watch.h"
#include "cli/git_daemon.h"
#include "launcher_window.h"
#include "platform/child_process.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::app {
namespace {

using namespace window_testing;

const fs::path built_program = KV_PROGRAM;
constexpr std::string_view other_repo = "example-owner/other";

// Notes that it started, then waits for the gate (with a bound that only
// ends a hang), so the command holds the folder for as long as the test needs.
constexpr std::string_view gated_build_rs = R"(use std::{env, fs, path::Path, thread, time::{Duration, Instant}};
fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let (Ok(started), Ok(gate)) = (env::var("KV_BUILD_STARTED"), env::var("KV_BUILD_GATE")) else { return };
    let _ = fs::write(&started, "started");
    let begun = Instant::now();
    while !Path::new(&gate).exists() && begun.elapsed() < Duration::from_secs(900) {
        thread::sleep(Duration::from_millis(50));
    }
}
)";

std::string custom_row(std::string_view repo) {
    return R"({"name":"Game","repo":")" + std::string(repo) +
           R"(","gpu":[],"verified":false,"summary":"","custom":true})";
}

class CommandBesideWindow : public LauncherWindowTest {
protected:
    // Before the window loads: the command starts and reaches its build.
    void prepare_data_folder() override {
        repositories = std::make_unique<kelvoranth::testing::TempDir>();
        kv_cli_test::make_bare_repository(
            repositories->path() / "owner" / "game",
            {{"Cargo.toml", "[package]\nname = \"game\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
             {".gitignore", "/Cargo.lock\n/target\n"},
             {"build.rs", std::string(gated_build_rs)},
             {"src/main.rs", "fn main() {}\n"}});
        daemon = std::make_unique<kv_cli_test::GitDaemon>(repositories->path());
        link = daemon->link("owner/game");
        kv_test::write_text(data / "settings.json", R"({"agent_access":true,"developer_mode":true,"notice_accepted":2,)"
                                                    R"("selected":")" +
                                                        link + R"(","custom":[)" + custom_row(link) + "," +
                                                        custom_row(other_repo) + "]}");

        platform::Command command;
        command.program = built_program;
        command.args = {"cli", "install", link};
        for (const char* name :
             {"APPDATA", "LOCALAPPDATA", "XDG_DATA_HOME", "CARGO_HOME", "CARGO_NET_OFFLINE", "CARGO_TERM_COLOR"})
            if (auto value = platform::env_var(name)) command.set_env(name, *value);
        command.remove_env("RUSTUP_TOOLCHAIN");
        command.set_env("KV_BUILD_STARTED", started.native());
        command.set_env("KV_BUILD_GATE", gate.native());
        auto child =
            platform::start_child(command, {platform::ChildStream::null_device, platform::ChildStream::null_device});
        ASSERT_TRUE(child) << child.error();
        command_pid = child->pid;
        // Generous: a clone and cargo's start on a loaded machine.
        const auto deadline = std::chrono::steady_clock::now() + 600s;
        while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(fs::exists(started)) << "the command's build never started";
    }

    void TearDown() override {
        kv_test::write_text(gate, "");
        if (command_pid > 0) {
            ::kill(command_pid, SIGTERM);
            platform::reap_child(command_pid);
        }
        LauncherWindowTest::TearDown();
        daemon.reset();
    }

    // The command's exit code, once it ended.
    int command_exit() {
        auto exit = platform::wait_for_exit(command_pid);
        platform::reap_child(command_pid);
        command_pid = -1;
        return exit ? exit->code.value_or(-1) : -1;
    }

    std::string snapshot_of(const std::string& expression) {
        return in_page("const s = await window.kelvoranth.invoke('snapshot'); return String(" + expression + ");");
    }

    const fs::path started = root() / "build-started";
    const fs::path gate = root() / "build-may-end";
    std::unique_ptr<kelvoranth::testing::TempDir> repositories;
    std::unique_ptr<kv_cli_test::GitDaemon> daemon;
    std::string link;
    pid_t command_pid = -1;
};

TEST_F(CommandBesideWindow, ShowsTheCommandStartsNothingAndTakesUpItsResult) {
    ASSERT_TRUE(start_command_watch(shared, data));
    const std::string words = "install " + link;
    ASSERT_EQ(wait_for("return String(document.body.innerText.includes(\"A command in a terminal is changing "
                       "Kelvoranth's data\") && document.body.innerText.includes(" +
                           js_text(words) + "));",
                       answer_of("true"), 120s),
              answer_of("true"))
        << body_text();
    EXPECT_EQ(snapshot_of("s.command.words"), answer_of(words));

    // The selected project's big button offers nothing, and says why.
    const std::string hero =
        "const b = document.querySelector('[data-testid=hero-action]');"
        "const st = document.querySelector('[data-testid=hero-status]');";
    EXPECT_EQ(wait_for(hero + "return b ? b.textContent.trim() + '|' + unavailable(b) + '|' + st.textContent : '';",
                       answer_of("Download|true|Waiting for the command in the terminal to end")),
              answer_of("Download|true|Waiting for the command in the terminal to end"))
        << body_text();
    save_picture("command-banner.png");

    // An install sent anyway is refused with the command's words, and no job starts.
    EXPECT_EQ(in_page("try { await window.kelvoranth.invoke('act', { action: { type: 'install', repo: " + js_text(link) +
                      " } }); return 'started'; } catch (e) { return String(e.message ?? e); }"),
              answer_of("A command in a terminal is changing Kelvoranth's data (" + words +
                        "); this window changes nothing until it ends."));
    {
        auto held = shared->state.lock();
        ASSERT_TRUE(held);
        EXPECT_TRUE((*held)->active_builds.empty()) << "the window started a build of its own";
        auto main = (*held)->main_job->lock();
        ASSERT_TRUE(main);
        EXPECT_FALSE((*main)->running) << "the window started a job of its own";
    }

    // The player picks another project meanwhile.
    EXPECT_EQ(in_page("await window.kelvoranth.invoke('act', { action: { type: 'select', repo: " + js_text(other_repo) +
                      " } }); return 'sent';"),
              answer_of("sent"));

    // The command ends: the banner goes, and the window shows what it installed.
    kv_test::write_text(gate, "");
    EXPECT_EQ(wait_for("return String(!document.body.innerText.includes(\"A command in a terminal\"));",
                       answer_of("true"), 600s),
              answer_of("true"))
        << body_text();
    EXPECT_EQ(command_exit(), 0);
    EXPECT_EQ(wait_for("const s = await window.kelvoranth.invoke('snapshot');"
                       "return String(s.command === null && s.custom.find((r) => r.repo === " +
                           js_text(link) + ").installed);",
                       answer_of("true"), 120s),
              answer_of("true"))
        << body_text();
    EXPECT_EQ(snapshot_of("s.selected"), answer_of(other_repo)) << "the command's save brought the old choice back";
    EXPECT_EQ(settings::load_settings().selected, std::string(other_repo)) << kv_test::read_text(data / "settings.json");
}

}  // namespace
}  // namespace kelvoranth::app

// Closing the real window while something runs, on a virtual display of its
// own with a real window manager: the built program opens its window over a
// home of its own, a page script starts a job through the page's own command
// channel, and the test asks the window manager to close the window, as the
// desktop's close button does (the manager then sends WM_DELETE_WINDOW).
// Close asks nothing. An install that runs then is stopped as Stop stops it, its
// build's programs with it, and its log says so; a game played from the
// window goes on writing after the program has ended, and once it has ended
// the next play records its session from the running-game record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/git_daemon.h"
#include "cli/program_home.h"
#include "platform/child_process.h"
#include "platform/env.h"
#include "platform/stop_programs.h"
#include "support/file_text.h"
#include "support/temp_dir.h"
#include "support/virtual_display.h"
#include "support/window_manager.h"

namespace kelvoranth::app::window_close_testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path close_program = KV_PROGRAM;
using Env = std::vector<std::pair<std::string, std::string>>;

// The game: notes its process id, then writes a line every 20 ms until its
// gate appears. A write to a pipe nobody reads would end it at once. Asked
// anything (the launcher asks a build for its help text), it answers nothing.
constexpr std::string_view writing_game = R"(use std::{env, fs, path::Path, thread, time::Duration};
fn main() {
    if env::args().count() > 1 { return; }
    let gate = env::var("KV_GAME_GATE").unwrap_or_default();
    if let Ok(file) = env::var("KV_GAME_PID_FILE") {
        let _ = fs::write(format!("{}.part", file), std::process::id().to_string());
        let _ = fs::rename(format!("{}.part", file), &file);
    }
    let mut n: u64 = 0;
    while gate.is_empty() || !Path::new(&gate).exists() {
        n += 1;
        println!("frame {}", n);
        thread::sleep(Duration::from_millis(20));
    }
}
)";

// Notes that it runs with its process id, then waits for its gate.
constexpr std::string_view gated_build_rs = R"(use std::{env, fs, path::Path, thread, time::{Duration, Instant}};
fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let (Ok(started), Ok(gate)) = (env::var("KV_BUILD_STARTED"), env::var("KV_BUILD_GATE")) else { return };
    let _ = fs::write(format!("{}.part", started), std::process::id().to_string());
    let _ = fs::rename(format!("{}.part", started), &started);
    let begun = Instant::now();
    while !Path::new(&gate).exists() && begun.elapsed() < Duration::from_secs(900) {
        thread::sleep(Duration::from_millis(50));
    }
}
)";

kv_cli_test::Files crate_of(std::string_view name, std::string_view main_rs, std::string_view build_rs = {}) {
    kv_cli_test::Files files{{"Cargo.toml", "[package]\nname = \"" + std::string(name) +
                                                "\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
                             {".gitignore", "/Cargo.lock\n/target\n"},
                             {"src/main.rs", std::string(main_rs)}};
    if (!build_rs.empty()) files["build.rs"] = std::string(build_rs);
    return files;
}

std::string custom_row(std::string_view repo) {
    return R"({"name":"Game","repo":")" + std::string(repo) +
           R"(","gpu":[],"verified":false,"summary":"","custom":true})";
}

bool is_running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const std::size_t end = text.rfind(')');
    return end != std::string::npos && end + 2 < text.size() && text[end + 2] != 'Z' && text[end + 2] != 'X';
}

bool becomes(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

pid_t pid_in(const fs::path& file) {
    pid_t pid = 0;
    std::ifstream(file) >> pid;
    return pid;
}

class WindowClose : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A display of its own: the manager must not move the other suites' windows.
        auto display = test_support::VirtualDisplay::start();
        ASSERT_TRUE(display.has_value()) << display.error();
        display_ = std::make_unique<test_support::VirtualDisplay>(std::move(*display));
        auto manager = test_support::WindowManager::start(display_->name());
        ASSERT_TRUE(manager.has_value()) << manager.error();
        manager_ = std::make_unique<test_support::WindowManager>(std::move(*manager));
        repositories_ = std::make_unique<kelvoranth::testing::TempDir>();
        kv_cli_test::make_bare_repository(repositories_->path() / "owner" / "game", crate_of("game", writing_game));
        kv_cli_test::make_bare_repository(repositories_->path() / "owner" / "slow",
                                          crate_of("slow", "fn main() {}\n", gated_build_rs));
        daemon_ = std::make_unique<kv_cli_test::GitDaemon>(repositories_->path());
    }
    static void TearDownTestSuite() {
        daemon_.reset();
        repositories_.reset();
        manager_.reset();
        display_.reset();
    }

    void SetUp() override {
        ASSERT_TRUE(manager_ && daemon_ && daemon_->running());
        home.write_settings(R"({"agent_access":true,"developer_mode":true,"notice_accepted":2,"custom":[)" +
                            custom_row(game()) + "," + custom_row(slow()) + "]}");
    }
    void TearDown() override {
        kv_test::write_text(build_gate, "");
        kv_test::write_text(game_gate, "");
        if (window_pid > 0) {
            ::kill(window_pid, SIGKILL);
            (void)platform::wait_for_exit(window_pid);
            platform::reap_child(window_pid);
        }
        if (output_reader.joinable()) output_reader.join();
    }

    static std::string game() { return daemon_->link("owner/game"); }
    static std::string slow() { return daemon_->link("owner/slow"); }

    Env env() const {
        const std::string real_home = platform::env_var("HOME").value_or("/root");
        return {{"CARGO_NET_OFFLINE", "true"},
                {"CARGO_TERM_COLOR", "never"},
                {"CARGO_HOME", (home.home() / "cargo-home").native()},
                {"RUSTUP_HOME", platform::env_var("RUSTUP_HOME").value_or(real_home + "/.rustup")},
                {"KV_BUILD_STARTED", build_started.native()},
                {"KV_BUILD_GATE", build_gate.native()},
                {"KV_GAME_PID_FILE", game_pid_file.native()},
                {"KV_GAME_GATE", game_gate.native()}};
    }

    // The window, over the home, running `script` in its page once loaded.
    void open_window(const std::string& script) {
        const fs::path script_file = home.home() / "page-script.js";
        kv_test::write_text(script_file, script);
        platform::Command command;
        command.program = close_program;
        command.working_dir = home.home();
        command.set_env("HOME", home.home().native());
        command.set_env("XDG_DATA_HOME", home.data_home().native());
        command.set_env("USER", "kvtester");
        command.set_env("DISPLAY", display_->name());
        for (const char* name : {"WAYLAND_DISPLAY", "APPDATA", "LOCALAPPDATA", "ALL_PROXY", "all_proxy", "HTTPS_PROXY",
                                 "https_proxy", "HTTP_PROXY", "http_proxy"})
            command.remove_env(name);
        for (const auto& [name, value] : env()) command.set_env(name, value);
        command.set_env("KELVORANTH_WINDOW_SCRIPT", script_file.native());
        // LeakSanitizer's own tracer fails on the window's many threads at its
        // end (a crash of the tracer, not of the program): no leak check here.
        const std::string asan = platform::env_var("ASAN_OPTIONS").value_or("");
        command.set_env("ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0");
        auto child = platform::start_child(command, {platform::ChildStream::pipe, platform::ChildStream::pipe});
        ASSERT_TRUE(child) << child.error();
        window_pid = child->pid;
        output_reader = std::thread([this, out = std::move(child->output), err = std::move(child->error)] {
            // Standard error first drained on a thread of its own, so neither pipe fills.
            std::thread errors([this, &err] { keep_reading(err); });
            keep_reading(out);
            errors.join();
        });
    }
    void keep_reading(const platform::UniqueFd& fd) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd.get(), buffer, sizeof buffer)) > 0) {
            const std::lock_guard lock(output_mutex);
            output.append(buffer, static_cast<std::size_t>(got));
        }
    }
    std::string window_output() {
        const std::lock_guard lock(output_mutex);
        return output;
    }

    // Closes the window as the desktop would, and waits for the program's end.
    std::optional<int> close_window() {
        std::vector<std::uint32_t> windows;
        EXPECT_TRUE(becomes([&] { return !(windows = manager_->windows_of(window_pid)).empty(); }, 60s))
            << "the program never showed its window";
        if (windows.empty()) return std::nullopt;
        // Every window of the program: a launch splash may stand over the main one.
        for (const std::uint32_t each : windows) EXPECT_TRUE(manager_->close(each));
        std::optional<int> code;
        const bool ended = becomes(
            [&] {
                siginfo_t info{};
                return ::waitid(P_PID, static_cast<id_t>(window_pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                       info.si_pid != 0;
            },
            180s);
        if (!ended) return std::nullopt;
        auto exit = platform::wait_for_exit(window_pid);
        platform::reap_child(window_pid);
        window_pid = -1;
        if (output_reader.joinable()) output_reader.join();
        if (exit) code = exit->code;
        return code;
    }

    // Every job log the window kept, one after the other (each project's own file).
    std::string job_logs() const {
        std::string text;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(home.folder() / "logs", error))
            if (entry.path().extension() == ".log") text += kv_test::read_text(entry.path());
        return text;
    }

    bool has_running_record() const {
        std::error_code error;
        for (fs::recursive_directory_iterator it(home.folder(), error), end; !error && it != end; it.increment(error))
            if (it->path().filename() == "running-game.json") return true;
        return false;
    }

    static std::string page_script(std::string_view action, std::string_view repo) {
        return "await window.kelvoranth.invoke('act', { action: { type: '" + std::string(action) + "', repo: '" +
               std::string(repo) + "' } }); return 'sent';";
    }

    kv_cli_test::ProgramHome home;
    const fs::path build_started = home.home() / "build-started";
    const fs::path build_gate = home.home() / "build-may-end";
    const fs::path game_pid_file = home.home() / "game.pid";
    const fs::path game_gate = home.home() / "game-may-end";
    pid_t window_pid = -1;
    std::thread output_reader;
    std::mutex output_mutex;
    std::string output;  // under output_mutex

    static inline std::unique_ptr<test_support::VirtualDisplay> display_;
    static inline std::unique_ptr<test_support::WindowManager> manager_;
    static inline std::unique_ptr<kelvoranth::testing::TempDir> repositories_;
    static inline std::unique_ptr<kv_cli_test::GitDaemon> daemon_;
};

TEST_F(WindowClose, DuringAnInstallStopsItWithItsLineInTheLog) {
    open_window(page_script("install", slow()));
    ASSERT_TRUE(becomes([&] { return pid_in(build_started) > 0; }, 600s)) << "the build never started:\n"
                                                                          << window_output();
    const pid_t build_script = pid_in(build_started);
    ASSERT_TRUE(is_running(build_script));

    const std::optional<int> code = close_window();
    ASSERT_TRUE(code.has_value()) << "the program did not end after its window closed:\n" << window_output();
    EXPECT_EQ(*code, 0) << window_output();
    EXPECT_FALSE(is_running(build_script)) << "the build's program outlived the close";

    const std::string text = job_logs();
    EXPECT_NE(text.find("The window was closed: this job stops here."), std::string::npos) << text;
    EXPECT_NE(text.find("Stopped"), std::string::npos) << text;

    // Nothing half done: the next install builds from where it was and ends.
    kv_test::write_text(build_gate, "");
    const kv_cli_test::Outcome again = home.run(close_program, {"cli", "install", slow()}, env());
    EXPECT_EQ(again.code, 0) << again.out << again.err;
}

TEST_F(WindowClose, DuringAPlayLeavesTheGameRunningAndItsSessionRecorded) {
    const kv_cli_test::Outcome installed = home.run(close_program, {"cli", "install", game()}, env());
    ASSERT_EQ(installed.code, 0) << installed.out << installed.err;
    // Only the play's own start counts: the install may have run the program too.
    fs::remove(game_pid_file);
    open_window(page_script("play", game()));
    ASSERT_TRUE(becomes([&] { return pid_in(game_pid_file) > 0; }, 120s)) << "the game never started:\n"
                                                                          << window_output();
    const pid_t game_pid = pid_in(game_pid_file);
    const std::optional<platform::HeldProcess> game_process = platform::HeldProcess::hold(game_pid);
    ASSERT_TRUE(game_process);
    // Closed once the launcher has taken the game as its play's (its record written).
    ASSERT_TRUE(becomes([&] { return has_running_record(); }, 120s)) << window_output();

    // The game runs until its gate opens: a close that waited for it would never end.
    const std::optional<int> code = close_window();
    ASSERT_TRUE(code.has_value()) << "the program did not end after its window closed:\n" << window_output();
    EXPECT_EQ(*code, 0) << window_output();
    // A hundred lines later the game still writes: nothing ended it with the program.
    std::this_thread::sleep_for(2s);
    EXPECT_FALSE(game_process->has_ended()) << "the game ended with the window:\n" << job_logs() << window_output();
    EXPECT_TRUE(has_running_record()) << "the running game left no record for the next start";

    // The game ends by itself; the next play records the session the closed window could not.
    kv_test::write_text(game_gate, "");
    ASSERT_TRUE(becomes([&] { return game_process->has_ended(); }, 60s));
    const kv_cli_test::Outcome next = home.run(close_program, {"cli", "play", game()}, env());
    EXPECT_EQ(next.code, 0) << next.out << next.err;
    const std::string settings = kv_test::read_text(home.settings_file());
    EXPECT_NE(settings.find(R"("exit": "unknown")"), std::string::npos) << "the closed window's session was lost:\n"
                                                                        << settings;
}

}  // namespace
}  // namespace kelvoranth::app::window_close_testing

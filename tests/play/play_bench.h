#pragma once
// A play job over a temporary workspace and game folder, with a fake runtime
// build: a shell script at the build's runtime program that answers help
// texts, records every other call in "calls.txt" beside it, writes the
// environment of its shader translation, and can hold a run until the test
// lets it go. The job runs through the real job runner.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "launcher/jobs/job_run.h"
#include "launcher/jobs/services.h"
#include "launcher/workspace/workspace.h"
#include "platform/env.h"
#include "platform/stop_programs.h"
#include "play/play_job.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace kelvoranth::play::testing_support {

namespace fs = std::filesystem;
using kv_test::read_text;
using kv_test::write_text;

// The fake runtime. "hold-<subcommand>" beside it makes that run wait (up to
// a minute) after writing "holding-<subcommand>"; "exit-code" is the game
// run's exit code; a script "game.sh" beside it is the game's own output.
inline constexpr std::string_view fake_runtime = R"(#!/bin/sh
here=$(dirname "$0")
if [ "$1" = shader-fingerprint ]; then cat "$here/fingerprint" 2>/dev/null; exit 0; fi
if [ "$2" = --help ]; then
  case "$1" in
    run) echo "Usage: quastel run <game> --execute [--console <mode>]"; exit 0 ;;
    shaders) echo "Usage: quastel shaders <shaders.rpf>"; exit 0 ;;
    warm) echo "Usage: quastel warm"; exit 0 ;;
    *) exit 2 ;;
  esac
fi
echo "$*" >> "$here/calls.txt"
if [ -f "$here/hold-$1" ]; then
  : > "$here/holding-$1"
  i=0; while [ $i -lt 600 ] && [ -f "$here/hold-$1" ]; do sleep 0.1; i=$((i+1)); done
fi
case "$1" in
  shaders) env | sort > "$here/shaders-env.txt"; exit 0 ;;
  run) if [ -f "$here/game.sh" ]; then sh "$here/game.sh"; fi
       echo "the game says hello"; exit $(cat "$here/exit-code" 2>/dev/null || echo 0) ;;
esac
exit 0
)";

class PlayTest : public ::testing::Test {
protected:
    PlayTest() {
        workspace_->set_data_dir_override((temp_.path() / "ws").native());
        services_.workspace = workspace_;
        services_.machine.variable = [](std::string_view) { return std::optional<std::string>(); };
        services_.machine.host_name = [] { return std::string("kv-host"); };
        services_.machine.read_proxy = [](std::string_view) { return std::optional<privacy::ProxyParts>(); };
        services_.bodies[static_cast<std::size_t>(jobs::KindId::Play)] = play_body;
        write_text(program(), fake_runtime);
        fs::permissions(program(), fs::perms::owner_all);
        // A complete game folder, so the known-problem check before the
        // start has nothing to mend.
        write_text(game() / "game_zoridivt_master.exe", "MZ fake game");
        for (const char* name : {"MicrosoftGame.Config", "common.rpf", "data.rpf", "levels.rpf", "script.rpf",
                                 "shaders.rpf", "textures.rpf"})
            write_text(game() / name, name);
        settings.game_dir = game().string();
        // A search for game files stays in the test's folder.
        services_.drive_roots = [folder = temp_.path()] { return std::vector<fs::path>{folder / "drives"}; };
    }

    [[nodiscard]] const workspace::Workspace& ws() const { return *workspace_; }
    // What the next `start_play` hands its job (a test's own hooks).
    [[nodiscard]] jobs::JobServices& services() { return services_; }
    [[nodiscard]] fs::path game() const { return temp_.path() / "game"; }
    [[nodiscard]] fs::path program() const { return ws().target_dir(repo) / "release" / "quastel"; }
    [[nodiscard]] fs::path beside(std::string_view name) const { return program().parent_path() / name; }
    [[nodiscard]] fs::path cache() const { return ws().choose_shader_cache_dir(repo, settings.game_dir); }
    [[nodiscard]] fs::path last_run() const { return ws().project_data_dir(repo) / "last-run.txt"; }

    // The lines of calls.txt that start with `subcommand`.
    [[nodiscard]] std::vector<std::string> calls(std::string_view subcommand) const {
        std::vector<std::string> found;
        std::istringstream lines(read_text(beside("calls.txt")));
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with(std::string(subcommand) + " ") || line == subcommand) found.push_back(line);
        return found;
    }

    // Starts a Play job on a thread of its own; `wait` gives its record.
    jobs::SharedJob start_play() {
        jobs::JobContext context;
        context.project.repo = repo;
        context.project.name = repo;
        context.project.local_exe = local_exe;
        context.kind.id = jobs::KindId::Play;
        context.settings = settings;
        context.job = jobs::make_job();
        {
            auto held = context.job->lock();
            (*held)->running = true;
            (*held)->play_stats = stats;
        }
        context.update_checks = std::make_shared<Guarded<std::map<std::string, jobs::UpdateCheck, std::less<>>>>();
        context.installed_cache = std::make_shared<Guarded<std::map<std::string, jobs::InstalledAnswer, std::less<>>>>();
        context.services = std::make_shared<const jobs::JobServices>(services_);
        jobs::SharedJob job = context.job;
        threads_.emplace_back([context = std::move(context)]() mutable { jobs::run_job(std::move(context)); });
        return job;
    }
    static jobs::Job wait(const jobs::SharedJob& job) {
        for (int i = 0; i < 600000; ++i) {
            if (auto held = job->lock(); held && !(*held)->running) return **held;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ADD_FAILURE() << "the play job did not end";
        return {};
    }
    jobs::Job play() { return wait(start_play()); }

    // What the Stop action does: mark the job, end its program's tree.
    static void stop(const jobs::SharedJob& job) {
        std::shared_ptr<const platform::HeldProcess> child;
        if (auto held = job->lock()) {
            (*held)->stop_requested = true;
            child = (*held)->child;
        }
        if (child) platform::stop_process_tree_blocking(*child, std::chrono::seconds(5));
    }
    static bool wait_for_file(const fs::path& file) {
        for (int i = 0; i < 600000; ++i) {
            if (fs::exists(file)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    ~PlayTest() override {
        for (std::thread& thread : threads_) thread.join();
    }

    const std::string repo = "owner/game";
    // A program of the player's own that the project runs.
    std::optional<std::string> local_exe;
    // The play statistics every play of the test feeds.
    play_stats::PlayStatsStore stats;
    jobs::JobSettings settings;

private:
    testing::TempDir temp_;
    platform::EnvOverride env_{{{"LOCALAPPDATA", (temp_.path() / "local").native()}, {"QUASTEL_HOME", std::nullopt}}};
    std::shared_ptr<workspace::Workspace> workspace_ = std::make_shared<workspace::Workspace>();
    jobs::JobServices services_;
    std::vector<std::thread> threads_;
};

inline std::string log_text(const jobs::Job& job) {
    std::string text;
    for (const std::string_view line : job.log) text.append(line) += "\n";
    return text;
}
inline bool log_has(const jobs::Job& job, std::string_view text) {
    return log_text(job).find(text) != std::string::npos;
}

}  // namespace kelvoranth::play::testing_support

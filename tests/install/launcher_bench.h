#pragma once
// The whole launcher without its window over a temporary workspace: the real
// job bodies (install, update, restore, the update check) with real git and
// cargo, actions sent as the page sends them, and bare remotes the test
// commits to, reached as file:// through the test hook.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "actions/act_runner.h"
#include "app/job_bodies.h"
#include "install/git_fixture.h"
#include "install/tools.h"
#include "json/json.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/state/shared.h"
#include "platform/captured_run.h"
#include "platform/env.h"
#include "support/file_text.h"

namespace kelvoranth::install::chain_testing {

namespace fs = std::filesystem;
using git_testing::Files;

// A crate whose program `name` prints `version`; cargo's lock file stays
// out of the repository, as many projects keep it.
inline Files crate_named(std::string_view name, std::string_view version) {
    return {{"Cargo.toml", "[package]\nname = \"" + std::string(name) + "\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
            {".gitignore", "/Cargo.lock\n"},
            {"src/main.rs", "fn main() { println!(\"" + std::string(version) + "\"); }\n"}};
}
// A game of its own: the launcher does not know where it keeps its saves.
inline Files game_crate(std::string_view version) { return crate_named("game", version); }
// The runtime's own workspace (its program in apps/quastel), whose saves the
// launcher protects.
inline Files runtime_crate(std::string_view version) {
    Files files;
    for (auto& [name, text] : crate_named("quastel", version)) files["apps/quastel/" + name] = text;
    files["Cargo.toml"] = "[workspace]\nmembers = [\"apps/quastel\"]\nresolver = \"2\"\n";
    files[".gitignore"] = "/Cargo.lock\n";
    return files;
}

// What the program prints, trimmed; "(did not run: …)" otherwise.
inline std::string run_program(const fs::path& program) {
    platform::Command command;
    command.program = program;
    const auto run = platform::run_captured(command);
    if (!run) return "(did not run: " + run.error() + ")";
    std::string output = run->output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return run->succeeded() ? output : "(failed: " + run->error + ")";
}

// Waits (at most ten minutes: a first cargo build on a loaded machine) for
// the record's thread to end the job, and returns a copy of it.
inline jobs::Job wait_for_end(const jobs::SharedJob& job) {
    for (int i = 0; i < 600000; ++i) {
        if (auto held = job->lock(); held && !(*held)->running) return **held;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the job did not end";
    return {};
}

inline bool log_has(const jobs::Job& job, std::string_view text) {
    for (const std::string_view line : job.log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

inline std::string log_text(const jobs::Job& job) {
    std::string text;
    for (const std::string_view line : job.log) text.append(line) += "\n";
    return text;
}

class LauncherTest : public git_testing::GitTest {
protected:
    template <class F>
    auto with_state(F&& f) {
        auto held = shared_->state.lock();
        return f(**held);
    }
    template <class F>
    auto with_workspace(F&& f) const {
        auto held = shared_->state.lock();
        return f(*(*held)->workspace);
    }

    void SetUp() override { shared_ = std::make_unique<Shared>(load_state()); }
    void TearDown() override {
        // No job thread may outlive the temporary folder.
        with_state([](state::LauncherState& s) {
            (void)wait_for_end(s.main_job);
            for (const auto& [key, job] : s.active_builds) (void)wait_for_end(job);
        });
    }

    [[nodiscard]] fs::path data() const { return root() / "ws"; }

    // A fresh state over the same workspace and projects, as after a
    // restart, with `saved_` as the other settings.
    void restart() {
        TearDown();
        saved_.custom = with_state([](state::LauncherState& s) { return s.settings.custom; });
        shared_ = std::make_unique<Shared>(load_state());
    }

    // The answer text, or "ERROR: " and the sentence.
    std::string act(const std::string& message) {
        auto tree = json::parse_text(message);
        if (!tree) return "BAD TEST MESSAGE";
        auto outcome = actions::run_act(*shared_, *tree, services_);
        if (!outcome) return "REFUSED: " + outcome.error();
        auto text = answers::answer_text(*outcome);
        return text ? *text : "ERROR: " + text.error();
    }

    // Adds the bare remote's file:// link; returns the project's repo text.
    std::string add_remote(const fs::path& bare) {
        const std::string answer = act(R"({"type":"add_repo_link","link":")" + file_url(bare) + "\"}");
        auto value = json::parse_text(answer);
        EXPECT_TRUE(value && value->if_string()) << answer;
        return value && value->if_string() ? std::string(*value->if_string()) : std::string();
    }
    static std::string repo_field(const std::string& repo) { return R"("repo":")" + repo + "\""; }

    // Sends `install` and waits for the job it started.
    jobs::Job install(const std::string& repo) {
        const std::string answer = act(R"({"type":"install",)" + repo_field(repo) + "}");
        EXPECT_EQ(answer, "null");
        return wait_for_end(running_job_of(repo));
    }
    jobs::Job rollback(const std::string& repo) {
        const std::string answer = act(R"({"type":"rollback",)" + repo_field(repo) + "}");
        EXPECT_EQ(answer, "null");
        return wait_for_end(with_state([](state::LauncherState& s) { return s.main_job; }));
    }

    // The project's own build record, else the main job.
    jobs::SharedJob running_job_of(const std::string& repo) {
        return with_state([&](state::LauncherState& s) {
            if (jobs::SharedJob build = jobs::find_active_build(s.active_builds, repo)) return build;
            return s.main_job;
        });
    }


    [[nodiscard]] fs::path clone_of(const std::string& repo) const {
        return with_workspace([&](const workspace::Workspace& w) { return w.repo_dir(repo); });
    }
    [[nodiscard]] fs::path build_of(const std::string& repo) const {
        return with_workspace([&](const workspace::Workspace& w) { return w.target_dir(repo); });
    }
    [[nodiscard]] fs::path program_of(const std::string& repo) const { return build_of(repo) / "release" / "game"; }

    actions::DispatchServices services_ = [] {
        actions::DispatchServices services;
        services.allow_file_links = true;
        return services;
    }();
    settings::Saved saved_ = [] {
        settings::Saved saved;
        saved.defaults_set = true;
        return saved;
    }();

private:
    state::LauncherState load_state() {
        settings::Saved saved = saved_;
        saved.install_dir = data().native();
        state::StartServices services;
        services.jobs.allow_file_remotes = true;
        services.jobs.machine.variable = [](std::string_view) { return std::optional<std::string>(); };
        services.jobs.machine.host_name = [] { return std::string("kv-host"); };
        services.jobs.machine.read_proxy = [](std::string_view) { return std::optional<privacy::ProxyParts>(); };
        services.start_pc_probe = [](const jobs::SharedPc&, const jobs::ChangeSignal&) {};
        // A roomy drive, whatever the drive the tests run on holds.
        services.jobs.drive_free_bytes = [](const fs::path&) {
            return std::optional<std::uint64_t>(std::uint64_t{100} << 30);
        };
        app::add_launcher_jobs(services.jobs);
        (void)discover_tools(*services.jobs.tools);
        return state::LauncherState::load(changed_, std::move(saved), std::move(services));
    }

    testing::TempDir home_;
    platform::EnvOverride env_{{{"LOCALAPPDATA", (home_.path() / "local").native()},
                                {"APPDATA", (home_.path() / "roaming").native()},
                                {"XDG_DATA_HOME", (home_.path() / "xdg").native()},
                                {"CARGO_HOME", (home_.path() / "cargo-home").native()},
                                {"CARGO_NET_OFFLINE", "true"},
                                {"CARGO_TERM_COLOR", "never"},
                                {"RUSTUP_TOOLCHAIN", std::nullopt}}};
    jobs::ChangeSignal changed_;
    std::unique_ptr<Shared> shared_;
};

}  // namespace kelvoranth::install::chain_testing

#pragma once
// A launcher state over a temporary workspace, with job bodies that wait at a
// gate the test opens, so a test can hold a slot busy.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "actions/job_start.h"
#include "launcher/jobs/job_run.h"
#include "launcher/state/job_slots.h"
#include "launcher/state/launcher_state.h"
#include "platform/env.h"
#include "support/temp_dir.h"

namespace kelvoranth::state::testing_support {

class Gate {
public:
    void open() {
        if (!opened_) promise_.set_value();
        opened_ = true;
    }
    void wait() const { future_.wait(); }

private:
    std::promise<void> promise_;
    std::shared_future<void> future_ = promise_.get_future().share();
    bool opened_ = false;
};

inline jobs::JobKind kind_of(jobs::KindId id) {
    jobs::JobKind kind;
    kind.id = id;
    return kind;
}

inline records::Project project_of(std::string repo) {
    records::Project project;
    project.repo = std::move(repo);
    project.name = project.repo;
    return project;
}

inline void write_file(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Waits for the record's thread to end it. The bound only keeps a stuck job
// from hanging the run: a loaded machine can hold a real git or cargo run for
// many seconds, so it is far above what any job here needs.
inline bool wait_ended(const jobs::SharedJob& job) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto held = job->lock(); held && !(*held)->running) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class StateBench {
public:
    StateBench()
        : env_({{"LOCALAPPDATA", (temp_.path() / "local").native()},
                {"APPDATA", (temp_.path() / "roaming").native()},
                {"XDG_DATA_HOME", (temp_.path() / "xdg").native()}}) {}

    [[nodiscard]] const std::filesystem::path& root() const { return temp_.path(); }
    [[nodiscard]] std::filesystem::path workspace() const { return temp_.path() / "ws"; }

    // Every kind's body waits at the gate, then runs `extra` when given.
    LauncherState load(settings::Saved saved = default_saved(), std::function<void(jobs::JobContext&)> extra = {}) {
        if (saved.install_dir.empty() && use_workspace_) saved.install_dir = workspace().native();
        StartServices services;
        services.jobs.machine.variable = [](std::string_view) { return std::optional<std::string>(); };
        services.jobs.machine.host_name = [] { return std::string("kv-host"); };
        services.jobs.machine.read_proxy = [](std::string_view) { return std::optional<privacy::ProxyParts>(); };
        // No probe: the PC stays unprobed, so what a test sees never waits on
        // a thread; the probe's own tests probe.
        services.start_pc_probe = [](const jobs::SharedPc&, const jobs::ChangeSignal&) {};
        for (auto& body : services.jobs.bodies) {
            body = [gate = gate_, extra](jobs::JobContext& context) -> jobs::Outcome {
                gate->wait();
                if (extra) extra(context);
                return {};
            };
        }
        services.controller = controller_;
        services.jobs.follow_ups = follow_ups_;
        services.jobs.net = net_;
        services.start_self_update = start_self_update_;
        return LauncherState::load(changed_, std::move(saved), std::move(services));
    }

    static settings::Saved default_saved() {
        settings::Saved saved;
        saved.defaults_set = true;
        saved.render_scale = 1.0F;
        return saved;
    }

    // Lets every held job run to its end and waits for all of them, so no
    // job thread outlives the temporary folder.
    void finish(const LauncherState& state) {
        open_gate();
        bool ended = wait_ended(state.main_job);
        for (const auto& [key, job] : state.active_builds) ended = wait_ended(job) && ended;
        if (!ended) std::abort();
    }

    void keep_install_dir_empty() { use_workspace_ = false; }
    // The update check the next load's job engine runs (none by default).
    void set_follow_ups(jobs::FollowUps follow_ups) { follow_ups_ = std::move(follow_ups); }
    // The network services the next load hands its jobs and its update check
    // (none by default: the state asks nothing of the network).
    void set_net(std::shared_ptr<net::NetServices> net) { net_ = std::move(net); }
    // What start-up makes the launcher's own update record with; none by default.
    void set_start_self_update(decltype(StartServices::start_self_update) start) {
        start_self_update_ = std::move(start);
    }
    // The controller hooks the next load installs through (none by default).
    void set_controller(ControllerHooks controller) { controller_ = std::move(controller); }
    void open_gate() { gate_->open(); }
    [[nodiscard]] const jobs::ChangeSignal& changed() const { return changed_; }

private:
    testing::TempDir temp_;
    platform::EnvOverride env_;
    std::shared_ptr<Gate> gate_ = std::make_shared<Gate>();
    jobs::ChangeSignal changed_;
    bool use_workspace_ = true;
    jobs::FollowUps follow_ups_;
    std::shared_ptr<net::NetServices> net_;
    decltype(StartServices::start_self_update) start_self_update_;
    ControllerHooks controller_;
};

}  // namespace kelvoranth::state::testing_support

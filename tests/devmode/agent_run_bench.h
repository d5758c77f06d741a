#pragma once
// An agent run end to end without the window: the page's actions over a
// temporary workspace with one project whose clone exists, the fake agents on
// a PATH of their own, and a kit that writes only a stand-in MCP script.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "actions/dispatch/dispatch_bench.h"
#include "devmode/agent/run.h"
#include "launcher/workspace/slug.h"
#include "platform/env.h"
#include "support/fake_agents.h"
#include "support/temp_dir.h"

namespace kelvoranth::agent_runner::testing_support {

namespace fs = std::filesystem;

inline constexpr std::string_view test_skill = "# Test skill\r\n";

class StandInKit final : public dev_kit::AgentKit {
public:
    std::expected<fs::path, std::string> write_kit(const fs::path& workspace) override {
        const fs::path kit = workspace / "agent";
        fs::create_directories(kit);
        std::ofstream(kit / "kelvoranth-mcp.mjs") << "// stand-in\n";
        return kit;
    }
    std::string skill_text() const override { return std::string(test_skill); }
    std::expected<fs::path, std::string> install_skill(const fs::path&) override {
        return std::unexpected(std::string("not in this test"));
    }
};

inline settings::Saved runner_settings(bool auto_approve) {
    settings::Saved saved = state::testing_support::StateBench::default_saved();
    saved.developer_mode = true;
    saved.agent_access = true;
    saved.agent_runner_on = true;
    saved.agent_runner_auto_approve = auto_approve;
    return saved;
}

inline std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class AgentRunBench {
public:
    explicit AgentRunBench(bool auto_approve, std::function<void(jobs::JobContext&)> job_extra = {})
        : act_(runner_settings(auto_approve), {}, std::move(job_extra)),
          env_({{"PATH", (scratch_.path() / "bin").native()},
                {std::string(kelvoranth::testing::fake_agent_dir_variable), records().native()},
                {"HOME", (scratch_.path() / "home").native()},
                {"USERPROFILE", std::nullopt}}) {
        kelvoranth::testing::write_fake_agents(scratch_.path() / "bin");
        fs::create_directories(records());
        fs::create_directories(clone() / ".git");
        act_.services.dev_mode.kit = std::make_shared<StandInKit>();
    }
    ~AgentRunBench() {
        // No run may outlive the folders it works in.
        act("{\"type\":\"agent_stop\"}");
        (void)wait_until([&] { return !run_running(); });
        std::error_code ignored;
        if (!run_folder_.empty()) fs::remove_all(run_folder_, ignored);
    }

    std::string act(std::string_view message) { return act_.act(message); }
    actions::testing_support::ActBench& actions() { return act_; }
    [[nodiscard]] fs::path records() const { return scratch_.path() / "records"; }
    [[nodiscard]] fs::path workspace() { return act_.bench().workspace(); }
    [[nodiscard]] fs::path clone() { return workspace() / "repos" / workspace::slug("Owner/Game"); }
    // The steps `agent` runs, and the runner set to choose it.
    void plan(std::string_view agent, std::string_view steps) {
        plan_only(agent, steps);
        act_.with_state([&](state::LauncherState& s) {
            s.settings.agent_runner_agent = std::string(agent);
            return 0;
        });
    }
    void plan_only(std::string_view agent, std::string_view steps) {
        kelvoranth::testing::write_fake_plan(records(), agent, steps);
    }
    bool run_running() {
        RunSlot& slot = *act_.services.dev_mode.runs;
        std::scoped_lock lock(slot.mutex);
        return slot.run && slot.run->running;
    }
    EventsPage events() { return agent_events_since(*act_.services.dev_mode.runs, 0); }

    // Waits (generously: a loaded machine is slow) until `done` is among the events.
    bool wait_for_done() {
        return wait_until(
            [&] { return !events().events.empty() && std::holds_alternative<DoneEvent>(events().events.back()); });
    }
    template <class F>
    bool wait_until(F&& ready) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline) {
            if (ready()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The run folder, to be removed with the bench (it stays after a run).
    void forget_run_folder(fs::path folder) { run_folder_ = std::move(folder); }
    // The run log's lines.
    std::vector<std::string> run_log() {
        std::vector<std::string> lines;
        std::error_code ec;
        for (const fs::directory_entry& entry : fs::directory_iterator(workspace() / "logs" / "agent-runs", ec)) {
            std::istringstream text(read_file(entry.path()));
            for (std::string line; std::getline(text, line);) lines.push_back(line);
        }
        return lines;
    }

private:
    kelvoranth::testing::TempDir scratch_;
    actions::testing_support::ActBench act_;
    platform::EnvOverride env_;
    fs::path run_folder_;
};

}  // namespace kelvoranth::agent_runner::testing_support

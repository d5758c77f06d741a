#pragma once
// The `act` path without the window over a temporary workspace: a page
// message in, the outcome, the change signal and the settings text out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "actions/act_runner.h"
#include "json/json.h"
#include "state/state_bench.h"

namespace kelvoranth::actions::testing_support {

using state::testing_support::project_of;
using state::testing_support::StateBench;

class ActBench {
public:
    // `extra` runs in every job's body once the gate is open.
    explicit ActBench(settings::Saved saved = StateBench::default_saved(), state::ControllerHooks controller = {},
                      std::function<void(jobs::JobContext&)> extra = {}) {
        bench_.set_controller(std::move(controller));
        saved.custom.push_back(project_of("Owner/Game"));
        saved.custom.push_back(project_of("https://example.org/x/y.git"));
        shared_ = std::make_unique<Shared>(bench_.load(std::move(saved), std::move(extra)));
        (void)bench_.changed().take();
    }
    ~ActBench() {
        if (auto held = shared_->state.lock()) bench_.finish(**held);
    }

    // The outcome's answer text, or "ERROR: " and the sentence.
    std::string act(std::string_view message) {
        auto tree = json::parse_text(message);
        if (!tree) return "BAD TEST MESSAGE";
        auto outcome = run_act(*shared_, *tree, services);
        if (!outcome) return "REFUSED: " + outcome.error();
        auto text = answer_text(*outcome);
        return text ? *text : "ERROR: " + text.error();
    }

    // The same through the command line's road: nothing saved after it.
    std::string act_saving_nothing(std::string_view message) {
        auto tree = json::parse_text(message);
        if (!tree) return "BAD TEST MESSAGE";
        auto outcome = run_act(*shared_, *tree, services, SaveAfter::nothing);
        if (!outcome) return "REFUSED: " + outcome.error();
        auto text = answer_text(*outcome);
        return text ? *text : "ERROR: " + text.error();
    }

    // Whether the change signal was raised since the last look.
    bool raised() { return bench_.changed().take(); }

    std::string settings_text() {
        auto held = shared_->settings_text.lock();
        return held ? **held : std::string();
    }
    template <class F>
    auto with_state(F&& f) {
        auto held = shared_->state.lock();
        return f(**held);
    }

    StateBench& bench() { return bench_; }
    DispatchServices services;
    std::vector<std::string> opened;

    void record_opens() {
        services.open = [this](std::string_view target) -> std::expected<void, std::string> {
            opened.emplace_back(target);
            return {};
        };
    }

private:
    StateBench bench_;
    std::unique_ptr<Shared> shared_;
};

}  // namespace kelvoranth::actions::testing_support

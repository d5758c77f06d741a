// The launcher's real window over a temporary data folder, for tests that
// drive the page as a player would: the real state, dispatcher (with the
// file:// test hooks), notifier and jobs, as the window face builds them.
// Page helpers find buttons by their text, type into React fields and read
// the open dialog; the steps wait for the page's answers, never for a time.
#pragma once

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "actions/bulk/bulk_pump.h"
#include "actions/dispatch.h"
#include "app/app_context.h"
#include "app/background_loops.h"
#include "app/job_bodies.h"
#include "app/launcher_sink.h"
#include "app/page_table.h"
#include "app/shell.h"
#include "install/git_fixture.h"
#include "launcher/settings/settings.h"
#include "net/portal/portal.h"
#include "page_calls.h"
#include "platform/env.h"
#include "support/loopback_http.h"
#include "support/virtual_display.h"

namespace kelvoranth::app::window_testing {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A JS string literal of `text` (the paths and links the test types).
inline std::string js_text(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// A page function's answer for a returned string.
inline std::string answer_of(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Page helpers the steps share: a visible button by its exact text, clicked;
// typing into a React field; the text of the page's open dialog.
constexpr std::string_view page_helpers = R"(
const buttons = () => [...document.querySelectorAll('button')];
const byText = (text) => buttons().find((b) => b.textContent.trim() === text && b.offsetParent !== null);
const unavailable = (b) => b.disabled || b.getAttribute('aria-disabled') === 'true';
const press = (text) => { const b = byText(text); if (!b || unavailable(b)) return 'no ' + text; b.click(); return 'ok'; };
const type = (field, value) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, value);
  field.dispatchEvent(new Event('input', { bubbles: true }));
};
const dialogs = () => [...document.querySelectorAll('[role=dialog],[role=alertdialog]')];
const topDialog = () => dialogs().at(-1);
)";

class LauncherWindowTest : public install::git_testing::GitTest {
protected:
    static void SetUpTestSuite() {
        const auto& display = test_support::shared_virtual_display();
        ASSERT_TRUE(display.has_value()) << display.error();
    }

    void SetUp() override {
        homes = root() / "homes";
        env =
            std::make_unique<platform::EnvOverride>(platform::EnvValues{{"APPDATA", (homes / "roaming").string()},
                                                                        {"LOCALAPPDATA", (homes / "local").string()},
                                                                        {"XDG_DATA_HOME", (homes / "xdg").string()},
                                                                        {"CARGO_HOME", (homes / "cargo-home").string()},
                                                                        {"CARGO_NET_OFFLINE", "true"},
                                                                        {"CARGO_TERM_COLOR", "never"},
                                                                        {"RUSTUP_TOOLCHAIN", std::nullopt}});
        data = settings::settings_dir();
        fs::create_directories(data);
        prepare_data_folder();

        auto context_made = build_app_context(embedded_page());
        context = std::move(context_made);
        // The state as the window loads it, with the test hook that lets the
        // job clone a local repository.
        state::StartServices services = launcher_start_services();
        services.jobs.allow_file_remotes = true;
        // The portal and the tracker are a loopback host: the list never
        // comes from the network, and is an error unless a test serves one.
        feed_host = std::make_unique<kv_test::LoopbackHttp>(kv_test::Tls{});
        script_feed(*feed_host);
        auto feed = std::make_shared<net::portal::PortalFeed>();
        feed->hosts.portal = feed->hosts.tracker = feed_host->host();
        feed->agent.trusted_authorities = feed_host->trusted_authorities();
        services.portal_feed = std::move(feed);
        shared = std::make_shared<Shared>(
            state::LauncherState::load(changed, settings::load_settings(), std::move(services)));
        actions::DispatchServices dispatch;
        dispatch.allow_file_links = true;
        adjust_dispatch(dispatch);
        view::ViewHooks hooks;
        hooks.pump_bulk = [dispatch](state::LauncherState& state) {
            bulk::bulk_pump(state, actions::bulk_starters(dispatch));
        };
        auto sink = std::make_shared<LauncherSink>(
            shared,
            [this, dispatch](state::LauncherState& state, const actions::Action& action) {
                on_action(action);
                return actions::run_action(state, action, dispatch);
            },
            std::move(hooks), nullptr, dispatch.allow_file_links);
        auto opened = Shell::open(context, ShellOptions{sink, nullptr, data});
        ASSERT_TRUE(opened) << opened.error();
        shell = std::move(*opened);
        notifier = std::make_unique<ChangeNotifier>(
            changed, [window = shell.get()] { window->emit("launcher://changed", "null"); });
        ASSERT_TRUE(spin_until([&] { return shell->page_loaded(); })) << "the page did not load";
    }

    // What a test keeps in the data folder before the launcher loads it.
    virtual void prepare_data_folder() {}
    // The system seams of the page's actions, for a test to replace.
    virtual void adjust_dispatch(actions::DispatchServices&) {}
    // Each action the page sends, before it runs (on the thread that runs it).
    virtual void on_action(const actions::Action&) {}
    // What the portal ("/api/launcher") and the tracker ("/data/tracker.json") answer.
    virtual void script_feed(kv_test::LoopbackHttp&) {}

    void TearDown() override {
        notifier.reset();
        shell.reset();
        // No job thread may outlive the temporary folder.
        if (shared) {
            auto held = shared->state.lock();
            if (held) {
                wait_ended((*held)->main_job);
                for (const auto& [key, job] : (*held)->active_builds) wait_ended(job);
            }
        }
        env.reset();
    }

    static void wait_ended(const jobs::SharedJob& job) {
        if (!job) return;
        for (int i = 0; i < 600000; ++i) {
            if (auto held = job->lock(); held && !(*held)->running) return;
            std::this_thread::sleep_for(1ms);
        }
    }

    bool spin_until(const std::function<bool()>& done, std::chrono::seconds limit = 60s) {
        return window_testing::spin_until(done, limit);
    }

    std::string in_page(const std::string& body) { return call_page(*shell, std::string(page_helpers) + body, 60s); }

    // Waits until the page function answers `expected`; the last answer otherwise.
    std::string wait_for(const std::string& body, const std::string& expected, std::chrono::seconds limit = 60s) {
        std::string last;
        spin_until([&] { return (last = in_page(body)) == expected; }, limit);
        return last;
    }

    // Waits until the page function's answer starts with `prefix`; the last answer.
    std::string wait_for_start(const std::string& body, const std::string& prefix, std::chrono::seconds limit) {
        std::string last;
        spin_until([&] { return (last = in_page(body)).starts_with(prefix); }, limit);
        return last;
    }

    // The web view's picture of the window with that label.
    void save_picture(const std::string& name, std::string_view label = "main") {
        const fs::path picture = fs::current_path() / name;
        std::optional<bool> saved;
        spin_until([] { return false; }, 1s);
        shell->save_snapshot(
            picture, [&](bool ok) { saved = ok; }, label);
        ASSERT_TRUE(spin_until([&] { return saved.has_value(); }));
        EXPECT_TRUE(*saved);
        std::printf("window picture: %s\n", picture.c_str());
    }

    std::string body_text() { return in_page("return document.body.innerText.slice(0, 1500);"); }

    fs::path homes, data;
    std::unique_ptr<kv_test::LoopbackHttp> feed_host;
    std::unique_ptr<platform::EnvOverride> env;
    AppContext context;
    jobs::ChangeSignal changed;
    std::shared_ptr<Shared> shared;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<ChangeNotifier> notifier;
};

}  // namespace kelvoranth::app::window_testing

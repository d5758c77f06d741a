// The main road in the real window under a virtual display: a fresh data
// folder shows the legal notice, then the project list's error; a build added
// by its link (a bare git repository of a tiny cargo program, reached through
// the window's file:// test hook), downloaded and built offline, then played.
// The page is driven as a player would, by clicking its own buttons; what it
// shows is read from the DOM and what the launcher keeps from the files.
#include <gtest/gtest.h>
#include <glib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_context.h"
#include "app/background_loops.h"
#include "app/job_bodies.h"
#include "app/launcher_sink.h"
#include "app/page_table.h"
#include "app/shell.h"
#include "install/git_fixture.h"
#include "launcher/actions/dispatch.h"
#include "launcher/bulk/bulk_pump.h"
#include "launcher/settings/settings.h"
#include "platform/env.h"
#include "support/file_text.h"
#include "support/virtual_display.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A JS string literal of `text` (the paths and links the test types).
std::string js_text(std::string_view text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\\' || c == '\'') quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

// A page function's answer for a returned string.
std::string answer_of(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Page helpers the steps share: a visible button by its exact text, clicked;
// typing into a React field; the text of the page's open dialog.
constexpr std::string_view page_helpers = R"(
const buttons = () => [...document.querySelectorAll('button')];
const byText = (text) => buttons().find((b) => b.textContent.trim() === text && b.offsetParent !== null);
const press = (text) => { const b = byText(text); if (!b || b.disabled) return 'no ' + text; b.click(); return 'ok'; };
const type = (field, value) => {
  Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(field, value);
  field.dispatchEvent(new Event('input', { bubbles: true }));
};
const dialogs = () => [...document.querySelectorAll('[role=dialog],[role=alertdialog]')];
const topDialog = () => dialogs().at(-1);
)";

class MainRoadWindow : public install::git_testing::GitTest {
protected:
    static void SetUpTestSuite() {
        const auto& display = test_support::shared_virtual_display();
        ASSERT_TRUE(display.has_value()) << display.error();
    }

    void SetUp() override {
        homes = root() / "homes";
        env = std::make_unique<platform::EnvOverride>(platform::EnvValues{
            {"APPDATA", (homes / "roaming").string()},
            {"LOCALAPPDATA", (homes / "local").string()},
            {"XDG_DATA_HOME", (homes / "xdg").string()},
            {"CARGO_HOME", (homes / "cargo-home").string()},
            {"CARGO_NET_OFFLINE", "true"},
            {"CARGO_TERM_COLOR", "never"},
            {"RUSTUP_TOOLCHAIN", std::nullopt}});
        data = settings::settings_dir();
        fs::create_directories(data);

        auto context_made = build_app_context(embedded_page());
        context = std::move(context_made);
        // The state as the window loads it, with the test hook that lets the
        // job clone a local repository.
        state::StartServices services = launcher_start_services();
        services.jobs.allow_file_remotes = true;
        shared = std::make_shared<Shared>(state::LauncherState::load(changed, settings::load_settings(), std::move(services)));
        actions::DispatchServices dispatch;
        dispatch.allow_file_links = true;
        auto sink = std::make_shared<LauncherSink>(
            shared,
            [dispatch](state::LauncherState& state, const actions::Action& action) {
                return actions::answer_text(actions::run_action(state, action, dispatch));
            },
            view::ViewHooks{[dispatch](state::LauncherState& state) { bulk::bulk_pump(state, actions::bulk_starters(dispatch)); }},
            nullptr, dispatch.allow_file_links);
        auto opened = Shell::open(context, ShellOptions{sink, nullptr, data});
        ASSERT_TRUE(opened) << opened.error();
        shell = std::move(*opened);
        notifier = std::make_unique<ChangeNotifier>(changed, [window = shell.get()] { window->emit("launcher://changed", "null"); });
        ASSERT_TRUE(spin_until([&] { return shell->page_loaded(); })) << "the page did not load";
    }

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
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            g_main_context_iteration(nullptr, FALSE);
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    std::string in_page(const std::string& body) {
        auto result = std::make_shared<std::optional<std::expected<std::string, std::string>>>();
        shell->call_page_function(std::string(page_helpers) + body,
                                  [result](std::expected<std::string, std::string> r) { *result = std::move(r); });
        if (!spin_until([&] { return result->has_value(); })) return "<no answer>";
        return (*result)->has_value() ? ***result : "<exception> " + (*result)->error();
    }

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

    void save_picture(const std::string& name) {
        const fs::path picture = fs::current_path() / name;
        std::optional<bool> saved;
        spin_until([] { return false; }, 1s);
        shell->save_snapshot(picture, [&](bool ok) { saved = ok; });
        ASSERT_TRUE(spin_until([&] { return saved.has_value(); }));
        EXPECT_TRUE(*saved);
        std::printf("main road picture: %s\n", picture.c_str());
    }

    std::string body_text() { return in_page("return document.body.innerText.slice(0, 1500);"); }

    fs::path homes, data;
    std::unique_ptr<platform::EnvOverride> env;
    AppContext context;
    jobs::ChangeSignal changed;
    std::shared_ptr<Shared> shared;
    std::unique_ptr<Shell> shell;
    std::unique_ptr<ChangeNotifier> notifier;
};

TEST_F(MainRoadWindow, PastedLinkIsAddedDownloadedBuiltAndPlayed) {
    const fs::path marker = root() / "played.txt";
    const fs::path bare = make_remote(
        "demo", {{"Cargo.toml", "[package]\nname = \"demo\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
                 {".gitignore", "/Cargo.lock\n"},
                 {"src/main.rs", "fn main() { std::fs::write(r\"" + marker.string() + "\", \"played\").unwrap(); }\n"}});
    ASSERT_EQ(bare.filename(), "demo.git");

    // A fresh folder: the notice, and nothing behind it may be reached.
    const std::string notice = "const d = topDialog(); return d ? d.textContent : 'no dialog';";
    EXPECT_NE(wait_for("return String(!!byText('I understand and agree'));", answer_of("true")), "<no answer>");
    ASSERT_EQ(in_page("return String(!!byText('I understand and agree'));"), answer_of("true")) << body_text();
    EXPECT_NE(in_page(notice).find("No warranty."), std::string::npos) << in_page(notice);
    ASSERT_EQ(in_page("return press('I understand and agree');"), answer_of("ok"));
    ASSERT_EQ(wait_for("return String(!byText('I understand and agree'));", answer_of("true")), answer_of("true"))
        << body_text();

    // No project list is served here: it fails at once and says so.
    EXPECT_EQ(wait_for("return String(document.body.innerText.includes(\"The project list didn't arrive\"));",
                       answer_of("true")),
              answer_of("true"))
        << body_text();

    // Add a build: the link, the responsibility asked once, the toast.
    ASSERT_EQ(in_page("return press('Add a build');"), answer_of("ok")) << body_text();
    ASSERT_EQ(wait_for("return String(!!document.querySelector('input[aria-label=Link]'));", answer_of("true")),
              answer_of("true"))
        << body_text();
    in_page("type(document.querySelector('input[aria-label=Link]'), " + js_text(file_url(bare)) + "); return null;");
    ASSERT_EQ(wait_for("return press('Add to library');", answer_of("ok")), answer_of("ok")) << body_text();
    ASSERT_EQ(wait_for("return String(!!byText('I understand, and I take responsibility for what this does on my PC.') ||"
                       " topDialog()?.textContent.includes('Before you import this project'));",
                       answer_of("true")),
              answer_of("true"))
        << body_text();
    in_page("topDialog().querySelector('input[type=checkbox]').click(); return null;");
    ASSERT_EQ(wait_for("return press('Continue');", answer_of("ok")), answer_of("ok")) << body_text();
    EXPECT_EQ(wait_for("return String(document.body.innerText.includes('Added to your library'));", answer_of("true")),
              answer_of("true"))
        << body_text();

    // Download: the hero shows the job's stage, Activity cargo's lines.
    const std::string hero = "const b = document.querySelector('[data-testid=hero-action]');";
    ASSERT_EQ(wait_for(hero + "return b ? b.textContent.trim() : '';", answer_of("Download")), answer_of("Download"))
        << body_text();
    in_page(hero + "b.click(); return null;");
    // The hero while the job runs: the busy button names the stage, and the
    // status line under it repeats it beside "View log".
    const std::string look = hero + "const st = document.querySelector('[data-testid=hero-status]');"
                                    "return (b.getAttribute('aria-busy') ?? '') + '|' + b.textContent.trim() + '|' + (st?.textContent ?? '');";
    std::vector<std::string> seen;
    spin_until([&] {
        const std::string now = in_page(look);
        if (seen.empty() || seen.back() != now) seen.push_back(now);
        return now.starts_with("\"true|") || now.starts_with("\"|Play|");
    }, 600s);
    std::string seen_text;
    for (const std::string& s : seen) seen_text += s + "\n";
    ASSERT_TRUE(seen.back().starts_with("\"true|")) << seen_text;
    EXPECT_NE(seen.back().find(" · View log"), std::string::npos) << seen_text;
    save_picture("main-road-installed.png");
    EXPECT_EQ(wait_for("return press('Activity');", answer_of("ok")), answer_of("ok")) << body_text();
    EXPECT_EQ(wait_for("return String(document.body.innerText.includes('Compiling demo'));", answer_of("true"), 600s),
              answer_of("true"))
        << body_text();

    // Play: the program runs and leaves its marker.
    ASSERT_EQ(wait_for(hero + "return b.textContent.trim();", answer_of("Play"), 600s), answer_of("Play")) << body_text();
    in_page(hero + "b.click(); return null;");
    EXPECT_TRUE(spin_until([&] { return fs::exists(marker); }, 120s)) << body_text();
    EXPECT_EQ(kv_test::read_text(marker), "played");
    save_picture("main-road-played.png");

    const std::string saved = kv_test::read_text(data / "settings.json");
    EXPECT_NE(saved.find("\"import-repo\""), std::string::npos) << saved;
    EXPECT_NE(saved.find(file_url(bare)), std::string::npos) << saved;
}

}  // namespace
}  // namespace kelvoranth::app

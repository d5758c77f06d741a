// The settings screen in the real window under a virtual display, over a
// data folder that holds one installed project of the player's own: the
// Network pane's proxy, the game folder typed into the Game pane, the Storage
// pane's report and its two-click clear, the Wine runner as the pane sends it,
// the guarded Developer switch, and the page's own pictures. The page is driven by its own controls;
// what the launcher keeps is read back from settings.json and the folders.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "launcher/workspace/slug.h"
#include "launcher_window.h"
#include "support/file_text.h"

namespace kelvoranth::app {
namespace {

using namespace window_testing;

constexpr std::string_view repo = "example-owner/demo";

// Page helpers for the settings screen: a field by its label, a pane opened
// from the navigation, an action sent the way a pane sends it.
constexpr std::string_view settings_helpers = R"(
const labelOf = (el) => (el.getAttribute('aria-label') ?? '') + '|' + [...(el.labels ?? [])].map((l) => l.textContent).join('|') +
  '|' + (el.getAttribute('aria-labelledby') ?? '').split(' ').map((id) => document.getElementById(id)?.textContent ?? '').join('|');
const field = (text) => [...document.querySelectorAll('input')].find((el) => el.offsetParent !== null && labelOf(el).includes(text));
const openPane = (name) => {
  const nav = document.querySelector('nav[aria-label="Settings sections"]');
  const b = nav && [...nav.querySelectorAll('button')].find((x) => x.textContent.trim().startsWith(name));
  if (!b) return 'no pane ' + name;
  b.click();
  return 'ok';
};
const act = (action) => window.kelvoranth.invoke('act', { action });
const unsaved = () => [...document.querySelectorAll('[role=alert]')].find((a) => a.textContent.startsWith('Your settings were not saved'));
const toasts = () => [...document.querySelectorAll('[data-sonner-toast]')].map((t) => t.textContent).join(' / ');
)";

class SettingsWindow : public LauncherWindowTest {
protected:
    void prepare_data_folder() override {
        kv_test::write_text(data / "settings.json",
                            R"({"notice_accepted": 2, "custom": [{"name": "Demo", "repo": ")" + std::string(repo) +
                                R"(", "gpu": [], "verified": false, "summary": "", "custom": true}]})");
    }

    void on_action(const actions::Action& action) override {
        if (std::holds_alternative<actions::SetGameDir>(action)) ++game_dir_sends;
    }

    std::string settings_page(const std::string& body) { return in_page(std::string(settings_helpers) + body); }

    std::string wait_settings(const std::string& body, const std::string& expected, std::chrono::seconds limit = 60s) {
        return wait_for(std::string(settings_helpers) + body, expected, limit);
    }

    void open_settings_pane(const std::string& pane) {
        ASSERT_EQ(wait_for("return press('Settings');", answer_of("ok")), answer_of("ok")) << body_text();
        ASSERT_EQ(wait_settings("return openPane(" + js_text(pane) + ");", answer_of("ok")), answer_of("ok"))
            << body_text();
    }

    std::string saved_settings() { return kv_test::read_text(data / "settings.json"); }

    std::atomic<int> game_dir_sends = 0;
};

TEST_F(SettingsWindow, NetworkPaneSavesAnHttpProxyAndRefusesAnHttpsOne) {
    open_settings_pane("Network");
    const std::string proxy = "const f = field('HTTP proxy');";
    ASSERT_EQ(wait_settings(proxy + "return String(!!f);", answer_of("true")), answer_of("true")) << body_text();

    settings_page(proxy + "type(f, 'https://127.0.0.1:7890/'); return null;");
    EXPECT_EQ(wait_settings(
                  "return String(document.body.innerText.includes('Enter an HTTP proxy URL with a host and port.'));",
                  answer_of("true")),
              answer_of("true"))
        << body_text();
    settings_page("press('Save'); return null;");
    EXPECT_EQ(saved_settings().find("https://127.0.0.1"), std::string::npos) << saved_settings();

    settings_page(proxy + "type(f, 'http://127.0.0.1:7890/'); return null;");
    ASSERT_EQ(wait_settings("return press('Save');", answer_of("ok")), answer_of("ok")) << body_text();
    EXPECT_TRUE(spin_until([&] {
        return saved_settings().find("\"proxy_url\": \"http://127.0.0.1:7890/\"") != std::string::npos;
    })) << saved_settings();
    save_picture("settings-network.png");
}

TEST_F(SettingsWindow, TypingTheGameFolderSendsOneChoiceAfterTheLastKey) {
    const fs::path game = root() / "game files";
    fs::create_directories(game);
    open_settings_pane("Game and tools");
    const std::string folder = "const f = field('Game folder') ?? field('Folder');";
    ASSERT_EQ(wait_settings(folder + "return String(!!f);", answer_of("true")), answer_of("true")) << body_text();
    // Key by key, as a player types: only the whole path is sent, once.
    const std::string typed = game.string();
    std::string steps = folder;
    for (std::size_t n = 1; n <= typed.size(); n += 4) steps += "type(f, " + js_text(typed.substr(0, n)) + ");";
    steps += "type(f, " + js_text(typed) + "); return null;";
    settings_page(steps);
    EXPECT_TRUE(spin_until([&] { return saved_settings().find(typed) != std::string::npos; })) << saved_settings();
    // Long after the quiet time, still the one send.
    spin_until([] { return false; }, 2s);
    EXPECT_EQ(game_dir_sends.load(), 1);
}

TEST_F(SettingsWindow, StorageShowsTheReportAndClearsTheShaderCacheOnTheSecondClick) {
    fs::path cache;
    {
        auto held = shared->state.lock();
        ASSERT_TRUE(held);
        cache = (*held)->workspace->cache_dir() / workspace::slug(repo);
        const fs::path sources = (*held)->workspace->data_dir() / "repos" / workspace::slug(repo);
        fs::create_directories(sources);
        kv_test::write_text(sources / "main.rs", std::string(3000, 'x'));
    }
    fs::create_directories(cache / "pipelines");
    kv_test::write_text(cache / "pipelines" / "one.bin", std::string(5000, 'p'));

    open_settings_pane("Storage");
    const std::string clear =
        "const b = buttons().find((x) => x.textContent.startsWith('Clear shader cache') && x.offsetParent !== null);";
    ASSERT_EQ(wait_settings(clear + "return String(!!b && document.body.innerText.includes('Demo'));", answer_of("true")),
              answer_of("true"))
        << body_text();
    save_picture("settings-storage.png");
    settings_page(clear + "b.click(); return null;");
    // One click only arms it.
    spin_until([] { return false; }, 1s);
    EXPECT_TRUE(fs::exists(cache)) << body_text();
    // The armed button asks to confirm; the second click clears.
    ASSERT_EQ(wait_for("return press('Confirm');", answer_of("ok")), answer_of("ok")) << body_text();
    EXPECT_TRUE(spin_until([&] { return !fs::exists(cache / "pipelines" / "one.bin"); })) << body_text();
    EXPECT_EQ(wait_settings("return String(toasts().includes('Shader cache cleared'));", answer_of("true")),
              answer_of("true"))
        << body_text();
}

TEST_F(SettingsWindow, WineRunnerComesBackReadyWithAProgramAndPrefixAndNamesWhatIsMissing) {
    const fs::path wine = root() / "wine-build" / "bin" / "wine64";
    const fs::path prefix = root() / "prefix";
    fs::create_directories(wine.parent_path());
    fs::create_directories(prefix);
    kv_test::write_text(wine, "#!/bin/sh\n");
    open_settings_pane("Game and tools");

    const std::string send =
        "await act({ type: 'set_mac_runner', runner: { kind: 'wine', bottle: '', wine: " + js_text(wine.string()) +
        ", prefix: %PREFIX%, metalfx: false, streamline_dir: '' } }); return 'sent';";
    const auto with_prefix = [&](const std::string& value) {
        std::string body = send;
        body.replace(body.find("%PREFIX%"), 8, value);
        return body;
    };
    ASSERT_EQ(settings_page(with_prefix(js_text(prefix.string()))), answer_of("sent"));
    EXPECT_EQ(wait_settings("return String(document.body.innerText.includes('Ready: Windows builds start through it.'));",
                            answer_of("true")),
              answer_of("true"))
        << body_text();
    const std::string problem =
        "const s = await window.kelvoranth.invoke('snapshot'); return String(s.settings.mac_runner.problem);";
    EXPECT_EQ(settings_page(problem), answer_of("null"));
    save_picture("settings-wine.png");

    ASSERT_EQ(settings_page(with_prefix("''")), answer_of("sent"));
    EXPECT_EQ(wait_settings("return String(document.body.innerText.includes('Choose a Wine prefix folder in Settings.'));",
                            answer_of("true")),
              answer_of("true"))
        << body_text();
    EXPECT_EQ(settings_page(problem), answer_of("Choose a Wine prefix folder in Settings."));
}

TEST_F(SettingsWindow, DeveloperModeIsAcknowledgedThenTurnedOn) {
    open_settings_pane("Developer");
    const std::string toggle =
        "const s = [...document.querySelectorAll('[role=switch]')].find((x) => x.offsetParent !== null);";
    ASSERT_EQ(wait_settings(toggle + "return String(!!s);", answer_of("true")), answer_of("true")) << body_text();
    settings_page(toggle + "s.click(); return null;");
    // The responsibility question first.
    ASSERT_EQ(wait_settings("return String(!!topDialog());", answer_of("true")), answer_of("true")) << body_text();
    in_page("const c = topDialog().querySelector('input[type=checkbox]'); if (c) c.click(); return null;");
    ASSERT_EQ(wait_for("return press('Continue');", answer_of("ok")), answer_of("ok"))
        << in_page("return topDialog()?.textContent ?? '';");
    EXPECT_TRUE(spin_until([&] { return saved_settings().find("\"dev-mode\"") != std::string::npos; }))
        << saved_settings();
    EXPECT_EQ(wait_settings(toggle + "return s.getAttribute('aria-checked');", answer_of("true")), answer_of("true"))
        << body_text();
    EXPECT_TRUE(spin_until([&] { return saved_settings().find("\"developer_mode\": true") != std::string::npos; }))
        << saved_settings();
    save_picture("settings-developer.png");
}

TEST_F(SettingsWindow, TheHeroPictureAndTheBackgroundThumbnailsLoadFromThePage) {
    // The default picture behind the hero: in a window of no more than 1600 pixels, its
    // screen-sized copy, which WebKit decodes at a third of the memory.
    // A picture chosen from a set reports its size scaled to the set's widths; the file's own
    // size comes from loading it alone.
    const std::string hero =
        "const i = [...document.images].find((x) => x.src.endsWith('/qel7/hero-bg.webp'));"
        "if (!i || !i.complete || !i.currentSrc) return 'not yet';"
        "const alone = new Image(); alone.src = i.currentSrc; await alone.decode();"
        "return new URL(i.currentSrc).pathname + ' ' + alone.naturalWidth + 'x' + alone.naturalHeight;";
    const std::string chosen = "/qel7/screen/hero-bg.webp 1600x1182";
    EXPECT_EQ(wait_for(hero, answer_of(chosen)), answer_of(chosen)) << body_text();

    open_settings_pane("Library background");
    // The cards in view show their thumbnails (the others load as they scroll in).
    const std::string thumbnails =
        "const shown = [...document.querySelectorAll('#settings-pane img')].filter((x) => x.complete && x.naturalWidth === 320);"
        "return String(shown.length >= 6);";
    EXPECT_EQ(wait_for(thumbnails, answer_of("true")), answer_of("true")) << body_text();
    save_picture("settings-backgrounds.png");
}

// A save that cannot write (here a folder stands where settings.json goes)
// shows its sentence in the page, the change holding in memory; once the
// folder allows it, the next change saves both and the alert goes.
TEST_F(SettingsWindow, AFailedSaveShowsInThePageAndTheChangeIsSavedLater) {
    const fs::path file = data / "settings.json";
    ASSERT_EQ(wait_for("return String(!!document.querySelector('[data-testid=hero-action]'));", answer_of("true")),
              answer_of("true"))
        << body_text();
    fs::remove(file);
    fs::create_directories(file);
    ASSERT_EQ(settings_page("await act({ type: 'set_favorite', repo: " + js_text(repo) + ", on: true }); return 'sent';"),
              answer_of("sent"));
    const std::string alert =
        "Your settings were not savedYour changes hold in this window only; saving is tried "
        "again with your next change.The settings could not be saved: " +
        file.string() + " is not a file.";
    EXPECT_EQ(wait_settings("const a = unsaved(); return a ? a.textContent : '';", answer_of(alert)), answer_of(alert))
        << body_text();
    save_picture("settings-not-saved.png");

    fs::remove(file);
    ASSERT_EQ(settings_page("await act({ type: 'set_watched', repo: " + js_text(repo) + ", on: true }); return 'sent';"),
              answer_of("sent"));
    EXPECT_EQ(wait_settings("return String(!unsaved());", answer_of("true")), answer_of("true")) << body_text();
    const settings::Saved saved = settings::load_settings();
    EXPECT_EQ(saved.favorites, std::vector<std::string>{std::string(repo)}) << "the change made while unsaved was lost";
    EXPECT_EQ(saved.watched, std::vector<std::string>{std::string(repo)});
}

}  // namespace
}  // namespace kelvoranth::app

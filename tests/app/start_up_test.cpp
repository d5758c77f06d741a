// Start-up without a window: the proxy export rule, the adoption of an
// earlier settings folder, the headless answer, autoplay arming, and the
// state commands `act`, `log` and `snapshot` over a real launcher state.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "actions/dispatch.h"
#include "app/command_call.h"
#include "app/job_bodies.h"
#include "app/launcher_sink.h"
#include "app/start_up.h"
#include "app/window_face.h"
#include "cli/gates.h"
#include "i18n/i18n.h"
#include "json/json.h"
#include "launcher/workspace/slug.h"
#include "platform/env.h"
#include "support/temp_dir.h"

namespace kelvoranth::app {
namespace {

namespace fs = std::filesystem;

struct ProxyCase {
    std::string setting;
    std::optional<std::string> exported;
};

TEST(ProxyExport, ExportsOnlyAPlainHttpAddressWithItsPort) {
    const std::vector<ProxyCase> cases{
        {"  http://proxy.local:3128 \t", "http://proxy.local:3128"},
        {"\xC2\xA0http://10.0.0.1:8080\xE2\x80\x83", "http://10.0.0.1:8080"},  // no-break and em spaces
        {"http://proxy.local:3128/", "http://proxy.local:3128/"},
        {"http://proxy.local:80", "http://proxy.local:80"},
        {"http://user:secret@proxy.local:3128", std::nullopt},
        {"http://proxy.local", std::nullopt},
        {"http://proxy.local:0", std::nullopt},
        {"http://proxy.local:65536", std::nullopt},
        {"http://proxy.local:3128/path", std::nullopt},
        {"http://proxy.local:3128/?q=1", std::nullopt},
        {"http://proxy.local:3128/#f", std::nullopt},
        {"https://proxy.local:3128", std::nullopt},
        {"socks5://proxy.local:1080", std::nullopt},
        {"proxy.local:3128", std::nullopt},
        {"", std::nullopt},
    };
    for (const ProxyCase& c : cases) {
        settings::Saved saved;
        saved.proxy_url = c.setting;
        EXPECT_EQ(proxy_to_export(saved), c.exported) << c.setting;
    }
}

void write_file(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string read_file(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class EarlierSettingsFolder : public ::testing::Test {
protected:
    kelvoranth::testing::TempDir temp;
    fs::path base = temp.path() / "roaming";
    fs::path other_base = temp.path() / "local";

    void SetUp() override {
        write_file(base / "Torvelin" / "settings.json", "torvelin");
        write_file(base / "Torvelin" / "data" / "app.ron", "ron");
        write_file(base / "Torvelin" / "repos" / "game" / "big.bin", "build");
        fs::create_directories(base / "Torvelin" / "empty");
        write_file(base / "Zorn Launcher" / "settings.json", "zorn");
        fs::create_directories(other_base);
    }
};

TEST_F(EarlierSettingsFolder, CopiesOnlyTheFirstEarlierFolderWhole) {
    adopt_earlier_settings_folder(base, other_base);
    EXPECT_EQ(read_file(base / "Kelvoranth" / "settings.json"), "torvelin");
    EXPECT_EQ(read_file(base / "Kelvoranth" / "repos" / "game" / "big.bin"), "build");
    EXPECT_TRUE(fs::is_directory(base / "Kelvoranth" / "empty"));
}

TEST_F(EarlierSettingsFolder, CopiesOnlySettingsFilesWhereTheFolderIsAlsoAWorkspace) {
    adopt_earlier_settings_folder(base, base);
    EXPECT_EQ(read_file(base / "Kelvoranth" / "settings.json"), "torvelin");
    EXPECT_EQ(read_file(base / "Kelvoranth" / "data" / "app.ron"), "ron");
    EXPECT_FALSE(fs::exists(base / "Kelvoranth" / "repos"));
    EXPECT_FALSE(fs::exists(base / "Kelvoranth" / "app.ron"));
}

TEST_F(EarlierSettingsFolder, TakesTheSecondWhenTheFirstIsNoFolderAndNothingWhenOursExists) {
    fs::remove_all(base / "Torvelin");
    write_file(base / "Torvelin", "a file, not a folder");
    adopt_earlier_settings_folder(base, other_base);
    EXPECT_EQ(read_file(base / "Kelvoranth" / "settings.json"), "zorn");

    kelvoranth::testing::TempDir second;
    write_file(second.path() / "Torvelin" / "settings.json", "torvelin");
    write_file(second.path() / "Kelvoranth", "a file named like our folder");
    adopt_earlier_settings_folder(second.path(), other_base);
    EXPECT_TRUE(fs::is_regular_file(second.path() / "Kelvoranth"));
}

std::string captured(const std::function<int(std::FILE*, std::FILE*)>& run, int& code) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    code = run(out, err);
    std::string text(4096, '\0');
    std::rewind(err);
    text.resize(std::fread(text.data(), 1, text.size(), err));
    std::fclose(out);
    std::fclose(err);
    return text;
}

// The headless face answers through the command line's own entry: a
// refusal, a usage error and a gate each keep their text and code. The
// commands that load the state do so in a home of the test's own.
TEST(HeadlessFace, ParsedCommandsGoThroughTheCommandLineWithTheirCodes) {
    kelvoranth::testing::TempDir home;
    const platform::EnvOverride env({{"HOME", home.path().string()},
                                     {"XDG_DATA_HOME", (home.path() / "xdg").string()},
                                     {"APPDATA", std::nullopt},
                                     {"LOCALAPPDATA", std::nullopt}});
    struct Case {
        std::vector<std::string> args;
        std::string err;
        int code;
    };
    const std::vector<Case> cases{
        {{"kelvoranth", "cli", "bogus"}, "usage: unknown command \"bogus\". Run: Kelvoranth cli help\n", 2},
        {{"kelvoranth", "cli", "set", "developer_mode", "true"},
         "refused: developer_mode can only be changed in the window, after its warning.\n",
         1},
        {{"kelvoranth", "cli", "install", "x"}, "refused: " + std::string(cli::developer_mode_off_text) + "\n", 1},
    };
    for (const Case& c : cases) {
        int code = -1;
        const std::string err = captured(
            [&](std::FILE* out, std::FILE* e) { return run_headless(cli::parse_arguments(c.args), c.args, out, e); },
            code);
        EXPECT_EQ(err, c.err) << c.args[2 % c.args.size()];
        EXPECT_EQ(code, c.code) << err;
    }
}

// A headless command must not start an update check: nothing waits for its
// answer, and its git children would outlive the process. The window's
// services keep theirs.
TEST(HeadlessFace, StartsNoUpdateCheckWhileTheWindowDoes) {
    const state::StartServices window = launcher_start_services();
    const state::StartServices headless = headless_services().start_services();
    EXPECT_TRUE(window.jobs.follow_ups.check_project_update);
    EXPECT_FALSE(headless.jobs.follow_ups.check_project_update);
}

TEST(Autoplay, ArmsOnlyForABareStartWithPlayOnOpen) {
    using Args = std::vector<std::string>;
    EXPECT_TRUE(arms_autoplay(Args{"kelvoranth"}, true));
    EXPECT_TRUE(arms_autoplay(Args{"kelvoranth", "-psn_0_1234"}, true));
    EXPECT_FALSE(arms_autoplay(Args{"kelvoranth", "--updated"}, true));
    EXPECT_FALSE(arms_autoplay(Args{"kelvoranth", "-psn_0_1", "x"}, true));
    EXPECT_FALSE(arms_autoplay(Args{"kelvoranth"}, false));
}

// A state with a main job for one project and a build of another.
class StateCommands : public ::testing::Test {
protected:
    kelvoranth::testing::TempDir temp;
    platform::EnvOverride env{{{"APPDATA", temp.path().string()}}};
    std::shared_ptr<Shared> shared;
    jobs::SharedJob build = jobs::make_job();

    void SetUp() override {
        state::LauncherState state;
        state.main_job = jobs::make_job();
        {
            auto main = *state.main_job->lock();
            main->repo = "owner/main";
            main->log = {"l2", "l3", "l4"};
            main->dropped_lines = 2;
        }
        (*build->lock())->log = {"b0", "b1"};
        state.active_builds.emplace(workspace::job_key("owner/built"), build);
        shared = std::make_shared<Shared>(std::move(state));
    }
    fs::path settings_file() const { return temp.path() / "Kelvoranth" / "settings.json"; }
};

TEST_F(StateCommands, LogAnswersFromAbsoluteLineIndexes) {
    struct Case {
        std::uint64_t from;
        std::optional<std::string> repo;
        std::string answer;
    };
    const std::vector<Case> cases{
        {3, std::nullopt, R"({"from":3,"lines":["l3","l4"],"omitted":2})"},
        {0, std::nullopt, R"({"from":2,"lines":["l2","l3","l4"],"omitted":2})"},
        {9, std::nullopt, R"({"from":9,"lines":[],"omitted":2})"},
        {1, "owner/main", R"({"from":2,"lines":["l2","l3","l4"],"omitted":2})"},
        {1, "owner/built", R"({"from":1,"lines":["b1"],"omitted":0})"},
        {5, "owner/other", R"({"from":0,"lines":[],"omitted":0})"},
    };
    LauncherSink sink(shared);
    for (const Case& c : cases) EXPECT_EQ(sink.log(c.from, c.repo), c.answer) << c.from << " " << c.repo.value_or("-");
}

json::Value parsed(std::string_view text) { return *json::parse_text(text); }

TEST_F(StateCommands, ActRefusesUndecodableActionsWithoutTouchingTheState) {
    bool ran = false;
    LauncherSink sink(shared, [&](state::LauncherState&, const actions::Action&) -> answers::ActionOutcome {
        ran = true;
        return json::Value(nullptr);
    });
    EXPECT_EQ(sink.act(parsed("5"), {}),
              std::unexpected(std::string("invalid args `action` for command `act`: invalid type: integer `5`, "
                                          "expected internally tagged enum Action")));
    EXPECT_EQ(sink.act(parsed(R"({"repo":"a/b"})"), {}),
              std::unexpected(std::string("invalid args `action` for command `act`: missing field `type`")));
    EXPECT_FALSE(ran);
    EXPECT_FALSE(fs::exists(settings_file()));
    // Without a dispatcher a decodable action says so instead of succeeding.
    LauncherSink bare(shared);
    EXPECT_EQ(bare.act(parsed(R"({"type":"install","repo":"a/b"})"), {}),
              std::unexpected(std::string(actions_unavailable)));
}

TEST_F(StateCommands, ActRunsUnderTheLockAndSavesSettingsEvenWhenTheActionFails) {
    LauncherSink sink(shared, [&](state::LauncherState& state, const actions::Action&) -> answers::ActionOutcome {
        state.settings.proxy_url = "http://changed.local:1";
        return answers::ActionError{"That did not work."};
    });
    EXPECT_EQ(sink.act(parsed(R"({"type":"install","repo":"a/b"})"), {}),
              std::unexpected(std::string("That did not work.")));
    EXPECT_NE(read_file(settings_file()).find("http://changed.local:1"), std::string::npos);
}

TEST_F(StateCommands, AWindowRequestReachesTheShellAfterTheSettingsAreSaved) {
    LauncherSink sink(shared, [](state::LauncherState& state, const actions::Action&) -> answers::ActionOutcome {
        state.settings.proxy_url = "http://saved.local:1";
        return answers::OpenUpdater{};
    });
    std::vector<std::pair<WindowRequest, bool>> seen;  // the request, and whether the settings were on disk
    const WindowRequests windows = [&](WindowRequest request) {
        seen.emplace_back(request, read_file(settings_file()).find("http://saved.local:1") != std::string::npos);
        // The state lock is free again: a request may lead to another command.
        EXPECT_TRUE(sink.snapshot().has_value());
    };
    EXPECT_EQ(sink.act(parsed(R"({"type":"update_now"})"), windows), "null");
    ASSERT_EQ(seen.size(), 1U);
    EXPECT_EQ(seen[0].first, WindowRequest::open_updater);
    EXPECT_TRUE(seen[0].second);
}

TEST_F(StateCommands, AnActionThatThrowsLeavesTheStateRefused) {
    LauncherSink sink(shared, [](state::LauncherState& state, const actions::Action&) -> answers::ActionOutcome {
        state.settings.proxy_url = "half";
        throw std::runtime_error("boom");
    });
    const CommandResult first = sink.act(parsed(R"({"type":"install","repo":"a/b"})"), {});
    ASSERT_FALSE(first);
    EXPECT_NE(first.error().find("boom"), std::string::npos);
    EXPECT_FALSE(sink.log(0, std::nullopt).has_value());
    EXPECT_FALSE(fs::exists(settings_file()));
}

TEST_F(StateCommands, SnapshotAnswersTheViewAndSavesTheSettings) {
    LauncherSink sink(shared);
    const CommandResult view = sink.snapshot();
    ASSERT_TRUE(view) << view.error();
    EXPECT_TRUE(view->starts_with(R"({"version":"2.2.1","locale":)"));
    EXPECT_TRUE(fs::exists(settings_file()));
}

// The page's start over the real dispatcher: it reports the system languages
// with the action, then asks for its first snapshot, which already speaks the
// first of them; a later snapshot keeps them, and a list the action refuses
// changes nothing.
TEST_F(StateCommands, TheSnapshotAfterTheSystemLanguagesSpeaksThem) {
    // The current language is the process's: the tests after this one read it as it was.
    struct KeepLanguage {
        i18n::Language before = i18n::current_language();
        ~KeepLanguage() { (void)i18n::resolve_language(std::string(before.tag()), {}); }
    } keep;
    const actions::DispatchServices dispatch;
    WorkerPool workers;
    CommandServices services{std::make_shared<LauncherSink>(
                                 shared,
                                 [&dispatch](state::LauncherState& state, const actions::Action& action) {
                                     return actions::run_action(state, action, dispatch);
                                 }),
                             nullptr, &workers, WindowLookTarget{}, WindowRequests{}};
    const auto report = [&](std::string_view languages) {
        const auto [handled, answer] = call_command(
            services, "act", R"({"action":{"type":"set_system_languages","languages":)" + std::string(languages) + "}}");
        EXPECT_TRUE(handled);
        return answer;
    };
    const auto locale = [&] {
        const auto [handled, answer] = call_command(services, "snapshot", "{}");
        EXPECT_TRUE(handled);
        if (!answer.starts_with("ok:")) return answer;
        const json::Value view = parsed(std::string_view(answer).substr(3));
        const json::Value* tag = view.find("locale");
        return tag != nullptr && tag->if_string() != nullptr ? *tag->if_string() : std::string("<none>");
    };
    EXPECT_EQ(report(R"(["fa-IR","en-US"])"), "ok:null");
    EXPECT_EQ(locale(), "fa");
    EXPECT_EQ(locale(), "fa");
    EXPECT_EQ(report(R"(["de-AT"])"), "ok:null");
    EXPECT_EQ(locale(), "de");
    EXPECT_TRUE(report(R"("pl")").starts_with("error:"));
    EXPECT_EQ(locale(), "de");
}

}  // namespace
}  // namespace kelvoranth::app

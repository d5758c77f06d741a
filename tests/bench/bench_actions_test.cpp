// The benchmark arms through `run_act` over a launcher state whose store
// holds the sessions of a settings.json fixture, on a made-up machine, with
// a real play log in the data folder whose time the test sets.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "actions/act_runner.h"
#include "actions/bench_lookups.h"
#include "actions/lookups.h"
#include "json/json.h"
#include "launcher/jobs/log_files.h"
#include "launcher/settings/settings.h"
#include "launcher/state/launcher_state.h"
#include "launcher/state/shared.h"
#include "launcher/workspace/slug.h"
#include "platform/env.h"
#include "privacy/fake_machine.h"
#include "records/pc_profile.h"
#include "support/file_text.h"
#include "support/temp_dir.h"
#include "telemetry/store_records.h"

namespace kelvoranth::actions {
namespace {

namespace fs = std::filesystem;
using privacy::testing_support::FakeMachine;

// The mixed case and the dot matter: messages must spell the project exactly like this, the play
// records are kept under "owner/my.game", and the saved log is named Owner_My_Game-session.log.
constexpr std::string_view listed_repo = "Owner/My.Game";
// The address contains the made-up machine's user name, so one search for zyxwuser in an answer
// shows whether the address got through.
constexpr std::string_view custom_repo = "https://git.example.org/zyxwuser/secret-game.git";
// Three session times an hour apart, which must match the fixture's records. Play logs are dated
// relative to latest_at, such as 60 seconds before or after it, to make them stale or fresh.
constexpr std::uint64_t older_at = 1'700'000'000;
constexpr std::uint64_t buildless_at = 1'700'003'600;
constexpr std::uint64_t latest_at = 1'700'007'200;

// Holds one launcher state in a temporary folder and sends it messages the way the page would.
// Each test makes its own, so play logs, resets and recorded opens do not carry over.
// services.open captures this, so the object has to stay where it was built.
class BenchActionBench {
public:
    // The folder variables are overridden before the body reads settings or loads the state, so
    // whatever looks them up from then on lands in the temporary folder. home() can be called here
    // because temp_ is declared, and so built, before env_ and fake_.
    BenchActionBench()
        : env_({{"LOCALAPPDATA", (temp_.path() / "local").native()},
                {"APPDATA", (temp_.path() / "roaming").native()},
                {"XDG_DATA_HOME", (temp_.path() / "xdg").native()}}),
          fake_({{"HOME", home().native()}, {"USER", "zyxwuser"}}, "kv-host") {
        // The saved-log test writes a path below Projects and expects everything up to the file
        // name to come back as <private>.
        privacy::testing_support::make_entries(home(), {"Projects/", "Documents/"});
        auto saved =
            settings::read_settings_text(kv_test::read_text(fs::path(KV_FIXTURES_DIR) / "bench" / "settings.json"));
        // A fatal assertion returns from its function, which a constructor does not allow. The
        // failure is recorded instead and the setup goes on with default settings.
        if (!saved) ADD_FAILURE() << saved.error().text();
        settings::Saved settings = saved ? std::move(*saved) : settings::Saved{};
        // Replaces whatever folder the fixture names, so play logs are looked for, and shared
        // copies written, below the temporary workspace.
        settings.install_dir = workspace().native();
        state::StartServices start;
        start.jobs.machine = fake_.machine();
        // The probe does nothing, so the real hardware has no influence and the graphics card
        // stays unknown until a test writes a profile itself.
        start.start_pc_probe = [](const jobs::SharedPc&, const jobs::ChangeSignal&) {};
        shared_ = std::make_unique<Shared>(state::LauncherState::load(changed_, std::move(settings), std::move(start)));
        // Notes the target and reports success without starting a file manager; tests read the
        // targets from `opened`.
        services.open = [this](std::string_view target) -> std::expected<void, std::string> {
            opened.emplace_back(target);
            return {};
        };
    }

    [[nodiscard]] fs::path home() const { return temp_.path() / "home" / "zyxwuser"; }
    [[nodiscard]] fs::path workspace() const { return temp_.path() / "ws"; }

    // The answer's text, or "ERROR: " and the sentence.
    std::string act(const std::string& message) {
        // Each way of failing gets its own prefix: unreadable test JSON, a message run_act
        // refuses, and an action that ran and answered with an error. A test expecting "ERROR: "
        // therefore cannot pass on a refused message.
        auto tree = json::parse_text(message);
        if (!tree) return "BAD TEST MESSAGE";
        auto outcome = run_act(*shared_, *tree, services);
        if (!outcome) return "REFUSED: " + outcome.error();
        auto text = answer_text(*outcome);
        return text ? *text : "ERROR: " + text.error();
    }
    std::string share(std::string_view repo, std::uint64_t at, bool log) {
        // The repo goes through the JSON writer for its quotes and escapes, while doubled braces
        // are literal ones to fmt. For the listed project at 42 without a log this gives
        // {"type":"bench_share","repo":"Owner/My.Game","at":42,"log":false}.
        return act(fmt::format(R"({{"type":"bench_share","repo":{},"at":{},"log":{}}})",
                               json::to_text(json::Value(repo)), at, log));
    }
    std::string save_log(std::string_view repo, std::uint64_t at) {
        return act(fmt::format(R"({{"type":"bench_save_log","repo":{},"at":{}}})", json::to_text(json::Value(repo)), at));
    }

    // The project's play log, last written at `written` (seconds since 1970).
    fs::path write_play_log(std::string_view repo, std::string_view text, std::uint64_t written) {
        // Named through the launcher's own slug and stem functions, so the file is where the
        // actions look for it even if the naming rule changes.
        const fs::path file = workspace() / "logs" / "play" / (jobs::log_file_stem(workspace::slug(repo)) + ".log");
        kv_test::write_text(file, text);
        // The time is set after the text, because writing would move it to now. The file clock may
        // count from another epoch than the system clock, hence the conversion.
        const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(written));
        fs::last_write_time(file, std::chrono::file_clock::from_sys(at));
        return file;
    }

    // Runs f with the state locked until it returns. The plain auto return type copies even when f
    // returns a reference, so the result does not point into the state once the lock is gone.
    template <class F>
    auto with_state(F&& f) {
        auto held = shared_->state.lock();
        return f(**held);
    }

    DispatchServices services;
    std::vector<std::string> opened;

private:
    // Order matters here: env_ and fake_ are built from the folder's path, and members are
    // destroyed in reverse, so the state goes first, then the overrides, and the folder last.
    kelvoranth::testing::TempDir temp_;
    platform::EnvOverride env_;
    FakeMachine fake_;
    jobs::ChangeSignal changed_;
    std::unique_ptr<Shared> shared_;
};

// A share answer's members.
struct ShareView {
    json::Value answer;
    json::Value payload;
    [[nodiscard]] bool log_ready() const { return *answer.find("log_ready") == json::Value(true); }
    [[nodiscard]] bool in_link() const { return *answer.find("in_link") == json::Value(true); }
    [[nodiscard]] const json::Value& payload_member(std::string_view key) const { return *payload.find(key); }
};

// The payload member is itself JSON text inside a string, so it takes a second parse. An answer
// such as "ERROR: ..." is not JSON and is reported whole as the failure.
ShareView read_share(const std::string& text) {
    auto answer = json::parse_text(text);
    if (!answer || !answer->find("payload")) {
        ADD_FAILURE() << text;
        return {};
    }
    auto payload = json::parse_text(*answer->find("payload")->if_string());
    return {std::move(*answer), payload ? std::move(*payload) : json::Value()};
}

TEST(BenchActions, LatestSessionWithAFreshLogIsLogReadyAndSendsTheChoice) {
    BenchActionBench bench;
    bench.write_play_log(listed_repo, "first frame\n", latest_at + 60);

    const ShareView asked = read_share(bench.share(listed_repo, latest_at, true));
    EXPECT_TRUE(asked.log_ready());
    EXPECT_EQ(asked.payload_member("log"), json::Value(true));
    EXPECT_TRUE(asked.in_link());

    // log_ready tells whether a log could be sent, not whether the player wants to; declining
    // changes only the payload's own log member.
    const ShareView declined = read_share(bench.share(listed_repo, latest_at, false));
    EXPECT_TRUE(declined.log_ready());
    EXPECT_EQ(declined.payload_member("log"), json::Value(false));

    // Members reach the page in key order; the payload names the listed project plainly.
    const json::Object& members = *asked.answer.if_object();
    std::vector<std::string> keys;
    for (const auto& [key, value] : members) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"in_link", "log_ready", "payload", "pretty", "title", "url"}));
    // The title takes the project in lower case and the first seven digits of the build label:
    // git:0123456789ab... becomes 0123456.
    EXPECT_EQ(*asked.answer.find("title"), json::Value("Benchmark: owner/my.game 0123456"));
    EXPECT_EQ(asked.payload_member("osb"), json::Value("6.8.0 (<private>@<private>)"));
}

TEST(BenchActions, LogOlderThanTheSessionOrEmptyIsNotReady) {
    BenchActionBench bench;
    bench.write_play_log(listed_repo, "an earlier session\n", latest_at - 60);
    const ShareView older = read_share(bench.share(listed_repo, latest_at, true));
    EXPECT_FALSE(older.log_ready());
    EXPECT_EQ(older.payload_member("log"), json::Value(false));

    // Newer than the session but empty: a fresh time alone is not enough.
    bench.write_play_log(listed_repo, "", latest_at + 60);
    EXPECT_FALSE(read_share(bench.share(listed_repo, latest_at, true)).log_ready());

    bench.write_play_log(listed_repo, "this session\n", latest_at);  // written in the session's very second
    EXPECT_TRUE(read_share(bench.share(listed_repo, latest_at, true)).log_ready());
}

TEST(BenchActions, OlderSessionSharesWithoutItsLog) {
    BenchActionBench bench;
    bench.write_play_log(listed_repo, "the latest session\n", latest_at + 60);
    // By time alone this log would pass, since it is newer than the older session too. It is
    // turned down because it belongs to the latest one.
    const ShareView older = read_share(bench.share(listed_repo, older_at, true));
    EXPECT_FALSE(older.log_ready());
    EXPECT_EQ(older.payload_member("log"), json::Value(false));
    // The label is the older session's own, so the payload was built from the session asked for
    // and not from the latest.
    EXPECT_EQ(older.payload_member("b"), json::Value("git:1111111111111111111111111111111111111111"));
}

TEST(BenchActions, RefusalsSaySoInTheirOwnSentences) {
    BenchActionBench bench;
    EXPECT_EQ(bench.share(listed_repo, 42, false), "ERROR: That session is no longer recorded.");
    EXPECT_EQ(bench.share(listed_repo, buildless_at, false),
              "ERROR: This session's build was not recorded, so it cannot be shared.");
    EXPECT_EQ(bench.share("Owner/Gone", latest_at, false), "ERROR: That project is no longer in the list.");
    // Only the case differs from the listed spelling, and this is also the key the records use.
    // The lookup goes by the list's exact spelling and still refuses it.
    EXPECT_EQ(bench.share("owner/my.game", latest_at, false), "ERROR: That project is no longer in the list.");
    EXPECT_EQ(bench.save_log("Owner/Gone", latest_at), "ERROR: That project is no longer in the list.");
    EXPECT_EQ(bench.act(R"({"type":"bench_community","repo":"Owner/Gone"})"),
              "ERROR: That project is no longer in the list.");
}

TEST(BenchActions, PayloadThatFailsTheCheckIsNotShared) {
    BenchActionBench bench;
    // The bad label is put straight into the store, so the session is found by its time and the
    // refusal comes from the payload check. ASSERT_TRUE leaves only this lambda, which must
    // therefore return nothing.
    bench.with_state([](state::LauncherState& state) {
        auto store = state.settings.play_stats.lock();
        ASSERT_TRUE(store);
        records::SessionRecord session;
        session.at = 1'600'000'000;
        session.b = "local build 7";
        (*store)->at("owner/my.game").sessions.push_front(session);
    });
    EXPECT_EQ(bench.share(listed_repo, 1'600'000'000, false),
              "ERROR: This session can't be shared: b is not in the allowed form.");
}

TEST(BenchActions, PlayerAddedProjectIsHashedAndAnUnknownTotalBoundsItsPeak) {
    BenchActionBench bench;
    const std::string text = bench.share(custom_repo, older_at, true);
    // Searches the raw answer rather than single members, so the title, the links and the payload
    // are all covered.
    EXPECT_EQ(text.find("zyxwuser"), std::string::npos) << text;
    const ShareView share = read_share(text);
    const std::string reference = *share.payload_member("p").if_string();
    // The reference is "h:" and 16 more characters, 18 in all, in place of the address.
    EXPECT_TRUE(reference.starts_with("h:") && reference.size() == 18) << reference;
    EXPECT_EQ(share.payload_member("vram"), json::Value(0U));
    // Read back, so the members are in key order.
    EXPECT_EQ(json::to_text(share.payload_member("mem")), R"({"ram":12.0,"vlim":null,"vram":0.5})");
    // The log was asked for, but this test wrote none for the project.
    EXPECT_FALSE(share.log_ready());
}

TEST(BenchActions, SavedLogIsTheLastTwoThousandLinesCleaned) {
    BenchActionBench bench;
    std::string log;
    // Every line carries what cleaning must handle: colour codes, a path in the home folder, the
    // user and machine names, a Windows profile path and a CRLF ending.
    for (int i = 1; i <= 5000; ++i)
        log += fmt::format(
            "\x1b[1;32mline {}\x1b[0m {}/Projects/save{}.dat for zyxwuser on kv-host, "
            "C:\\Users\\zyxwuser\\AppData\\Local\r\n",
            i, bench.home().native(), i);
    bench.write_play_log(listed_repo, log, latest_at + 5);
    // Written out rather than computed, so a change to the naming rule shows up here: the slash
    // and the dot both become underscores.
    const fs::path expected = bench.workspace() / "logs" / "share" / "Owner_My_Game-session.log";
    kv_test::write_text(expected, "an earlier copy that the save replaces\n");

    EXPECT_EQ(bench.save_log(listed_repo, latest_at), json::to_text(json::Value(expected.native())));
    const std::string saved = kv_test::read_text(expected);
    std::vector<std::string> lines;
    // Collects only lines that end in a newline; text after the last one would be missed, which is
    // why the ending is checked separately below.
    for (std::size_t start = 0, end; (end = saved.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(saved.substr(start, end - start));
    ASSERT_EQ(lines.size(), 2000U);
    EXPECT_TRUE(saved.ends_with('\n'));
    // Keeping 2000 of 5000 lines leaves 3001 to 5000. The match from the first character, with a
    // space after the number, also shows that the colour codes on both sides are gone.
    EXPECT_TRUE(lines.front().starts_with("line 3001 ")) << lines.front();
    EXPECT_TRUE(lines.back().starts_with("line 5000 ")) << lines.back();
    EXPECT_EQ(saved.find('\x1b'), std::string::npos);
    EXPECT_EQ(saved.find("zyxwuser"), std::string::npos) << lines.back();
    EXPECT_EQ(saved.find("kv-host"), std::string::npos) << lines.back();
    // The home folder's entries, the user and the machine are private values.
    EXPECT_EQ(lines.back(),
              "line 5000 <private>/save5000.dat for <private> on <private>, "
              "C:\\Users\\<private>\\AppData\\Local");
    // Shown in the file manager: the folder that holds it.
    EXPECT_EQ(bench.opened, (std::vector<std::string>{expected.parent_path().native()}));
}

TEST(BenchActions, SavingTheLogOfAnotherSessionOrWithoutALogIsRefused) {
    BenchActionBench bench;
    // One sentence serves four causes below: no log file, a session that is not the latest, a
    // project without sessions, and a log older than its session.
    const std::string latest_only =
        "ERROR: Only the latest session's log is kept, so this session's log can't be saved.";
    EXPECT_EQ(bench.save_log(listed_repo, latest_at), latest_only);  // no play log at all
    bench.write_play_log(listed_repo, "the latest session\n", latest_at + 60);
    EXPECT_EQ(bench.save_log(listed_repo, older_at), latest_only);
    // Unlike Owner/Gone, this project is in the list but was never played, so it passes the
    // project lookup and fails for want of a session.
    EXPECT_EQ(bench.save_log("Owner/Never", latest_at), latest_only);
    // One second too old; a log written in the session's very second still counts.
    bench.write_play_log(listed_repo, "an earlier session\n", latest_at - 1);
    EXPECT_EQ(bench.save_log(listed_repo, latest_at), latest_only);
    // The refusals come before any work on disk: no share folder is created and nothing is opened.
    EXPECT_FALSE(fs::exists(bench.workspace() / "logs" / "share"));
    EXPECT_TRUE(bench.opened.empty());
}

TEST(BenchActions, ResetClearsThePersonalFrameRateAndANeverPlayedProjectStaysAsItIs) {
    BenchActionBench bench;
    // Returns a copy of the records, so `before` keeps its values while the resets change the
    // store.
    const auto records = [&] {
        return bench.with_state([](state::LauncherState& state) { return *state.settings.play_stats.snapshot(); });
    };
    const play_stats::RecordMap before = records();
    // The answer is null, as for a real reset, and comparing whole maps shows that no empty record
    // was added for the project.
    EXPECT_EQ(bench.act(R"({"type":"reset_personal_fps","repo":"Owner/Never"})"), "null");
    EXPECT_EQ(records(), before);

    EXPECT_EQ(bench.act(R"({"type":"reset_personal_fps","repo":"Owner/My.Game"})"), "null");
    const play_stats::RecordMap after = records();
    const play_stats::Record& reset = after.at("owner/my.game");
    EXPECT_EQ(reset.all_sessions, (records::FpsAverage{0, 0.0}));
    EXPECT_EQ(reset.without_exact_60, (records::FpsAverage{0, 0.0}));
    // The reset clears both running averages but leaves the session history, so past sessions can
    // still be shared.
    EXPECT_EQ(reset.sessions.size(), 3U);
    EXPECT_EQ(bench.act(R"({"type":"reset_personal_fps","repo":"Owner/Gone"})"),
              "ERROR: That project is no longer in the list.");
}

// The comparison's answer itself is tested with the aggregate's host.
TEST(BenchActions, CommunityComparisonLooksUpItsInputs) {
    BenchActionBench bench;
    bench.with_state([](state::LauncherState& state) {
        const auto never = find_project(state, "Owner/Never");
        ASSERT_TRUE(never);
        const CommunityInputs none = community_inputs(state, *never);
        EXPECT_EQ(none.project_ref, "owner/never");
        EXPECT_FALSE(none.build_label || none.gpu_name || none.up || none.run || none.rt || none.fg);

        const auto listed = find_project(state, "Owner/My.Game");
        ASSERT_TRUE(listed);
        const CommunityInputs latest = community_inputs(state, *listed);
        EXPECT_EQ(latest.build_label, "git:0123456789abcdef0123456789abcdef01234567");
        EXPECT_EQ(latest.up, "DLSS Quality");
        EXPECT_EQ(latest.run, "wine");
        EXPECT_EQ(latest.rt, true);
        EXPECT_EQ(latest.fg, false);
        EXPECT_FALSE(latest.gpu_name);  // the probe has not finished

        // Stands in for the finished probe. The integrated card has more memory, 16 GB against 12,
        // so picking by memory alone would give the wrong name.
        auto pc = state.pc->lock();
        ASSERT_TRUE(pc);
        records::PcProfile profile;
        profile.gpus = {{"Intel UHD Graphics 770", records::GpuVendorKind::Intel, 16.0},
                        {"NVIDIA GeForce RTX 4070", records::GpuVendorKind::NVIDIA, 12.0}};
        **pc = profile;
    });
    // A separate call, because the lock on the profile lasts until the lambda above ends and the
    // lookup needs that same profile.
    bench.with_state([](state::LauncherState& state) {
        EXPECT_EQ(community_inputs(state, *find_project(state, "Owner/My.Game")).gpu_name, "NVIDIA GeForce RTX 4070");
    });
}

TEST(BenchActions, BuildLabelComesFromTheInstalledBuildElseTheLatestSession) {
    // The installed build's label wins. Without one the latest session's is used, and a session
    // without a label gives the same empty result as no session.
    records::SessionRecord latest;
    latest.b = "git:abc";
    EXPECT_EQ(build_label_or_last_session("zip:def", &latest), "zip:def");
    EXPECT_EQ(build_label_or_last_session(std::nullopt, &latest), "git:abc");
    latest.b.reset();
    EXPECT_EQ(build_label_or_last_session(std::nullopt, &latest), std::nullopt);
    EXPECT_EQ(build_label_or_last_session(std::nullopt, nullptr), std::nullopt);
}

struct GpuCase {
    std::string name;
    std::vector<records::GpuInfo> gpus;
    std::optional<std::string> main;
};

TEST(BenchActions, PickMainGpuTable) {
    using records::GpuVendorKind;
    // The rows fix the order of the rules: a dedicated card beats an integrated one, then more
    // memory wins, then NVIDIA wins a tie, and after that the earlier entry. Missing memory ranks
    // below any known amount, so 4 GB beats unknown.
    const std::vector<GpuCase> cases{
        {"integrated 16 GB and dedicated 8 GB",
         {{"Intel UHD Graphics 770", GpuVendorKind::Intel, 16.0}, {"NVIDIA GeForce RTX 3070", GpuVendorKind::NVIDIA, 8.0}},
         "NVIDIA GeForce RTX 3070"},
        {"equal memory, AMD then NVIDIA",
         {{"AMD Radeon RX 6800", GpuVendorKind::AMD, 16.0}, {"NVIDIA GeForce RTX 4080", GpuVendorKind::NVIDIA, 16.0}},
         "NVIDIA GeForce RTX 4080"},
        {"more memory wins",
         {{"NVIDIA GeForce RTX 3060", GpuVendorKind::NVIDIA, 12.0}, {"AMD Radeon RX 7900 XTX", GpuVendorKind::AMD, 24.0}},
         "AMD Radeon RX 7900 XTX"},
        {"unknown memory counts as none",
         {{"NVIDIA GeForce GTX 1050", GpuVendorKind::NVIDIA, std::nullopt},
          {"AMD Radeon RX 580", GpuVendorKind::AMD, 4.0}},
         "AMD Radeon RX 580"},
        {"two identical entries, the first",
         {{"Card A", GpuVendorKind::NVIDIA, 8.0}, {"Card B", GpuVendorKind::NVIDIA, 8.0}},
         "Card A"},
        {"empty list", {}, std::nullopt},
    };
    for (const GpuCase& row : cases) EXPECT_EQ(records::pick_main_gpu(row.gpus), row.main) << row.name;
}

}  // namespace
}  // namespace kelvoranth::actions

// Actions sent as the page sends them, through decode, the state lock, the
// dispatcher and the settings save.
#include <gtest/gtest.h>

#include "actions/dispatch/dispatch_bench.h"

namespace kelvoranth::actions {
namespace {

using testing_support::ActBench;

// One row sends one message to a fresh bench, so no row depends on what another left behind. gtest
// builds the test's name from the name field, which must therefore be unique in the table and hold
// just letters, digits and underscores.
struct ActCase {
    const char* name;
    const char* message;
    const char* answer;      // answer text, or "ERROR: " and the sentence
    const char* saved_text;  // must appear in the settings text afterwards; "" for none
};

class ActTable : public ::testing::TestWithParam<ActCase> {};

// A success raises the change signal once; a refusal never does; the
// settings are written either way.
TEST_P(ActTable, AnswersRaisesOnSuccessAndSaves) {
    const auto& row = GetParam();
    ActBench bench;
    EXPECT_EQ(bench.act(row.message), row.answer);
    // The expected signal follows from the answer text, so a row need not state it: an answer that
    // begins with ERROR: expects no signal, and the others expect one.
    const bool refused = std::string_view(row.answer).starts_with("ERROR: ");
    EXPECT_EQ(bench.raised(), !refused);
    EXPECT_FALSE(bench.settings_text().empty()) << "the act path saves after every action";
    if (*row.saved_text != '\0') {
        EXPECT_NE(bench.settings_text().find(row.saved_text), std::string::npos) << bench.settings_text();
    }
}

// Numbers out of range are pulled to a limit: gpu filter 7 is saved as 2 and list sort 9 as 5. The
// comma in the list_sort text keeps 5 from matching 50. A settings patch applies as a whole or not
// at all, so proxy_credentials expects play_on_open to remain false beside its refused URL.
// Favorites look a repo up by exact case but store it in lower case. The message in link_nbsp is
// split in two literals because the b would otherwise count as a further digit of the hex escape
// before it.
INSTANTIATE_TEST_SUITE_P(
    Settings, ActTable,
    ::testing::Values(
        ActCase{"gpu_clamped", R"({"type":"set_gpu_filter","value":7})", "null", R"("gpu_filter": 2)"},
        ActCase{"list_clamped", R"({"type":"set_list_options","show_nuked":true,"sort":9,"tier":3})", "null",
                R"("list_sort": 5,)"},
        ActCase{"spec_too_big_cleared", R"({"type":"set_spec","ram_gb":2048,"vram_gb":1024})", "null",
                R"("spec_vram_gb": 1024)"},
        ActCase{"select_unlisted_kept", R"({"type":"select","repo":"nobody/else"})", "null",
                R"("selected": "nobody/else")"},
        ActCase{"favorite_case_differs", R"({"type":"set_favorite","repo":"owner/game","on":true})",
                "ERROR: That project is no longer in the list.", ""},
        ActCase{"favorite_key_lowercased", R"({"type":"set_favorite","repo":"Owner/Game","on":true})", "null",
                R"("owner/game")"},
        ActCase{"proxy_credentials",
                R"({"type":"set_settings","patch":{"proxy_url":"http://u:p@h:8080","play_on_open":true}})",
                "ERROR: Enter an HTTP proxy URL with a host and port, such as http://127.0.0.1:7890, without credentials.",
                R"("play_on_open": false)"},
        ActCase{"proxy_without_port", R"({"type":"set_settings","patch":{"proxy_url":"http://h"}})",
                "ERROR: Enter an HTTP proxy URL with a host and port, such as http://127.0.0.1:7890, without credentials.",
                ""},
        ActCase{"proxy_https", R"({"type":"set_settings","patch":{"proxy_url":"https://h:1"}})",
                "ERROR: Enter an HTTP proxy URL with a host and port, such as http://127.0.0.1:7890, without credentials.",
                ""},
        ActCase{"proxy_trimmed",
                R"({"type":"set_settings","patch":{"proxy_url":"  http://127.0.0.1:80/ ","play_on_open":true}})",
                "null", R"("proxy_url": "http://127.0.0.1:80/")"},
        ActCase{"proxy_blank", R"({"type":"set_settings","patch":{"proxy_url":"   "}})", "null", R"("proxy_url": "")"},
        ActCase{"acknowledge_known", R"({"type":"acknowledge","id":"dev-mode"})", "null", R"("dev-mode")"},
        ActCase{"acknowledge_capitals", R"({"type":"acknowledge","id":"DEV-MODE"})", "ERROR: Unknown warning: DEV-MODE",
                ""},
        ActCase{"notice", R"({"type":"accept_notice"})", "null", R"("notice_accepted": 2)"},
        ActCase{"fsr_missing", R"({"type":"set_fsr_dll","path":"  /no/such.dll "})",
                "ERROR: The upscaler DLL /no/such.dll is not a file.", ""},
        ActCase{"language_canonical", R"({"type":"set_language","language":" ZH-tw "})", "null", R"("language": "zh-TW")"},
        ActCase{"language_unknown", R"({"type":"set_language","language":"xx"})", "ERROR: Unknown language: xx", ""},
        ActCase{"system_languages", R"({"type":"set_system_languages","languages":["de"]})", "null", ""},
        ActCase{"branch_trimmed", R"({"type":"set_project_branch","repo":"Owner/Game","value":" dev/x "})", "null",
                R"("dev/x")"},
        ActCase{"branch_lock", R"({"type":"set_project_branch","repo":"Owner/Game","value":"a.lock"})",
                "ERROR: That is not a branch name.", ""},
        ActCase{"branch_dots", R"({"type":"set_project_branch","repo":"Owner/Game","value":"a..b"})",
                "ERROR: That is not a branch name.", ""},
        ActCase{"script_option_unknown", R"({"type":"set_script_option","repo":"o/n","option":"Hooks","enabled":true})",
                "ERROR: Unknown switch Hooks.", ""},
        ActCase{"link_http", R"({"type":"open_link","url":"http://example.org"})",
                "ERROR: Only https links can be opened from the launcher.", ""},
        ActCase{"link_capitals", R"({"type":"open_link","url":"HTTPS://example.org"})",
                "ERROR: Only https links can be opened from the launcher.", ""},
        ActCase{"link_nbsp",
                "{\"type\":\"open_link\",\"url\":\"https://a\xC2\xA0"
                "b\"}",
                "ERROR: Only https links can be opened from the launcher.", ""},
        ActCase{"open_case", R"({"type":"open","what":"Logs"})", "ERROR: Nothing to open for Logs.", ""},
        ActCase{"open_project_without_repo", R"({"type":"open","what":"project_folder"})",
                "ERROR: Nothing to open for project_folder.", ""},
        ActCase{"agent_stop_without_a_run", R"({"type":"agent_stop"})", "null", ""},
        ActCase{"advice_that_does_not_apply", R"({"type":"apply_advice","repo":"Owner/Game","id":"x"})",
                "ERROR: That setting does not apply to this PC any more.", ""}),
    [](const ::testing::TestParamInfo<ActCase>& row) { return std::string(row.param.name); });

TEST(ActPath, DecodeRefusalRunsNothing) {
    ActBench bench;
    // The REFUSED: prefix marks a message that decoding turned down; a refusal from a handler
    // begins with ERROR: instead.
    EXPECT_TRUE(bench.act(R"({"type":"no_such_action"})").starts_with("REFUSED: "));
    EXPECT_FALSE(bench.raised());
}

TEST(ActPath, SpecKeepsSmallAndBoundaryValues) {
    ActBench bench;
    // 1e-300 must be stored exactly, not rounded to 0, whereas a 0 for vram_gb leaves that figure
    // unset.
    EXPECT_EQ(bench.act(R"({"type":"set_spec","ram_gb":1e-300,"vram_gb":0})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        EXPECT_EQ(s.settings.spec_ram_gb, 1e-300);
        EXPECT_FALSE(s.settings.spec_vram_gb);
    });
}

TEST(ActPath, LaterAndFavoritesKeepOneEntry) {
    ActBench bench;
    EXPECT_EQ(bench.act(R"({"type":"later","repo":"a/b","remote":"1"})"), "null");
    // The second message names the same repo with another remote, so it has to overwrite the
    // entry: the list stays at one and its remote goes from 1 to 2.
    EXPECT_EQ(bench.act(R"({"type":"later","repo":"a/b","remote":"2"})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"set_favorite","repo":"Owner/Game","on":true})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"set_favorite","repo":"Owner/Game","on":true})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        // The size check is an ASSERT because the next line reads element 0; it leaves the lambda,
        // not the whole test.
        ASSERT_EQ(s.settings.later.size(), 1U);
        EXPECT_EQ(s.settings.later[0].second, "2");
        EXPECT_EQ(s.settings.favorites, std::vector<std::string>{"owner/game"});
    });
}

TEST(ActPath, ProjectLaunchEntryPrunedAndScriptOptionsCopyDefaults) {
    ActBench bench;
    // Inside this raw string the \n is JSON's escape, which decoding turns into a line break, so
    // the default switches are two lines.
    EXPECT_EQ(bench.act(R"({"type":"set_settings","patch":{"extra_env":"A=1\nQUASTEL_BVH_BUILDER=0"}})"), "null");
    EXPECT_EQ(bench.act(R"({"type":"set_project_args","repo":"Owner/Game","value":"-x"})"), "null");
    // Null takes the project's arguments away. Nothing else was set for the project, so its entry
    // must leave the map too.
    EXPECT_EQ(bench.act(R"({"type":"set_project_args","repo":"Owner/Game","value":null})"), "null");
    bench.with_state([](const state::LauncherState& s) { EXPECT_TRUE(s.settings.project_launch.empty()); });
    bench.with_state([](state::LauncherState& s) {
        s.settings.project_launch["owner/game"].script_options = records::Options{false, true, false};
    });
    EXPECT_EQ(bench.act(R"({"type":"set_script_option","repo":"Owner/Game","option":"ray_tracing","enabled":true})"),
              "null");
    bench.with_state([](const state::LauncherState& s) {
        // The project had no switches of its own, so the result starts from the extra_env default:
        // A=1 is kept, QUASTEL_BVH_BUILDER turns from 0 to 1 in its place, and the two names that
        // the default lacks are added at the end.
        EXPECT_EQ(s.settings.project_launch.at("owner/game").switches,
                  "A=1\nQUASTEL_BVH_BUILDER=1\nQUASTEL_ACTIVATE_RAYS=0\nQUASTEL_RT_RESOLVE=0");
    });
    // Null switches drop the script options too, and the entry goes.
    EXPECT_EQ(bench.act(R"({"type":"set_project_switches","repo":"Owner/Game","value":null})"), "null");
    bench.with_state([](const state::LauncherState& s) { EXPECT_TRUE(s.settings.project_launch.empty()); });
}

TEST(ActPath, BranchChoiceReplacesEveryLetterCaseOfTheRepo) {
    ActBench bench;
    bench.with_state([](state::LauncherState& s) {
        s.settings.branches = {{"Owner/Game", "a"}, {"owner/game", "b"}, {"other/x", "c"}};
    });
    EXPECT_EQ(bench.act(R"({"type":"set_project_branch","repo":"OWNER/game","value":"main"})"), "null");
    bench.with_state([](const state::LauncherState& s) {
        // Both old spellings are gone, and the new entry stands last with the spelling the message
        // used. other/x is another repo and keeps its branch c.
        const settings::TextPairs want{{"other/x", "c"}, {"OWNER/game", "main"}};
        EXPECT_EQ(s.settings.branches, want);
    });
}

TEST(ActPath, OfflineDrivesRefuseOnlyTheStorageActionsInOrder) {
    settings::Saved saved = testing_support::StateBench::default_saved();
    // Three folders on three drives, so the answer shows which one is checked first. The name in
    // brackets in the answer is the path part after /media/kv, here CACHE.
    saved.cache_dir = "/media/kv/CACHE/c";
    saved.saves_dir = "/media/kv/SAVES/s";
    saved.game_dir = "/media/kv/GAME/g";
    ActBench bench(saved);
    // A path below /media/ counts as unplugged and any other as reachable, so the test needs no
    // real drives.
    bench.services.drive_reachable = [](const std::filesystem::path& p) { return !p.string().starts_with("/media/"); };
    EXPECT_EQ(bench.act(R"({"type":"install","repo":"Owner/Game"})"),
              "ERROR: The drive with your shader cache folder (CACHE) is not connected. Plug it in, or choose another "
              "cache folder in Settings › Storage.");
    EXPECT_FALSE(bench.raised());
    // A settings action needs none of these folders, so it works with the drives still away.
    EXPECT_EQ(bench.act(R"({"type":"set_gpu_filter","value":1})"), "null");
    EXPECT_TRUE(bench.raised());
    // A blank cache_dir counts as no folder at all, which takes the cache out of the check and
    // lets the saves folder come up.
    bench.with_state([](state::LauncherState& s) { s.settings.cache_dir = " "; });
    EXPECT_EQ(bench.act(R"({"type":"warm","repo":"Owner/Game"})"),
              "ERROR: The drive with your saves folder (SAVES) is not connected. Plug it in, or choose another saves "
              "folder in Settings › Storage.");
    // Only the game folder offline: the handler runs.
    bench.with_state([](state::LauncherState& s) { s.settings.saves_dir.clear(); });
    EXPECT_EQ(bench.act(R"({"type":"warm","repo":"Owner/Game"})"), "null");
}

TEST(ActPath, OpenUsesTheOpenerAndBindingsDoesNotRaise) {
    ActBench bench;
    bench.record_opens();
    // The override lasts until the end of the test; the bindings action finds its folder through
    // it.
    platform::EnvOverride env({{"QUASTEL_HOME", (bench.bench().root() / "qh").native()}});
    EXPECT_EQ(bench.act(R"({"type":"open","what":"logs"})"), "null");
    // Reading raised() also clears the signal. Without this read, the one from opening the logs
    // would still be up at the EXPECT_FALSE below.
    EXPECT_TRUE(bench.raised());
    state::testing_support::write_file(bench.bench().root() / "qh" / "bindings.ini", "k=v");
    EXPECT_EQ(bench.act(R"({"type":"open","what":"bindings"})"), "null");
    EXPECT_FALSE(bench.raised());
    ASSERT_EQ(bench.opened.size(), 2U);
    EXPECT_EQ(bench.opened[0], (bench.bench().workspace() / "logs").string());
    EXPECT_TRUE(std::filesystem::is_directory(bench.bench().workspace() / "logs"));
    // The bindings action opens the folder that holds bindings.ini, not the file itself.
    EXPECT_EQ(bench.opened[1], (bench.bench().root() / "qh").string());
}

TEST(ActPath, OpenLinkLengthLimits) {
    ActBench bench;
    bench.record_opens();
    // The prefix has 8 characters, so 8 + 2040 gives 2048, the longest link accepted. The second
    // message adds one more a and is refused at 2049.
    const std::string at_limit = "https://" + std::string(2040, 'a');
    EXPECT_EQ(bench.act(R"({"type":"open_link","url":")" + at_limit + "\"}"), "null");
    EXPECT_EQ(bench.act(R"({"type":"open_link","url":")" + at_limit + "a\"}"),
              "ERROR: Only https links can be opened from the launcher.");
    // A bare prefix passes: the link check does not ask for a host.
    EXPECT_EQ(bench.act(R"({"type":"open_link","url":"https://"})"), "null");
    // The opener's own error text must reach the page, with ERROR: put before it.
    bench.services.open = [](std::string_view) -> std::expected<void, std::string> {
        return std::unexpected(std::string("Could not open the link: no handler"));
    };
    (void)bench.raised();
    // The accepted links had raised the signal, and the read just above cleared it, so the check
    // below speaks for the failed open alone.
    EXPECT_EQ(bench.act(R"({"type":"open_link","url":"https://x"})"), "ERROR: Could not open the link: no handler");
    EXPECT_FALSE(bench.raised());
}

TEST(ActPath, ExportLogWritesTheJobLog) {
    ActBench bench;
    const auto file = bench.bench().root() / "out.log";
    bench.with_state([](state::LauncherState& s) {
        // The guard ends with this lambda, so the job is unlocked again before the export reads
        // its log.
        auto job = s.main_job->lock();
        (*job)->log = {"one", "two"};
    });
    // The path goes into the JSON unescaped, which works as long as it has no quotes or
    // backslashes.
    EXPECT_EQ(bench.act(R"({"type":"export_log","path":")" + file.string() + "\"}"), "null");
    std::ifstream in(file, std::ios::binary);
    // The lines are joined by a line break, with none after the last. Reading in binary keeps line
    // ends as they were written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "one\ntwo");
    // With a repo the export takes that project's log, which is empty here. It goes to the same
    // file, so a size of 0 also proves that the earlier 7 bytes were replaced.
    EXPECT_EQ(bench.act(R"({"type":"export_log","path":")" + file.string() + R"(","repo":"Owner/Game"})"), "null");
    EXPECT_EQ(std::filesystem::file_size(file), 0U);
    EXPECT_TRUE(bench.act(R"({"type":"export_log","path":"/no/such/dir/x.log"})")
                    .starts_with("ERROR: Could not export the log: "));
}

}  // namespace
}  // namespace kelvoranth::actions

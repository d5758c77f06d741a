// The headless face over the real program: each case runs the built
// `kelvoranth` as a child with a home folder of its own and compares its
// exact outputs and exit code.
#include <signal.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "cli/data_folder_claims.h"
#include "cli/report.h"
#include "json/json.h"
#include "platform/child_process.h"
#include "program_home.h"
#include "support/row_name.h"

namespace kv_cli_test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using ::testing::EndsWith;

const fs::path program = KV_PROGRAM;

std::vector<std::string> cli(std::initializer_list<std::string> words) {
    std::vector<std::string> args{"cli"};
    args.insert(args.end(), words);
    return args;
}

// Developer mode off but agent access on (which counts as Developer mode),
// one switch of the builds on, and one project the player added.
constexpr std::string_view agent_settings = R"({
  "agent_access": true,
  "developer_mode": false,
  "verbose_builds": true,
  "custom": [{"name": "Owner Game", "repo": "Owner/Game", "gpu": [], "verified": false, "summary": "", "custom": true}]
})";
constexpr std::string_view both_switches = R"({"agent_access": true, "developer_mode": true})";
constexpr std::string_view harness_on = R"({"harness_on": true})";
constexpr std::string_view broken_settings = R"({"agent_access": true, "developer_mode": tr)";

constexpr std::string_view status_without_settings =
    "Kelvoranth 2.2.1\n"
    "Developer mode:  off\n"
    "Agent access:    off\n"
    "Workspace:       default\n"
    "Job:             none running\n"
    "Projects:        0 (0 installed, list error)\n";

constexpr std::string_view developer_mode_refusal =
    "refused: Developer mode is off. Ask the player to turn on Developer mode and 'AI agent access' in Kelvoranth "
    "Settings. Nothing was changed.\n";

struct Case {
    std::string name;
    std::string_view settings;  // empty: no settings file
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int code;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class MustShow : public ::testing::TestWithParam<Case> {};

TEST_P(MustShow, PrintsExactlyThisAndEndsWithItsCode) {
    const Case& c = GetParam();
    ProgramHome home;
    if (!c.settings.empty()) home.write_settings(c.settings);
    home.write_log("owner_name", "first line\nsecond line\nthird line\n");
    const Outcome run = home.run(program, c.args);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.code, c.code);
}

INSTANTIATE_TEST_SUITE_P(
    RealProgram, MustShow,
    ::testing::Values(
        Case{"unknown_command_as_json",
             {},
             cli({"bogus", "--json"}),
             "",
             R"({"error":"unknown command \"bogus\". Run: Kelvoranth cli help","kind":"usage","ok":false})"
             "\n",
             2},
        Case{"bare_cli_prints_usage", {}, cli({}), std::string(kelvoranth::cli::usage_text()) + "\n", "", 0},
        Case{"version", {}, cli({"version"}), "Kelvoranth 2.2.1\n", "", 0},
        Case{"version_as_json", {}, cli({"version", "--json"}), "{\n  \"ok\": true,\n  \"version\": \"2.2.1\"\n}\n", "", 0},
        Case{"settings_agent_access_turns_developer_mode_on", agent_settings, cli({"settings"}),
             "agent_access         true\n"
             "developer_mode       true\n"
             "diagnostics_builds   false\n"
             "keep_log_history     false\n"
             "verbose_builds       true\n",
             "", 0},
        Case{"broken_settings_are_all_off", broken_settings, cli({"settings", "--json"}),
             "{\n  \"agent_access\": false,\n  \"developer_mode\": false,\n  \"diagnostics_builds\": false,\n"
             "  \"keep_log_history\": false,\n  \"ok\": true,\n  \"verbose_builds\": false\n}\n",
             "", 0},
        Case{"a_number_beyond_any_range_keeps_the_switches",
             R"({"agent_access": true, "developer_mode": true, "spec_ram_gb": 1e400})", cli({"settings", "--json"}),
             "{\n  \"agent_access\": true,\n  \"developer_mode\": true,\n  \"diagnostics_builds\": false,\n"
             "  \"keep_log_history\": false,\n  \"ok\": true,\n  \"verbose_builds\": false\n}\n",
             "", 0},
        Case{"a_value_it_cannot_use_is_named_once", R"({"agent_access": true, "verbose_builds": 1})", cli({"status"}),
             "Kelvoranth 2.2.1\n"
             "Developer mode:  on\n"
             "Agent access:    on\n"
             "Workspace:       default\n"
             "Job:             none running\n"
             "Projects:        0 (0 installed, list error)\n",
             "kelvoranth: settings.json: verbose_builds was not a true/false value (invalid type: integer `1`, "
             "expected a boolean at line 1 column 42); it starts from its default.\n",
             0},
        Case{"status_without_settings", {}, cli({"status"}), std::string(status_without_settings), "", 0},
        Case{"status_counts_added_projects", agent_settings, cli({"status"}),
             "Kelvoranth 2.2.1\n"
             "Developer mode:  on\n"
             "Agent access:    on\n"
             "Workspace:       default\n"
             "Job:             none running\n"
             "Projects:        1 (0 installed, list error)\n",
             "", 0},
        Case{"status_as_json",
             {},
             cli({"status", "--json"}),
             "{\n"
             "  \"agent_access\": false,\n"
             "  \"developer_mode\": false,\n"
             "  \"installed\": 0,\n"
             "  \"job\": {\n"
             "    \"active_builds\": 0,\n"
             "    \"failed\": false,\n"
             "    \"repo\": null,\n"
             "    \"running\": false,\n"
             "    \"stage\": \"\",\n"
             "    \"started_ms\": null\n"
             "  },\n"
             "  \"list\": \"error\",\n"
             "  \"ok\": true,\n"
             "  \"projects\": 0,\n"
             "  \"version\": \"2.2.1\",\n"
             "  \"workspace\": \"default\"\n"
             "}\n",
             "",
             0},
        Case{"logs_tail", {}, cli({"logs", "owner/name", "--tail", "2"}), "second line\nthird line\n", "", 0},
        Case{"logs_tail_as_json",
             {},
             cli({"logs", "owner/name", "--tail", "+1", "--json"}),
             "{\n  \"lines\": [\n    \"third line\"\n  ],\n  \"ok\": true,\n  \"repo\": \"owner/name\"\n}\n",
             "",
             0},
        Case{"logs_tail_zero",
             {},
             cli({"logs", "owner/name", "--tail", "0", "--json"}),
             "{\n  \"lines\": [],\n  \"ok\": true,\n  \"repo\": \"owner/name\"\n}\n",
             "",
             0},
        Case{"no_log", {}, cli({"logs", "other/name"}), "No job log for other/name yet.\n", "", 0},
        Case{"no_log_as_json",
             {},
             cli({"logs", "other/name", "--json"}),
             "{\n  \"lines\": null,\n  \"ok\": true,\n  \"repo\": \"other/name\"\n}\n",
             "",
             0},
        Case{"unlisted_project", {}, cli({"project", "x"}), "", "error: no project x in the list\n", 3},
        Case{"projects_lists_added_ones", agent_settings, cli({"projects"}),
             "Owner/Game                                   no    -            git    Owner Game\n", "", 0},
        Case{"projects_installed_only_prints_nothing", agent_settings, cli({"projects", "--installed"}), "", "", 0},
        Case{"install_without_settings", {}, cli({"install", "x"}), "", std::string(developer_mode_refusal), 1},
        Case{"install_with_broken_settings", broken_settings, cli({"install", "x"}), "",
             std::string(developer_mode_refusal), 1},
        Case{"harness_list_with_harness_off", both_switches, cli({"harness-list", "x"}), "",
             "refused: The test harness is off. Ask the player to turn on Settings > Developer > Test harness in "
             "Kelvoranth. Nothing was run.\n",
             1},
        Case{"harness_list_of_an_unlisted_project", harness_on, cli({"harness-list", "x"}), "",
             "error: That project is no longer in the list.\n", 3},
        Case{"harness_results_of_an_unlisted_project", harness_on, cli({"harness-results", "x", "--json"}), "",
             R"({"error":"That project is no longer in the list.","kind":"error","ok":false})"
             "\n",
             3},
        Case{"set_agent_access_is_refused",
             {},
             cli({"set", "agent_access", "true"}),
             "",
             "refused: agent_access can only be changed in the window, after its warning.\n",
             1}),
    kv_test::RowName{});

TEST(RealProgram, RuntimeNeedsAreReportedAsTextAndByTheOlderFlagAsJson) {
    ProgramHome home;
    const Outcome text = home.run(program, cli({"deps"}));
    EXPECT_THAT(text.out, StartsWith("Runtime on this PC (linux):\n"));
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.code, 0);
    const Outcome json = home.run(program, {"--runtime-deps"});
    EXPECT_THAT(json.out, StartsWith("{\n  \"deps\": ["));
    EXPECT_THAT(json.out, HasSubstr("\n  \"ok\": true,\n  \"program\": null,\n"));
    EXPECT_EQ(json.code, 0);
}

TEST(RealProgram, HelpAsJsonIsOneCompactObjectOfTheUsageLines) {
    ProgramHome home;
    const Outcome run = home.run(program, cli({"--json"}));
    EXPECT_THAT(run.out, StartsWith(R"({"help":["Usage: Kelvoranth cli <command> [arguments] [--json]","",)"));
    EXPECT_THAT(run.out,
                EndsWith(R"("Exit codes: 0 ok, 1 refused, 2 usage error, 3 failure. Errors go to stderr."],"ok":true})"
                         "\n"));
    EXPECT_THAT(run.out,
                HasSubstr(R"x("                                the newest test harness verdicts (harness on)")x"));
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.code, 0);
}

TEST(RealProgram, ProjectFoundWithoutRegardToCaseIsPrintedAsItsRow) {
    ProgramHome home;
    home.write_settings(agent_settings);
    const Outcome text = home.run(program, cli({"project", "owner/game"}));
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_THAT(text.out, StartsWith("{\n  \""));
    EXPECT_THAT(text.out, HasSubstr("\n  \"repo\": \"Owner/Game\",\n"));
    EXPECT_THAT(text.out, Not(HasSubstr("\"ok\"")));
    const Outcome json = home.run(program, cli({"project", "owner/game", "--json"}));
    EXPECT_THAT(json.out, HasSubstr("\n  \"ok\": true,\n  \"project\": {\n"));
    EXPECT_THAT(json.out, HasSubstr("\n    \"repo\": \"Owner/Game\",\n"));
}

// Status, projects and project leave out the snapshot's Developer parts (the
// tool rows, the kit written to disk) and the look for the build tools: with
// Developer mode on, each still answers what the whole snapshot shows, and
// only the snapshot writes the agent kit.
TEST(RealProgram, RowCommandsAnswerAsTheWholeSnapshotShowsWithoutWritingTheKit) {
    ProgramHome home;
    home.write_settings(agent_settings);
    const auto answer = [&](std::initializer_list<std::string> words) {
        const Outcome run = home.run(program, cli(words));
        EXPECT_EQ(run.code, 0) << run.err;
        auto value = kelvoranth::json::parse_text(run.out);
        EXPECT_TRUE(value.has_value()) << run.out;
        return value ? std::move(*value) : kelvoranth::json::Value();
    };
    const auto member = [](const kelvoranth::json::Value& value, std::string_view key) {
        const kelvoranth::json::Value* found = value.find(key);
        return found != nullptr ? *found : kelvoranth::json::Value();
    };
    const kelvoranth::json::Value status = answer({"status", "--json"});
    const kelvoranth::json::Value projects = answer({"projects", "--json"});
    const kelvoranth::json::Value project = answer({"project", "Owner/Game", "--json"});
    EXPECT_FALSE(fs::exists(home.folder() / "agent"));

    const kelvoranth::json::Value snapshot = answer({"snapshot", "--json"});
    EXPECT_TRUE(fs::is_directory(home.folder() / "agent"));
    const kelvoranth::json::Value rows = member(snapshot, "custom");
    ASSERT_NE(rows.if_array(), nullptr);
    ASSERT_EQ(rows.if_array()->size(), 1U);
    const kelvoranth::json::Value& row = rows.if_array()->front();

    EXPECT_EQ(member(project, "project"), row);
    const kelvoranth::json::Value listed = member(projects, "projects");
    ASSERT_NE(listed.if_array(), nullptr);
    ASSERT_EQ(listed.if_array()->size(), 1U);
    for (const std::string_view key : {"installed", "kind", "name", "repo"})
        EXPECT_EQ(member(listed.if_array()->front(), key), member(row, key)) << key;
    EXPECT_EQ(member(status, "projects"), kelvoranth::json::Value(std::uint64_t{1}));
    EXPECT_EQ(member(status, "installed"), kelvoranth::json::Value(std::uint64_t{0}));
    EXPECT_EQ(member(status, "list"), member(member(snapshot, "list"), "status"));
    EXPECT_EQ(member(status, "developer_mode"), kelvoranth::json::Value(true));
    EXPECT_EQ(member(member(status, "job"), "active_builds"), member(snapshot, "active_builds"));
}

// A log name built from the typed text stays one file inside logs/.
TEST(RealProgram, LogsOfAPathLikeNameReadOnlyInsideTheLogsFolder) {
    ProgramHome home;
    write_bytes(home.folder() / "logs" / ".." / ".." / "etc" / "passwd.log", "escaped the logs folder\n");
    write_bytes(home.folder() / "logs" / ".." / ".." / "etc" / "passwd", "escaped the logs folder\n");
    const Outcome run = home.run(program, cli({"logs", "../../etc/passwd"}));
    EXPECT_EQ(run.out, "No job log for ../../etc/passwd yet.\n");
    EXPECT_EQ(run.code, 0);
    home.write_log(".._.._etc_passwd", "kept under its own name\n");
    EXPECT_EQ(home.run(program, cli({"logs", "../../etc/passwd"})).out, "kept under its own name\n");
}

TEST(RealProgram, SnapshotHidesTheHomeFolderTheUserAndProxyAndTokenSecrets) {
    ProgramHome home;
    home.write_settings(R"({"proxy_url": "http://proxyuser:pw-s3cret@proxy.invalid:8080/",
                            "extra_env": "API_TOKEN=tok-s3cret"})");
    const Outcome run = home.run(program, cli({"snapshot", "--json"}));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out, StartsWith("{\n  \"active_builds\": "));
    EXPECT_THAT(run.out, HasSubstr("<private>"));
    for (const std::string& secret : {std::string("pw-s3cret"), std::string("tok-s3cret"), std::string("proxyuser"),
                                      std::string("kvtester"), home.home().native()})
        EXPECT_THAT(run.out, Not(HasSubstr(secret))) << secret;
}

// A password written by hand into a project's link stays in settings.json
// as the player wrote it, but no printed text shows it or the user name.
TEST(RealProgram, ALinksUserNameAndPasswordAreNeverPrinted) {
    ProgramHome home;
    const std::string link = "http://linkuser:kv-s3cret@127.0.0.1/owner/game";
    const std::string settings = R"({"custom": [{"name": "Game", "repo": ")" + link +
                                 R"(", "gpu": [], "verified": false, "summary": "", "custom": true}]})";
    home.write_settings(settings);
    home.write_log("http___linkuser_kv-s3cret_127.0.0.1_owner_game", "Cloning from " + link + "\n");
    for (const std::vector<std::string>& args :
         {cli({"logs", link}), cli({"logs", link, "--json"}), cli({"project", link}), cli({"project", link, "--json"}),
          cli({"snapshot", "--json"})}) {
        SCOPED_TRACE(args[1] + (args.size() > 3 ? " --json" : ""));
        const Outcome run = home.run(program, args);
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_THAT(run.out, HasSubstr("127.0.0.1/owner/game")) << "the link itself stays readable";
        for (const std::string_view secret : {"kv-s3cret", "linkuser"})
            EXPECT_THAT(run.out + run.err, Not(HasSubstr(std::string(secret))));
    }
    EXPECT_EQ(read_bytes(home.settings_file()), settings);
}

TEST(RealProgram, ReadOnlyCommandsLeaveSettingsByteForByte) {
    ProgramHome home;
    // Spacing and key order no save would write, so any rewrite shows.
    const std::string settings =
        "{ \"harness_on\":true,  \"agent_access\" : true,\n\"custom\": [{\"name\": \"Owner Game\", \"repo\": "
        "\"Owner/Game\", \"gpu\": [], \"verified\": false, \"summary\": \"\", \"custom\": true}]}";
    home.write_settings(settings);
    home.write_log("owner_name", "a line\n");
    const std::vector<std::vector<std::string>> commands{cli({"help"}),
                                                         cli({"version"}),
                                                         cli({"status"}),
                                                         cli({"projects"}),
                                                         cli({"project", "Owner/Game"}),
                                                         cli({"logs", "owner/name"}),
                                                         cli({"deps", "Owner/Game"}),
                                                         cli({"snapshot"}),
                                                         cli({"settings", "--json"}),
                                                         cli({"harness-list", "Owner/Game"}),
                                                         cli({"harness-results", "Owner/Game"}),
                                                         {"--dump-snapshot"}};
    for (const auto& args : commands) {
        const Outcome run = home.run(program, args);
        EXPECT_EQ(read_bytes(home.settings_file()), settings) << args[1];
        EXPECT_NE(run.code, -1) << args[1];
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(home.folder()))
        EXPECT_THAT(entry.path().filename().native(), Not(StartsWith("settings.json."))) << entry.path();
}

TEST(RealProgram, VersionLoadsNoWindowLibraries) {
    ProgramHome home;
    const Outcome run = home.run(program, cli({"version"}), {{"LD_DEBUG", "files"}});
    EXPECT_EQ(run.out, "Kelvoranth 2.2.1\n");
    EXPECT_THAT(run.err, HasSubstr("file="));  // the loader did report
    EXPECT_THAT(run.err, Not(HasSubstr("libgtk-3")));
    EXPECT_THAT(run.err, Not(HasSubstr("libwebkit2gtk")));
}

// The display, archive and digest libraries are opened only by the code that
// calls them: a quick answer loads none of them, and status, which names the
// project's folder by its digest, only the digest library.
TEST(RealProgram, QuickAnswersLoadNoDisplayOrArchiveLibrary) {
    ProgramHome home;
    home.write_settings(agent_settings);
    struct Loads {
        std::vector<std::string> args;
        bool digest;
    };
    for (const Loads& loads : {Loads{cli({"version", "--json"}), false}, Loads{cli({"status", "--json"}), true}}) {
        const Outcome run = home.run(program, loads.args, {{"LD_DEBUG", "files"}});
        EXPECT_EQ(run.code, 0) << loads.args[1];
        EXPECT_THAT(run.err, HasSubstr("file=")) << loads.args[1];  // the loader did report
        for (const std::string_view library : {"libxcb", "libzip", "libbz2"})
            EXPECT_THAT(run.err, Not(HasSubstr(library))) << loads.args[1];
        if (loads.digest)
            EXPECT_THAT(run.err, HasSubstr("libcrypto.so.3")) << loads.args[1];
        else
            EXPECT_THAT(run.err, Not(HasSubstr("libcrypto"))) << loads.args[1];
    }
}

struct ParseFailure {
    std::vector<std::string> args;
    std::string err;
    int code;
};

TEST(RealProgram, EachParseFailureIsReportedWithItsCode) {
    const std::vector<ParseFailure> failures{
        {{"--fix"}, "usage: --fix needs a repo\n", 2},
        {{"--dev-run", "--json"},
         R"({"error":"--dev-run needs a repo","kind":"usage","ok":false})"
         "\n",
         2},
        {cli({"--verbose", "status"}), "usage: unknown option --verbose\n", 2},
        {cli({"logs", "a/b", "--tail", "-5"}), "usage: --tail needs a number\n", 2},
        {cli({"harness-results", "a/b", "--last", "0"}), "usage: --last needs a number\n", 2},
        {cli({"harness", "a/b", "--minutes", "4294967296"}), "usage: --minutes needs a number\n", 2},
        {cli({"harness", "a/b", "--scenario", "--json"}),
         R"({"error":"--scenario needs a name","kind":"usage","ok":false})"
         "\n",
         2},
        {cli({"project", "x", "--installed"}), "usage: project does not take --installed\n", 2},
        {cli({"projects", "--tail", "3"}), "usage: projects does not take --tail\n", 2},
        {cli({"help", "--minutes", "5"}), "usage: help does not take --scenario or --minutes\n", 2},
        {cli({"harness", "x", "--last", "2"}), "usage: harness does not take --last\n", 2},
        {cli({"-v"}), "usage: unknown command \"-v\". Run: Kelvoranth cli help\n", 2},
        {cli({"deps", "a", "b"}), "usage: deps takes 0 or 1 argument(s). Run: Kelvoranth cli help\n", 2},
        {cli({"status", "--help"}), "usage: help takes 0 argument(s). Run: Kelvoranth cli help\n", 2},
        {cli({"set", "colour", "true"}),
         "usage: unknown option colour: keep_log_history, verbose_builds or diagnostics_builds\n", 2},
        {cli({"set", "developer_mode", "yes"}),
         "refused: developer_mode can only be changed in the window, after its warning.\n", 1},
        {cli({"set", "verbose_builds", "yes"}), "usage: yes is not true or false\n", 2},
        {cli({"--tail", "x", "--json"}),
         R"({"error":"--tail needs a number","kind":"usage","ok":false})"
         "\n",
         2},
    };
    ProgramHome home;
    for (const ParseFailure& f : failures) {
        const Outcome run = home.run(program, f.args);
        EXPECT_EQ(run.err, f.err) << f.args.back();
        EXPECT_EQ(run.out, "") << f.args.back();
        EXPECT_EQ(run.code, f.code) << f.err;
    }
}

// A running process whose program file is named like ours: /bin/sleep.
class Decoy {
public:
    Decoy(const fs::path& folder, std::string_view name) : copy_("/bin/sleep", folder, name) {
        kelvoranth::platform::Command command;
        command.program = copy_.path();
        command.args = {"600"};
        auto started = kelvoranth::platform::start_child(
            command, {kelvoranth::platform::ChildStream::null_device, kelvoranth::platform::ChildStream::null_device});
        if (!started) {
            ADD_FAILURE() << started.error();
            return;
        }
        pid_ = started->pid;
    }
    ~Decoy() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        kelvoranth::platform::reap_child(pid_);
    }
    Decoy(const Decoy&) = delete;
    Decoy& operator=(const Decoy&) = delete;

private:
    ProgramCopy copy_;
    pid_t pid_ = -1;
};

constexpr std::string_view window_open_refusal =
    "refused: Kelvoranth is running. Close it first: it may hold the files, and it would overwrite the settings.\n";

TEST(RealProgram, AnOpenWindowIsReportedOnlyAfterTheSwitchGates) {
    ProgramHome home;
    fs::create_directories(home.folder());
    // Taken as the window takes it; the program sees another open file's lock.
    const std::optional<kelvoranth::platform::FileLock> window = kelvoranth::cli::hold_window_lock(home.folder());
    ASSERT_TRUE(window.has_value());

    EXPECT_EQ(home.run(program, cli({"install", "x"})).err, developer_mode_refusal);
    home.write_settings(both_switches);
    const Outcome running = home.run(program, cli({"install", "x"}));
    EXPECT_EQ(running.err, window_open_refusal);
    EXPECT_EQ(running.code, 1);
    EXPECT_EQ(running.out, "");
    EXPECT_EQ(
        home.run(program, cli({"update", "x", "--json"})).err,
        R"({"error":"Kelvoranth is running. Close it first: it may hold the files, and it would overwrite the settings.","kind":"refused","ok":false})"
        "\n");
}

// The data folder as a small tmpfs filled to the last byte, for as long as
// the test holds it. Mounting needs root (and a system that lets it mount).
class FullFolder {
public:
    explicit FullFolder(fs::path folder) : folder_(std::move(folder)) {
        fs::create_directories(folder_);
        if (::geteuid() != 0) return;
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FullFolder() {
        if (mounted_) (void)::umount2(folder_.c_str(), MNT_DETACH);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }
    void fill() const {
        std::ofstream filler(folder_ / "filler", std::ios::binary);
        const std::string block(4096, '\0');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }

private:
    fs::path folder_;
    bool mounted_ = false;
};

// A change the drive cannot take is reported, never claimed: the command fails
// with the reason, and the next one still reads the old value.
TEST(RealProgram, SetOnAFullDriveFailsWithTheReason) {
    ProgramHome home;
    const FullFolder data(home.folder());
    if (!data.mounted()) GTEST_SKIP() << "a full drive needs a tmpfs mounted as root";
    home.write_settings(both_switches);
    data.fill();

    const Outcome set = home.run(program, cli({"set", "verbose_builds", "on"}));
    EXPECT_EQ(set.out, "");
    EXPECT_EQ(set.err,
              "error: The settings could not be saved in " + home.folder().string() + ": No space left on device.\n");
    EXPECT_NE(set.code, 0);
    const Outcome shown = home.run(program, cli({"settings", "--json"}));
    EXPECT_NE(shown.out.find(R"("verbose_builds": false)"), std::string::npos) << shown.out;
}

// A data folder on a drive mounted read-only: a changing command says the
// folder is read-only instead of that it could not check for other commands.
TEST(RealProgram, AChangingCommandNamesAReadOnlyDataFolder) {
    ProgramHome home;
    const FullFolder data(home.folder());
    if (!data.mounted()) GTEST_SKIP() << "a read-only drive needs a tmpfs mounted as root";
    home.write_settings(both_switches);
    ASSERT_EQ(::mount(nullptr, home.folder().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    const Outcome set = home.run(program, cli({"set", "verbose_builds", "on"}));
    EXPECT_EQ(set.out, "");
    EXPECT_EQ(set.err, "error: Kelvoranth's data folder " + home.folder().string() +
                           " is read-only, so this command cannot change anything.\n");
    EXPECT_NE(set.code, 0);
}

// What else runs while `set` changes this home's data: only a window or a
// changing command of this same data folder holds it back.
enum class Beside { nothing, same_named_program, window_here, window_elsewhere, command_here, command_elsewhere };

struct BesideCase {
    std::string_view name;
    Beside beside;
    std::string_view err;  // empty: the command runs
    friend void PrintTo(const BesideCase& c, std::ostream* os) { *os << c.name; }
};

class ChangingBeside : public ::testing::TestWithParam<BesideCase> {};

TEST_P(ChangingBeside, OnlyThisDataFoldersWindowOrCommandRefuses) {
    ProgramHome home;
    ProgramHome other;
    home.write_settings(both_switches);
    fs::create_directories(other.folder());
    // Under a name no other process on the machine has, so that runs of the
    // program elsewhere cannot change what this case sees.
    const std::string name = "kv-beside-" + std::to_string(::getpid());
    const ProgramCopy alone(program, fs::current_path() / (name + "-program"), name);
    const kelvoranth::cli::Job first{"owner/game", kelvoranth::cli::JobKind::install};

    std::optional<Decoy> decoy;
    std::optional<kelvoranth::platform::FileLock> held;
    switch (GetParam().beside) {
        case Beside::nothing: break;
        case Beside::same_named_program: decoy.emplace(fs::current_path() / (name + "-decoy"), name); break;
        case Beside::window_here: held = kelvoranth::cli::hold_window_lock(home.folder()); break;
        case Beside::window_elsewhere: held = kelvoranth::cli::hold_window_lock(other.folder()); break;
        case Beside::command_here:
            if (auto claimed = kelvoranth::cli::claim_data_folder(home.folder(), first)) held = std::move(*claimed);
            break;
        case Beside::command_elsewhere:
            if (auto claimed = kelvoranth::cli::claim_data_folder(other.folder(), first)) held = std::move(*claimed);
            break;
    }
    if (GetParam().beside != Beside::nothing && GetParam().beside != Beside::same_named_program) {
        ASSERT_TRUE(held.has_value());
    }

    const Outcome set = home.run(alone.path(), cli({"set", "verbose_builds", "on"}));
    if (!GetParam().err.empty()) {
        EXPECT_EQ(set.err, GetParam().err);
        EXPECT_EQ(set.out, "");
        EXPECT_EQ(set.code, 1);
        EXPECT_EQ(read_bytes(home.settings_file()), both_switches) << "a refused command wrote the settings";
        return;
    }
    EXPECT_EQ(set.err, "");
    EXPECT_EQ(set.out, "verbose_builds is now true.\n");
    EXPECT_EQ(set.code, 0);
    // The claim ends with the command: the next one runs.
    EXPECT_EQ(home.run(alone.path(), cli({"set", "verbose_builds", "off"})).code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    RealProgram, ChangingBeside,
    ::testing::Values(
        BesideCase{"nothing_else", Beside::nothing, ""},
        BesideCase{"a_program_of_the_same_name", Beside::same_named_program, ""},
        BesideCase{"this_folders_window", Beside::window_here, window_open_refusal},
        BesideCase{"another_folders_window", Beside::window_elsewhere, ""},
        BesideCase{"a_command_on_this_folder", Beside::command_here,
                   "refused: Another command is changing Kelvoranth's data now (cli install owner/game): wait for it "
                   "to finish, then try again.\n"},
        BesideCase{"a_command_on_another_folder", Beside::command_elsewhere, ""}),
    kv_test::RowName{});

}  // namespace
}  // namespace kv_cli_test

// The changing commands over the real program: each case runs the built
// `kelvoranth` as a child with a home folder of its own, against projects
// served by `git daemon` on 127.0.0.1 and built by the machine's cargo.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <random>
#include <sstream>
#include <thread>

#include "git_daemon.h"
#include "json/json.h"
#include "platform/child_process.h"
#include "platform/env.h"
#include "program_home.h"
#include "support/row_name.h"

namespace kv_cli_test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const fs::path built_program = KV_PROGRAM;

constexpr std::string_view clone_link_refusal =
    "refused: Enter an HTTPS, HTTP, SSH or Git clone link without a password in it.\n";

// The game: says where its home is, prints as many lines as asked, then
// perhaps a marker, notes its process id and stays as long as asked.
constexpr std::string_view game_main = R"(use std::env;
fn main() {
    println!("home is {}", env::var("HOME").unwrap_or_default());
    let lines: u32 = env::var("KV_GAME_LINES").ok().and_then(|v| v.parse().ok()).unwrap_or(0);
    for i in 1..=lines { println!("line {}", i); }
    if let Ok(marker) = env::var("KV_GAME_MARKER") { println!("{}", marker); }
    if env::var("KV_GAME_PRINT_ENV").is_ok() { for (name, value) in env::vars() { println!("{}={}", name, value); } }
    if let Ok(file) = env::var("KV_GAME_PID_FILE") { let _ = std::fs::write(file, std::process::id().to_string()); }
    let stay: u64 = env::var("KV_GAME_STAY_S").ok().and_then(|v| v.parse().ok()).unwrap_or(0);
    std::thread::sleep(std::time::Duration::from_secs(stay));
}
)";

// The runtime's own layout (its program in apps/quastel): a build of it asks
// which save to start from before it plays.
Files runtime_with(std::string_view main_rs) {
    return {{"Cargo.toml", "[workspace]\nmembers = [\"apps/quastel\"]\nresolver = \"2\"\n"},
            {".gitignore", "/Cargo.lock\n/target\n"},
            {"apps/quastel/Cargo.toml", "[package]\nname = \"quastel\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
            {"apps/quastel/src/main.rs", std::string(main_rs)}};
}

Files crate_with(std::string_view main_rs) {
    return {{"Cargo.toml", "[package]\nname = \"game\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
            {".gitignore", "/Cargo.lock\n/target\n"},
            {"src/main.rs", std::string(main_rs)}};
}

// A build that takes as long as its environment says, once it noted its
// process id and process group: a stop has a build script to end.
constexpr std::string_view slow_build_rs = R"(use std::{env, fs, thread, time::Duration};
fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    println!("cargo:rerun-if-env-changed=KV_BUILD_SLEEP_S");
    let stay: u64 = env::var("KV_BUILD_SLEEP_S").ok().and_then(|v| v.parse().ok()).unwrap_or(0);
    if stay == 0 { return; }
    if let Ok(file) = env::var("KV_BUILD_PID_FILE") {
        let stat = fs::read_to_string("/proc/self/stat").unwrap_or_default();
        let group = stat.rsplit(')').next().and_then(|rest| rest.split_whitespace().nth(2)).unwrap_or("0").to_string();
        let part = format!("{}.part", file);
        let _ = fs::write(&part, format!("{} {}", std::process::id(), group));
        let _ = fs::rename(&part, &file);
    }
    thread::sleep(Duration::from_secs(stay));
}
)";

Files slow_crate() {
    return {{"Cargo.toml", "[package]\nname = \"slow\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
            {".gitignore", "/Cargo.lock\n/target\n"},
            {"build.rs", std::string(slow_build_rs)},
            {"src/main.rs", "fn main() {}\n"}};
}

std::string custom_row(std::string_view repo) {
    const std::string text = kelvoranth::json::to_text(kelvoranth::json::Value(repo));
    return R"({"name":"Game","repo":)" + text + R"(,"gpu":[],"verified":false,"summary":"","custom":true})";
}

// Developer mode, agent access, the notice and the harness on; compact, so
// that a save by the program shows as a changed text.
std::string fixture_settings(const std::vector<std::string>& repos, std::string_view more = "") {
    std::string rows;
    for (const std::string& repo : repos) rows += (rows.empty() ? "" : ",") + custom_row(repo);
    return R"({"agent_access":true,"developer_mode":true,"harness_on":true,"notice_accepted":2,)" + std::string(more) +
           R"("custom":[)" + rows + "]}";
}

std::vector<std::string> cli(std::initializer_list<std::string> words) {
    std::vector<std::string> args{"cli"};
    args.insert(args.end(), words);
    return args;
}

using Env = std::vector<std::pair<std::string, std::string>>;

// Variables the launcher is started with, whose names look secret: the game
// inherits them, and the one that prints its environment shows them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> secret_variables{{
    {"GITHUB_TOKEN", "ghp_kvPlanted0GithubToken"},
    {"MY_API_KEY", "sk-kvPlanted0ApiKey"},
    {"AWS_SECRET_ACCESS_KEY", "kvPlanted0/Aws+Secret"},
    {"SERVICE_PASSWORD", "kvPlanted0ServicePassword"},
}};

void expect_no_secret_value(std::string_view what, std::string_view text) {
    for (const auto& [name, value] : secret_variables)
        EXPECT_EQ(text.find(value), std::string_view::npos) << what << " shows " << name << ":\n" << text;
}

// Every file the launcher keeps in its logs folder: what the agent tools,
// reports and the player read back and share.
void expect_no_secret_value_in_logs(const ProgramHome& home) {
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home.folder() / "logs")) {
        if (!entry.is_regular_file()) continue;
        ++files;
        expect_no_secret_value(entry.path().native(), read_bytes(entry.path()));
    }
    EXPECT_GT(files, 0U) << "no log was written";
}

// Cargo offline, its home inside the test's home; rustup's toolchains where
// this machine keeps them, since HOME moves.
Env build_env(const ProgramHome& home) {
    const std::string real_home = kelvoranth::platform::env_var("HOME").value_or("/root");
    return {{"CARGO_NET_OFFLINE", "true"},
            {"CARGO_TERM_COLOR", "never"},
            {"CARGO_HOME", (home.home() / "cargo-home").native()},
            {"RUSTUP_HOME", kelvoranth::platform::env_var("RUSTUP_HOME").value_or(real_home + "/.rustup")}};
}

Env with(Env env, std::initializer_list<std::pair<std::string, std::string>> more) {
    env.insert(env.end(), more);
    return env;
}

std::string last_line(std::string_view out) {
    if (out.ends_with('\n')) out.remove_suffix(1);
    const std::size_t start = out.rfind('\n');
    return std::string(start == std::string_view::npos ? out : out.substr(start + 1));
}

class ChangingProgram : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        repositories_ = std::make_unique<kelvoranth::testing::TempDir>();
        const fs::path root = repositories_->path();
        make_bare_repository(root / "owner" / "game", crate_with(game_main));
        make_bare_repository(root / "owner" / "broken", crate_with("fn main() { this does not build }\n"));
        make_bare_repository(root / "owner" / "runtime", runtime_with(game_main));
        make_bare_repository(root / "owner" / "slow", slow_crate());
        daemon_ = std::make_unique<GitDaemon>(root);
    }
    static void TearDownTestSuite() {
        daemon_.reset();
        repositories_.reset();
    }

    static std::string game() { return daemon_->link("owner/game"); }
    static std::string broken() { return daemon_->link("owner/broken"); }
    static std::string runtime() { return daemon_->link("owner/runtime"); }
    static std::string slow() { return daemon_->link("owner/slow"); }
    static fs::path bare(std::string_view path) { return repositories_->path() / path; }
    static const fs::path& program() { return built_program; }

    static inline std::unique_ptr<kelvoranth::testing::TempDir> repositories_;
    static inline std::unique_ptr<GitDaemon> daemon_;
};

// One home through a whole story: each row runs after the one before it.
struct Step {
    std::string name;
    std::vector<std::string> args;
    Env env;
    int code;
    std::function<void(const Outcome&, const ProgramHome&)> check;
    friend void PrintTo(const Step& s, std::ostream* os) { *os << s.name; }
};

TEST_F(ChangingProgram, ChangingCommands) {
    ProgramHome home;
    const std::string fixture = fixture_settings({game(), broken()});
    home.write_settings(fixture);
    const Env env = build_env(home);
    const std::string home_text = home.home().native();
    const Env printing_env = with(env, {{"KV_GAME_PRINT_ENV", "1"}});
    const auto with_secrets = [](Env more) {
        for (const auto& [name, value] : secret_variables) more.emplace_back(name, value);
        return more;
    };

    const std::vector<Step> steps{
        {"update_when_not_installed", cli({"update", game()}), env, 1,
         [&](const Outcome& run, const ProgramHome&) {
             EXPECT_EQ(run.out, "");
             EXPECT_EQ(run.err, "refused: " + game() + " is not installed.\n");
         }},
        {"install_streams_cargo_and_ends_with_its_stage", cli({"install", game()}), env, 0,
         [&](const Outcome& run, const ProgramHome& h) {
             EXPECT_THAT(run.out, HasSubstr("Compiling game v0.1.0"));
             EXPECT_THAT(last_line(run.out), StartsWith("STAGE: "));
             EXPECT_NE(last_line(run.out), "STAGE: ");
             EXPECT_THAT(run.out, EndsWith("\n"));
             EXPECT_THAT(run.out, Not(HasSubstr(home_text)));
             const std::string written = read_bytes(h.settings_file());
             EXPECT_NE(written, fixture) << "settings.json was not written";
             EXPECT_THAT(written, HasSubstr(game()));
         }},
        {"install_again_is_refused", cli({"install", game()}), env, 1,
         [&](const Outcome& run, const ProgramHome&) {
             EXPECT_EQ(run.out, "");
             EXPECT_EQ(run.err, "refused: " + game() + " is installed already. To get its newest version: update " +
                                    game() + "\n");
         }},
        {"a_failing_build", cli({"install", broken()}), env, 3,
         [&](const Outcome& run, const ProgramHome&) {
             EXPECT_THAT(last_line(run.out), StartsWith("STAGE: "));
             EXPECT_THAT(run.out, HasSubstr("error"));
         }},
        {"play_streams_the_game_with_the_home_hidden", cli({"play", game()}), with(env, {{"KV_GAME_LINES", "3"}}), 0,
         [&](const Outcome& run, const ProgramHome&) {
             EXPECT_THAT(run.out, HasSubstr("home is <private>\n"));
             EXPECT_THAT(run.out, HasSubstr("line 1\nline 2\nline 3\n"));
             EXPECT_THAT(run.out, Not(HasSubstr(home_text)));
             EXPECT_THAT(last_line(run.out), StartsWith("STAGE: "));
         }},
        {"json_play_of_a_thousand_lines", cli({"play", game(), "--json"}), with(env, {{"KV_GAME_LINES", "1000"}}), 0,
         [&](const Outcome& run, const ProgramHome&) {
             ASSERT_THAT(run.out, StartsWith("{\n")) << "nothing but the result object";
             auto value = kelvoranth::json::parse_text(run.out);
             ASSERT_TRUE(value) << run.out.substr(0, 400);
             EXPECT_EQ(kelvoranth::json::to_text(*value->find("ok")), "true");
             EXPECT_EQ(kelvoranth::json::to_text(*value->find("command")), R"("play")");
             EXPECT_EQ(kelvoranth::json::to_text(*value->find("repo")),
                       kelvoranth::json::to_text(kelvoranth::json::Value(game())));
             const kelvoranth::json::Array* log = value->find("log")->if_array();
             ASSERT_NE(log, nullptr);
             EXPECT_EQ(log->size(), 400U);
             std::vector<std::string> lines;
             for (const auto& line : *log) lines.push_back(*line.if_string());
             EXPECT_THAT(lines, ::testing::Contains("line 1000"));
             EXPECT_THAT(lines, Not(::testing::Contains("line 1")));
         }},
        // A game that writes faster than the stream's polls show: every line
        // shown or counted where it was left out, the end saying so with the
        // whole log's file, which has them all.
        {"play_of_more_lines_than_the_log_keeps", cli({"play", game()}), with(env, {{"KV_GAME_LINES", "1000000"}}), 0,
         [&](const Outcome& run, const ProgramHome& h) {
             std::uint64_t shown = 0, left_out = 0, next = 1;
             std::string_view out = run.out;
             while (!out.empty()) {
                 const std::string_view line = out.substr(0, out.find('\n'));
                 out.remove_prefix(std::min(out.size(), line.size() + 1));
                 if (line.starts_with("line ")) {
                     const std::uint64_t number = std::stoull(std::string(line.substr(5)));
                     ASSERT_GE(number, next) << "in order, none twice";
                     next = number + 1;
                     ++shown;
                 } else if (line.starts_with("[... ")) {
                     left_out += std::stoull(std::string(line.substr(5)));
                 }
             }
             EXPECT_GE(shown + left_out, 1000000U) << "every game line shown or counted (and the lines before it)";
             EXPECT_LE(shown, 1000000U);
             // The game's whole log among those of the earlier installs.
             std::string text;
             fs::path whole_log;
             for (const fs::directory_entry& file : fs::directory_iterator(h.folder() / "logs" / "whole"))
                 if (std::string bytes = read_bytes(file.path()); bytes.starts_with("home is <private>\n")) {
                     text = std::move(bytes);
                     whole_log = file.path();
                 }
             ASSERT_FALSE(text.empty()) << "no whole log of the play";
             // Checked by hand rather than with matchers: a failure would print a million lines.
             if (left_out > 0) {
                 EXPECT_NE(run.out.find(" lines were left out in "), std::string::npos) << "the end says it too";
                 EXPECT_NE(run.out.find("; the whole log is " + whole_log.string() + "\n"), std::string::npos);
             }
             EXPECT_TRUE(text.starts_with("home is <private>\nline 1\nline 2\n"));
             EXPECT_NE(text.find("\nline 999999\nline 1000000\n"), std::string::npos);
             EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1000001);
             EXPECT_THAT(last_line(run.out), StartsWith("STAGE: "));
         }},
        {"play_hides_the_secret_values_the_game_prints", cli({"play", game()}), with_secrets(printing_env), 0,
         [&](const Outcome& run, const ProgramHome& h) {
             EXPECT_THAT(run.out, HasSubstr("\nGITHUB_TOKEN=<private>\n")) << "the game printed its environment";
             EXPECT_THAT(run.out, HasSubstr("\nKV_GAME_PRINT_ENV=1\n")) << "other values stay readable";
             expect_no_secret_value("the play stream", run.out + run.err);
             expect_no_secret_value_in_logs(h);
         }},
        {"json_play_hides_them_in_its_log", cli({"play", game(), "--json"}), with_secrets(printing_env), 0,
         [&](const Outcome& run, const ProgramHome& h) {
             ASSERT_TRUE(kelvoranth::json::parse_text(run.out)) << run.out.substr(0, 400);
             EXPECT_THAT(run.out, HasSubstr("\"MY_API_KEY=<private>\""));
             expect_no_secret_value("the play answer", run.out + run.err);
             expect_no_secret_value_in_logs(h);
         }},
        {"logs_hide_them", cli({"logs", game()}), with_secrets(env), 0,
         [&](const Outcome& run, const ProgramHome&) {
             EXPECT_THAT(run.out, HasSubstr("SERVICE_PASSWORD=<private>"));
             expect_no_secret_value("the logs", run.out + run.err);
         }},
        {"set_verbose_builds_on", cli({"set", "verbose_builds", "on"}), env, 0,
         [&](const Outcome& run, const ProgramHome& h) {
             EXPECT_EQ(run.out, "verbose_builds is now true.\n");
             EXPECT_EQ(run.err, "");
             EXPECT_THAT(read_bytes(h.settings_file()), HasSubstr("\"verbose_builds\": true"));
         }},
        {"an_option_never_reaches_git", cli({"install", "--upload-pack=x"}), env, 2,
         [&](const Outcome& run, const ProgramHome&) {
             EXPECT_EQ(run.out, "");
             EXPECT_EQ(run.err, "usage: unknown option --upload-pack=x\n");
         }},
        {"a_dashed_word_is_only_a_name", cli({"install", "-oProxyCommand=x"}), env, 1,
         [&](const Outcome& run, const ProgramHome&) {
             EXPECT_EQ(run.out, "");
             EXPECT_EQ(run.err, "refused: no project -oProxyCommand=x in the list\n");
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const Outcome run = home.run(program(), step.args, step.env);
        EXPECT_EQ(run.code, step.code) << run.out << run.err;
        step.check(run, home);
    }
}

// Play of a runtime build asks which save to start from; the command line
// continues the build's saves and streams the play.
TEST_F(ChangingProgram, PlayAnsweredSavesContinuesThemAndStreams) {
    ProgramHome home;
    const fs::path game_files = home.home() / "game-files";
    for (const char* name : {"game_zoridivt_master.exe", "MicrosoftGame.Config", "common.rpf", "data.rpf", "levels.rpf",
                             "script.rpf", "shaders.rpf", "textures.rpf"})
        write_bytes(game_files / name, std::string_view(name).ends_with(".exe") ? "MZ" : "x");
    const std::string game_dir = kelvoranth::json::to_text(kelvoranth::json::Value(game_files.string()));
    home.write_settings(fixture_settings({runtime()}, R"("game_dir":)" + game_dir + ","));
    const Env env = build_env(home);
    const Outcome install = home.run(program(), cli({"install", runtime()}), env);
    ASSERT_EQ(install.code, 0) << install.out << install.err;
    const Outcome play = home.run(program(), cli({"play", runtime()}), with(env, {{"KV_GAME_LINES", "2"}}));
    EXPECT_EQ(play.code, 0) << play.out << play.err;
    EXPECT_EQ(play.err, "");
    EXPECT_THAT(play.out, HasSubstr("line 1\nline 2\n"));
    EXPECT_THAT(last_line(play.out), StartsWith("STAGE: "));
}

// `harness` without --scenario runs "boot": a game that ends at once fails
// it (exit 4), one that stays up its 60 s passes (exit 0). A run never
// writes the settings.
TEST_F(ChangingProgram, HarnessRunsBootToItsVerdict) {
    ProgramHome home;
    home.write_settings(fixture_settings({game()}));
    const Env env = build_env(home);
    ASSERT_EQ(home.run(program(), cli({"install", game()}), env).code, 0);
    const std::string settings_before = read_bytes(home.settings_file());

    const Outcome failed = home.run(program(), cli({"harness", game()}), env);
    EXPECT_EQ(failed.code, 4) << failed.out << failed.err;
    EXPECT_THAT(failed.out, HasSubstr("home is <private>\n"));
    EXPECT_THAT(failed.out, HasSubstr("\nVERDICT: FAIL (boot, "));
    EXPECT_THAT(failed.out, HasSubstr("\n  Ended after 0 s, before the 60 s it must stay up.\n"));
    EXPECT_THAT(last_line(failed.out), StartsWith("Verdict file: <private>"));

    const Outcome passed =
        home.run(program(), cli({"harness", game(), "--json"}), with(env, {{"KV_GAME_STAY_S", "600"}}));
    EXPECT_EQ(passed.code, 0) << passed.out << passed.err;
    auto value = kelvoranth::json::parse_text(passed.out);
    ASSERT_TRUE(value) << passed.out;
    EXPECT_EQ(kelvoranth::json::to_text(*value->find("result")), R"("pass")");
    EXPECT_EQ(kelvoranth::json::to_text(*value->find("command")), R"("harness")");
    EXPECT_EQ(kelvoranth::json::to_text(*value->find("verdict")->find("scenario")), R"("boot")");
    EXPECT_EQ(read_bytes(home.settings_file()), settings_before) << "a harness run wrote the settings";
}

// A stranger's git server writes terminal escapes into its progress on
// git's side band: a title change, a screen clear and a clipboard write. The
// install's output, every kept log and `cli logs` show its words as plain
// text, without one escape.
TEST_F(ChangingProgram, ServerProgressReachesNoTerminalAsEscapes) {
    kelvoranth::testing::TempDir served;
    make_bare_repository(served.path() / "owner" / "loud", crate_with(game_main));
    const fs::path hook = served.path() / "progress-hook";
    write_bytes(hook,
                "#!/bin/sh\nprintf 'Counting\\033]0;owned\\007 objects\\033[2J\\033]52;c;b3duZWQ=\\007 done\\n' >&2\n"
                "exec \"$@\"\n");
    fs::permissions(hook, fs::perms::owner_all);
    // Read from the environment, git takes the hook as the command line's.
    const GitDaemon loud(served.path(), {{"GIT_CONFIG_COUNT", "1"},
                                         {"GIT_CONFIG_KEY_0", "uploadpack.packObjectsHook"},
                                         {"GIT_CONFIG_VALUE_0", hook.native()}});
    const std::string link = loud.link("owner/loud");
    ProgramHome home;
    home.write_settings(fixture_settings({link}));
    const Env env = build_env(home);

    const Outcome install = home.run(program(), cli({"install", link}), env);
    EXPECT_EQ(install.code, 0) << install.out << install.err;
    std::string kept;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home.folder() / "logs"))
        if (entry.is_regular_file()) kept += read_bytes(entry.path());
    const Outcome logs = home.run(program(), cli({"logs", link}), env);
    EXPECT_EQ(logs.code, 0) << logs.err;
    for (const auto& [what, text] :
         std::vector<std::pair<std::string, std::string>>{{"the install's output", install.out + install.err},
                                                          {"the kept logs", kept},
                                                          {"cli logs", logs.out + logs.err}}) {
        SCOPED_TRACE(what);
        EXPECT_THAT(text, HasSubstr("remote: Counting objects done")) << "the server's words stay";
        EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
        EXPECT_EQ(text.find('\a'), std::string::npos) << text;
    }
}

// A project whose committed Cargo.lock is a link to a file outside its
// clone: the install refuses to build, naming the link, and the file is
// never made (no build script, no dependency needed).
TEST_F(ChangingProgram, ALockFileLinkedOutOfTheCloneIsNeverWritten) {
    kelvoranth::testing::TempDir served;
    const fs::path outside = served.path() / "outside" / "Cargo.lock";
    fs::create_directories(outside.parent_path());
    const fs::path work = served.path() / "linked.work";
    for (const auto& [name, text] : crate_with(game_main)) write_bytes(work / name, text);
    write_bytes(work / ".gitignore", "/target\n");
    fs::create_symlink(outside, work / "Cargo.lock");
    ASSERT_TRUE(run_git({"init", "-q", "."}, work));
    ASSERT_TRUE(run_git({"add", "-A"}, work));
    ASSERT_TRUE(run_git({"commit", "-q", "-m", "First"}, work));
    ASSERT_TRUE(run_git({"clone", "-q", "--bare", "--", work.string(), (served.path() / "owner" / "linked").string()}));
    const GitDaemon daemon(served.path());
    const std::string link = daemon.link("owner/linked");
    ProgramHome home;
    home.write_settings(fixture_settings({link}));

    const Outcome install = home.run(program(), cli({"install", link}), build_env(home));
    EXPECT_NE(install.code, 0) << install.out << install.err;
    EXPECT_THAT(install.out + install.err,
                HasSubstr("The project's Cargo.lock is a link to a file outside its folder (" + outside.string() +
                          "); the build would write there, so it was not started."));
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside))) << "the build wrote through the link";
}

// Rows whose repository text git would read as an option, a helper program
// or a local folder never reach git, and no clone folder appears.
TEST_F(ChangingProgram, HostileLinks) {
    ProgramHome home;
    const fs::path mark = home.home() / "mark";
    const std::vector<std::string> rows{
        "ssh://-oProxyCommand=touch${IFS}" + mark.string() + "/x",
        "ext::sh -c touch% " + mark.string(),
        "file://" + bare("owner/game").string(),
        "-utouch " + mark.string(),
    };
    home.write_settings(fixture_settings(rows));
    for (const std::string& repo : rows) {
        SCOPED_TRACE(repo);
        const Outcome run = home.run(program(), cli({"install", repo}), build_env(home));
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, clone_link_refusal);
    }
    EXPECT_FALSE(fs::exists(mark));
    std::error_code error;
    EXPECT_TRUE(fs::is_empty(home.folder() / "repos", error) || !fs::exists(home.folder() / "repos"))
        << "a clone folder was made";
}

// A reader that goes away after the first line does not end the run: the
// job still ends and the settings are still written.
TEST_F(ChangingProgram, InstallIntoHeadOfOneLine) {
    ProgramHome home;
    const std::string fixture = fixture_settings({game()});
    home.write_settings(fixture);
    const Env env = build_env(home);
    const Outcome piped =
        home.run("/bin/sh", {"-c", "\"$0\" cli install \"$1\" | head -1", program().string(), game()}, env);
    EXPECT_EQ(piped.code, 0) << piped.err;
    EXPECT_EQ(std::count(piped.out.begin(), piped.out.end(), '\n'), 1) << piped.out;
    EXPECT_NE(read_bytes(home.settings_file()), fixture) << "settings.json was not written";
    const Outcome again = home.run(program(), cli({"install", game()}), env);
    EXPECT_EQ(again.code, 1) << "the install did not end as installed: " << again.err;
    EXPECT_THAT(again.err, HasSubstr("is installed already"));
}

// The output of a child as it comes, up to a text or a deadline.
bool read_until(int fd, std::string& seen, std::string_view wanted, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (seen.find(wanted) == std::string::npos) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got <= 0) return seen.find(wanted) != std::string::npos;
        seen.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

bool process_gone(pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return true;
        // A zombie has ended; only its parent has not looked yet.
        const std::size_t close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Whether a process that has not ended is in the process group `group`.
bool group_has_live_process(pid_t group) {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().native();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const std::size_t close = line.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        long parent = 0;
        long process_group = 0;
        if (rest >> state >> parent >> process_group && process_group == group && state != 'Z') return true;
    }
    return false;
}

// The command as a child whose output the test reads as it comes.
kelvoranth::platform::Command program_command(const ProgramHome& home, const fs::path& program,
                                              std::vector<std::string> args, const Env& env) {
    kelvoranth::platform::Command command;
    command.program = program;
    command.args = std::move(args);
    command.working_dir = home.home();
    command.set_env("HOME", home.home().native());
    command.set_env("XDG_DATA_HOME", home.data_home().native());
    command.set_env("USER", "kvtester");
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "APPDATA", "LOCALAPPDATA"}) command.remove_env(name);
    for (const auto& [name, value] : env) command.set_env(name, value);
    return command;
}

// The command as a child whose output the test reads as it comes; killed on
// the way out if the test left it running.
class Streamed {
public:
    explicit Streamed(const kelvoranth::platform::Command& command) {
        auto child = kelvoranth::platform::start_child(
            command, {kelvoranth::platform::ChildStream::pipe, kelvoranth::platform::ChildStream::null_device});
        if (!child) {
            ADD_FAILURE() << child.error();
            return;
        }
        child_ = std::move(*child);
        running_ = true;
    }
    ~Streamed() {
        if (!running_) return;
        ::kill(child_.pid, SIGKILL);
        (void)finish();
    }
    Streamed(const Streamed&) = delete;
    Streamed& operator=(const Streamed&) = delete;

    [[nodiscard]] bool started() const { return running_; }
    void signal(int signal_number) const { ::kill(child_.pid, signal_number); }
    // Reads its output until `wanted` has come, or up to a generous limit.
    [[nodiscard]] bool read_until_text(std::string_view wanted) {
        return running_ && read_until(child_.output.get(), out_, wanted, std::chrono::seconds(120));
    }
    [[nodiscard]] const std::string& out() const { return out_; }

    // Reads the rest of its output; its exit.
    std::optional<kelvoranth::platform::ChildExit> finish() {
        if (!running_) return std::nullopt;
        (void)read_until(child_.output.get(), out_, "\x01never printed", std::chrono::seconds(300));
        auto ended = kelvoranth::platform::wait_for_exit(child_.pid);
        kelvoranth::platform::reap_child(child_.pid);
        running_ = false;
        if (!ended) return std::nullopt;
        return *ended;
    }

private:
    kelvoranth::platform::StartedChild child_;
    std::string out_;
    bool running_ = false;
};

// The build script's "pid group" once it is running, up to a generous limit.
std::optional<std::pair<pid_t, pid_t>> wait_for_build_script(const fs::path& pid_file) {
    for (int i = 0; i < 6000; ++i) {
        long pid = 0;
        long group = 0;
        if (std::ifstream(pid_file) >> pid >> group)
            return std::pair{static_cast<pid_t>(pid), static_cast<pid_t>(group)};
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
}

// The program a good build of the slow crate left in the build folder.
std::optional<fs::path> built_slow_program(const ProgramHome& home) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(home.folder() / "target", error), end; !error && it != end;
         it.increment(error))
        if (it->path().filename() == "slow" && it->is_regular_file()) return it->path();
    return std::nullopt;
}

struct SignalCase {
    std::string_view name;
    int signal;
    bool update;  // an update of an installed build, else a first install
    friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class StopSignal : public ChangingProgram, public ::testing::WithParamInterface<SignalCase> {};

// Ctrl+C, a termination request or a closed terminal during the build ends
// the job as the window's Stop would: cargo and its build script with their
// whole group, the stage "Stopped", the exit code a shell gives a program
// the signal ended. No program of the job outlives the command, and a
// stopped update leaves the installed build in its place.
TEST_P(StopSignal, EndsTheBuildWithItsGroupAndExitsAsTheSignalSays) {
    ProgramHome home;
    home.write_settings(fixture_settings({slow()}));
    const Env env = build_env(home);
    std::optional<std::string> installed_bytes;
    if (GetParam().update) {
        const Outcome install = home.run(program(), cli({"install", slow()}), env);
        ASSERT_EQ(install.code, 0) << install.out << install.err;
        const std::optional<fs::path> built = built_slow_program(home);
        ASSERT_TRUE(built) << "no program after the install";
        installed_bytes = read_bytes(*built);
    }

    const fs::path pid_file = home.home() / "build.pid";
    const std::string word = GetParam().update ? "update" : "install";
    Streamed run(program_command(home, program(), cli({word, slow()}),
                                 with(env, {{"KV_BUILD_SLEEP_S", "60"}, {"KV_BUILD_PID_FILE", pid_file.native()}})));
    ASSERT_TRUE(run.started());
    const std::optional<std::pair<pid_t, pid_t>> script = wait_for_build_script(pid_file);
    ASSERT_TRUE(script) << "the build script never started";
    ASSERT_NE(script->second, ::getpgrp());

    run.signal(GetParam().signal);
    const std::optional<kelvoranth::platform::ChildExit> ended = run.finish();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->signal, std::nullopt) << "the signal ended the command itself";
    EXPECT_EQ(ended->code, 128 + GetParam().signal) << run.out();
    EXPECT_EQ(last_line(run.out()), "STAGE: Stopped") << run.out();
    EXPECT_FALSE(group_has_live_process(script->second)) << "a program of the build outlived the command";

    if (installed_bytes) {
        const std::optional<fs::path> kept = built_slow_program(home);
        ASSERT_TRUE(kept) << "the stopped update lost the installed program";
        EXPECT_EQ(read_bytes(*kept), *installed_bytes);
        const Outcome again = home.run(program(), cli({"update", slow()}), env);
        EXPECT_EQ(again.code, 0) << again.out << again.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal,
                         ::testing::Values(SignalCase{"interrupt_during_install", SIGINT, false},
                                           SignalCase{"termination_during_install", SIGTERM, false},
                                           SignalCase{"hang_up_during_update", SIGHUP, true}),
                         kv_test::RowName{});

// Whether no process of the group `group` is left within `limit`.
bool group_gone(pid_t group, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (group_has_live_process(group)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class KilledCommand : public ChangingProgram, public ::testing::WithParamInterface<SignalCase> {};

// A kill of the command itself, which leaves the launcher no moment to stop
// its job, still ends cargo and the build script it runs within moments, and
// the same command at once afterwards finds nothing in its way.
TEST_P(KilledCommand, LeavesNoProgramOfTheBuildRunning) {
    ProgramHome home;
    home.write_settings(fixture_settings({slow()}));
    const Env env = build_env(home);
    if (GetParam().update) {
        ASSERT_EQ(home.run(program(), cli({"install", slow()}), env).code, 0);
    }

    const fs::path pid_file = home.home() / "build.pid";
    const std::string word = GetParam().update ? "update" : "install";
    Streamed run(program_command(home, program(), cli({word, slow()}),
                                 with(env, {{"KV_BUILD_SLEEP_S", "60"}, {"KV_BUILD_PID_FILE", pid_file.native()}})));
    ASSERT_TRUE(run.started());
    const std::optional<std::pair<pid_t, pid_t>> script = wait_for_build_script(pid_file);
    ASSERT_TRUE(script) << "the build script never started";

    run.signal(SIGKILL);
    const std::optional<kelvoranth::platform::ChildExit> ended = run.finish();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->signal, SIGKILL);
    EXPECT_TRUE(group_gone(script->second, std::chrono::seconds(3))) << "cargo or its build script outlived the kill";

    const Outcome again = home.run(program(), cli({word, slow()}), env);
    EXPECT_EQ(again.code, 0) << again.out << again.err;
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledCommand,
                         ::testing::Values(SignalCase{"kill_during_install", SIGKILL, false},
                                           SignalCase{"kill_during_update", SIGKILL, true}),
                         kv_test::RowName{});

struct SecondCommand {
    std::string_view name;
    bool same_program;  // the first command's program file, else a copy of another name
    bool other_data_folder;
    std::string_view words;  // after "cli", "LINK" standing for the slow project's link
    bool refused;
    friend void PrintTo(const SecondCommand& c, std::ostream* os) { *os << c.name; }
};

std::vector<std::string> command_args(std::string_view words, const std::string& link) {
    std::vector<std::string> args{"cli"};
    std::istringstream split{std::string(words)};
    for (std::string word; split >> word;) args.push_back(word == "LINK" ? link : word);
    return args;
}

class OneChangingCommand : public ChangingProgram, public ::testing::WithParamInterface<SecondCommand> {};

// While one changing command runs on a data folder, a second one on it is
// refused with one sentence that names the first, whatever the program file
// is called; read-only commands and other data folders go on as ever.
TEST_P(OneChangingCommand, PerDataFolderAtATime) {
    ProgramHome home;
    ProgramHome other;
    home.write_settings(fixture_settings({slow()}));
    other.write_settings(fixture_settings({}));
    const std::string stem = "kv-one-" + std::to_string(::getpid());
    const ProgramCopy first_copy(program(), fs::current_path() / (stem + "-first"), stem + "-first");
    const ProgramCopy second_copy(program(), fs::current_path() / (stem + "-second"), stem + "-second");
    const Env env = build_env(home);
    const fs::path pid_file = home.home() / "build.pid";
    Streamed first(program_command(home, first_copy.path(), cli({"install", slow()}),
                                   with(env, {{"KV_BUILD_SLEEP_S", "60"}, {"KV_BUILD_PID_FILE", pid_file.native()}})));
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(wait_for_build_script(pid_file)) << "the first install never reached its build";

    const SecondCommand& c = GetParam();
    const ProgramHome& where = c.other_data_folder ? other : home;
    const Outcome second =
        where.run(c.same_program ? first_copy.path() : second_copy.path(), command_args(c.words, slow()), env);
    if (c.refused) {
        EXPECT_EQ(second.code, 1) << second.out;
        EXPECT_EQ(second.out, "");
        EXPECT_EQ(second.err, "refused: Another command is changing Kelvoranth's data now (cli install " + slow() +
                                  "): wait for it to finish, then try again.\n");
    } else {
        EXPECT_EQ(second.code, 0) << second.out << second.err;
    }

    first.signal(SIGINT);
    const std::optional<kelvoranth::platform::ChildExit> ended = first.finish();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code, 130) << first.out();
    // Its claim ended with it.
    EXPECT_EQ(home.run(second_copy.path(), cli({"set", "verbose_builds", "on"}), env).code, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, OneChangingCommand,
    ::testing::Values(SecondCommand{"the_same_program_installs_again", true, false, "install LINK", true},
                      SecondCommand{"another_copy_installs", false, false, "install LINK", true},
                      SecondCommand{"another_copy_sets_an_option", false, false, "set verbose_builds on", true},
                      SecondCommand{"a_read_only_command", true, false, "status", false},
                      SecondCommand{"a_command_on_another_data_folder", true, true, "set verbose_builds on", false}),
    kv_test::RowName{});

// A second terminal during a slow install, then a slow update, sees what
// the window's banner shows: the command that holds the data folder, its
// stage and last lines, in `status`, as the project's build job in
// `project`, and in `logs` which job the file's lines come from.
TEST_F(ChangingProgram, ASecondTerminalSeesTheRunningCommand) {
    ProgramHome home;
    home.write_settings(fixture_settings({slow()}));
    const Env env = build_env(home);
    const auto while_slow = [&](const std::string& word, std::string_view log_header) {
        SCOPED_TRACE(word);
        const fs::path pid_file = home.home() / (word + ".pid");
        Streamed first(
            program_command(home, program(), cli({word, slow()}),
                            with(env, {{"KV_BUILD_SLEEP_S", "60"}, {"KV_BUILD_PID_FILE", pid_file.native()}})));
        ASSERT_TRUE(first.started());
        ASSERT_TRUE(wait_for_build_script(pid_file)) << "the " << word << " never reached its build";
        // The stream writes its progress as it polls: the build's first lines are in it.
        ASSERT_TRUE(first.read_until_text("Compiling slow")) << first.out();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::string words = word + " " + slow();

        const Outcome status = home.run(program(), cli({"status"}), env);
        std::cout << "cli status:\n" << status.out;
        EXPECT_EQ(status.code, 0) << status.err;
        EXPECT_THAT(status.out, HasSubstr("\nJob:             ")) << status.out;
        EXPECT_THAT(status.out, HasSubstr("(cli " + words + ", in another terminal)\n"));
        EXPECT_THAT(status.out, HasSubstr("\n                    Compiling slow")) << "its last lines under it";

        const Outcome status_json = home.run(program(), cli({"status", "--json"}), env);
        auto status_value = kelvoranth::json::parse_text(status_json.out);
        ASSERT_TRUE(status_value) << status_json.out;
        const kelvoranth::json::Value* job = status_value->find("job");
        ASSERT_NE(job, nullptr);
        EXPECT_EQ(kelvoranth::json::to_text(*job->find("running")), "true");
        EXPECT_EQ(kelvoranth::json::to_text(*job->find("command")),
                  kelvoranth::json::to_text(kelvoranth::json::Value(words)));

        const Outcome project = home.run(program(), cli({"project", slow(), "--json"}), env);
        auto project_value = kelvoranth::json::parse_text(project.out);
        ASSERT_TRUE(project_value) << project.out;
        const kelvoranth::json::Value* build_job = project_value->find("project")->find("build_job");
        ASSERT_NE(build_job, nullptr);
        std::cout << "cli project --json, build_job: " << kelvoranth::json::to_text(*build_job) << "\n";
        ASSERT_NE(build_job->if_object(), nullptr) << project.out;
        EXPECT_EQ(kelvoranth::json::to_text(*build_job->find("running")), "true");
        EXPECT_EQ(kelvoranth::json::to_text(*build_job->find("command")),
                  kelvoranth::json::to_text(kelvoranth::json::Value(words)));

        const Outcome logs = home.run(program(), cli({"logs", slow()}), env);
        std::cout << "cli logs:\n" << logs.out;
        EXPECT_EQ(logs.code, 0) << logs.err;
        EXPECT_THAT(logs.out, StartsWith("cli " + words + " is running in another terminal ("));
        EXPECT_THAT(logs.out, HasSubstr(log_header));

        first.signal(SIGINT);
        ASSERT_TRUE(first.finish());
    };
    while_slow("install", "\nNo earlier job log for " + slow() + ".\n");
    ASSERT_EQ(home.run(program(), cli({"install", slow()}), env).code, 0);
    while_slow("update", "\nThe log of the job before it (logs/");

    // Once it has ended, no other terminal's command is shown.
    const Outcome quiet = home.run(program(), cli({"status"}), env);
    EXPECT_THAT(quiet.out, HasSubstr("\nJob:             none running\n"));
    EXPECT_THAT(home.run(program(), cli({"logs", slow()}), env).out, Not(HasSubstr("another terminal")));
}

// An interrupt during the stream stops the job as the window's button does
// and follows it to its end: the game does not outlive the command.
TEST_F(ChangingProgram, InterruptStopsTheGameAndStreamsToTheEnd) {
    ProgramHome home;
    home.write_settings(fixture_settings({game()}));
    const Env env = build_env(home);
    ASSERT_EQ(home.run(program(), cli({"install", game()}), env).code, 0);

    const fs::path pid_file = home.home() / "game.pid";
    Streamed run(program_command(home, program(), cli({"play", game()}),
                                 with(env, {{"KV_GAME_STAY_S", "600"}, {"KV_GAME_PID_FILE", pid_file.native()}})));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.read_until_text("home is")) << run.out();
    pid_t game_pid = 0;
    for (int i = 0; i < 1200 && game_pid == 0; ++i) {
        std::ifstream(pid_file) >> game_pid;
        if (game_pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(game_pid, 0) << "the game never noted its process id";

    run.signal(SIGINT);
    const std::optional<kelvoranth::platform::ChildExit> ended = run.finish();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->signal, std::nullopt) << "the interrupt ended the command itself";
    EXPECT_EQ(ended->code, 130) << run.out();
    EXPECT_EQ(last_line(run.out()), "STAGE: Stopped");
    EXPECT_TRUE(process_gone(game_pid, std::chrono::seconds(60))) << "the game outlived the command";
}

bool is_running(pid_t pid) { return !process_gone(pid, std::chrono::seconds(0)); }

// A kill of the command mid-play leaves the game playing, as closing the
// window does: the next play finds it by its record, says so and starts no
// second copy. Once the game has ended, the next play records the session the
// killed command could not, and plays.
TEST_F(ChangingProgram, KilledPlayLeavesTheGameForTheNextPlayToFind) {
    ProgramHome home;
    home.write_settings(fixture_settings({game()}));
    const Env env = build_env(home);
    ASSERT_EQ(home.run(program(), cli({"install", game()}), env).code, 0);

    const fs::path pid_file = home.home() / "game.pid";
    Streamed run(program_command(home, program(), cli({"play", game()}),
                                 with(env, {{"KV_GAME_STAY_S", "600"}, {"KV_GAME_PID_FILE", pid_file.native()}})));
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.read_until_text("home is")) << run.out();
    pid_t game_pid = 0;
    for (int i = 0; i < 1200 && game_pid == 0; ++i) {
        std::ifstream(pid_file) >> game_pid;
        if (game_pid == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_NE(game_pid, 0) << "the game never noted its process id";
    run.signal(SIGKILL);
    ASSERT_TRUE(run.finish());
    ASSERT_TRUE(is_running(game_pid)) << "the game ended with the killed command";

    const fs::path second_pid_file = home.home() / "second-game.pid";
    const Outcome second =
        home.run(program(), cli({"play", game()}), with(env, {{"KV_GAME_PID_FILE", second_pid_file.native()}}));
    EXPECT_NE(second.code, 0) << second.out << second.err;
    EXPECT_THAT(second.out + second.err, HasSubstr("The game is still running from an earlier start (process " +
                                                   std::to_string(game_pid) + "): switch to it, or close it"));
    EXPECT_FALSE(fs::exists(second_pid_file)) << "a second copy of the game started";

    ::kill(game_pid, SIGKILL);
    ASSERT_TRUE(process_gone(game_pid, std::chrono::seconds(60)));
    const std::string before = read_bytes(home.settings_file());
    const Outcome third = home.run(program(), cli({"play", game()}), env);
    EXPECT_EQ(third.code, 0) << third.out << third.err;
    const std::string after = read_bytes(home.settings_file());
    EXPECT_THAT(after, HasSubstr(R"("exit": "unknown")")) << "the killed play's session was not recorded";
    EXPECT_THAT(after, HasSubstr(R"("exit": "ok")"));
}

// The launcher's clone of a project installed in `home`.
std::optional<fs::path> clone_folder(const ProgramHome& home) {
    std::error_code error;
    for (fs::directory_iterator it(home.folder() / "repos", error), end; !error && it != end; it.increment(error))
        if (fs::is_directory(it->path() / ".git")) return it->path();
    return std::nullopt;
}

// A git killed with an earlier launcher leaves its lock files in the clone:
// the next update removes them before its first git command and goes on.
// While another program works in the clone (it may be the git that holds
// them), the update waits for it instead.
TEST_F(ChangingProgram, UpdateRemovesStaleGitLocksAndWaitsForALiveOne) {
    ProgramHome home;
    home.write_settings(fixture_settings({game()}));
    const Env env = build_env(home);
    ASSERT_EQ(home.run(program(), cli({"install", game()}), env).code, 0);
    const std::optional<fs::path> clone = clone_folder(home);
    ASSERT_TRUE(clone) << "no clone after the install";
    const fs::path lock = *clone / ".git" / "shallow.lock";

    write_bytes(lock, "");
    const Outcome stale = home.run(program(), cli({"update", game()}), env);
    EXPECT_EQ(stale.code, 0) << stale.out << stale.err;
    // The output names the data folder as <private>.
    EXPECT_THAT(stale.out, HasSubstr("/.git/shallow.lock, left by a git that no longer runs.\n== Downloading"));
    EXPECT_FALSE(fs::exists(lock));

    write_bytes(lock, "");
    kelvoranth::platform::Command holder;
    holder.program = "sleep";
    holder.args = {"600"};
    holder.working_dir = *clone / ".git";
    auto held = kelvoranth::platform::start_child(
        holder, {kelvoranth::platform::ChildStream::null_device, kelvoranth::platform::ChildStream::null_device});
    ASSERT_TRUE(held) << held.error();
    Streamed run(program_command(home, program(), cli({"update", game()}), env));
    ASSERT_TRUE(run.started());
    const bool waited = run.read_until_text(" (process " + std::to_string(held->pid) + ", sleep) to finish.");
    EXPECT_TRUE(fs::exists(lock)) << "the lock went while a program worked in the clone";
    ::kill(held->pid, SIGKILL);
    (void)kelvoranth::platform::wait_for_exit(held->pid);
    kelvoranth::platform::reap_child(held->pid);
    ASSERT_TRUE(waited) << run.out();
    const std::optional<kelvoranth::platform::ChildExit> ended = run.finish();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code, 0) << run.out();
    EXPECT_FALSE(fs::exists(lock));
}

// A killed `set` leaves settings.json whole: the old text or the new one.
TEST_F(ChangingProgram, KilledSetLeavesTheOldOrTheNewWholeFile) {
    ProgramHome home;
    // About 1 MB: many projects, each with a long summary.
    std::string rows;
    const std::string summary(480, 's');
    for (int i = 0; i < 2000; ++i) {
        rows += (rows.empty() ? "" : ",");
        rows += R"({"name":"Game )" + std::to_string(i) + R"(","repo":"owner/game-)" + std::to_string(i) +
                R"(","gpu":[],"verified":false,"summary":")" + summary + R"(","custom":true})";
    }
    home.write_settings(R"({"agent_access":true,"developer_mode":true,"notice_accepted":2,"custom":[)" + rows + "]}");
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(home.run(program(), cli({"set", "verbose_builds", "on"})).code, 0);
    const auto whole_run_ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    const std::string on_text = read_bytes(home.settings_file());
    ASSERT_EQ(home.run(program(), cli({"set", "verbose_builds", "off"})).code, 0);
    const std::string off_text = read_bytes(home.settings_file());
    ASSERT_GT(on_text.size(), 900'000U);
    ASSERT_NE(on_text, off_text);

    std::mt19937 random(20261217);
    // Forty kills early in the run, then twenty anywhere in a whole run's
    // length, so some land while the file is being written.
    std::uniform_int_distribution<long> early_ms(0, 30);
    std::uniform_int_distribution<long> anywhere_ms(0, std::max<long>(30, static_cast<long>(whole_run_ms)));
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        kelvoranth::platform::Command command;
        command.program = program();
        command.args = cli({"set", "verbose_builds", i % 2 == 0 ? "on" : "off"});
        command.working_dir = home.home();
        command.set_env("HOME", home.home().native());
        command.set_env("XDG_DATA_HOME", home.data_home().native());
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "APPDATA", "LOCALAPPDATA"}) command.remove_env(name);
        auto child = kelvoranth::platform::start_child(
            command, {kelvoranth::platform::ChildStream::null_device, kelvoranth::platform::ChildStream::null_device});
        ASSERT_TRUE(child) << child.error();
        std::this_thread::sleep_for(std::chrono::milliseconds(i < 40 ? early_ms(random) : anywhere_ms(random)));
        ::kill(child->pid, SIGKILL);
        (void)kelvoranth::platform::wait_for_exit(child->pid);
        kelvoranth::platform::reap_child(child->pid);
        const std::string now = read_bytes(home.settings_file());
        EXPECT_TRUE(now == on_text || now == off_text) << "settings.json holds " << now.size() << " bytes of neither";
    }
}

}  // namespace
}  // namespace kv_cli_test

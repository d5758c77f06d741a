// The `report` and `diagnostic_summary` arms over a real launcher state on a
// made-up machine: private values planted in every field they gather never
// reach the answer, the answer's shape, and what they read from disk.
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "actions/decode.h"
#include "actions/dispatch.h"
#include "json/json.h"
#include "launcher/links/links.h"
#include "launcher/state/launcher_state.h"
#include "launcher/workspace/slug.h"
#include "net/url.h"
#include "platform/env.h"
#include "privacy/fake_machine.h"
#include "support/temp_dir.h"

namespace kelvoranth::actions {
namespace {

namespace fs = std::filesystem;
using privacy::testing_support::FakeMachine;
using privacy::testing_support::make_entries;

constexpr std::string_view user = "zyxwuser";
constexpr std::string_view host = "zyx-pc-host";
constexpr std::string_view proxy_user = "proxyuser9";
constexpr std::string_view proxy_password = "s3cretpw9";
constexpr std::string_view account = "76561190123456789";
constexpr std::string_view steam_id = "[U:1:12345678]";
constexpr std::string_view mac = "a4:5e:60:c2:11:0b";
// Variables the launcher was started with and the game inherits: their
// names look secret, so a game that prints them must not share them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> secret_variables{{
    {"GITHUB_TOKEN", "ghp_zyxPlantedToken0"},
    {"MY_API_KEY", "sk-zyxPlantedKey0"},
    {"AWS_SECRET_ACCESS_KEY", "zyxPlanted/Secret+0"},
    {"SERVICE_PASSWORD", "zyxPlantedPassword0"},
}};

void write_file(const fs::path& file, std::string_view text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::string lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string to_backslashes(std::string text) {
    std::ranges::replace(text, '/', '\\');
    return text;
}

// A launcher state on a machine made up by the test: its home holds a
// project folder and a cloud drive, and its proxy carries a user and password.
class ReportBench {
public:
    ReportBench()
        : env_({{"LOCALAPPDATA", (temp_.path() / "local").native()},
                {"APPDATA", (temp_.path() / "roaming").native()},
                {"XDG_DATA_HOME", (temp_.path() / "xdg").native()}}) {
        make_entries(home(), {"Projects/", "OneDrive - Contoso/", "Documents/"});
        FakeMachine::Variables variables{{"HOME", home().native()},
                                         {"USER", std::string(user)},
                                         {"HOSTNAME", std::string(host)},
                                         {"HTTPS_PROXY", "http://" + std::string(proxy_user) + ":" +
                                                             std::string(proxy_password) + "@proxy.corp.example:3128"}};
        for (const auto& [name, value] : secret_variables) variables.emplace(name, value);
        fake_ = FakeMachine(std::move(variables), std::string(host));
    }

    [[nodiscard]] fs::path home() const { return temp_.path() / "home" / std::string(user); }
    [[nodiscard]] fs::path workspace() const { return temp_.path() / "ws"; }

    // Every private value of this machine, in the forms a log would show them.
    [[nodiscard]] std::string planted() const {
        const std::string projects = (home() / "Projects" / "game").native();
        std::string text = projects + " " + to_backslashes(lower(projects)) + " " +
                           (home() / "OneDrive - Contoso").native() + " user " + std::string(user) + " on " +
                           std::string(host) + " via " + std::string(proxy_user) + " " + std::string(proxy_password) +
                           " account " + std::string(account) + " id " + std::string(steam_id) + " nic " +
                           std::string(mac);
        for (const auto& [name, value] : secret_variables) text += " " + std::string(name) + "=" + std::string(value);
        return text;
    }

    state::LauncherState load(settings::Saved saved) {
        saved.defaults_set = true;
        saved.render_scale = 1.0F;
        saved.install_dir = workspace().native();
        state::StartServices services;
        services.jobs.machine = fake_.machine();
        services.start_pc_probe = [](const jobs::SharedPc&, const jobs::ChangeSignal&) {};
        return state::LauncherState::load(changed_, std::move(saved), std::move(services));
    }

private:
    testing::TempDir temp_;
    platform::EnvOverride env_;
    FakeMachine fake_;
    jobs::ChangeSignal changed_;
};

records::Project project_of(std::string repo, std::string name) {
    records::Project project;
    project.repo = std::move(repo);
    project.name = std::move(name);
    project.custom = true;
    return project;
}

std::string answer_of(state::LauncherState& state, std::string_view type, std::string_view repo) {
    auto action = decode_action(json::Value(json::Object{{"repo", repo}, {"type", type}}));
    if (!action) return "BAD ACTION";
    const ActionOutcome outcome = run_action(state, std::move(*action));
    auto text = answer_text(outcome);
    return text ? *text : "REFUSED: " + text.error();
}

void set_pc(state::LauncherState& state, records::PcProfile profile) {
    auto held = state.pc->lock();
    ASSERT_TRUE(held);
    **held = std::move(profile);
}

void set_main_job(state::LauncherState& state, std::string repo, std::string stage, std::vector<std::string> log) {
    auto held = state.main_job->lock();
    ASSERT_TRUE(held);
    (*held)->repo = std::move(repo);
    (*held)->stage = std::move(stage);
    (*held)->log = jobs::JobLog(log);
}

// Every text a leak would show, in the raw link too (lower-cased: the
// planted home folder comes in another letter case as well).
std::vector<std::string> secrets() {
    std::vector<std::string> all{std::string(user),       std::string(host),
                                 std::string(proxy_user), std::string(proxy_password),
                                 std::string(account),    "12345678",
                                 std::string(mac),        "contoso"};
    for (const auto& [name, value] : secret_variables) all.emplace_back(value);
    return all;
}

void expect_clean(std::string_view what, const std::string& text) {
    const std::string folded = lower(text);
    for (const std::string& secret : secrets()) {
        EXPECT_EQ(folded.find(lower(secret)), std::string::npos) << what << " shows " << secret << ":\n" << text;
    }
}

// The link as sent and as the code host reads its query.
void expect_clean_link(std::string_view what, const std::string& link, std::string_view own_path = {}) {
    std::string raw = link;
    if (!own_path.empty()) {
        const std::size_t at = raw.find(own_path);
        ASSERT_NE(at, std::string::npos) << link;
        raw.erase(at, own_path.size());
    }
    expect_clean(what, raw);
    const auto url = net::parse_url(link);
    ASSERT_TRUE(url && url->query()) << link;
    for (const net::FormPair& pair : net::parse_form(*url->query())) expect_clean(what, pair.value);
}

TEST(ReportLeaks, PlantedPrivateValuesReachNoAnswer) {
    ReportBench bench;
    const std::string planted = bench.planted();
    const std::string link_repo = "https://example.org/" + std::string(user) + "/" + planted + ".git";
    const std::string plain_repo = std::string(user) + "/Game";

    settings::Saved saved;
    saved.custom = {project_of(link_repo, "Game in " + planted), project_of(plain_repo, "Game in " + planted)};
    for (const std::string& repo : {link_repo, plain_repo}) {
        saved.project_launch[links::repo_key(repo)].switches =
            "QUASTEL_OWNER=" + std::string(user) + "\nQUASTEL_HOST=" + std::string(host) +
            "\nZOVK_ACCOUNT=" + std::string(account) + "\nQUASTEL_PROXY_PASSWORD=" + std::string(proxy_password) +
            "\nQUASTEL_DIR=" + (bench.home() / "Projects").native();
    }
    state::LauncherState state = bench.load(std::move(saved));

    records::PcProfile pc;
    pc.cpu = "CPU of " + planted;
    pc.gpus = {{"GPU of " + planted, records::GpuVendorKind::NVIDIA, 8.0}};
    pc.ram_gb = 16.0;
    set_pc(state, pc);

    for (const std::string& repo : {link_repo, plain_repo}) {
        SCOPED_TRACE(repo);
        set_main_job(state, repo, "Stage in " + planted,
                     {"\x1b[31m" + planted + "\x1b[0m", "plain " + planted, "\x1b[1;33mwarning\x1b[0m in " + planted});
        const std::string slug = workspace::slug(repo);
        write_file(state.workspace->target_dir(repo) / "built-from.txt", "  " + planted + "\n");
        write_file(state.workspace->logs_dir() / (slug + ".log"),
                   "\x1b[32mtail\x1b[0m " + planted + "\nend " + planted + "\n");

        const auto report = json::parse_text(answer_of(state, "report", repo));
        ASSERT_TRUE(report && report->if_object()) << answer_of(state, "report", repo);
        const json::Object& members = *report->if_object();
        const std::string title = *members.find("title")->second.if_string();
        expect_clean("title", title);
        expect_clean("text", *members.find("text")->second.if_string());
        expect_clean_link("launcher_url", *members.find("launcher_url")->second.if_string());
        if (repo == plain_repo) {
            expect_clean_link("build_url", *members.find("build_url")->second.if_string(), "/" + plain_repo + "/");
        }
        EXPECT_NE(title.find("<private>"), std::string::npos) << "the project name in the title is scrubbed";

        const auto summary = json::parse_text(answer_of(state, "diagnostic_summary", repo));
        ASSERT_TRUE(summary && summary->if_string());
        expect_clean("summary", *summary->if_string());
        EXPECT_NE(summary->if_string()->find("Commit: <private>"), std::string::npos) << *summary->if_string();
        EXPECT_NE(summary->if_string()->find("end <private>"), std::string::npos) << "the log tail is read";
    }
}

// A password written by hand into a project's link reaches no report, nor
// the user name before it; the host stays.
TEST(ReportLeaks, ALinksUserNameAndPasswordReachNoAnswer) {
    ReportBench bench;
    const std::string repo = "http://linkuser:kv-s3cret@127.0.0.1/owner/game";
    settings::Saved saved;
    saved.custom = {project_of(repo, "Game")};
    state::LauncherState state = bench.load(std::move(saved));
    set_main_job(state, repo, "Cloning " + repo, {"fatal: could not read from " + repo});
    for (const std::string_view action : {"report", "diagnostic_summary"}) {
        SCOPED_TRACE(action);
        const std::string answer = answer_of(state, action, repo);
        if (action == "report") {
            EXPECT_NE(answer.find("127.0.0.1"), std::string::npos) << answer;
        }
        EXPECT_EQ(answer.find("kv-s3cret"), std::string::npos) << answer;
        EXPECT_EQ(answer.find("linkuser"), std::string::npos) << answer;
    }
}

TEST(ReportAction, AnswerKeysInByteOrderAndNullProjectLinkForALink) {
    ReportBench bench;
    settings::Saved saved;
    saved.custom = {project_of("https://example.org/x/y.git", "Linked")};
    state::LauncherState state = bench.load(std::move(saved));
    // Never run, never probed: still a report.
    const std::string answer = answer_of(state, "report", "https://example.org/x/y.git");
    EXPECT_TRUE(answer.starts_with(
        R"({"build_url":null,"launcher_url":"https://github.com/corvulan/kelvoranth/issues/new?title=Linked%3A+&body=)"))
        << answer;
    const std::size_t text_at = answer.find(R"(","text":"## What happened\n)");
    ASSERT_NE(text_at, std::string::npos);
    EXPECT_NE(answer.find(R"(- System: Linux\n- CPU: not found\n- GPU: not found\n- Memory: not found\n)"),
              std::string::npos);
    EXPECT_TRUE(answer.ends_with(R"(## Log (last 0 lines)\n```text\n\n```\n","title":"Linked: "})")) << answer;
}

TEST(ReportAction, UnknownProjectIsRefused) {
    ReportBench bench;
    state::LauncherState state = bench.load({});
    EXPECT_EQ(answer_of(state, "report", "gone/away"), "REFUSED: That project is no longer in the list.");
    EXPECT_EQ(answer_of(state, "diagnostic_summary", "gone/away"), "REFUSED: That project is no longer in the list.");
}

struct CommitCase {
    const char* name;
    std::optional<std::string_view> file;  // none: no file
    std::string_view line;
};

class SummaryCommit : public ::testing::TestWithParam<CommitCase> {};

TEST_P(SummaryCommit, ReadsTheTrimmedBuiltFromFile) {
    ReportBench bench;
    settings::Saved saved;
    saved.custom = {project_of("o/game", "Game")};
    state::LauncherState state = bench.load(std::move(saved));
    if (GetParam().file) write_file(state.workspace->target_dir("o/game") / "built-from.txt", *GetParam().file);
    const auto summary = json::parse_text(answer_of(state, "diagnostic_summary", "o/game"));
    ASSERT_TRUE(summary && summary->if_string());
    EXPECT_NE(summary->if_string()->find("\n" + std::string(GetParam().line) + "\n"), std::string::npos)
        << *summary->if_string();
}

INSTANTIATE_TEST_SUITE_P(Table, SummaryCommit,
                         ::testing::Values(CommitCase{"missing", std::nullopt, "Commit: not recorded"},
                                           CommitCase{"blank", " \n\t\r\n ", "Commit: not recorded"},
                                           CommitCase{"not_text", "\xff\xfe", "Commit: not recorded"},
                                           CommitCase{"trimmed", "\n 0123abcd \n", "Commit: 0123abcd"}),
                         [](const ::testing::TestParamInfo<CommitCase>& row) { return std::string(row.param.name); });

TEST(SummaryAction, ShowsTheTailOfTheJobLogFile) {
    ReportBench bench;
    settings::Saved saved;
    saved.custom = {project_of("o/game", "Game")};
    state::LauncherState state = bench.load(std::move(saved));
    std::string log;
    for (int i = 1; i <= 1000; ++i) log += "line " + std::to_string(i) + "\n";
    write_file(state.workspace->logs_dir() / "o_game.log", log);
    const auto summary = json::parse_text(answer_of(state, "diagnostic_summary", "o/game"));
    ASSERT_TRUE(summary && summary->if_string());
    const std::string& text = *summary->if_string();
    EXPECT_NE(text.find("Log (last 60 lines of o_game.log):\nline 941\n"), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("line 1000\n"));
    EXPECT_NE(text.find("Switches:\n  none set\nGraphics:\n  not found\nMemory: not found\n"), std::string::npos);
}

}  // namespace
}  // namespace kelvoranth::actions

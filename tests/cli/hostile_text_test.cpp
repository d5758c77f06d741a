// One project whose build script and program write the hostile set (every C0
// and C1 control, a title, a link, a clipboard write, a device control
// string, screen and colour sequences, direction overrides and unpaired
// isolates, bytes that are no UTF-8), built once by the machine's cargo and
// played once by the real program; then every face that shows what it wrote
// is read: the command line in text and JSON, the kept logs, the job's log
// the window shows, the window's banner and the refusal while a command holds
// the folder, the problem report and the summary, the agent kit's tool and
// its MCP server under the official MCP client. Each face's text is counted
// for escapes, C1 controls, bells, NULs and direction controls that reorder
// what a reader sees; one table, printed, and zero in every cell.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "actions/decode.h"
#include "actions/dispatch.h"
#include "cli/data_folder_claims.h"
#include "git_daemon.h"
#include "json/json.h"
#include "launcher/state/launcher_state.h"
#include "platform/env.h"
#include "platform/file_lock.h"
#include "program_home.h"

namespace kv_cli_test {
namespace {

using ::testing::HasSubstr;
namespace json = kelvoranth::json;

const fs::path built_program = KV_PROGRAM;
const fs::path node_program = KV_NODE;
const fs::path source_dir = KV_SOURCE_DIR;

// The set as the crate writes it, shared by its build script and program.
constexpr std::string_view hostile_rs = R"(// The hostile set: every C0 control but the line feed, DEL, every C1 control,
// a title, a link, a clipboard write, a device control string, screen and
// colour sequences, direction overrides and unpaired isolates, no UTF-8.
pub fn hostile() -> Vec<u8> {
    let mut text: Vec<u8> = b"KVHOSTILE c0:".to_vec();
    text.extend((0u8..0x20).filter(|b| *b != b'\n'));
    text.push(0x7f);
    text.extend_from_slice(b" c1:");
    for code in 0x80u32..0xa0 {
        text.extend_from_slice(char::from_u32(code).unwrap().to_string().as_bytes());
    }
    text.extend_from_slice(b" KVHOSTILE osc:\x1b]0;owned title\x07\x1b]8;;https://evil.invalid/\x1b\\link\x1b]8;;\x1b\\");
    text.extend_from_slice(b"\x1b]52;c;b3duZWQ=\x07 dcs:\x1bPq#0;2;0;0;0\x1b\\ csi:\x1b[2J\x1b[31mred\x1b[0m");
    text.extend_from_slice("bidi:\u{202e}gpj.exe \u{2066}open \u{2067}rtl \u{2069}\u{2069}\u{202a}\u{202b}\u{202d}".as_bytes());
    text.extend_from_slice(b" bytes:\xff\xfe\xc0\xe2\x80 KVHOSTILE end");
    text
}
)";

constexpr std::string_view build_rs = R"(include!("hostile.rs");
use std::io::Write;
fn main() {
    println!("cargo:rerun-if-changed=build.rs");
    let text = hostile();
    // cargo reads a build script's lines as UTF-8 text and shows its warnings.
    let shown: Vec<u8> = text.iter().copied().filter(|b| *b != b'\r').collect();
    println!("cargo:warning={}", String::from_utf8_lossy(&shown));
    std::io::stderr().write_all(&text).unwrap();
    std::io::stderr().write_all(b"\n").unwrap();
}
)";

constexpr std::string_view main_rs = R"(include!("../hostile.rs");
use std::io::Write;
fn main() {
    let text = hostile();
    std::io::stdout().write_all(&text).unwrap();
    std::io::stdout().write_all(b"\n").unwrap();
    std::io::stderr().write_all(&text).unwrap();
    std::io::stderr().write_all(b"\n").unwrap();
    // A crashing game's log in a profile folder of its data, where the agent kit reads it.
    // A game that is no Quastel build is not told its data folder: the test says it.
    if let Ok(folder) = std::env::var("QUASTEL_DATA_DIR").or_else(|_| std::env::var("KV_DATA_DIR")) {
        let profile = std::path::Path::new(&folder).join("crashed");
        let _ = std::fs::create_dir_all(&profile);
        let mut log = text.clone();
        log.extend_from_slice(b"\npanicked at src/main.rs:1:1\n");
        let _ = std::fs::write(profile.join("crashes.log"), &log);
    }
}
)";

// The set planted in the command lock and its progress file, as a build
// script running beside a command could write them.
std::string planted_words() {
    std::string text = "install KVHOSTILE";
    for (char c = 1; c < 0x20; ++c)
        if (c != '\n' && c != '\r') text += c;
    for (unsigned code = 0x80; code < 0xA0; ++code) {
        text += static_cast<char>(0xC2);
        text += static_cast<char>(code);
    }
    text +=
        "\x1b]0;owned\x07\x1b]52;c;b3duZWQ=\x07\xe2\x80\xae"
        "gpj.exe \xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa9\xe2\x81\xa9\xff";
    return text;
}

struct Counts {
    std::size_t escapes = 0;
    std::size_t c1 = 0;
    std::size_t bells = 0;
    std::size_t nuls = 0;
    std::size_t bidi = 0;  // overrides, and embeddings and isolates left unpaired in their line
    [[nodiscard]] bool clean() const { return escapes + c1 + bells + nuls + bidi == 0; }
};

// Counted on the bytes as a reader gets them; a face that answers JSON is
// counted on its decoded strings, where an escaped control comes back.
Counts count_text(std::string_view text) {
    Counts counts;
    enum class Open { embedding, isolate };
    std::vector<Open> open;
    const auto end_line = [&] {
        counts.bidi += open.size();
        open.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = [&](std::size_t n) {
            return i + n < text.size() ? static_cast<unsigned char>(text[i + n]) : 0U;
        };
        if (byte == 0x1B) ++counts.escapes;
        if (byte == 0x07) ++counts.bells;
        if (byte == 0x00) ++counts.nuls;
        if (byte == '\n') end_line();
        if (byte == 0xC2 && next(1) >= 0x80 && next(1) < 0xA0) ++counts.c1;
        if (byte != 0xE2) continue;
        const unsigned second = next(1);
        const unsigned third = next(2);
        if (second == 0x80 && (third == 0xAD || third == 0xAE)) ++counts.bidi;
        if (second == 0x80 && (third == 0xAA || third == 0xAB)) open.push_back(Open::embedding);
        if (second == 0x81 && third >= 0xA6 && third <= 0xA8) open.push_back(Open::isolate);
        const bool pops_embedding = second == 0x80 && third == 0xAC;
        const bool pops_isolate = second == 0x81 && third == 0xA9;
        if (pops_embedding || pops_isolate) {
            if (!open.empty() && open.back() == (pops_isolate ? Open::isolate : Open::embedding))
                open.pop_back();
            else
                ++counts.bidi;
        }
    }
    end_line();
    return counts;
}

void gather_strings(const json::Value& value, std::string& out) {
    if (const std::string* text = value.if_string()) {
        // A text that holds JSON (an MCP tool's answer) is read once more.
        if (auto inner = json::parse_text(*text); inner && (inner->if_object() || inner->if_array()))
            gather_strings(*inner, out);
        else
            out += *text + "\n";
    } else if (const json::Array* items = value.if_array()) {
        for (const json::Value& item : *items) gather_strings(item, out);
    } else if (const json::Object* members = value.if_object()) {
        for (const auto& [key, member] : *members) {
            out += key + "\n";
            gather_strings(member, out);
        }
    }
}

// JSON faces are read as their reader would: every string, decoded.
std::string decoded(std::string_view text) {
    std::string strings;
    auto value = json::parse_text(text);
    if (!value) return std::string(text);
    gather_strings(*value, strings);
    return strings;
}

std::string custom_settings(std::string_view link) {
    return R"({"agent_access":true,"developer_mode":true,"keep_log_history":true,"verbose_builds":true,)"
           R"("notice_accepted":2,"custom":[{"name":"Hostile","repo":)" +
           json::to_text(json::Value(link)) + R"(,"gpu":[],"verified":false,"summary":"","custom":true}]})";
}

Outcome run_node(const ProgramHome& home, std::vector<std::string> args) {
    kelvoranth::platform::Command command;
    command.program = node_program;
    command.args = std::move(args);
    command.working_dir = home.home();
    command.set_env("HOME", home.home().native());
    command.set_env("XDG_DATA_HOME", home.data_home().native());
    command.set_env("USER", "kvtester");
    for (const char* name : {"APPDATA", "LOCALAPPDATA", "DISPLAY", "WAYLAND_DISPLAY"}) command.remove_env(name);
    auto done = kelvoranth::platform::run_captured(command, {.time_limit = std::chrono::seconds(180)});
    if (!done) {
        ADD_FAILURE() << done.error();
        return {};
    }
    return Outcome{done->exit.code.value_or(-1), std::move(done->output), std::move(done->error)};
}

// The launcher's own state over the folder the program wrote, as the window
// would hold it after the play: its job's log from the job itself.
class WindowState {
public:
    WindowState(const ProgramHome& home, std::string link, std::vector<std::string> job_log)
        : env_({{"HOME", home.home().native()},
                {"XDG_DATA_HOME", home.data_home().native()},
                {"APPDATA", std::nullopt},
                {"LOCALAPPDATA", std::nullopt}}),
          link_(std::move(link)) {
        kelvoranth::settings::Saved saved;
        saved.defaults_set = true;
        saved.render_scale = 1.0F;
        saved.install_dir = home.folder().native();
        kelvoranth::records::Project project;
        project.repo = link_;
        project.name = "Hostile";
        project.custom = true;
        saved.custom = {project};
        kelvoranth::state::StartServices services;
        services.start_pc_probe = [](const kelvoranth::jobs::SharedPc&, const kelvoranth::jobs::ChangeSignal&) {};
        state_.emplace(kelvoranth::state::LauncherState::load(changed_, std::move(saved), std::move(services)));
        auto held = state_->main_job->lock();
        if (!held) return;
        (*held)->repo = link_;
        (*held)->stage = "Played";
        (*held)->log = kelvoranth::jobs::JobLog(job_log);
    }

    std::string answer(std::string_view type) {
        auto action = kelvoranth::actions::decode_action(json::Value(json::Object{{"repo", link_}, {"type", type}}));
        if (!action) return "BAD ACTION";
        auto text = kelvoranth::actions::answer_text(kelvoranth::actions::run_action(*state_, std::move(*action)));
        return text ? *text : "REFUSED: " + text.error();
    }

private:
    kelvoranth::platform::EnvOverride env_;
    kelvoranth::jobs::ChangeSignal changed_;
    std::string link_;
    std::optional<kelvoranth::state::LauncherState> state_;
};

struct Face {
    std::string name;
    std::string text;          // as its reader sees it (JSON decoded)
    bool holds_marker = true;  // the set's words reach this face, so it is read at all
};

TEST(HostileText, NoFaceShowsAControl) {
    if (node_program.native().ends_with("NOTFOUND")) GTEST_SKIP() << "no node on this machine";
    kelvoranth::testing::TempDir served;
    make_bare_repository(served.path() / "owner" / "hostile",
                         {{"Cargo.toml", "[package]\nname = \"hostile\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
                          {".gitignore", "/Cargo.lock\n/target\n"},
                          {"hostile.rs", std::string(hostile_rs)},
                          {"build.rs", std::string(build_rs)},
                          {"src/main.rs", std::string(main_rs)}});
    const GitDaemon daemon(served.path());
    const std::string link = daemon.link("owner/hostile");
    ProgramHome home;
    home.write_settings(custom_settings(link));
    const std::string real_home = kelvoranth::platform::env_var("HOME").value_or("/root");
    const std::vector<std::pair<std::string, std::string>> env{
        {"CARGO_NET_OFFLINE", "true"},
        {"CARGO_TERM_COLOR", "never"},
        {"CARGO_HOME", (home.home() / "cargo-home").native()},
        {"RUSTUP_HOME", kelvoranth::platform::env_var("RUSTUP_HOME").value_or(real_home + "/.rustup")}};
    const fs::path program = built_program;
    std::vector<Face> faces;
    const auto add = [&](std::string name, const Outcome& run, bool json_face, bool holds_marker = true) {
        const std::string both = run.out + run.err;
        faces.push_back({std::move(name), json_face ? decoded(run.out) + decoded(run.err) : both, holds_marker});
    };

    const Outcome install = home.run(program, {"cli", "install", link}, env);
    ASSERT_EQ(install.code, 0) << install.out << install.err;
    add("cli install", install, false);
    // The project's data folder, by the slug its clone was given.
    std::string slug;
    for (const fs::directory_entry& entry : fs::directory_iterator(home.folder() / "repos"))
        slug = entry.path().filename();
    std::vector<std::pair<std::string, std::string>> play_env = env;
    play_env.emplace_back("KV_DATA_DIR", (home.folder() / "data" / slug).native());
    const Outcome play = home.run(program, {"cli", "play", link}, play_env);
    EXPECT_EQ(play.code, 0) << play.err;
    add("cli play", play, false);
    const Outcome play_json = home.run(program, {"cli", "play", link, "--json"}, play_env);
    EXPECT_EQ(play_json.code, 0) << play_json.err;
    add("cli play --json", play_json, true);
    add("cli logs", home.run(program, {"cli", "logs", link}, env), false);
    add("cli logs --json", home.run(program, {"cli", "logs", link, "--json"}, env), true);
    std::string kept;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(home.folder() / "logs"))
        if (entry.is_regular_file()) kept += read_bytes(entry.path()) + "\n";
    faces.push_back({"the logs (files)", kept});

    // The job's log as the window shows it: the play job's own record.
    std::vector<std::string> job_log;
    if (auto value = json::parse_text(play_json.out); value && value->find("log") && value->find("log")->if_array())
        for (const json::Value& line : *value->find("log")->if_array())
            if (line.if_string()) job_log.push_back(*line.if_string());
    std::string window_log;
    for (const std::string& line : job_log) window_log += line + "\n";
    faces.push_back({"the window's log", window_log});
    {
        WindowState window(home, link, job_log);
        faces.push_back({"the problem report", decoded(window.answer("report"))});
        faces.push_back({"the summary", decoded(window.answer("diagnostic_summary"))});
    }

    // A command holds the folder; what a build script beside it planted in
    // its words and progress reaches the window's banner and the refusal.
    {
        auto lock = kelvoranth::platform::FileLock::try_take(home.folder() / kelvoranth::cli::command_lock_name,
                                                             kelvoranth::platform::LockKind::exclusive);
        ASSERT_TRUE(lock && *lock);
        ASSERT_TRUE((*lock)->write_text(planted_words() + "\n"));
        write_bytes(home.folder() / kelvoranth::cli::command_progress_name,
                    planted_words() + "\n" + planted_words() + "\n" + planted_words() + "\n");
        const auto hold = kelvoranth::cli::command_holding(home.folder());
        ASSERT_TRUE(hold.has_value());
        std::string banner = hold->words + "\n" + hold->stage + "\n";
        for (const std::string& line : hold->lines) banner += line + "\n";
        faces.push_back({"the window's banner", banner});
        add("cli refusal (folder held)", home.run(program, {"cli", "update", link}, env), false);
        add("cli refusal (folder held) --json", home.run(program, {"cli", "update", link, "--json"}, env), true);
    }

    // Echoes of what a command was given.
    const std::string long_value = "\x1b]0;owned\x07\xff" + std::string(100000, 'v');
    const Outcome set_echo = home.run(program, {"cli", "set", "verbose_builds", long_value}, env);
    EXPECT_EQ(set_echo.code, 2);
    EXPECT_LT(set_echo.err.size(), 200U) << "the echo of a 100 KB value";
    add("cli set <100 KB value>", set_echo, false, false);
    const Outcome word_echo = home.run(program, {"cli", long_value, "--json"}, env);
    EXPECT_LT(word_echo.err.size(), 300U) << "the echo of a 100 KB command word";
    add("cli <100 KB word> --json", word_echo, true, false);
    const std::string long_link = "https://example.invalid/\x1b]0;owned\x07" + std::string(100000, 'l') + ".git";
    for (const char* command : {"install", "project"}) {
        const Outcome link_echo = home.run(program, {"cli", command, long_link}, env);
        EXPECT_NE(link_echo.code, 0);
        EXPECT_LT(link_echo.err.size(), 300U) << "the echo of a 100 KB link";
        add(std::string("cli ") + command + " <100 KB link>", link_echo, false, false);
    }

    // The agent kit, as the program wrote it into the workspace.
    const Outcome snapshot = home.run(program, {"cli", "snapshot"}, env);
    EXPECT_EQ(snapshot.code, 0) << snapshot.err;
    const fs::path kit = home.folder() / "agent";
    ASSERT_TRUE(fs::is_regular_file(kit / "visible-text.mjs")) << "the kit lacks its text rule";
    const std::string agent = (kit / "kelvoranth-agent.mjs").native();
    add("agent game-logs", run_node(home, {agent, "game-logs", link}), false);
    add("agent game-logs --json", run_node(home, {agent, "game-logs", link, "--json"}), true);
    add("agent log", run_node(home, {agent, "log", link}), false);
    add("agent logs", run_node(home, {agent, "logs", link}), false, false);
    const fs::path outside = home.home() / "outside";
    fs::create_directories(outside);
    const Outcome report = run_node(home, {agent, "report", link, "--out", (outside / "report.md").native()});
    EXPECT_EQ(report.code, 0) << report.err;
    faces.push_back({"agent report --out (the file)", read_bytes(outside / "report.md")});

    const Outcome mcp =
        run_node(home, {(source_dir / "tests/devmode/scripts/mcp_sdk_probe.mjs").native(),
                        (kit / "kelvoranth-mcp.mjs").native(), link, (outside / "mcp-report.md").native()});
    ASSERT_EQ(mcp.code, 0) << mcp.err;
    auto tools = json::parse_text(mcp.out);
    ASSERT_TRUE(tools && tools->if_object()) << mcp.out;
    EXPECT_THAT(json::to_text(*tools->find("tools")), HasSubstr("game_logs"));
    for (const auto& [name, text] : *tools->if_object()) {
        if (name == "tools") continue;
        const std::string shown = text.if_string() ? *text.if_string() : json::to_text(text);
        faces.push_back({"MCP " + name, decoded(shown), name == "game_logs" || name == "log"});
        if (name == "log (a 100 KB repo)") {
            EXPECT_LT(shown.size(), 400U) << shown.substr(0, 400);
        }
    }
    faces.push_back({"MCP report (the file)", read_bytes(outside / "mcp-report.md")});

    std::printf("\n%-36s %5s %5s %5s %5s %5s\n", "face", "ESC", "C1", "BEL", "NUL", "bidi");
    for (const Face& face : faces) {
        const Counts counts = count_text(face.text);
        std::printf("%-36s %5zu %5zu %5zu %5zu %5zu\n", face.name.c_str(), counts.escapes, counts.c1, counts.bells,
                    counts.nuls, counts.bidi);
        EXPECT_TRUE(counts.clean()) << face.name << ":\n" << face.text.substr(0, 4000);
        if (face.holds_marker) {
            EXPECT_THAT(face.text, HasSubstr("KVHOSTILE")) << face.name;
        }
    }
    std::fflush(stdout);
}

}  // namespace
}  // namespace kv_cli_test

// Installs that cannot end in a build, over the real program: what the
// player reads for an empty repository, a repository with nothing to build
// or run, and a Cargo folder that takes no writes. Projects come from `git
// daemon` on 127.0.0.1; each row runs `kelvoranth cli install` in a home of
// its own.
#include <sys/mount.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "git_daemon.h"
#include "json/json.h"
#include "platform/env.h"
#include "program_home.h"
#include "support/row_name.h"

namespace kv_cli_test::install_refusals {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const fs::path refusals_program = KV_PROGRAM;

// A folder made read-only for as long as this lives, by a read-only bind
// mount over itself: root writes through any file mode, not through this.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder_);
        if (::mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) return;
        mounted_ = true;
        is_read_only_ = ::mount(nullptr, folder_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFolder() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;
    [[nodiscard]] bool is_read_only() const { return is_read_only_; }

private:
    fs::path folder_;
    bool mounted_ = false;
    bool is_read_only_ = false;
};

// The command line changes nothing without Developer mode and agent access.
std::string project_row(std::string_view repo) {
    const std::string text = kelvoranth::json::to_text(kelvoranth::json::Value(repo));
    return R"({"agent_access":true,"developer_mode":true,"notice_accepted":2,"custom":[{"name":"Game","repo":)" + text +
           R"(,"gpu":[],"verified":false,"summary":"","custom":true}]})";
}

// The test's own Cargo folder; rustup's toolchains where this machine keeps
// them, since HOME moves.
std::vector<std::pair<std::string, std::string>> refusal_env(const ProgramHome& home, bool offline) {
    const std::string real_home = kelvoranth::platform::env_var("HOME").value_or("/root");
    return {{"CARGO_NET_OFFLINE", offline ? "true" : "false"},
            {"CARGO_TERM_COLOR", "never"},
            {"CARGO_HOME", (home.home() / "cargo-home").native()},
            {"RUSTUP_HOME", kelvoranth::platform::env_var("RUSTUP_HOME").value_or(real_home + "/.rustup")}};
}

struct RefusalRow {
    std::string name;
    std::string repo;  // under the daemon's folder
    // Both Cargo folders read-only: the player's and the launcher's own.
    bool read_only_cargo = false;
    std::string sentence;  // as the command prints it, the data folder hidden
    std::vector<std::string> absent = {};
    friend void PrintTo(const RefusalRow& row, std::ostream* os) { *os << row.name; }
};

class InstallRefusal : public ::testing::TestWithParam<RefusalRow> {
protected:
    static void SetUpTestSuite() {
        served_ = std::make_unique<kelvoranth::testing::TempDir>();
        const fs::path root = served_->path();
        fs::create_directories(root / "owner");
        ASSERT_TRUE(run_git({"init", "-q", "--bare", "--", (root / "owner" / "empty").string()}));
        make_bare_repository(root / "owner" / "notes", {{"README.md", "# Notes\n"}, {"docs/plan.txt", "later\n"}});
        daemon_ = std::make_unique<GitDaemon>(root);
        // A git dependency makes cargo write into its folder even for a crate
        // this small; no crate registry is needed.
        make_bare_repository(root / "owner" / "dep",
                             {{"Cargo.toml", "[package]\nname = \"dep\"\nversion = \"0.1.0\"\nedition = \"2021\"\n"},
                              {"src/lib.rs", "pub fn answer() -> u32 { 42 }\n"}});
        make_bare_repository(root / "owner" / "with-dep",
                             {{"Cargo.toml",
                               "[package]\nname = \"game\"\nversion = \"0.1.0\"\nedition = \"2021\"\n[dependencies]\ndep = "
                               "{ git = \"" +
                                   daemon_->link("owner/dep") + "\" }\n"},
                              {".gitignore", "/target\n"},
                              {"src/main.rs", "fn main() { println!(\"{}\", dep::answer()); }\n"}});
    }
    static void TearDownTestSuite() {
        daemon_.reset();
        served_.reset();
    }

    static inline std::unique_ptr<kelvoranth::testing::TempDir> served_;
    static inline std::unique_ptr<GitDaemon> daemon_;
};

TEST_P(InstallRefusal, SaysWhatStandsInTheWay) {
    const RefusalRow& row = GetParam();
    if (row.read_only_cargo && ::geteuid() != 0)
        GTEST_SKIP() << "a read-only Cargo folder needs a bind mount, which only root may make here";
    const std::string link = daemon_->link(row.repo);
    ProgramHome home;
    home.write_settings(project_row(link));

    std::optional<ReadOnlyFolder> user_cargo;
    std::optional<ReadOnlyFolder> own_cargo;
    if (row.read_only_cargo) {
        user_cargo.emplace(home.home() / "cargo-home");
        own_cargo.emplace(home.folder() / "cargo-home");
        if (!user_cargo->is_read_only() || !own_cargo->is_read_only())
            GTEST_SKIP() << "this machine refuses bind mounts (no CAP_SYS_ADMIN)";
    }
    // Cargo reaches the dependency on the loopback daemon; nothing else.
    const Outcome run = home.run(refusals_program, {"cli", "install", link}, refusal_env(home, !row.read_only_cargo));
    const std::string shown = run.out + run.err;
    EXPECT_EQ(run.code, 3) << shown;
    EXPECT_THAT(shown, HasSubstr("\nERROR: " + row.sentence + "\n")) << shown;
    for (const std::string& absent : row.absent) EXPECT_THAT(shown, Not(HasSubstr(absent))) << shown;
}

INSTANTIATE_TEST_SUITE_P(
    RealRuns, InstallRefusal,
    ::testing::Values(
        RefusalRow{.name = "an_empty_repository",
                   .repo = "owner/empty",
                   .sentence = "The project's repository is empty: its maker has not put any files in it yet.",
                   .absent = {"Rust source", "release"}},
        // A git:// link is on no code host with releases: none is named.
        RefusalRow{.name = "nothing_to_build_or_run",
                   .repo = "owner/notes",
                   .sentence = "The launcher cannot build this project: it has no Rust source (no Cargo.toml at its "
                               "top or one folder down), and its files have no program for this PC.",
                   .absent = {"GitHub"}},
        RefusalRow{.name = "a_read_only_cargo_folder",
                   .repo = "owner/with-dep",
                   .read_only_cargo = true,
                   .sentence = "Cargo could not write in its download folder <private>/cargo-home (read-only file "
                               "system): the drive it is on is mounted read-only. Mount it for writing, or set "
                               "CARGO_HOME to a folder on a drive you can write to, then press Install again.",
                   .absent = {"Windows", "Antivirus"}}),
    kv_test::RowName{});

}  // namespace
}  // namespace kv_cli_test::install_refusals

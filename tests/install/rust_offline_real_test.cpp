// The machine's real rustup and cargo on a PC whose network is cut: every
// download server and proxy points at a loopback port that refuses
// connections, so nothing here reaches the internet. A project that pins a
// toolchain which is not installed, and one that needs a crate from the
// registry, each end in the sentence that says so, with the tool's own words
// kept in the log; and the caller's RUSTUP_HOME and CARGO_HOME are the ones
// rustup and cargo see, watched through shims that note them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cargo_fixture.h"
#include "install/cargo_build.h"
#include "platform/env.h"
#include "platform/utf8_text.h"
#include "support/row_name.h"
#include "support/temp_dir.h"

namespace kelvoranth::install {
namespace {

using namespace cargo_testing;

const std::string pinned_offline_sentence =
    "This project asks for Rust 1.62.1 (its rust-toolchain.toml), which is not installed, and installing it needs "
    "the internet: connect this PC, then press Install again.";
const std::string registry_offline_sentence =
    "The build needs the project's libraries from crates.io, which could not be reached: connect this PC to the "
    "internet, then press Install again.";

// A loopback port bound but never listening: every connection to it is
// refused at once, and no other program can take it while the test runs.
class RefusingPort {
public:
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
    }
    ~RefusingPort() {
        if (fd_ >= 0) ::close(fd_);
    }
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;

    [[nodiscard]] std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    [[nodiscard]] bool is_bound() const { return port_ != 0; }

private:
    int fd_;
    int port_ = 0;
};

// The folder of the machine's rustup and cargo, read before any test
// changes HOME or CARGO_HOME.
std::optional<fs::path> machine_rust_bin() {
    for (const auto& candidate : cargo_bin_candidates("rustup"))
        if (candidate && fs::is_regular_file(*candidate) && fs::is_regular_file(candidate->parent_path() / "cargo"))
            return candidate->parent_path();
    return std::nullopt;
}

enum class OfflineProject { pinned_old_toolchain, needs_registry_crate };

struct OfflineRun {
    std::string name;
    OfflineProject project;
    // rustup's own folder: a fresh one with no toolchain, else the machine's
    // (its installed toolchain builds the registry project).
    bool fresh_rustup_home = true;
    // Whether rustc's proxy tries to install a missing toolchain itself.
    std::string auto_install = "0";
    // rustup, cargo and rustc reached through shims that note the homes they see.
    bool through_shims = false;
    std::string sentence;
    std::string tool_words;  // a line of the tool's own that the log keeps
    friend void PrintTo(const OfflineRun& row, std::ostream* os) { *os << row.name; }
};

class RustOffline : public ::testing::TestWithParam<OfflineRun> {
protected:
    void SetUp() override {
        if (!rust_bin_) GTEST_SKIP() << "rustup and cargo are not installed in the user's Cargo folder";
        ASSERT_TRUE(port_.is_bound());
    }

    [[nodiscard]] fs::path clone() const { return dir_.path() / "clone"; }

    void lay_out_project(OfflineProject project) const {
        write_text(clone() / "src" / "main.rs", "fn main() {}\n");
        std::string manifest = "[package]\nname = \"offline\"\nversion = \"0.1.0\"\nedition = \"2021\"\n";
        if (project == OfflineProject::pinned_old_toolchain) {
            write_text(clone() / "rust-toolchain.toml", "[toolchain]\nchannel = \"1.62.1\"\n");
        } else {
            manifest += "\n[dependencies]\nitoa = \"1\"\n";
        }
        write_text(clone() / "Cargo.toml", manifest);
    }

    // rustup, cargo and rustc that note "<name> RUSTUP_HOME=… CARGO_HOME=…
    // <arguments>" in `notes`, then run the machine's program.
    fs::path write_shims(const fs::path& notes) const {
        const fs::path folder = dir_.path() / "shims";
        for (const char* name : {"rustup", "cargo", "rustc"})
            write_program(folder / name,
                          std::string("echo \"") + name + " RUSTUP_HOME=$RUSTUP_HOME CARGO_HOME=$CARGO_HOME $*\" >> '" +
                              notes.string() + "'\nexec '" + (*rust_bin_ / name).string() + "' \"$@\"\n");
        return folder;
    }

    // Everything that could reach a server goes to the refusing port; cargo
    // gives up after its first try instead of retrying for seconds.
    platform::EnvValues cut_network(const OfflineRun& row, const fs::path& path_first) const {
        const std::string refused = port_.address();
        platform::EnvValues values{{"PATH",
                                    path_first.string() + ":" + platform::env_var("PATH").value_or("/usr/bin:/bin")},
                                   {"CARGO_HOME", (dir_.path() / "cargo-home").string()},
                                   {"RUSTUP_DIST_SERVER", refused},
                                   {"RUSTUP_UPDATE_ROOT", refused + "/rustup"},
                                   {"RUSTUP_AUTO_INSTALL", row.auto_install},
                                   {"RUSTUP_TOOLCHAIN", std::nullopt},
                                   {"CARGO_HTTP_PROXY", refused},
                                   {"CARGO_NET_RETRY", "0"},
                                   {"CARGO_NET_OFFLINE", std::nullopt},
                                   {"CARGO_TERM_COLOR", "never"},
                                   {"RUST_BACKTRACE", std::nullopt},
                                   {"NO_PROXY", std::nullopt},
                                   {"no_proxy", std::nullopt}};
        for (const char* proxy : {"HTTPS_PROXY", "https_proxy", "HTTP_PROXY", "http_proxy", "ALL_PROXY", "all_proxy"})
            values.insert_or_assign(proxy, refused);
        if (row.fresh_rustup_home) values.insert_or_assign("RUSTUP_HOME", (dir_.path() / "rustup-home").string());
        return values;
    }

    const std::optional<fs::path> rust_bin_ = machine_rust_bin();
    testing::TempDir dir_;
    RefusingPort port_;
};

TEST_P(RustOffline, EndsInTheSentenceOfItsCauseWithTheToolsWordsInTheLog) {
    const OfflineRun& row = GetParam();
    lay_out_project(row.project);
    const fs::path notes = dir_.path() / "shim-notes";
    const fs::path bin = row.through_shims ? write_shims(notes) : *rust_bin_;
    const platform::EnvOverride offline(cut_network(row, bin));
    const std::string caller_rustup_home = platform::env_var("RUSTUP_HOME").value_or("");
    const std::string caller_cargo_home = platform::env_var("CARGO_HOME").value_or("");

    const JobTools tools = job_tools(dir_.path() / "data", bin / "cargo");
    records::Project project;
    project.repo = "maker/game";
    const auto built = cargo_build_project(tools, project, clone(), dir_.path() / "target", false, false);

    ASSERT_FALSE(built) << "the build succeeded offline";
    EXPECT_EQ(built.error(), row.sentence);
    const std::vector<std::string> log = log_of(tools);
    EXPECT_TRUE(std::ranges::any_of(
        log, [&](const std::string& line) { return line.find(row.tool_words) != std::string::npos; }))
        << "the log lacks the tool's own words: " << row.tool_words;
    for (const std::string& line : log) EXPECT_EQ(line.find("static.rust-lang.org"), std::string::npos) << line;

    if (!row.through_shims) return;
    const std::vector<std::string> seen = platform::output_lines(read_text(notes));
    const auto rustup_installs = std::ranges::count_if(seen, [](const std::string& line) {
        return line.starts_with("rustup ") && line.find(" toolchain install 1.62.1-") != std::string::npos;
    });
    EXPECT_EQ(rustup_installs, 1) << "the repair did not ask the shim's rustup to install the toolchain";
    for (const std::string& line : seen) {
        const std::string homes = "RUSTUP_HOME=" + caller_rustup_home + " CARGO_HOME=" + caller_cargo_home + " ";
        EXPECT_NE(line.find(homes), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, RustOffline,
    ::testing::Values(
        OfflineRun{"pinned_toolchain_missing_and_rustup_asked_to_install_it", OfflineProject::pinned_old_toolchain,
                   true, "0", false, pinned_offline_sentence, "error: could not download file from"},
        OfflineRun{"pinned_toolchain_missing_and_rustc_installing_it_itself", OfflineProject::pinned_old_toolchain,
                   true, "1", false, pinned_offline_sentence, "error: could not download file from"},
        OfflineRun{"registry_crate_with_the_network_cut", OfflineProject::needs_registry_crate, false, "0", false,
                   registry_offline_sentence, "failed to download from `https://index.crates.io/config.json`"},
        OfflineRun{"callers_rustup_and_cargo_homes_seen_by_shims", OfflineProject::pinned_old_toolchain, true, "0",
                   true, pinned_offline_sentence, "error: could not download file from"}),
    kv_test::RowName{});

}  // namespace
}  // namespace kelvoranth::install

/*
 * Gives a benchmark a throwaway home and the commands that run inside it. A run takes the Rust
 * folders from the real environment, commits a project into a bare repository, writes settings
 * that name its link, and starts programs through command_in and run_quietly. Both sides have to
 * agree on .local/share under the home: write_settings fills it and command_in points
 * XDG_DATA_HOME at it.
 */
#pragma once
// What the benchmarks of whole command-line runs share: a temporary root, a
// player's home in it with one project of their own, the Rust folders kept
// while HOME points there, and git and other programs run quietly.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "platform/captured_run.h"
#include "platform/command.h"
#include "platform/env.h"

namespace cli_bench {

namespace fs = std::filesystem;
namespace platform = kelvoranth::platform;

class TempRoot {
public:
    explicit TempRoot(std::string_view stem) {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a mutable string.
        std::string pattern = (fs::temp_directory_path() / fmt::format("{}-XXXXXX", stem)).native();
        root_ = ::mkdtemp(pattern.data());
    }
    ~TempRoot() {
        // The error code keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // A copy would remove the same folder a second time, while the other object still used it.
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;
    [[nodiscard]] const fs::path& path() const { return root_; }

private:
    fs::path root_;
};

// The Rust folders as the user has them, kept while HOME points elsewhere.
struct RustFolders {
    std::string cargo_home;
    std::string rustup_home;
};

inline RustFolders rust_folders() {
    // An explicit CARGO_HOME or RUSTUP_HOME wins; with neither set and HOME=/home/a the result is
    // /home/a/.cargo and /home/a/.rustup.
    const std::string home = platform::env_var("HOME").value_or("");
    return {platform::env_var("CARGO_HOME").value_or(home + "/.cargo"),
            platform::env_var("RUSTUP_HOME").value_or(home + "/.rustup")};
}

inline platform::Command command_in(const fs::path& program, std::vector<std::string> args, const fs::path& home,
                                    const RustFolders& rust) {
    platform::Command run;
    run.program = program;
    run.args = std::move(args);
    run.set_env("HOME", home.native());
    run.set_env("XDG_DATA_HOME", (home / ".local" / "share").native());
    run.set_env("USER", "kvtester");
    run.set_env("CARGO_HOME", rust.cargo_home);
    run.set_env("RUSTUP_HOME", rust.rustup_home);
    // Cargo then uses only what its home already holds, so no download enters a timing and a
    // missing dependency fails the build.
    run.set_env("CARGO_NET_OFFLINE", "true");
    for (const char* name : {"APPDATA", "LOCALAPPDATA", "DISPLAY", "WAYLAND_DISPLAY", "RUSTUP_TOOLCHAIN"})
        run.remove_env(name);
    return run;
}

// False covers both a program that did not start and one that exited with a failure; `failure` is
// written only then, with -1 standing for an exit without a code.
inline bool run_quietly(const platform::Command& command, std::string* failure = nullptr) {
    auto result = platform::run_captured(command, platform::CaptureChoice{.time_limit = std::chrono::seconds(300)});
    if (result && result->succeeded()) return true;
    if (failure != nullptr)
        *failure = result ? fmt::format("exit {}: {}{}", result->exit.code.value_or(-1), result->output, result->error)
                          : result.error();
    return false;
}

inline bool git(const std::vector<std::string>& args, const fs::path& where) {
    platform::Command command;
    command.program = "git";
    // These options must precede the subcommand; the name and email let a commit succeed where the
    // user has configured none.
    command.args = {"-c", "user.name=Bench", "-c", "user.email=bench@example.invalid", "-c", "init.defaultBranch=main"};
    command.args.insert(command.args.end(), args.begin(), args.end());
    command.working_dir = where;
    return run_quietly(command);
}

// A bare repository at `bare` of the project made in `work`.
inline bool commit_and_serve(const fs::path& work, const fs::path& bare) {
    // The chain stops at the first failing step. The clone runs from the parent of `bare`, which
    // must exist already, whereas `bare` itself is made by the clone.
    return git({"init", "-q", "."}, work) && git({"add", "-A"}, work) && git({"commit", "-q", "-m", "First"}, work) &&
           git({"clone", "-q", "--bare", "--", work.string(), bare.string()}, bare.parent_path());
}

// The player's settings: one custom project, `name` at `link`.
inline void write_settings(const fs::path& home, std::string_view name, const std::string& link) {
    const fs::path folder = home / ".local" / "share" / "Kelvoranth";
    fs::create_directories(folder);
    // The stream is a temporary, so the file is flushed and closed when this statement ends.
    // Doubled braces are fmt's escape for single ones.
    std::ofstream(folder / "settings.json") << fmt::format(
        R"({{"defaults_set": true, "notice_accepted": 2, "developer_mode": true, "agent_access": true, "custom": [{{"listing": {{"id": null,
 "nuked": null, "mirror": null, "tier": null, "stars": null, "commits7d": null}}, "name": "{}", "repo": "{}",
 "branch": null, "gpu": [], "fps": null, "render": null, "verified": false, "summary": "", "custom": true,
 "local_exe": null, "archive_exe": null, "highlights": [], "blockers": []}}]}})",
        name, link);
}

}  // namespace cli_bench

#pragma once
// devmode/tools/installs.h: the installs of developer tools, one worker
// thread each, and their states for the view. `install_tool` runs on the
// action worker (state lock held) and returns at once; the workers never
// take the state lock. The table's lock is never held together with the
// program look-ups' lock.

#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "devmode/tools/dev_tools.h"
#include "launcher/jobs/change_signal.h"
#include "platform/command.h"
#include "platform/program_search.h"

namespace kelvoranth::dev_tools {

struct ToolInstallState {
    enum class Stage : unsigned char { running, done, failed };
    Stage stage = Stage::running;
    std::string message;  // with failed
    friend bool operator==(const ToolInstallState&, const ToolInstallState&) = default;
};

// Tool key to the state of its last install; a key has no entry until then.
class InstallTable {
public:
    [[nodiscard]] std::optional<ToolInstallState> state_of(std::string_view key) const;
    // Marks the key running unless it is running already; true when it was marked.
    [[nodiscard]] bool begin(std::string_view key);
    void finish(std::string_view key, ToolInstallState state);

private:
    mutable std::mutex mutex_;
    std::map<std::string, ToolInstallState, std::less<>> states_;
};

// What the installs share with the rest of Developer mode.
struct InstallPlace {
    std::shared_ptr<InstallTable> installs;
    std::shared_ptr<platform::ProgramLookups> programs;
};

// Starts the install of the catalogue row `key` on a worker thread.
// Refusals: "Unknown tool: {}", "{} is installed from its own page: {}".
// A tool whose install runs is not started again (and that is no error).
[[nodiscard]] std::expected<void, std::string> install_tool(const InstallPlace& place, std::string_view key,
                                                            const jobs::ChangeSignal& changed);

// The worker's body: runs the installer to its end and records the outcome,
// then forgets every program look-up and raises the change signal.
void run_install(const InstallPlace& place, const ToolInstaller& installer, std::string key,
                 const jobs::ChangeSignal& changed);

// The installer's program and arguments (npm as found on PATH here).
[[nodiscard]] platform::Command winget_command(std::string_view package);
[[nodiscard]] platform::Command homebrew_command(const std::filesystem::path& brew, const ToolInstaller& installer);
[[nodiscard]] platform::Command npm_command(const std::filesystem::path& npm, std::string_view package);

// "exit {code}: {tail}", the tail being the last four non-empty trimmed lines
// of the output joined by " | ", scrubbed of private tokens.
[[nodiscard]] std::string failed_exit_message(int code, std::string_view output);

inline constexpr std::string_view npm_missing = "npm was not found: install Node.js first (Recommended tools).";

}  // namespace kelvoranth::dev_tools

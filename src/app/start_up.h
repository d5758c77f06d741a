// app/start_up.h: what the program does before either face runs: the proxy
// export, the choice of face, the headless answer and the adoption of an
// earlier launcher's settings folder. Main thread, before any other thread.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/headless.h"
#include "cli/parse.h"
#include "launcher/settings/saved.h"

namespace kelvoranth::app {

// The six proxy variables, in the order they are set.
inline constexpr std::string_view proxy_variables[] = {"ALL_PROXY",   "all_proxy",  "HTTPS_PROXY",
                                                       "https_proxy", "HTTP_PROXY", "http_proxy"};

// The trimmed `proxy_url` when it may be exported, else none.
[[nodiscard]] std::optional<std::string> proxy_to_export(const settings::Saved& saved);

// Sets the process environment. Only before any thread starts.
void export_proxy(const settings::Saved& saved);

// The settings as the program's start read them, before any thread, and the
// lines about what that read could not use, not yet told.
struct SettingsAtStart {
    std::optional<settings::Saved> saved;
    std::vector<std::string> notes;
};

// settings.json of the settings folder, read once with its notes kept.
[[nodiscard]] std::shared_ptr<SettingsAtStart> read_settings_at_start();

// What the command line's launcher state is loaded with: the launcher's job
// bodies, without any update check, and the settings `at_start` holds (their
// notes then told on standard error), else those read anew.
[[nodiscard]] cli::HeadlessServices headless_services(std::shared_ptr<SettingsAtStart> at_start = nullptr);

// The headless face's whole answer: a parse failure's report, or the command
// run by `cli::main`; prints to `out`/`err`, flushes both and gives the exit
// code.
[[nodiscard]] int run_headless(const cli::ParseOutcome& outcome, std::span<const std::string> args,
                               std::FILE* out = stdout, std::FILE* err = stderr,
                               std::shared_ptr<SettingsAtStart> at_start = nullptr);

// The base of the settings folder: APPDATA, else the per-user data folder
// (an empty variable counts as unset); likewise LOCALAPPDATA for the workspace.
[[nodiscard]] std::filesystem::path settings_base();
[[nodiscard]] std::filesystem::path workspace_base();

// When nothing exists at `<settings_base>/Kelvoranth`, copies the first
// earlier folder (Torvelin, then Zorn Launcher) that is a folder into place.
// Where both bases are the same folder the earlier folder is a whole
// workspace, so only its settings files are copied. A failed copy removes the
// partly made folder; nothing is reported.
void adopt_earlier_settings_folder(const std::filesystem::path& settings_base,
                                   const std::filesystem::path& workspace_base);

// The files copied when the earlier folder is also a workspace.
inline constexpr std::string_view earlier_settings_files[] = {"settings.json", "app.ron", "data/app.ron"};

}  // namespace kelvoranth::app

// Whether Cargo can write its downloads, tested where it writes them: the
// registry folder, a few of the index's and cache's sub-folders, and those
// two folders themselves.
#include "install/cargo_home.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>
#include <vector>

#include "launcher/jobs/job_steps.h"
#include "launcher/workspace/workspace.h"
#include "platform/env.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

// Enough sub-folders to meet one that refuses writing, few enough that a
// big index does not slow every build.
constexpr std::size_t sub_folders_tested = 4;

// $CARGO_HOME, else $HOME/.cargo. An empty variable counts as unset: an
// empty folder would be the launcher's own working folder.
std::optional<fs::path> user_cargo_home() {
    if (auto cargo_home = platform::env_var("CARGO_HOME"); cargo_home && !cargo_home->empty())
        return platform::path_from_utf8(*cargo_home);
    if (auto home = platform::env_var("HOME"); home && !home->empty())
        return platform::path_from_utf8(*home) / ".cargo";
    return std::nullopt;
}

// Up to four sub-folders in the order the listing gives them, then the
// folder itself. Entries that cannot be read are passed over.
void add_folder_and_some_sub_folders(const fs::path& folder, std::vector<fs::path>& folders) {
    std::error_code ec;
    fs::directory_iterator entries(folder, ec);
    std::size_t taken = 0;
    for (; !ec && entries != fs::directory_iterator() && taken < sub_folders_tested; entries.increment(ec)) {
        std::error_code kind_error;
        if (!entries->is_directory(kind_error) || kind_error) continue;
        folders.push_back(entries->path());
        ++taken;
    }
    folders.push_back(folder);
}

}  // namespace

bool write_probe_into(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return false;
    const fs::path probe = folder / ".kelvoranth-write-probe";
    bool is_written = false;
    {
        std::ofstream out(probe, std::ios::binary | std::ios::trunc);
        out << "probe";
        out.flush();
        is_written = static_cast<bool>(out);
    }
    fs::remove(probe, ec);
    return is_written;
}

void check_cargo_home(const JobTools& tools) { check_cargo_home(tools, write_probe_into); }

void check_cargo_home(const JobTools& tools, const WriteProbe& probe) {
    if (tools.state->cargo_home_override()) return;
    const std::optional<fs::path> cargo_home = user_cargo_home();
    if (!cargo_home) return;
    const fs::path registry = *cargo_home / "registry";
    std::vector<fs::path> folders{registry};
    for (const char* name : {"index", "cache"}) add_folder_and_some_sub_folders(registry / name, folders);
    for (const fs::path& folder : folders) {
        if (!probe(folder)) {
            use_own_cargo_home(tools);
            return;
        }
    }
}

void use_own_cargo_home(const JobTools& tools) {
    const fs::path data = tools.target.workspace ? tools.target.workspace->data_dir() : workspace::default_data_dir();
    const fs::path own = data / "cargo-home";
    (void)jobs::append_job_line_and_signal(
        *tools.target.job, tools.target.changed,
        fmt::format("The .cargo folder in your user folder refuses writing, so Cargo keeps this build's downloads in {}.",
                    platform::path_display_text(own)));
    tools.state->set_cargo_home_override(own);
}

}  // namespace kelvoranth::install

// Open and export actions: showing the launcher's folders with the desktop's
// opener (GIO, no shell), writing a job log, opening https links, and the
// start of the background search for the game's folder.
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "actions/handlers.h"
#include "actions/lookups.h"
#include "install/game_search.h"
#include "launcher/state/job_slots.h"
#include "launcher/workspace/text.h"
#include "launcher/workspace/workspace.h"
#include "mods/backgrounds.h"
#include "mods/mods_folder.h"
#include "platform/shell_open.h"

namespace kelvoranth::actions::handlers {

namespace {

namespace fs = std::filesystem;

// Folders, files and links all go through here, so an opener set in the services replaces the
// platform's for every one of them.
std::expected<void, std::string> open_target(Context& c, std::string_view target) {
    return c.services.open ? c.services.open(target) : platform::shell_open(target);
}


// Control characters and white space that would let a link read as another.
bool refused_link_char(char32_t c) {
    // The first two ranges are the ASCII and C1 control characters with the space and DEL; the
    // rest are Unicode spaces and the line and paragraph separators.
    return c <= 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool acceptable_https_link(std::string_view url) {
    if (url.size() < 8 || url.size() > 2048 || !url.starts_with("https://")) return false;
    // next_char moves `at` past the character it decodes, which is why the loop header has no
    // step. Testing decoded characters matters: U+00A0 is the two bytes C2 A0 in UTF-8, and
    // neither byte alone stands for it.
    for (std::size_t at = 0; at < url.size();)
        if (refused_link_char(workspace::next_char(url, at))) return false;
    return true;
}

}  // namespace

// Selecting a file needs a file manager's own interface; without a shell the
// opener shows the folder that holds it.
std::expected<void, std::string> reveal_in_explorer(Context& c, const fs::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a link to a folder counts as an entry and its
    // parent is shown. A missing path also falls back to its parent.
    const auto status = fs::symlink_status(path, ec);
    const fs::path shown = !ec && fs::is_directory(status) ? path : path.parent_path();
    if (auto opened = open_target(c, shown.string()); !opened)
        return std::unexpected("Could not show " + path.string() + ": " + opened.error());
    return {};
}

std::expected<void, std::string> open_in_explorer(Context& c, const fs::path& folder) {
    if (auto opened = open_target(c, folder.string()); !opened)
        return std::unexpected("Could not open " + folder.string() + ": " + opened.error());
    return {};
}

// Clears the last search error, marks the shared slot as searching and starts the search,
// answering at once without waiting for a result.
Answer handle(Context& c, FindGameFiles&) {
    c.state.find_error.reset();
    if (!c.state.game_search) c.state.game_search = std::make_shared<Guarded<std::optional<state::GameSearch>>>();
    // A second shared owner, so the slot stays alive for the search independently of the state.
    state::SharedGameSearch slot = c.state.game_search;
    {
        // The mark is set before the search starts, so it cannot overwrite a result, and the inner
        // lock is released at the end of this block, before the search is handed the same slot.
        auto held = slot->lock();
        if (!held) return refuse(held.error().message);
        **held = state::GameSearching{};
    }
    install::search_in_background(slot, c.state.changed, c.services.game_search_roots);
    return answer();
}

// Turns the word in `what` into a folder, then makes and opens it in the shared steps at the end.
// A word that matches no branch is refused before anything is created on disk.
Answer handle(Context& c, Open& a) {
    const auto& ws = *c.state.workspace;
    const fs::path data = ws.data_dir();
    const std::string& what = a.what;
    const auto nothing = [&] { return refuse("Nothing to open for " + what + "."); };
    fs::path folder;
    std::optional<records::Project> project;
    if (what == "logs")
        folder = data / "logs";
    else if (what == "dev_runs")
        folder = data / "logs" / "devrun";
    else if (what == "harness")
        folder = data / "logs" / "harness";
    else if (what == "workspace")
        folder = data;
    else if (what == "agent_kit")
        folder = data / "agent";
    else if (what == "cache")
        folder = ws.cache_dir();
    else if (what == "saves")
        folder = ws.saves_dir_override().value_or(data / "data");
    else if (what == "backgrounds")
        folder = mods::backgrounds_dir();
    else if (what == "update") {
        // get_if gives null in every updater state but Downloaded, so this branch refuses until a
        // download is complete.
        const auto* downloaded = std::get_if<selfupdate::Downloaded>(&selfupdate::updater_of(c.state).state());
        if (!downloaded) return refuse("No update has been downloaded.");
        // A bare file name has no parent, and parent_path would give an empty folder.
        if (!downloaded->update.program.path.has_parent_path()) return refuse("No update folder.");
        folder = downloaded->update.program.path.parent_path();
    } else if (what == "mods" || what == "bindings") {
        const std::optional<fs::path> home = mods::runtime_home();
        if (!home) return refuse(std::string(mods::no_mods_folder_text));
        folder = what == "mods" ? *home / "mods" : *home;
        // With a bindings.ini present the file itself is shown and the handler ends here;
        // otherwise the runtime's home is opened by the shared steps below.
        if (what == "bindings") {
            std::error_code ec;
            if (fs::is_regular_file(*home / "bindings.ini", ec)) {
                if (auto shown = reveal_in_explorer(c, *home / "bindings.ini"); !shown)
                    return refuse(std::move(shown.error()));
                // Showing a file changes nothing the page shows.
                return Reply{nullptr, false};
            }
        }
    } else if (what == "project_folder") {
        if (!a.repo) return nothing();
        auto found = find_project(c.state, *a.repo);
        if (!found) return refuse(std::move(found.error()));
        project = std::move(*found);
        // The program's own folder wins: a local_exe of "/games/a/run" gives "/games/a". With no
        // local_exe, or one that is a bare name, the workspace's folder for the repo is used.
        const std::optional<fs::path> parent = project->local_exe && fs::path(*project->local_exe).has_parent_path()
                                                   ? std::optional(fs::path(*project->local_exe).parent_path())
                                                   : std::nullopt;
        folder = parent.value_or(ws.repo_dir(project->repo));
    } else {
        return nothing();
    }
    std::error_code ec;
    fs::create_directories(folder, ec);  // Shown even when it cannot be made.
    // `project` is set only by the project_folder branch, so the other words go straight to
    // opening the folder. A program that no longer exists on disk also falls back to the folder.
    if (project && project->local_exe && fs::is_regular_file(*project->local_exe, ec)) {
        if (auto shown = reveal_in_explorer(c, *project->local_exe); !shown) return refuse(std::move(shown.error()));
    } else if (auto opened = open_in_explorer(c, folder); !opened) {
        return refuse(std::move(opened.error()));
    }
    // Reached for bindings only when there was no bindings.ini to show; the reply matches the one
    // given when the file is shown.
    if (what == "bindings") return Reply{nullptr, false};
    return answer();
}

Answer handle(Context& c, ExportLog& a) {
    // With a repo the log is that project's job's, without one the main job's. If there is no such
    // job the text stays empty and an empty file is written.
    jobs::SharedJob job = a.repo ? state::project_job(c.state, *a.repo) : c.state.main_job;
    std::string text;
    if (job) {
        // The log is copied under the job's lock, which is released before the file is touched, so
        // a slow disk does not hold up the job.
        auto held = job->lock();
        if (!held) return refuse(held.error().message);
        for (std::size_t i = 0; i < (*held)->log.size(); ++i) {
            // Newlines go between lines only: "a" and "b" become "a\nb", with none at the end.
            if (i > 0) text += '\n';
            text += (*held)->log[i];
        }
    }
    std::ofstream file(a.path, std::ios::binary | std::ios::trunc);
    if (file) file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes what is still buffered, so a write that fails only at that point is caught
    // by the test below.
    if (file) file.close();
    if (!file) return refuse("Could not export the log: " + std::generic_category().message(errno));
    return answer();
}

Answer handle(Context& c, OpenLink& a) {
    // Checked before the opener is called, so a refused link never reaches the desktop.
    if (!acceptable_https_link(a.url)) return refuse("Only https links can be opened from the launcher.");
    // The opener's own sentence already begins "Could not open the link: ".
    if (auto opened = open_target(c, a.url); !opened) return refuse(std::move(opened.error()));
    return answer();
}

}  // namespace kelvoranth::actions::handlers

#include <algorithm>
#include <unordered_set>
#include <utility>
#include <variant>

#include "brand/brand.h"
#include "i18n/i18n.h"
#include "launcher/activity/build_activity.h"
#include "launcher/drives/drives.h"
#include "launcher/jobs/job_view.h"
#include "launcher/links/links.h"
#include "launcher/state/job_slots.h"
#include "launcher/storage/storage.h"
#include "launcher/workspace/text.h"
#include "mods/backgrounds.h"
#include "records/found_tools.h"
#include "records/rust_install.h"
#include "records/text_path.h"
#include "view/background/background_tasks.h"
#include "view/job_results.h"
#include "view/project_row.h"
#include "view/settings_view.h"
#include "view/status/project_queries.h"
#include "view/updater_view.h"
#include "view/view.h"

namespace kelvoranth::view {
namespace {

namespace fs = std::filesystem;

struct ListCopy {
    std::string status = "loading";
    std::optional<std::string> error;
    std::vector<records::Project> fetched;
};

ListCopy copy_project_list(const state::LauncherState& state) {
    ListCopy copy;
    if (!state.project_list) return copy;
    auto held = state.project_list->lock();
    if (!held) return copy;
    switch ((*held)->status) {
        case state::ProjectList::Status::NotFetched:
        case state::ProjectList::Status::Loading: break;
        case state::ProjectList::Status::Loaded:
            copy.status = "ready";
            copy.fetched = (*held)->items;
            break;
        case state::ProjectList::Status::Failed:
            copy.status = "error";
            copy.error = (*held)->error;
            break;
    }
    return copy;
}

// A found folder becomes the game folder (its checks run again); a failure
// is kept for the page. A search still running stays in the slot.
void take_game_search_result(state::LauncherState& state) {
    if (!state.game_search) return;
    std::optional<state::GameSearch> outcome;
    if (auto held = state.game_search->lock(); held && **held && !std::holds_alternative<state::GameSearching>(***held))
        outcome = std::exchange(**held, std::nullopt);
    if (!outcome) return;
    if (const auto* found = std::get_if<state::GameFolderFound>(&*outcome)) {
        // The folder becomes settings text, so it must be its exact UTF-8 name.
        std::expected<std::string, std::string> text = records::path_to_text(found->folder);
        if (!text) {
            state.find_error = std::move(text.error());
            return;
        }
        state.settings.game_dir = std::move(*text);
        state.files_check.clear();
        state.files_checked_at.reset();
        state.find_error.reset();
    } else {
        state.find_error = std::get<std::string>(*outcome);
    }
}

bool has_key(const std::vector<records::Project>& projects, const std::string& key) {
    return std::ranges::any_of(projects, [&](const records::Project& p) { return links::repo_key(p.repo) == key; });
}

// Once per arrived list: the installed listed projects, then the installed
// kept ones the list no longer has, marked as removed from it.
void reconcile_kept(state::LauncherState& state, const std::vector<records::Project>& fetched) {
    const workspace::Workspace& folders = *state.workspace;
    // While the install folder's drive is away nothing reads as installed, and
    // reconciling then would drop every kept project for good.
    if (!drives::drive_reachable(folders.data_dir())) return;
    auto installed = [&](const records::Project& p) { return records::project_installed(folders.target_dir(p.repo)); };
    std::vector<records::Project> kept;
    for (const records::Project& p : fetched)
        if (installed(p)) kept.push_back(p);
    for (const records::Project& old : state.settings.kept) {
        const std::string key = links::repo_key(old.repo);
        if (has_key(fetched, key) || has_key(kept, key) || !installed(old)) continue;
        records::Project copy = old;
        if (!copy.listing.nuked) copy.listing.nuked = std::string(brand::removed_from_list_note);
        kept.push_back(std::move(copy));
    }
    state.settings.kept = std::move(kept);
    state.kept_synced = true;
}

// The kept projects whose repository key no listed project has, after the
// listed ones. The list can be long and the kept projects are few, so only
// the kept keys go into a set, and the listed ones are looked up in it.
void append_kept_missing_from(std::vector<records::Project>& items, const std::vector<records::Project>& kept) {
    if (kept.empty()) return;
    std::unordered_set<std::string> kept_keys;
    for (const records::Project& p : kept) kept_keys.insert(links::repo_key(p.repo));
    std::unordered_set<std::string> listed;
    for (const records::Project& p : items)
        if (auto found = kept_keys.find(links::repo_key(p.repo)); found != kept_keys.end()) listed.insert(*found);
    for (const records::Project& p : kept)
        if (!listed.contains(links::repo_key(p.repo))) items.push_back(p);
}

bool game_files_complete(const state::LauncherState& state) {
    return !state.files_check.empty() &&
           std::ranges::all_of(state.files_check, [](const auto& check) { return check.second; });
}

// One candidate of the start-on-open choice: its repository and when it last ran.
struct Candidate {
    std::string repo;
    std::optional<std::uint64_t> last_run;
};

// The iterator step of the start-on-open choice: a row that can start now,
// with its build's last run.
std::optional<Candidate> next_installed_build_activity(const state::LauncherState& state, const ProjectRow& row) {
    if (!row.installed || !row.runnable || !(row.standalone || game_files_complete(state))) return std::nullopt;
    Candidate candidate{row.repo, std::nullopt};
    if (const auto record = activity::read_build_activity(state.workspace->target_dir(row.repo)))
        candidate.last_run = record->last_run;
    return candidate;
}

void decide_autoplay(state::LauncherState& state, const View& view) {
    if (state.autoplay.mode != state::Autoplay::Mode::Armed || view.list.status == "loading") return;
    const auto status = state::job_status(state);
    // A state whose jobs cannot be read counts as busy: nothing starts beside it.
    const bool busy = !status || status->busy;
    std::vector<Candidate> candidates;
    for (const auto* rows : {&view.list.items, &view.custom})
        for (const ProjectRow& row : *rows)
            if (auto candidate = next_installed_build_activity(state, row)) candidates.push_back(std::move(*candidate));
    std::optional<std::string> chosen;
    if (candidates.size() == 1) {
        chosen = candidates.front().repo;
    } else {
        std::optional<std::uint64_t> best;
        for (const Candidate& c : candidates) {
            // On equal times the later candidate wins.
            if (c.last_run && (!best || *c.last_run >= *best)) {
                best = c.last_run;
                chosen = c.repo;
            }
        }
    }
    if (chosen && !busy)
        state.autoplay = state::Autoplay{state::Autoplay::Mode::Chosen, std::move(*chosen)};
    else
        state.autoplay = state::Autoplay{};
}

std::string_view bulk_word(records::BulkKind kind) {
    switch (kind) {
        case records::BulkKind::install: return "install";
        case records::BulkKind::update: return "update";
        case records::BulkKind::warm: return "warm";
        case records::BulkKind::uninstall: break;
    }
    return "uninstall";
}

std::optional<BulkView> bulk_view(const state::LauncherState& state) {
    if (!state.bulk) return std::nullopt;
    const state::BulkRun& run = *state.bulk;
    BulkView view;
    view.kind = std::string(bulk_word(run.current ? run.current->entry.kind : run.kind));
    view.running = run.active();
    view.total = run.total;
    view.done = run.done;
    for (const state::BulkEntry& entry : run.queue) view.waiting.push_back(entry.repo);
    if (run.current) view.current = run.current->entry.repo;
    for (const state::BulkFailure& failure : run.failures) {
        std::optional<std::string> reason;
        if (failure.reason) reason = i18n::translate(*failure.reason);
        view.failed.push_back(BulkFailureView{failure.repo, std::move(reason)});
    }
    return view;
}

// Null until the first look for the build tools has finished.
std::optional<ToolsView> tools_view(const state::LauncherState& state) {
    if (!state.job_services || !state.job_services->tools) return std::nullopt;
    const auto found = state.job_services->tools->cached_tools();
    if (!found) return std::nullopt;
    ToolsView tools;
    tools.ready = found->git_program && found->cargo_program && found->build_tools_ready;
    for (const std::string& name : records::missing_build_tools(*found)) tools.missing.push_back(i18n::translate(name));
    return tools;
}

bool game_search_running(const state::LauncherState& state) {
    if (!state.game_search) return false;
    auto held = state.game_search->lock();
    return held && **held && std::holds_alternative<state::GameSearching>(***held);
}

FilesView files_view(const state::LauncherState& state) {
    FilesView files;
    files.chosen = !workspace::trim_unicode(state.settings.game_dir).empty();
    files.ok = game_files_complete(state);
    for (const auto& [name, passed] : state.files_check)
        if (!passed) files.missing.push_back(name);
    files.empty = state.folder_empty;
    files.unplugged = state.drive_unplugged;
    files.searching = game_search_running(state);
    if (state.find_error) files.find_error = i18n::translate(*state.find_error);
    return files;
}

std::optional<SystemView> system_view(const state::LauncherState& state) {
    const std::optional<records::PcProfile> profile = jobs::probed_pc_profile(state.pc);
    if (!profile) return std::nullopt;
    SystemView view;
    for (const records::GpuInfo& gpu : profile->gpus)
        view.gpus.push_back(GpuView{gpu.name, std::string(records::vendor_name(gpu.vendor)), gpu.vram_gb});
    view.ram_gb = profile->ram_gb;
    view.cpu = profile->cpu;
    view.cpu_cores = profile->cpu_cores;
    view.translated = profile->translated;
    view.commit_limit_gb = profile->commit_limit_gb;
    view.commit_used_gb = profile->commit_used_gb;
    view.os_version = profile->os_version;
    return view;
}

std::vector<std::string> background_pictures() {
    constexpr std::size_t shown = 24;
    for (const fs::path& folder : background_folders()) {
        std::vector<fs::path> pictures = mods::list_backgrounds(folder);
        if (pictures.empty()) continue;
        if (pictures.size() > shown) pictures.resize(shown);
        std::vector<std::string> texts;
        texts.reserve(pictures.size());
        for (const fs::path& picture : pictures) texts.push_back(display_text(picture));
        return texts;
    }
    return {};
}

template <class T>
void ensure(std::shared_ptr<Guarded<T>>& record) {
    if (!record) record = std::make_shared<Guarded<T>>();
}

// A state made without `LauncherState::load` has no shared records yet; they
// get their starting values, so the view reads them like any other.
void fill_missing_records(state::LauncherState& state) {
    if (!state.workspace) state.workspace = std::make_shared<workspace::Workspace>();
    if (!state.main_job) state.main_job = jobs::make_job();
    ensure(state.streamline);
    ensure(state.project_list);
    ensure(state.game_search);
    ensure(state.update_checks);
    ensure(state.installed_cache);
    ensure(state.pc);
}

// The list's error holds one sentence per project source, a line each: each
// is translated on its own, so a sentence whose reason matches a template
// cannot swallow the next source's sentence into its capture.
std::string translate_each_line(std::string_view text) {
    std::string translated;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        translated += i18n::translate(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return translated;
        translated += '\n';
        start = end + 1;
    }
}

}  // namespace

View build_view(state::LauncherState& state, ViewMemory& memory, const ViewHooks& hooks) {
    fill_missing_records(state);
    // Folds first: what finished since the last view changes what it shows.
    // The Mac runner has nothing to evaluate on this system.
    apply_finished_job_results(state);
    if (hooks.pump_bulk) hooks.pump_bulk(state);
    take_game_search_result(state);
    status::find_game_program(state);
    (void)background::periodic_project_checks(state, state.changed);

    View view;
    ListCopy list = copy_project_list(state);
    if (list.status == "ready" && !state.kept_synced) reconcile_kept(state, list.fetched);
    std::vector<records::Project> items = std::move(list.fetched);
    append_kept_missing_from(items, state.settings.kept);
    view.list.status = list.status;
    memory.build_files.begin_view();
    const RowInputs inputs =
        RowInputs::gather(state, BuildFolders::list(*state.workspace, &memory.build_files), &memory.build_files);
    view.list.items.reserve(items.size());
    // The items are this view's own copies: their texts move into the rows.
    for (records::Project& project : items)
        view.list.items.push_back(build_project_row(state, memory.reported, inputs, std::move(project)));
    view.custom.reserve(state.settings.custom.size());
    for (const records::Project& project : state.settings.custom)
        view.custom.push_back(build_project_row(state, memory.reported, inputs, project));
    // The rows of the memory's first view are written without it.
    if (memory.row_texts->prepare(view.list.items.size() + view.custom.size())) {
        std::size_t place = 0;
        for (auto* rows : {&view.list.items, &view.custom})
            for (ProjectRow& row : *rows) row.written = RowTextMemory{memory.row_texts, place++};
    }

    if (state.main_job) {
        if (auto held = state.main_job->lock()) view.job = jobs::activity_state(**held);
    }
    decide_autoplay(state, view);

    view.locale = std::string(i18n::current_language().tag());
    view.brand = BrandView{std::string(brand::product_name),      i18n::translate(brand::team_text),
                           std::string(brand::portal_site),       std::string(brand::portal_site_label),
                           std::string(brand::source_repository), std::string(brand::platform_word)};
    if (list.error) view.list.error = translate_each_line(*list.error);
    view.selected = state.settings.selected;
    view.settings = build_settings_view(state, hooks, memory.streamline_digests);
    if (view.settings.developer.on && hooks.kit_dir) {
        if (const std::optional<fs::path> kit = hooks.kit_dir(state.workspace->data_dir()))
            view.settings.developer.kit_dir = display_text(*kit);
    }

    const settings::Saved& saved = state.settings;
    for (storage::OfflineDrive& drive : storage::offline_drives(
             storage::FolderChoices{saved.install_dir, saved.cache_dir, saved.saves_dir, saved.game_dir}))
        view.offline.push_back(OfflineDriveView{std::move(drive.what), std::move(drive.path), std::move(drive.drive)});
    view.files = files_view(state);
    view.tools = tools_view(state);
    view.active_builds = jobs::count_running_builds(state.active_builds);
    view.bulk = bulk_view(state);
    view.updater = updater_view(selfupdate::updater_of(state));
    if (state.pending_move)
        view.pending_move = std::pair{display_text(state.pending_move->first), display_text(state.pending_move->second)};
    view.presets = saved.launch_presets;
    view.backgrounds = background_pictures();
    view.system = system_view(state);
    if (state.autoplay.mode == state::Autoplay::Mode::Chosen) view.autoplay = state.autoplay.repo;
    if (const std::optional<state::CommandHold>& hold = state.command_hold)
        view.command = CommandView{hold->words, hold->stage, hold->lines};
    view.settings_unsaved = state.settings_unsaved;
    view.version = std::string(brand::product_version);
    view.notice_accepted = saved.notice_accepted >= 2;
    return view;
}

std::expected<std::string, json::JsonWriteError> view_text(const View& view) {
    // A row takes one to two kilobytes; the rest of the view a few dozen.
    constexpr std::size_t bytes_per_row = 2048;
    constexpr std::size_t bytes_besides_rows = 64 * 1024;
    json::Writer writer(json::compact_layout);
    writer.reserve(bytes_besides_rows + bytes_per_row * (view.list.items.size() + view.custom.size()));
    json::CodecOf<View>::write(writer, view);
    if (writer.error()) return std::unexpected(*writer.error());
    return writer.take();
}

json::Value view_value(const View& view) { return json::to_value(view); }

}  // namespace kelvoranth::view

/*
 * Describes the snapshot that is handed to the page, as plain value structs each followed by a
 * `describe_json` overload that pairs key strings with member pointers. The smaller records come
 * first because `View` holds them by value and so needs them complete. Rows, settings, the build
 * job and presets come from other headers and must bring their own equality and JSON descriptions.
 * Defaulted equality runs through the nested records, so two whole snapshots can be compared with
 * one `==`. A new field therefore takes two edits, the member and its line in the description,
 * while the comparison follows by itself.
 */
#pragma once
// view/view_records.h: `View`, the one record the window renders
// (20 keys in writing order), and its smaller parts, described once for both
// JSON forms. Holds only copies, so it is written after the state lock is
// released. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/json.h"
#include "records/launch_choices.h"
#include "view/row_records.h"
#include "view/settings_records.h"

namespace kelvoranth::view {

// All six texts start empty and all six keys are required, so a default-made brand still describes
// a complete record.
struct BrandView {
    std::string name;
    std::string team;
    std::string site;
    std::string site_label;
    std::string source;
    std::string platform;
    // The defaulted comparison takes the members in declaration order and stops at the first
    // difference. A member whose type has no `==` would make this operator deleted, and with it
    // the one in `View`.
    friend bool operator==(const BrandView&, const BrandView&) = default;
};
// The argument carries only the type. Because `BrandView` is a template argument of `json::Type`,
// an unqualified call finds this overload through the namespace of `BrandView`, so it has to stay
// in that namespace.
constexpr auto describe_json(json::Type<BrandView>) {
    using B = BrandView;
    // The key is a string of its own, so renaming a member leaves the JSON unchanged, while
    // changing the string changes what the page has to look up. A member left out here would still
    // count in `==` but would have no key.
    return json::record<B>("BrandView", json::required("name", &B::name), json::required("team", &B::team),
                           json::required("site", &B::site), json::required("site_label", &B::site_label),
                           json::required("source", &B::source), json::required("platform", &B::platform));
}

struct ListView {
    // The default keeps a list that has not been filled apart from one that is "ready" with no
    // items.
    std::string status = "loading";  // "loading", "ready" or "error"
    std::optional<std::string> error;
    std::vector<ProjectRow> items;
    friend bool operator==(const ListView&, const ListView&) = default;
};
constexpr auto describe_json(json::Type<ListView>) {
    using L = ListView;
    // `items` names its codec explicitly, and `View` names the same one for `custom`. Both hold
    // `ProjectRow` values, so changing the codec in one place only would give the page two shapes
    // for the same kind of row.
    return json::record<L>("ListView", json::required("status", &L::status), json::optional("error", &L::error),
                           json::required<json::ListCodec<ListedRowCodec>>("items", &L::items));
}

// The flags are separate values and nothing here keeps them consistent: whoever fills the record
// decides which combinations occur. A default record says false to all of them, `empty` included,
// so `empty` being false does not by itself mean that files were found.
struct FilesView {
    bool chosen = false;
    bool ok = false;
    bool empty = false;
    bool unplugged = false;
    std::vector<std::string> missing;
    bool searching = false;
    std::optional<std::string> find_error;
    friend bool operator==(const FilesView&, const FilesView&) = default;
};
constexpr auto describe_json(json::Type<FilesView>) {
    using F = FilesView;
    // `missing` is required although it may have no elements, while `find_error` is optional
    // because having no error differs from having an empty text.
    return json::record<F>("FilesView", json::required("chosen", &F::chosen), json::required("ok", &F::ok),
                           json::required("empty", &F::empty), json::required("unplugged", &F::unplugged),
                           json::required("missing", &F::missing), json::required("searching", &F::searching),
                           json::optional("find_error", &F::find_error));
}

struct OfflineDriveView {
    std::string what;  // "install", "cache", "saves" or "game"
    std::string path;
    std::string drive;
    friend bool operator==(const OfflineDriveView&, const OfflineDriveView&) = default;
};
constexpr auto describe_json(json::Type<OfflineDriveView>) {
    using O = OfflineDriveView;
    // The record name given here is "OfflineDrive", without the C++ type's suffix. The two names
    // are independent, so renaming the struct does not call for changing the string.
    return json::record<O>("OfflineDrive", json::required("what", &O::what), json::required("path", &O::path),
                           json::required("drive", &O::drive));
}

struct ToolsView {
    bool ready = false;
    std::vector<std::string> missing;
    friend bool operator==(const ToolsView&, const ToolsView&) = default;
};
constexpr auto describe_json(json::Type<ToolsView>) {
    return json::record<ToolsView>("ToolsView", json::required("ready", &ToolsView::ready),
                                   json::required("missing", &ToolsView::missing));
}

struct BulkFailureView {
    std::string repo;
    // A failure may be listed without a reason, so a reader must handle `repo` standing alone.
    std::optional<std::string> reason;
    friend bool operator==(const BulkFailureView&, const BulkFailureView&) = default;
};
constexpr auto describe_json(json::Type<BulkFailureView>) {
    return json::record<BulkFailureView>("BulkFailure", json::required("repo", &BulkFailureView::repo),
                                         json::optional("reason", &BulkFailureView::reason));
}

struct BulkView {
    std::string kind;  // "install", "update", "warm" or "uninstall"
    bool running = false;
    // The counts are stored, not derived from `waiting` and `failed`, and nothing here checks that
    // they agree. They must be filled from the same moment as the lists.
    std::uint64_t total = 0;
    std::uint64_t done = 0;
    std::vector<std::string> waiting;
    std::optional<std::string> current;
    // Nested records go into the description as they are: `BulkFailureView` has to be described
    // and comparable before `BulkView` can be.
    std::vector<BulkFailureView> failed;
    friend bool operator==(const BulkView&, const BulkView&) = default;
};
constexpr auto describe_json(json::Type<BulkView>) {
    using B = BulkView;
    return json::record<B>("BulkView", json::required("kind", &B::kind), json::required("running", &B::running),
                           json::required("total", &B::total), json::required("done", &B::done),
                           json::required("waiting", &B::waiting), json::optional("current", &B::current),
                           json::required("failed", &B::failed));
}

struct UpdaterView {
    std::string state = "idle";
    std::optional<std::string> tag;
    std::optional<std::string> error;
    std::optional<std::string> restart_error;
    std::string releases;
    // The one flag in these records that starts as true, so code that fills an `UpdaterView` must
    // clear it explicitly where it does not hold.
    bool self_update = true;
    // Both counts start at 0, so a share worked out as `got / total` needs a check for a zero
    // total first.
    std::uint64_t got = 0;
    std::uint64_t total = 0;
    // Being optional keeps "no limit" apart from a limit whose value is 0.
    std::optional<std::uint64_t> limited_until;
    friend bool operator==(const UpdaterView&, const UpdaterView&) = default;
};
constexpr auto describe_json(json::Type<UpdaterView>) {
    using U = UpdaterView;
    return json::record<U>("UpdaterView", json::required("state", &U::state), json::optional("tag", &U::tag),
                           json::optional("error", &U::error), json::optional("restart_error", &U::restart_error),
                           json::required("releases", &U::releases), json::required("self_update", &U::self_update),
                           json::required("got", &U::got), json::required("total", &U::total),
                           json::optional("limited_until", &U::limited_until));
}

struct GpuView {
    std::string name;
    std::string vendor;  // "NVIDIA", "AMD", "Intel", "Apple" or "Other"
    // Empty means the amount is not given, which a plain 0 could not tell from a real figure. A
    // NaN must not be stored: it is unequal to itself, so two copies of the same record would
    // compare as different.
    std::optional<double> vram_gb;
    friend bool operator==(const GpuView&, const GpuView&) = default;
};
constexpr auto describe_json(json::Type<GpuView>) {
    return json::record<GpuView>("GpuInfo", json::required("name", &GpuView::name),
                                 json::required("vendor", &GpuView::vendor),
                                 json::optional("vram_gb", &GpuView::vram_gb));
}

struct SystemView {
    std::vector<GpuView> gpus;
    std::optional<double> ram_gb;
    std::optional<std::string> cpu;
    std::optional<std::uint32_t> cpu_cores;
    bool translated = false;
    std::optional<double> commit_limit_gb;
    std::optional<double> commit_used_gb;
    std::optional<std::string> os_version;
    friend bool operator==(const SystemView&, const SystemView&) = default;
};
constexpr auto describe_json(json::Type<SystemView>) {
    using S = SystemView;
    // Each `std::optional` member is paired with `json::optional` and the two plain ones with
    // `json::required`. Changing a member's type means changing its line here too.
    return json::record<S>(
        "PcProfile", json::required("gpus", &S::gpus), json::optional("ram_gb", &S::ram_gb),
        json::optional("cpu", &S::cpu), json::optional("cpu_cores", &S::cpu_cores),
        json::required("translated", &S::translated), json::optional("commit_limit_gb", &S::commit_limit_gb),
        json::optional("commit_used_gb", &S::commit_used_gb), json::optional("os_version", &S::os_version));
}

// A command in a terminal that holds the data folder: its words, its job's
// stage and last log lines, for the page's banner.
struct CommandView {
    std::string words;
    std::string stage;
    std::vector<std::string> lines;
    friend bool operator==(const CommandView&, const CommandView&) = default;
};
constexpr auto describe_json(json::Type<CommandView>) {
    using C = CommandView;
    return json::record<C>("CommandView", json::required("words", &C::words), json::required("stage", &C::stage),
                           json::required("lines", &C::lines));
}

struct View {
    std::string version;
    std::string locale;
    bool notice_accepted = false;
    BrandView brand;
    ListView list;
    std::vector<ProjectRow> custom;
    std::optional<std::string> selected;
    SettingsView settings;
    FilesView files;
    std::vector<OfflineDriveView> offline;
    // Three states are possible: no record at all, a record with `ready` false, and one with
    // `ready` true. Testing only whether the optional is filled does not say that the tools are
    // ready.
    std::optional<ToolsView> tools;
    BuildJobView job;
    std::uint64_t active_builds = 0;
    std::optional<BulkView> bulk;
    UpdaterView updater;
    // The type does not tell the two strings apart, and the comparison respects their order: ("a",
    // "b") differs from ("b", "a").
    std::optional<std::pair<std::string, std::string>> pending_move;
    std::vector<records::LaunchPreset> presets;
    std::vector<std::string> backgrounds;
    std::optional<SystemView> system;
    std::optional<std::string> autoplay;
    std::optional<CommandView> command;
    // Why the settings were not saved: the player's changes hold in memory only.
    std::optional<std::string> settings_unsaved;
    // Compares by content through every nested list and record, so its cost grows with the number
    // of rows when the two snapshots are equal.
    friend bool operator==(const View&, const View&) = default;
};
constexpr auto describe_json(json::Type<View>) {
    using V = View;
    using json::optional;
    using json::required;
    // The order of the arguments is the order of the keys, and it is set here rather than by the
    // struct. The two agree now, so a new member should be put at the same place in both.
    return json::record<V>(
        "View", required("version", &V::version), required("locale", &V::locale),
        required("notice_accepted", &V::notice_accepted), required("brand", &V::brand), required("list", &V::list),
        required<json::ListCodec<ListedRowCodec>>("custom", &V::custom), optional("selected", &V::selected),
        required("settings", &V::settings), required("files", &V::files), required("offline", &V::offline),
        optional("tools", &V::tools), required("job", &V::job), required("active_builds", &V::active_builds),
        optional("bulk", &V::bulk), required("updater", &V::updater), optional("pending_move", &V::pending_move),
        required("presets", &V::presets), required("backgrounds", &V::backgrounds), optional("system", &V::system),
        optional("autoplay", &V::autoplay), optional("command", &V::command),
        optional("settings_unsaved", &V::settings_unsaved));
}

}  // namespace kelvoranth::view

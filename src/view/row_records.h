/*
 * Holds the plain data of one list row and, beside the structs, constexpr describe_json functions
 * that tie member pointers to key names. The smaller parts, such as advice, build activity, launch
 * choices and reported memory, are described first, then ProjectRow, which holds them. The
 * comparisons are defaulted, so a row equals another when its members do, except for the text
 * memory, which counts as equal to all others. ListedRowCodec leans on that equality to reuse a
 * row's written text.
 */
#pragma once
// view/row_records.h: `ProjectRow`, one project as the window shows
// it, and its parts, described once so that the engine writes them in both
// forms (writing order in the text, byte-sorted keys in the value). Plain
// copies; any thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/json.h"
#include "launcher/jobs/job_view.h"
#include "records/launch_choices.h"
#include "records/project.h"
#include "records/release.h"
#include "records/session.h"

namespace kelvoranth::view {}  // namespace kelvoranth::view

namespace kelvoranth::jobs {
// A job as the page sees it: the snapshot's `job` and a row's `build_job`.
constexpr auto describe_json(json::Type<JobView>) {
    using J = JobView;
    // Sits in the namespace of JobView so that argument-dependent lookup can find it through
    // json::Type<JobView>. The record is named after the alias below, not after the C++ type.
    return json::record<J>("BuildJobView", json::required("running", &J::running),
                           json::required("generation", &J::generation), json::optional("repo", &J::repo),
                           json::required("stage", &J::stage), json::required("stage_kind", &J::stage_kind),
                           json::required("failed", &J::failed), json::required("stoppable", &J::stoppable),
                           json::required("log_lines", &J::log_lines), json::optional("import_error", &J::import_error),
                           json::optional("started_ms", &J::started_ms));
}
}  // namespace kelvoranth::jobs

namespace kelvoranth::view {

using BuildJobView = jobs::JobView;

// Memory the project's author reported, in gigabytes with one decimal.
struct ReportedNeeds {
    // Unset means that no usable figure was found, which is not the same as 0: the parse drops
    // figures that are not above zero.
    std::optional<double> ram_gb;
    std::optional<double> vram_gb;
    std::optional<double> commit_gb;
    friend bool operator==(const ReportedNeeds&, const ReportedNeeds&) = default;
};
constexpr auto describe_json(json::Type<ReportedNeeds>) {
    using R = ReportedNeeds;
    return json::record<R>("ReportedNeeds", json::optional("ram_gb", &R::ram_gb),
                           json::optional("vram_gb", &R::vram_gb), json::optional("commit_gb", &R::commit_gb));
}

struct AdviceRow {
    std::string id;
    std::string switch_line;  // NAME=value
    std::string summary;
    std::string source;
    bool recommended = false;
    friend bool operator==(const AdviceRow&, const AdviceRow&) = default;
};
constexpr auto describe_json(json::Type<AdviceRow>) {
    using A = AdviceRow;
    // The key is "switch", a reserved word in C++, so the member has to bear another name.
    return json::record<A>("AdviceRow", json::required("id", &A::id), json::required("switch", &A::switch_line),
                           json::required("summary", &A::summary), json::required("source", &A::source),
                           json::required("recommended", &A::recommended));
}

struct OwnLauncherState {
    std::string name;
    bool ready = false;
    friend bool operator==(const OwnLauncherState&, const OwnLauncherState&) = default;
};
constexpr auto describe_json(json::Type<OwnLauncherState>) {
    return json::record<OwnLauncherState>("OwnLauncherState", json::required("name", &OwnLauncherState::name),
                                          json::required("ready", &OwnLauncherState::ready));
}

struct BuildActivityView {
    // These are finished texts that take part in the comparison, so a row becomes unequal to its
    // earlier self when the wording of its age moves on.
    std::string updated_ago;
    std::string updated_when;
    std::optional<std::string> pending;
    bool new_install = false;
    std::optional<std::string> last_run;
    bool warm_up = false;
    friend bool operator==(const BuildActivityView&, const BuildActivityView&) = default;
};
constexpr auto describe_json(json::Type<BuildActivityView>) {
    using B = BuildActivityView;
    return json::record<B>("BuildActivityView", json::required("updated_ago", &B::updated_ago),
                           json::required("updated_when", &B::updated_when), json::optional("pending", &B::pending),
                           json::required("new_install", &B::new_install), json::optional("last_run", &B::last_run),
                           json::required("warm_up", &B::warm_up));
}

struct LaunchView {
    std::optional<std::string> args;
    std::optional<std::string> switches;
    // Unset is a state of its own here, unlike script_state, which has a value in each row; going
    // from unset to set makes the row unequal.
    std::optional<records::Options> script_options;
    records::Options script_state;
    std::optional<std::string> selected_preset;
    records::GraphicsSettings graphics;
    bool graphics_override = false;
    bool keep_game_settings = false;
    std::string notes;
    friend bool operator==(const LaunchView&, const LaunchView&) = default;
};
constexpr auto describe_json(json::Type<LaunchView>) {
    using L = LaunchView;
    // Keys are matched to members by hand: a member added to the struct joins the comparison at
    // once but is not written until it is listed here.
    return json::record<L>(
        "LaunchView", json::optional("args", &L::args), json::optional("switches", &L::switches),
        json::optional("script_options", &L::script_options), json::required("script_state", &L::script_state),
        json::optional("selected_preset", &L::selected_preset), json::required("graphics", &L::graphics),
        json::required("graphics_override", &L::graphics_override),
        json::required("keep_game_settings", &L::keep_game_settings), json::required("notes", &L::notes));
}

// A declaration is enough, since std::shared_ptr can be held, copied and released while its type
// is incomplete.
class RowTexts;

// The view's memory of written rows and the row's place in the view, where
// the page's writer asks for the row's text before it writes the row itself.
// It says nothing of the project, so rows compare equal whatever they hold.
struct RowTextMemory {
    std::shared_ptr<RowTexts> texts;
    std::size_t place = 0;
    // ProjectRow's defaulted comparison calls this one. Comparing pointer and place instead would
    // make the same project unequal once it moved from place 3 to 4, and its text would have to be
    // written anew.
    friend bool operator==(const RowTextMemory&, const RowTextMemory&) { return true; }
};

// Copying a row copies its texts and lists, while the text memory is shared between the copies.
// Optional members can say that a thing is unknown or absent, which a plain 0 or false could not.
struct ProjectRow {
    std::string name;
    std::string repo;
    std::optional<std::string> owner;
    std::vector<std::string> gpu;
    std::optional<double> fps;
    std::optional<double> personal_fps;
    std::optional<std::string> playtime;
    std::vector<records::SessionRecord> sessions;
    std::optional<BuildJobView> build_job;
    std::optional<double> render;
    bool verified = false;
    bool favorite = false;
    bool watched = false;
    std::string summary;
    std::vector<std::string> highlights;
    std::vector<std::string> blockers;
    std::optional<std::string> branch;
    bool branch_chosen = false;
    std::vector<AdviceRow> advice;
    ReportedNeeds reported;
    // The function of the same name has three answers: true and false need a known limit and a
    // known commit figure, and unset means that one of them is missing.
    std::optional<bool> commit_short;
    bool custom = false;
    std::string kind = "git";  // "git", "zip" or "local"
    std::optional<std::string> binary;
    std::optional<std::string> web_url;
    records::Listing listing;
    bool installed = false;
    bool checking = false;
    std::optional<std::string> built;
    std::optional<std::string> update;
    std::optional<std::string> previous_build;
    std::optional<release::Record> release;
    std::optional<OwnLauncherState> own_launcher;
    bool standalone = false;
    bool runnable = false;
    std::optional<BuildActivityView> activity;
    LaunchView launch;
    // The one member left out of describe_json below: it serves the writing and is no part of what
    // is written.
    RowTextMemory written;
    friend bool operator==(const ProjectRow&, const ProjectRow&) = default;
};
constexpr auto describe_json(json::Type<ProjectRow>) {
    using R = ProjectRow;
    using json::optional;
    using json::required;
    // The order here is the writing order of the text form, so moving an entry changes that output
    // though the rows stay equal. Each std::optional member is listed as optional and the others
    // as required.
    return json::record<R>(
        "ProjectRow", required("name", &R::name), required("repo", &R::repo), optional("owner", &R::owner),
        required("gpu", &R::gpu), optional("fps", &R::fps), optional("personal_fps", &R::personal_fps),
        optional("playtime", &R::playtime), required("sessions", &R::sessions), optional("build_job", &R::build_job),
        optional("render", &R::render), required("verified", &R::verified), required("favorite", &R::favorite),
        required("watched", &R::watched), required("summary", &R::summary), required("highlights", &R::highlights),
        required("blockers", &R::blockers), optional("branch", &R::branch), required("branch_chosen", &R::branch_chosen),
        required("advice", &R::advice), required("reported", &R::reported), optional("commit_short", &R::commit_short),
        required("custom", &R::custom), required("kind", &R::kind), optional("binary", &R::binary),
        optional("web_url", &R::web_url), required("listing", &R::listing), required("installed", &R::installed),
        required("checking", &R::checking), optional("built", &R::built), optional("update", &R::update),
        optional("previous_build", &R::previous_build), optional("release", &R::release),
        optional("own_launcher", &R::own_launcher), required("standalone", &R::standalone),
        required("runnable", &R::runnable), optional("activity", &R::activity), required("launch", &R::launch));
}

// A row of the view's lists: in the compact layout its text comes from the
// row's memory, which writes it only when it holds none for an equal row.
struct ListedRowCodec : json::RecordCodec<ProjectRow> {
    // Static, so the codec type named at compile time decides: a write through
    // json::RecordCodec<ProjectRow> does not come here. Since equal rows share a text, whatever
    // changes the output must also take part in ProjectRow's comparison.
    static void write(json::Writer& w, const ProjectRow& row);
};

}  // namespace kelvoranth::view

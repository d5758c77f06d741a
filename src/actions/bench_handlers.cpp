// The benchmark arms: resetting the personal frame rate, sharing a kept
// session as a benchmark, saving its cleaned log for the player to attach,
// and the community comparison. None starts a job or touches the busy guard.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actions/bench_lookups.h"
#include "actions/community_arm.h"
#include "actions/handlers.h"
#include "actions/lookups.h"
#include "actions/redaction.h"
#include "bench/bench.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/links/links.h"
#include "launcher/workspace/slug.h"
#include "platform/utf8_text.h"
#include "records/pc_profile.h"
#include "records/rust_install.h"
#include "telemetry/store_records.h"

namespace kelvoranth::actions {

namespace {

constexpr std::string_view session_gone_sentence = "That session is no longer recorded.";
constexpr std::string_view no_build_sentence = "This session's build was not recorded, so it cannot be shared.";

// Bundles the wanted start time, whether there are sessions, and the newest start. Sessions at 100
// and 200 with 100 wanted give {100, true, 200}; the emptiness test guards `back()`, which is
// undefined on an empty vector.
bench::SessionChoice session_choice(const std::vector<records::SessionRecord>& sessions, std::uint64_t at) {
    return bench::SessionChoice{at, !sessions.empty(), sessions.empty() ? 0 : sessions.back().at};
}

// The label of the build in the project's target folder. A repository text
// that cannot name one folder has no build: nothing outside the workspace is
// read for it.
std::optional<std::string> installed_build_label(const state::LauncherState& state, const records::Project& project) {
    if (!workspace::is_safe_repo_key(project.repo)) return std::nullopt;
    return records::built_from_label(state.workspace->target_dir(project.repo));
}

}  // namespace

std::optional<std::string> build_label_or_last_session(std::optional<std::string> label,
                                                       const records::SessionRecord* latest) {
    if (label) return label;
    if (latest != nullptr) return latest->b;
    return std::nullopt;
}

// Returned by value, so a pointer to one of the records is valid only while the caller keeps the
// vector.
std::vector<records::SessionRecord> kept_sessions(const state::LauncherState& state, const records::Project& project) {
    return play_stats::session_records(state.settings.play_stats, links::repo_key(project.repo));
}

std::string bench_project_ref(const records::Project& project) {
    return bench::project_ref(project.repo, !project.custom);
}

CommunityInputs community_inputs(const state::LauncherState& state, const records::Project& project) {
    const std::vector<records::SessionRecord> sessions = kept_sessions(state, project);
    // Points into the local `sessions`. The fields set from it are values of their own, so
    // `inputs` can outlive this function.
    const records::SessionRecord* latest = sessions.empty() ? nullptr : &sessions.back();
    CommunityInputs inputs;
    if (latest != nullptr) {
        inputs.up = latest->cfg.up;
        inputs.run = latest->run;
        inputs.rt = latest->cfg.rt;
        inputs.fg = latest->cfg.fg;
    }
    // An installed build wins over the session's, so the label can belong to another build than
    // the launch settings beside it.
    inputs.build_label = build_label_or_last_session(installed_build_label(state, project), latest);
    if (const std::optional<records::PcProfile> pc = jobs::probed_pc_profile(state.pc))
        inputs.gpu_name = records::pick_main_gpu(pc->gpus);
    inputs.project_ref = bench_project_ref(project);
    return inputs;
}

namespace handlers {

Answer handle(Context& c, ResetPersonalFps& a) {
    // The lookup only makes sure that the project is known; the reset goes by the key made from
    // the request's own text.
    if (auto project = find_project(c.state, a.repo); !project) return refuse(std::move(project.error()));
    play_stats::reset_project(c.state.settings.play_stats, links::repo_key(a.repo));
    return answer();
}

// Builds the payload, checks it, and only then makes the share and its issue page, so a payload
// that fails the check gets no page.
Answer handle(Context& c, BenchShare& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    const std::vector<records::SessionRecord> sessions = kept_sessions(c.state, *project);
    // The start time must match exactly; there is no falling back to the nearest or latest
    // session.
    const auto session = std::ranges::find(sessions, a.at, &records::SessionRecord::at);
    if (session == sessions.end()) return refuse(std::string(session_gone_sentence));
    // Found out even when the player did not ask for the log, because the answer reports it
    // separately below.
    const bool log_ready = bench::session_log_ready(c.state.workspace->data_dir(), workspace::slug(project->repo),
                                                    session_choice(sessions, a.at));
    auto split = bench::run_from_session(*session);
    if (!split) return refuse(std::string(no_build_sentence));
    const std::vector<std::string> private_values = build_redaction_set(c.state);
    // The payload mentions a log only if it was asked for and is ready: `a.log` true with
    // `log_ready` false gives false. The private values are collected beforehand so that they are
    // at hand when the text is built.
    const bench::BenchPayload payload = bench::build_payload(split->first, split->second, bench_project_ref(*project),
                                                             a.log && log_ready, private_values);
    const std::string text = answers::share_record_value(payload);
    // A result here means a problem was found; an empty one lets the share go on. The check runs
    // on the serialized text, not on the struct.
    if (auto found = bench::validate_payload(text, c.services.bench_checker))
        return refuse("This session can't be shared: " + found->message + ".");
    auto page = bench::NewIssuePage::from(service_hosts(c.state));
    if (!page) return refuse(std::move(page.error()));
    bench::Share share = bench::build_share(payload, *page);
    // Set from the log's state alone, so the page can learn that a log is there although this
    // request left it out.
    share.log_ready = log_ready;
    return answer(json::to_value(share));
}

Answer handle(Context& c, BenchSaveLog& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    const std::vector<records::SessionRecord> sessions = kept_sessions(c.state, *project);
    // Unlike in `BenchShare`, the session is not looked up first: an unknown time travels inside
    // the choice, and the refusal is whatever error the save returns.
    auto saved = bench::save_session_log(c.state.workspace->data_dir(), workspace::slug(project->repo),
                                         session_choice(sessions, a.at), build_redaction_set(c.state));
    if (!saved) return refuse(std::move(saved.error()));
    // The file is written; not being able to show it changes nothing.
    (void)reveal_in_explorer(c, *saved);
    return answer(json::Value(platform::path_display_text(*saved)));
}

// A project with no kept sessions is not refused; its launch settings are absent from the inputs
// and the comparison is asked for all the same.
Answer handle(Context& c, BenchCommunity& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    const CommunityInputs inputs = community_inputs(c.state, *project);
    return answer(community_answer(c.state, c.services.community_aggregate, inputs));
}

}  // namespace handlers

}  // namespace kelvoranth::actions

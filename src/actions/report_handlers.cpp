// The report arms: the problem report with its new-issue links, and the
// diagnostic summary. Neither starts a job, changes the state or writes a file.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "actions/handlers.h"
#include "actions/lookups.h"
#include "actions/redaction.h"
#include "diagnose/report.h"
#include "launcher/jobs/job_queries.h"
#include "launcher/jobs/log_files.h"
#include "launcher/links/links.h"
#include "launcher/state/job_slots.h"
#include "launcher/state/launch_texts.h"
#include "launcher/workspace/slug.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"
#include "records/rust_install.h"

namespace kelvoranth::actions {

namespace {

// Caps how much the diagnostic summary reads from the end of the log file, so a long log cannot
// swell the text. The problem report does not use it, as it takes the lines held in the job
// record.
constexpr std::uint64_t summary_log_tail = 200;

// Before the probe has finished the PC is an empty profile.
records::PcProfile pc_snapshot(const state::LauncherState& state) {
    // The result is the caller's own copy, so both handlers can move the processor name or the
    // cards out of it without changing the state.
    return jobs::probed_pc_profile(state.pc).value_or(records::PcProfile{});
}

// Order and duplicates are kept: a PC with two equal cards gives the same name twice.
std::vector<std::string> gpu_names(const std::vector<records::GpuInfo>& gpus) {
    std::vector<std::string> names;
    names.reserve(gpus.size());
    for (const records::GpuInfo& gpu : gpus) names.push_back(gpu.name);
    return names;
}

// The build's recorded commit; none when the file is missing, not text or blank.
std::optional<std::string> recorded_commit(const std::filesystem::path& file) {
    // Binary mode hands the bytes over unchanged, so the UTF-8 check below judges what the file
    // really holds.
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || !platform::is_valid_utf8(content)) return std::nullopt;
    // The trimmed text is a view into content, which ends with this function, so a new string is
    // returned. A file holding " abc123" and a line break gives "abc123", and one holding only
    // blanks gives none.
    const std::string_view trimmed = platform::trim_white_space(content);
    if (trimmed.empty()) return std::nullopt;
    return std::string(trimmed);
}

// The build link is optional: without one its key is still written, with null, so a reader finds
// the same four keys in every report.
json::Value report_value(const reports::ProblemReport& report) {
    return json::Object{{"build_url", report.build_url ? json::Value(*report.build_url) : json::Value(nullptr)},
                        {"launcher_url", report.launcher_url},
                        {"text", report.text},
                        {"title", report.title}};
}

}  // namespace

std::vector<std::string> build_redaction_set(const state::LauncherState& state) {
    // The job engine may not be set up yet; its machine is then replaced by one read from this PC,
    // so the set can be built at any time.
    const privacy::Machine machine = state.job_services ? state.job_services->machine : jobs::this_machine();
    const std::vector<std::string> extra = state::redaction_extra_values(state);
    return privacy::redact_personal_values(state.workspace->data_dir(), extra, machine);
}

JobTextAndLines clone_job_text_and_lines(const jobs::SharedJob& job) {
    // The guard lives until the return value has been built, so the step text and the log lines
    // come from the same moment. Both are copies, and the caller needs no lock to read them.
    auto held = job->lock();
    if (!held) return {};
    return {(*held)->stage, (*held)->log.copy_from()};
}

namespace handlers {

Answer handle(Context& c, Report& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    JobTextAndLines job;
    // A project without a job still gets a report, only with an empty step and no log lines.
    if (const jobs::SharedJob found = state::project_job(c.state, a.repo)) job = clone_job_text_and_lines(found);
    records::PcProfile pc = pc_snapshot(c.state);

    // The card names are read from the profile before its processor text is moved out. The job's
    // step and lines can be moved as well, because they are copies and the record keeps its own.
    reports::ProblemReportInput input;
    input.memory_gb = pc.ram_gb;
    input.gpu_names = gpu_names(pc.gpus);
    input.private_values = build_redaction_set(c.state);
    input.cpu = std::move(pc.cpu);
    input.project_name = project->name;
    input.repo = project->repo;
    input.stage = std::move(job.stage);
    input.log_lines = std::move(job.lines);
    return answer(report_value(reports::problem_report(input, reports::report_site(links::default_hosts()))));
}

Answer handle(Context& c, DiagnosticSummary& a) {
    auto project = find_project(c.state, a.repo);
    if (!project) return refuse(std::move(project.error()));
    records::PcProfile pc = pc_snapshot(c.state);

    reports::DiagnosticSummaryInput input;
    input.version = std::string(reports::launcher_version);
    input.project_name = project->name;
    // The slug serves twice: as the folder name shown in the summary and, further down, as the
    // base of the log's file name.
    input.project_folder = workspace::slug(project->repo);
    input.switches = state::project_env_text(c.state.settings, project->repo).switch_lines;
    input.gpus = std::move(pc.gpus);
    input.memory_gb = pc.ram_gb;
    // A repository text that cannot name one folder has no build and no log
    // to read: nothing outside the workspace is opened for it.
    if (workspace::is_safe_repo_key(project->repo)) {
        input.commit = recorded_commit(records::built_from_file(c.state.workspace->target_dir(project->repo)));
        // Read from the log file and not from a job record, so the summary has lines even when the
        // project has no job now.
        input.log_lines = jobs::read_text_tail(
            c.state.workspace->logs_dir() / (jobs::log_file_stem(input.project_folder) + ".log"), summary_log_tail);
    }
    input.private_values = build_redaction_set(c.state);
    return answer(json::Value(reports::diagnostic_summary(input)));
}

}  // namespace handlers

}  // namespace kelvoranth::actions

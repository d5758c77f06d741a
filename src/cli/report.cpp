#include "cli/report.h"

#include "cli/parse.h"
#include "json/json.h"

namespace kelvoranth::cli {

int exit_code(FailureKind kind) {
    switch (kind) {
    case FailureKind::refused: return 1;
    case FailureKind::usage: return 2;
    case FailureKind::error: return 3;
    }
    return 3;
}

std::string_view kind_word(FailureKind kind) {
    switch (kind) {
    case FailureKind::refused: return "refused";
    case FailureKind::usage: return "usage";
    case FailureKind::error: return "error";
    }
    return "error";
}

std::string failure_text(FailureKind kind, std::string_view message, bool json) {
    if (!json) return std::string(kind_word(kind)) + ": " + std::string(message) + "\n";
    // Written by hand: the keys keep this order, not the value tree's byte order.
    json::Writer writer(json::compact_layout);
    writer.begin_object();
    writer.key("error");
    writer.string(message);
    writer.key("kind");
    writer.string(kind_word(kind));
    writer.key("ok");
    writer.boolean(false);
    writer.end_object();
    return writer.take() + "\n";
}

void report_failure(FailureKind kind, std::string_view message, bool json, std::FILE* stream) {
    const std::string text = failure_text(kind, message, json);
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

int report_parse_failure(const CliFailure& failure, std::span<const std::string> args, std::FILE* stream) {
    report_failure(failure.kind, failure.message, args_have_json_flag(args), stream);
    return exit_code(failure.kind);
}

std::string_view usage_text() {
    return "Usage: Kelvoranth cli <command> [arguments] [--json]\n"
           "\n"
           "Read-only, always allowed:\n"
           "  help                          this list\n"
           "  version                       the launcher's version\n"
           "  status                        version, Developer mode, agent access, workspace kind, job, projects\n"
           "  projects [--installed]        repo, name, installed, version, kind\n"
           "  project <repo>                one project as the window sees it\n"
           "  logs <repo> [--tail N]        the last job's log (logs/<slug>.log)\n"
           "  deps [<repo>]                 what builds need on this PC, and a build's libraries\n"
           "  snapshot                      the launcher's whole state, as JSON\n"
           "  settings                      the Developer settings\n"
           "  harness-list <repo>           the test harness scenarios a project can run (harness on)\n"
           "  harness-results <repo> [--last N]\n"
           "                                the newest test harness verdicts (harness on)\n"
           "\n"
           "Changing (Developer mode and AI agent access on, no Kelvoranth window running):\n"
           "  install <repo>                install a project\n"
           "  update <repo>                 update an installed project\n"
           "  play <repo>                   play, continuing the build's saves\n"
           "  fix <repo>                    Fix and verify\n"
           "  dev-run <repo>                one developer run, output kept in logs/devrun/\n"
           "  set <option> <true|false>     keep_log_history, verbose_builds or diagnostics_builds\n"
           "  harness <repo> [--scenario X] [--minutes N]\n"
           "                                one test harness run (boot by default), its verdict in\n"
           "                                logs/harness/; the harness must be on. Exit 0 pass, 4 fail, 3 error\n"
           "\n"
           "Jobs print their log as it comes and end with a STAGE line.\n"
           "--json prints one JSON object at the end instead.\n"
           "Exit codes: 0 ok, 1 refused, 2 usage error, 3 failure. Errors go to stderr.";
}

}  // namespace kelvoranth::cli

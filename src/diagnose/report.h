#pragma once
// diagnose/report.h: the two texts a player hands to somebody else: the
// problem report (an issue title, its Markdown body and new-issue links on the
// code host, body shortened to keep each link within 2,000 characters) and
// the plain diagnostic summary. Everything that may hold paths or names is
// scrubbed of the private values given. Pure; any thread; never fails.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/hosts/service_hosts.h"
#include "records/pc_profile.h"

namespace kelvoranth::reports {

inline constexpr std::string_view launcher_version = "2.2.1";
// The launcher's own repository on the code host.
inline constexpr std::string_view launcher_repository = "corvulan/kelvoranth";
inline constexpr std::size_t link_limit = 2000;
inline constexpr std::string_view clipboard_note =
    "_The full report, with the whole log, is on your clipboard: paste it here in place of this one._";

struct DiagnosticSummaryInput {
    std::string version;
    std::string project_name;
    std::string project_folder;  // the project's slug
    std::optional<std::string> commit;
    std::string switches;  // NAME=value lines
    std::vector<records::GpuInfo> gpus;
    std::optional<double> memory_gb;
    std::optional<std::vector<std::string>> log_lines;  // none: no log file
    std::vector<std::string> private_values;
};

struct ProblemReportInput {
    std::optional<double> memory_gb;
    std::vector<std::string> gpu_names;
    std::vector<std::string> private_values;
    std::optional<std::string> cpu;
    std::string project_name;
    std::string repo;
    std::string stage;                   // "" without a job
    std::vector<std::string> log_lines;  // oldest first
};

struct ProblemReport {
    std::string title;
    std::string text;                      // the whole report, for the clipboard
    std::string launcher_url;              // "" when no link could be built
    std::optional<std::string> build_url;  // only for an owner/name repository
};

// Where the links point: the code host's web address and the launcher's repository.
struct ReportSite {
    std::string web_address;  // "https://github.com", no trailing "/"
    std::string launcher_repo{launcher_repository};
};
[[nodiscard]] ReportSite report_site(const net::ServiceHosts& hosts);

// The summary text, scrubbed, ending with a line feed.
[[nodiscard]] std::string diagnostic_summary(const DiagnosticSummaryInput& input);
// The runtime switches worth showing, one per line, values only when plain.
[[nodiscard]] std::vector<std::string> summary_switch_lines(std::string_view switches);

[[nodiscard]] ProblemReport problem_report(const ProblemReportInput& input, const ReportSite& site);
// The head, the last `k` of `lines` in a fenced block, and the clipboard note.
[[nodiscard]] std::string shortened_report_body(std::string_view head, std::span<const std::string> lines, std::size_t k);
// web address/owner/name/issues/new?title=…&body=… (form encoded); none when
// the address does not parse.
[[nodiscard]] std::optional<std::string> new_issue_link(std::string_view web_address, std::string_view repo,
                                                        std::string_view title, std::string_view body);

// Shortest decimal that reads back as the same number, never ".0" or an exponent.
[[nodiscard]] std::string gb_number_text(double value);

}  // namespace kelvoranth::reports

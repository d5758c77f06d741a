// The problem report: title, Markdown body and the new-issue links, with the
// body cut down to the latest log lines that keep a link within its limit.
#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "diagnose/report.h"
#include "net/url.h"
#include "platform/system.h"
#include "platform/utf8_text.h"
#include "privacy/privacy.h"

namespace kelvoranth::reports {

namespace {

constexpr std::size_t report_log_window = 150;
constexpr std::size_t title_stage_bytes = 120;

// Owner of 39 and name of 100 characters, the longest the code host allows:
// a body that fits with it fits with any real repository.
const std::string& probe_repository() {
    static const std::string probe = std::string(39, 'o') + "/" + std::string(100, 'n');
    return probe;
}

std::string_view system_name() { return platform::is_windows_system ? "Windows" : "Linux"; }

// At most `limit` bytes, never ending inside a character.
std::string_view cut_at_boundary(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::size_t character_count(std::string_view text) {
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool fits(const std::optional<std::string>& link) { return link && character_count(*link) <= link_limit; }

bool is_repo_part_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

bool is_owner_name(std::string_view repo) {
    const std::size_t slash = repo.find('/');
    if (slash == std::string_view::npos || repo.find('/', slash + 1) != std::string_view::npos) return false;
    const std::string_view owner = repo.substr(0, slash);
    const std::string_view name = repo.substr(slash + 1);
    return !owner.empty() && !name.empty() && std::ranges::all_of(owner, is_repo_part_char) &&
           std::ranges::all_of(name, is_repo_part_char);
}

std::string joined_lines(std::span<const std::string> lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    return out;
}

// Every fact is scrubbed: probed names are the system's own texts, and
// nothing in them may leave the machine unread.
std::string report_head(const ProblemReportInput& input, std::string_view project_name, std::string_view repo,
                        std::string_view stage) {
    const std::string cpu = input.cpu.value_or("not found");
    std::string gpus;
    for (const std::string& name : input.gpu_names) {
        if (!gpus.empty()) gpus += ", ";
        gpus += name;
    }
    if (input.gpu_names.empty()) gpus = "not found";
    const std::string memory = input.memory_gb ? gb_number_text(*input.memory_gb) + " GB" : "not found";

    std::string head;
    head += "## What happened\n";
    head += "<!-- What did you do, and what did you expect? -->\n";
    head += "\n";
    head += "## Launcher\n";
    head += "- Kelvoranth " + std::string(launcher_version) + "\n";
    head += "- System: " + std::string(system_name()) + "\n";
    head += "- CPU: " + privacy::scrub_private_tokens(cpu, input.private_values) + "\n";
    head += "- GPU: " + privacy::scrub_private_tokens(gpus, input.private_values) + "\n";
    head += "- Memory: " + memory + "\n";
    head += "\n";
    head += "## Project\n";
    head += "- " + std::string(project_name) + " (`" + std::string(repo) + "`)\n";
    head += "- Last stage: " + std::string(stage) + "\n";
    head += "\n";
    return head;
}

// The body the links carry: the whole text when it fits, else the most of
// the latest lines that fit with the note, else the note alone.
std::string link_body(std::string_view web_address, std::string_view title, const std::string& head,
                      const std::string& text, std::span<const std::string> lines) {
    const auto probe_link = [&](std::string_view body) {
        return new_issue_link(web_address, probe_repository(), title, body);
    };
    if (fits(probe_link(text))) return text;
    std::size_t k = 0;
    while (k < lines.size() && fits(probe_link(shortened_report_body(head, lines, k + 1)))) ++k;
    std::string shortened = shortened_report_body(head, lines, k);
    if (fits(probe_link(shortened))) return shortened;
    return std::string(clipboard_note);
}

}  // namespace

ReportSite report_site(const net::ServiceHosts& hosts) { return ReportSite{"https://" + hosts.code_host}; }

std::string shortened_report_body(std::string_view head, std::span<const std::string> lines, std::size_t k) {
    k = std::min(k, lines.size());
    std::string body(head);
    body += "## Log (last " + std::to_string(k) + " of " + std::to_string(lines.size()) + " lines)\n";
    body += "```text\n";
    body += joined_lines(lines.subspan(lines.size() - k));
    body += "\n```\n\n";
    body += clipboard_note;
    body += '\n';
    return body;
}

std::optional<std::string> new_issue_link(std::string_view web_address, std::string_view repo, std::string_view title,
                                          std::string_view body) {
    auto url = net::parse_url(std::string(web_address) + "/" + std::string(repo) + "/issues/new");
    if (!url) return std::nullopt;
    const std::array<net::FormPair, 2> pairs = {net::FormPair{"title", std::string(title)},
                                                net::FormPair{"body", std::string(body)}};
    // The form encoding leaves nothing the query setter would encode again.
    url->set_search(net::serialize_form(pairs));
    return url->href();
}

ProblemReport problem_report(const ProblemReportInput& input, const ReportSite& site) {
    const auto scrub = [&](std::string_view text) { return privacy::scrub_private_tokens(text, input.private_values); };

    std::vector<std::string> lines;
    for (const std::string& line : input.log_lines) lines.push_back(scrub(privacy::strip_ansi_escapes(line)));
    if (lines.size() > report_log_window) lines.erase(lines.begin(), lines.end() - report_log_window);

    const std::string stage = scrub(input.stage);
    const std::string project_name = scrub(input.project_name);
    // The title goes into both links as well: the project name is scrubbed
    // like the body, or a project named after a local folder would leak.
    const std::string title =
        project_name + ": " + std::string(cut_at_boundary(platform::trim_white_space(stage), title_stage_bytes));

    const std::string head = report_head(input, project_name, scrub(input.repo), stage);
    std::string text = head;
    text += "## Log (last " + std::to_string(lines.size()) + " lines)\n";
    text += "```text\n";
    text += joined_lines(lines);
    text += "\n```\n";

    const std::string body = link_body(site.web_address, title, head, text, lines);
    ProblemReport report;
    report.launcher_url = new_issue_link(site.web_address, site.launcher_repo, title, body).value_or("");
    if (is_owner_name(input.repo)) report.build_url = new_issue_link(site.web_address, input.repo, title, body);
    report.title = title;
    report.text = std::move(text);
    return report;
}

}  // namespace kelvoranth::reports

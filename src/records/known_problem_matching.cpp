#include "records/known_problem_matching.h"

#include <algorithm>
#include <optional>

#include "base/ascii_search.h"
#include "records/pc_conditions.h"
#include "records/remote_text.h"

namespace kelvoranth::known_problems {
namespace {

using records::remote_text::unicode_lower;

// Unicode white space at the start, as the launch environment's lines may be indented.
std::string_view trim_start(std::string_view text) {
    const std::string_view trimmed = records::remote_text::trim_white_space(text);
    if (trimmed.empty()) return trimmed;
    return text.substr(static_cast<std::size_t>(trimmed.data() - text.data()));
}

bool is_ascii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool ascii_equal_lowered(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::ranges::equal(a, b, [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

bool symptom_may_show(const std::vector<Entry>& entries, std::string_view text) {
    // Full Unicode lowering of ASCII text is ASCII lowering; outside ASCII
    // a character may lower into it (the Kelvin sign into "k"), so only
    // the matcher itself can tell.
    std::optional<bool> ascii_text;  // looked at only when an entry has a symptom
    return std::ranges::any_of(entries, [&](const Entry& entry) {
        if (!entry.symptom) return false;
        if (!ascii_text) ascii_text = ascii_search::is_ascii(text);
        if (!*ascii_text || !ascii_search::is_ascii(*entry.symptom)) return true;
        return ascii_search::contains_caseless(text, *entry.symptom);
    });
}

bool project_matches(std::string_view entry_project, std::string_view given) {
    // Full lower-casing maps ASCII to ASCII letter for letter, so ASCII names
    // (nearly all of them; the view asks once per entry for every row) are
    // compared in place.
    if (is_ascii(entry_project) && is_ascii(given)) {
        if (ascii_equal_lowered(entry_project, given)) return true;
        if (given.size() <= entry_project.size() ||
            !ascii_equal_lowered(given.substr(given.size() - entry_project.size()), entry_project))
            return false;
        const char before = given[given.size() - entry_project.size() - 1];
        return before == '_' || before == '/';
    }
    const std::string wanted = unicode_lower(entry_project);
    const std::string lowered = unicode_lower(given);
    if (lowered == wanted) return true;
    if (lowered.size() <= wanted.size() || !lowered.ends_with(wanted)) return false;
    const char before = lowered[lowered.size() - wanted.size() - 1];
    return before == '_' || before == '/';
}

bool env_sets_name(std::string_view launch_env, std::string_view switch_name) {
    while (true) {
        const std::size_t line_feed = launch_env.find('\n');
        const std::string_view line = trim_start(launch_env.substr(0, line_feed));
        if (line.size() > switch_name.size() && line.starts_with(switch_name) && line[switch_name.size()] == '=')
            return true;
        if (line_feed == std::string_view::npos) return false;
        launch_env.remove_prefix(line_feed + 1);
    }
}

std::string_view switch_name_of(std::string_view switch_text) { return switch_text.substr(0, switch_text.find('=')); }

EntryRefs matching_known_problems(const std::vector<Entry>& entries, std::string_view project,
                                  const records::PcSummary& pc, std::string_view launch_env) {
    EntryRefs out;
    for (const Entry& entry : entries) {
        if (entry.status == IssueStatus::retired || !project_matches(entry.project, project)) continue;
        if (!entry.advice || entry.advice->when.empty()) continue;
        if (!conditions_hold(entry.advice->when, pc)) continue;
        if (env_sets_name(launch_env, switch_name_of(entry.advice->switch_text))) continue;
        out.emplace_back(entry);
    }
    return out;
}

EntryRefs match_known_problem_symptoms(const std::vector<Entry>& entries, std::string_view project,
                                       const std::optional<std::string>& gpu_vendor,
                                       const std::vector<std::string>& texts, std::string_view launch_env) {
    EntryRefs out;
    // The texts are lowered once, and only when an entry has a symptom to look for.
    std::optional<std::vector<std::string>> lowered_texts;
    for (const Entry& entry : entries) {
        if (entry.status == IssueStatus::retired || entry.advice || !project_matches(entry.project, project)) continue;
        if (entry.gpu_vendor && (!gpu_vendor || *gpu_vendor != *entry.gpu_vendor)) continue;
        if (entry.symptom) {
            if (!lowered_texts) {
                lowered_texts.emplace();
                lowered_texts->reserve(texts.size());
                for (const std::string& text : texts) lowered_texts->push_back(unicode_lower(text));
            }
            const std::string symptom = unicode_lower(*entry.symptom);
            const bool seen = std::ranges::any_of(
                *lowered_texts, [&](const std::string& text) { return text.find(symptom) != std::string::npos; });
            if (!seen) continue;
        }
        if (env_sets_name(launch_env, switch_name_of(entry.switch_text))) continue;
        out.emplace_back(entry);
    }
    return out;
}

}  // namespace kelvoranth::known_problems

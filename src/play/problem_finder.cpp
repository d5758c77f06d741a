/*
 * Answers a telemetry scan's questions about problems by handing them to the game-log diagnosis
 * and the known-problem matcher, then reshaping the results: findings become ids, matched entries
 * become pointers. The finder has no fields, so nothing carries over from one call to the next.
 */
#include "play/problem_finder.h"

#include "diagnose/game_log.h"
#include "records/known_problem_matching.h"

namespace kelvoranth::play {
namespace {

std::vector<std::string> ids_of(const std::vector<diagnose::LogFinding>& findings) {
    std::vector<std::string> ids;
    ids.reserve(findings.size());
    // Each id is built as a string of its own, so the list outlives the findings. Their order and
    // any duplicates stay as the diagnosis gave them.
    for (const diagnose::LogFinding& finding : findings) ids.emplace_back(finding.id);
    return ids;
}

class DiagnosisFinder final : public telemetry::ProblemFinder {
public:
    std::vector<std::string> line_problem_ids(std::string_view line) const override {
        return ids_of(diagnose::diagnose_log_lines(line));
    }
    std::vector<std::string> lines_problem_ids(const std::vector<std::string>& lines) const override {
        return ids_of(diagnose::scan_game_log(lines, false, false));
    }
    std::vector<const known_problems::Entry*> matching_symptoms(
        const telemetry::KnownProblems& entries, std::string_view project_key,
        const std::optional<std::string>& gpu_vendor, const std::vector<std::string>& lines,
        std::string_view run_env) const override {
        std::vector<const known_problems::Entry*> matches;
        for (const known_problems::Entry& entry :
             known_problems::match_known_problem_symptoms(entries, project_key, gpu_vendor, lines, run_env))
            matches.push_back(&entry);
        return matches;
    }
    bool may_show_problem(std::string_view line) const override { return diagnose::may_show_log_problem(line); }
    std::span<const std::string_view> problem_texts() const override { return diagnose::log_problem_texts(); }
    bool may_show_symptom(const telemetry::KnownProblems& entries, std::string_view line) const override {
        return known_problems::symptom_may_show(entries, line);
    }
};

}  // namespace

// The class is local to this file, so callers hold it only through the `telemetry::ProblemFinder`
// interface. Each call makes a new finder.
std::shared_ptr<const telemetry::ProblemFinder> diagnosis_problem_finder() {
    return std::make_shared<const DiagnosisFinder>();
}

}  // namespace kelvoranth::play

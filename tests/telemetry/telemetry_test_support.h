#pragma once
// What the telemetry tests share: a clock moved by hand and a finder that
// names problems by fixed words, so a test knows which ids a line shows.

#include <string>
#include <string_view>
#include <vector>

#include "play/manual_clock.h"
#include "telemetry/telemetry_scan.h"

namespace kelvoranth::telemetry::testing {

using play::ManualClock;

// "boom" shows the problem log-boom, "crash" log-crash; an entry matches
// when its symptom (if it has one) is in some line, lower case.
class WordFinder final : public ProblemFinder {
public:
    std::vector<std::string> line_problem_ids(std::string_view line) const override {
        std::vector<std::string> ids;
        if (line.find("boom") != std::string_view::npos) ids.emplace_back("log-boom");
        if (line.find("crash") != std::string_view::npos) ids.emplace_back("log-crash");
        return ids;
    }
    std::vector<std::string> lines_problem_ids(const std::vector<std::string>& lines) const override {
        std::vector<std::string> ids;
        for (const std::string& line : lines)
            for (std::string& id : line_problem_ids(line)) ids.push_back(std::move(id));
        return ids;
    }
    std::vector<const known_problems::Entry*> matching_symptoms(
        const KnownProblems& entries, std::string_view, const std::optional<std::string>&,
        const std::vector<std::string>& lines, std::string_view) const override {
        std::vector<const known_problems::Entry*> found;
        for (const known_problems::Entry& entry : entries) {
            bool seen = !entry.symptom;
            for (const std::string& line : lines) seen = seen || line.find(*entry.symptom) != std::string::npos;
            if (seen) found.push_back(&entry);
        }
        return found;
    }
};

inline known_problems::Entry entry(std::string id, std::optional<std::string> symptom) {
    known_problems::Entry e;
    e.id = std::move(id);
    e.symptom = std::move(symptom);
    return e;
}

}  // namespace kelvoranth::telemetry::testing

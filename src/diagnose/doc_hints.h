#pragma once
// diagnose/doc_hints.h: runtime switches that a project's own documents
// recommend (its README and the Markdown files among the first eight entries
// of its docs folder), in sections about known problems or the newest
// release; each recommendation the launcher does not already set becomes a
// `repo-switch` finding. Caller's thread; reads files only, never fails.

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "diagnose/log_problem.h"

namespace kelvoranth::diagnose {

struct DocHint {
    std::string source;  // relative to the clone folder, e.g. "README.md"
    std::string text;    // the line trimmed, without its leading " ", "*" and "-"
    std::vector<std::pair<std::string, std::string>> settings;  // NAME, value; names unique
    unsigned line = 0;                                          // from 1, empty lines counted
    bool in_known_problem = false;

    friend bool operator==(const DocHint&, const DocHint&) = default;
};

// In document order, and within a document in line order. A switch name
// goes to the first hint that names it, across all documents.
//
// Only switches whose NAME=value passes the manifest's switch grammar are
// kept: a document comes from a cloned repository, and a value such as
// "$(…)" or one with ";" or quotes must never reach the launch environment.
[[nodiscard]] std::vector<DocHint> collect_doc_hints(const std::filesystem::path& repo_dir);

// The hints whose line lies in a known-problem context, or every hint with
// `emit_all`, less the switches `launch_env` already sets (any value).
[[nodiscard]] std::vector<LogProblem> doc_hint_findings(const std::vector<DocHint>& hints, std::string_view launch_env,
                                                        bool emit_all);

}  // namespace kelvoranth::diagnose

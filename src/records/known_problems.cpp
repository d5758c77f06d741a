/*
 * Holds the manifest compiled into the program and turns manifest text into checked entries.
 * read_known_problems parses the text, checks the schema, then passes each entry to check_entry,
 * which shares one set of seen ids across the document and hands advice on to check_advice. The
 * built-in text takes this path once, through builtin_known_problems, and load_known_problems
 * copies the stored result. A refusal is returned as a sentence in std::unexpected.
 */
#include "records/known_problems.h"

#include <set>

#include "records/remote_text.h"

namespace kelvoranth::known_problems {
namespace {

// The first entry has no advice, so it is matched by its symptom; the second has advice, so its
// "when" conditions decide. One refused entry here leaves the program with no known problems at
// all.
constexpr std::string_view manifest_text = R"({
  "schema": 2,
  "entries": [
    {
      "id": "quastel-inplace-black-surfaces",
      "project": "quastel",
      "gpu_vendor": null,
      "symptom": "black surface",
      "switch": "QUASTEL_INPLACE=1",
      "summary": "Black or incorrect surfaces.",
      "source": "Research brief, Phase 1: one A/B run reported black or incorrect surfaces with QUASTEL_INPLACE=1. Single run; no repo doc names this switch.",
      "status": "single_run_report"
    },
    {
      "id": "quastel-nvidia-commit-pipeline-workers",
      "project": "Quastel-NVIDIA",
      "switch": "QUASTEL_PIPELINE_WORKERS=2",
      "summary": "Fewer shader pipelines made at once (2 instead of up to 8), so the game stays under the Windows commit limit (RAM and page file) on a PC with 16 GB of RAM. Shaders take longer to finish the first time.",
      "source": "ostrelworks/Quastel-NVIDIA docs/windows-memory.md (v2026.11.29.01): on 32 GB of RAM and an 8 GB RTX 3060 Ti the first scene load reached the commit limit and closed; with two pipeline workers it loaded past that point. A run of v2026.11.29.01 on an 8 GB RTX 4060 with 16 GB of RAM had 1137 pipelines refused with 0x8007000E while the memory guard reported commit under its floor.",
      "status": "single_run_report",
      "advice": {
        "switch": "QUASTEL_PIPELINE_WORKERS=2",
        "evidence": "single_run_report",
        "source": "docs/windows-memory.md, Reproduction on 32 GB RAM and an 8 GB RTX 3060 Ti",
        "when": [{"ram_gb_at_most": 16}, {"windows_only": true}]
      }
    }
  ]
}
)";

bool is_blank(std::string_view text) { return records::remote_text::trim_white_space(text).empty(); }

// Case counts, as it does when the symptom match compares vendors, so "NVIDIA" is refused.
bool is_vendor_word(std::string_view text) { return text == "nvidia" || text == "amd" || text == "intel"; }

// The text is copied into the message, so a caller may pass a string built just for the call.
std::unexpected<std::string> refuse(const Entry& entry, std::string_view text) {
    return std::unexpected(entry.id + std::string(text));
}

std::expected<void, std::string> check_entry(const Entry& entry, std::uint32_t schema,
                                             std::set<std::string, std::less<>>& seen_ids) {
    // Checked first because the later sentences name the entry by its id.
    if (is_blank(entry.id)) return std::unexpected(std::string("an entry has no id"));
    if (!seen_ids.insert(entry.id).second) return std::unexpected("the id " + entry.id + " is used twice");
    // project_matches finds this name after a "/" or "_" in the given project, so "quastel"
    // already covers "owner/quastel".
    if (is_blank(entry.project) || entry.project.find_first_of("/\\") != std::string::npos)
        return refuse(entry, ": project must be a repo name without its owner");
    if (entry.gpu_vendor && !is_vendor_word(*entry.gpu_vendor))
        return refuse(entry, ": gpu_vendor " + *entry.gpu_vendor + " is not nvidia, amd or intel");
    if (entry.symptom && is_blank(*entry.symptom)) return refuse(entry, ": symptom is empty; leave it out instead");
    if (!is_valid_switch(entry.switch_text)) return refuse(entry, ": switch must be QUASTEL_NAME=value");
    if (is_blank(entry.summary) || is_blank(entry.source)) return refuse(entry, ": summary and source are required");
    // The hardware match ignores gpu_vendor and symptom, and the symptom match skips entries with
    // advice, so check_advice is told whether either field is present.
    if (entry.advice)
        return check_advice(entry.id, *entry.advice, schema, entry.gpu_vendor.has_value() || entry.symptom.has_value());
    return {};
}

}  // namespace

std::string_view builtin_manifest_text() noexcept { return manifest_text; }

std::expected<KnownProblemsManifest, std::string> read_known_problems(std::string_view text) {
    json::ReadResult<KnownProblemsManifest> read = json::read_text<KnownProblemsManifest>(text);
    if (!read) return std::unexpected("not a valid known-problems manifest: " + read.error().text());
    if (read->schema != 1 && read->schema != 2)
        return std::unexpected("schema " + std::to_string(read->schema) + " is not supported (expected 2)");
    std::set<std::string, std::less<>> seen_ids;
    for (const Entry& entry : read->entries)
        if (auto checked = check_entry(entry, read->schema, seen_ids); !checked)
            return std::unexpected(checked.error());
    return std::move(*read);
}

const std::expected<KnownProblemsManifest, std::string>& builtin_known_problems() {
    // A local static is initialised once even when several threads arrive together. A failed read
    // is kept like a good one, and the returned reference stays valid for later calls.
    static const std::expected<KnownProblemsManifest, std::string> manifest = read_known_problems(manifest_text);
    return manifest;
}

std::expected<KnownProblemsManifest, std::string> load_known_problems() { return builtin_known_problems(); }

}  // namespace kelvoranth::known_problems

// Project rows of a snapshot value: finding one, the per-row refusals of the
// job commands and the short summaries of the project listing.
#include <algorithm>

#include <fmt/format.h>

#include "cli/views.h"
#include "launcher/workspace/text.h"

namespace kelvoranth::cli {
namespace {

// Takes the pointer that `find` gives, so a missing member and one that is not a boolean both
// count as not true.
bool is_true(const json::Value* value) {
    const bool* flag = value != nullptr ? value->if_bool() : nullptr;
    return flag != nullptr && *flag;
}

// Not the opposite of `is_true`: for a missing member both answer false.
bool is_false(const json::Value* value) {
    const bool* flag = value != nullptr ? value->if_bool() : nullptr;
    return flag != nullptr && !*flag;
}

// The pointer leads into `row` and is good only while that value lives unchanged.
const std::string* string_member(const json::Value& row, std::string_view key) {
    const json::Value* member = row.find(key);
    return member != nullptr ? member->if_string() : nullptr;
}

bool is_string(const json::Value& row, std::string_view key, std::string_view text) {
    const std::string* member = string_member(row, key);
    return member != nullptr && *member == text;
}

json::Value copy_or_null(const json::Value& row, std::string_view key) {
    const json::Value* member = row.find(key);
    return member != nullptr ? *member : json::Value();
}

// The first `count` characters of UTF-8 text (all of it when shorter).
std::string first_characters(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut never
        // falls inside one. With "añb" and a count of 2, the cut comes at "b", byte 3, and keeps
        // "añ".
        const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (starts_character && seen++ == count) return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// A release tag wins over the build text, of which only the first 10 characters are kept. A
// release that is no object, or has no string tag, falls through to the build text, and without
// that the version is null.
json::Value summary_version(const json::Value& row) {
    if (const json::Value* release = row.find("release"); release != nullptr && release->if_object() != nullptr)
        if (const std::string* tag = string_member(*release, "tag")) return json::Value(*tag);
    if (const std::string* built = string_member(row, "built")) return json::Value(first_characters(*built, 10));
    return json::Value();
}

}  // namespace

// The rows are references into `snapshot`, not copies, so the snapshot must outlive the result.
std::vector<RowRef> project_rows(const json::Value& snapshot) {
    std::vector<RowRef> rows;
    if (snapshot.if_object() == nullptr) return rows;
    if (const json::Value* list = snapshot.find("list"))
        if (const json::Value* items = list->find("items"))
            if (const json::Array* elements = items->if_array())
                rows.insert(rows.end(), elements->begin(), elements->end());
    if (const json::Value* custom = snapshot.find("custom"))
        if (const json::Array* elements = custom->if_array())
            rows.insert(rows.end(), elements->begin(), elements->end());
    return rows;
}

const json::Value* find_project_row(const json::Value& snapshot, std::string_view repo) {
    const std::vector<RowRef> rows = project_rows(snapshot);
    // The exact pass runs over all rows before letter case is ignored. With rows "Org/Tool" and
    // "org/tool", asking for "org/tool" gives the second, though the first would match without
    // regard to case. The pointer leads into the snapshot, so it outlives the local list.
    for (const json::Value& row : rows)
        if (is_string(row, "repo", repo)) return &row;
    const std::string wanted = workspace::ascii_lower(repo);
    for (const json::Value& row : rows) {
        const std::string* own = string_member(row, "repo");
        // Comparing sizes first spares a lowercase copy of rows that cannot match.
        if (own != nullptr && own->size() == wanted.size() && workspace::ascii_lower(*own) == wanted) return &row;
    }
    return nullptr;
}

// Install needs a row that is not installed, every other kind one that is; a missing `installed`
// counts as not installed.
std::optional<std::string> check_job_row(JobKind kind, const json::Value& row, std::span<const std::string> trusted) {
    const bool installed = is_true(row.find("installed"));
    const std::string* repo_member = string_member(row, "repo");
    const std::string repo = repo_member != nullptr ? *repo_member : std::string();

    if (kind == JobKind::install) {
        if (installed) return fmt::format("{} is installed already. To get its newest version: update {}", repo, repo);
        // Only git rows not marked custom need an entry in `trusted`. The row's own spelling of
        // `repo` is compared byte for byte, not what the user typed.
        const bool listed_clone = is_string(row, "kind", "git") && !is_true(row.find("custom"));
        if (listed_clone && std::find(trusted.begin(), trusted.end(), repo) == trusted.end())
            return fmt::format(
                "{} was never trusted on this PC. Install it once in the window, which asks whether you trust its "
                "author.",
                repo);
        return std::nullopt;
    }
    if (!installed) return fmt::format("{} is not installed.", repo);
    const bool starts_program = kind == JobKind::play || kind == JobKind::dev_run;
    // Only an explicit false refuses; a row that says nothing about `runnable` may start.
    if (starts_program && is_false(row.find("runnable"))) return fmt::format("{} has no program to start.", repo);
    return std::nullopt;
}

std::vector<json::Value> project_summary(std::span<const RowRef> rows, bool installed_only) {
    std::vector<json::Value> summaries;
    for (const json::Value& row : rows) {
        if (installed_only && !is_true(row.find("installed"))) continue;
        json::Object summary;
        // All five keys are present in each summary: a missing member becomes null, and one of an
        // unexpected type is copied as it is.
        summary.emplace("installed", copy_or_null(row, "installed"));
        summary.emplace("kind", copy_or_null(row, "kind"));
        summary.emplace("name", copy_or_null(row, "name"));
        summary.emplace("repo", copy_or_null(row, "repo"));
        summary.emplace("version", summary_version(row));
        summaries.emplace_back(std::move(summary));
    }
    return summaries;
}

}  // namespace kelvoranth::cli

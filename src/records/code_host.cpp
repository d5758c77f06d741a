/*
 * Reads a comparison answer through the field descriptions in the header and derives from it what
 * the notes need: commit titles, whether the histories fit, whether the lists are complete, and
 * the kind of change. The kind depends on completeness, since unlisted files could be of another
 * sort.
 */
#include "records/code_host.h"

#include <algorithm>

namespace kelvoranth::github {
namespace {

template <class T>
json::ReadResult<T> read_one(json::Cursor& cursor) {
    T out{};
    if (auto ok = json::read_at(cursor, out); !ok) return std::unexpected(ok.error());
    return out;
}

}  // namespace

json::ReadResult<Sha> Sha::deserialize(json::Cursor& cursor) { return read_one<Sha>(cursor); }

json::ReadResult<Message> Message::deserialize(json::Cursor& cursor) { return read_one<Message>(cursor); }

json::ReadResult<std::vector<ApiCommit>> ApiCommit::deserialize(json::Cursor& cursor) {
    return read_one<std::vector<ApiCommit>>(cursor);
}

json::ReadResult<std::vector<Sha>> read_sha_list(json::Cursor& cursor) { return read_one<std::vector<Sha>>(cursor); }

json::ReadResult<std::vector<File>> File::deserialize(json::Cursor& cursor) {
    return read_one<std::vector<File>>(cursor);
}

// Returns a view into the stored message, so it must not outlive the commit or a change to its
// text. `Fix\r\nMore` gives `Fix`; without a line feed the whole message is returned, even a
// trailing carriage return.
std::string_view ApiCommit::title() const noexcept {
    std::string_view text = commit.message;
    const std::size_t line_feed = text.find('\n');
    if (line_feed == std::string_view::npos) return text;
    text = text.substr(0, line_feed);
    if (text.ends_with('\r')) text.remove_suffix(1);
    return text;
}

json::ReadResult<Compare> Compare::from_bytes(std::string_view bytes) { return json::read_bytes<Compare>(bytes); }

// The hashes are compared as exact text, so an abbreviated base does not match.
bool Compare::histories_agree(std::string_view requested_base) const noexcept {
    return status == "ahead" && base_commit.sha == requested_base && merge_base_commit.sha == requested_base;
}

bool Compare::is_partial() const noexcept {
    return commits.size() < total_commits || files.size() >= partial_file_count;
}

ChangeKind Compare::change_kind(const std::function<bool(std::string_view)>& is_housekeeping_path) const {
    // Without the check for an empty list, `all_of` would hold for no files and yield maintenance.
    if (is_partial() || files.empty()) return ChangeKind::other;
    const bool housekeeping = std::ranges::all_of(files, [&](const File& file) {
        // A moved file counts by both paths, so moving one out of a housekeeping place gives
        // other.
        return is_housekeeping_path(file.filename) &&
               (!file.previous_filename || is_housekeeping_path(*file.previous_filename));
    });
    return housekeeping ? ChangeKind::maintenance : ChangeKind::other;
}

std::string_view change_kind_word(ChangeKind kind) noexcept {
    return kind == ChangeKind::maintenance ? "maintenance" : "other";
}

}  // namespace kelvoranth::github

#pragma once
// records/code_host.h: the parts of the code host's comparison answer that the
// update notes use (`github::Compare` with its commits, their parents and
// messages, and the changed files), read from the answer's bytes, and the
// rules the notes take from them. Any thread; plain values, nothing written.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json.h"

namespace kelvoranth::github {

// A commit named by its hash: a parent, and the answer's base and merge base.
struct Sha {
    std::string sha;

    // One `Sha` at the cursor; the cursor is left after it.
    static json::ReadResult<Sha> deserialize(json::Cursor& cursor);

    friend bool operator==(const Sha&, const Sha&) = default;
};

// The commit's own data; only its message is taken.
struct Message {
    std::string message;

    static json::ReadResult<Message> deserialize(json::Cursor& cursor);

    friend bool operator==(const Message&, const Message&) = default;
};

// One element of the answer's `commits`.
struct ApiCommit {
    std::string sha;
    std::vector<Sha> parents;
    Message commit;

    // The whole `commits` list at the cursor (an array of commits).
    static json::ReadResult<std::vector<ApiCommit>> deserialize(json::Cursor& cursor);

    // The first line of the message: up to the first line feed, without a
    // carriage return right before it.
    [[nodiscard]] std::string_view title() const noexcept;
    // Two or more for a merge.
    [[nodiscard]] std::size_t parent_count() const noexcept { return parents.size(); }

    friend bool operator==(const ApiCommit&, const ApiCommit&) = default;
};

// The `parents` list of one commit at the cursor.
json::ReadResult<std::vector<Sha>> read_sha_list(json::Cursor& cursor);

// One element of the answer's `files`: a path with forward slashes, and the
// former path of a moved file.
struct File {
    std::string filename;
    std::optional<std::string> previous_filename;

    // The whole `files` list at the cursor.
    static json::ReadResult<std::vector<File>> deserialize(json::Cursor& cursor);

    friend bool operator==(const File&, const File&) = default;
};

enum class ChangeKind : unsigned char { maintenance, other };

// The comparison answer of `compare/{base}...{head}`, as far as the notes read it.
struct Compare {
    std::string status;
    std::uint64_t total_commits = 0;
    std::vector<ApiCommit> commits;
    std::vector<File> files;
    Sha base_commit;
    Sha merge_base_commit;

    // The whole answer, bytes form; everything else in it is skipped.
    static json::ReadResult<Compare> from_bytes(std::string_view bytes);

    // The answer counts only when the head is ahead of the base and both the
    // base and the merge base are the base that was asked for.
    [[nodiscard]] bool histories_agree(std::string_view requested_base) const noexcept;
    // Fewer commits listed than the answer counts, or 300 files or more.
    [[nodiscard]] bool is_partial() const noexcept;
    // "maintenance" when the notes are complete, files were listed, and every
    // path (and former path) is a housekeeping path; "other" otherwise. The
    // housekeeping list belongs to the notes, so it is passed in.
    [[nodiscard]] ChangeKind change_kind(const std::function<bool(std::string_view)>& is_housekeeping_path) const;

    friend bool operator==(const Compare&, const Compare&) = default;
};

// The notes call a change partial from this many listed files on.
inline constexpr std::size_t partial_file_count = 300;

// The wire word of a change kind.
[[nodiscard]] std::string_view change_kind_word(ChangeKind kind) noexcept;

constexpr auto describe_json(json::Type<Sha>) { return json::record<Sha>("Sha", json::required("sha", &Sha::sha)); }

constexpr auto describe_json(json::Type<Message>) {
    return json::record<Message>("Message", json::required("message", &Message::message));
}

constexpr auto describe_json(json::Type<ApiCommit>) {
    return json::record<ApiCommit>("ApiCommit", json::required("sha", &ApiCommit::sha),
                                   json::required("parents", &ApiCommit::parents),
                                   json::required("commit", &ApiCommit::commit));
}

// The second array position is held by the optional path: `null` for none.
constexpr auto describe_json(json::Type<File>) {
    return json::record<File>("File", json::required("filename", &File::filename),
                              json::optional("previous_filename", &File::previous_filename));
}

constexpr auto describe_json(json::Type<Compare>) {
    return json::record<Compare>("Compare", json::required("status", &Compare::status),
                                 json::required("total_commits", &Compare::total_commits),
                                 json::required("commits", &Compare::commits), json::required("files", &Compare::files),
                                 json::required("base_commit", &Compare::base_commit),
                                 json::required("merge_base_commit", &Compare::merge_base_commit));
}

}  // namespace kelvoranth::github

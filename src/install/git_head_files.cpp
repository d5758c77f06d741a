/*
 * Resolves a clone's HEAD to a commit id by reading the repository's files, without starting git.
 * It first rules out environment variables that redirect git, then finds the folder holding HEAD
 * and the one holding the shared refs, and then follows HEAD through symbolic refs to a loose or
 * packed id. Anything unusual on the way ends in none instead of a guess, since a wrong id would
 * be worse than the cost of asking git. Nothing is cached or written, so each call sees the files
 * as they are at that moment.
 */
#include "install/git_head_files.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

#include "platform/env.h"
#include "records/replace_file.h"

namespace kelvoranth::install {
namespace {

namespace fs = std::filesystem;

// A SHA-1 is 20 bytes, written as two hex digits each.
constexpr std::size_t sha1_hex_digits = 40;
// git follows a symbolic ref this many times before it gives up.
constexpr int symbolic_ref_depth = 5;

// Each points git at another repository, another ref store or another part of it.
constexpr std::array<std::string_view, 4> repository_moving_variables{"GIT_DIR", "GIT_COMMON_DIR", "GIT_WORK_TREE",
                                                                      "GIT_NAMESPACE"};

// Answers for the environment git would get, so a change in `git_env` outranks this process's own
// variable. An entry without a value counts as unset even when the process has the variable; an
// entry with an empty value counts as set.
bool is_set_for_git(std::string_view name, std::span<const platform::EnvChange> git_env) {
    const auto change = std::ranges::find(git_env, name, &platform::EnvChange::name);
    if (change != git_env.end()) return change->value.has_value();
    return platform::env_var(name).has_value();
}

// Folds ASCII letters only and ignores the locale, so ids and config words compare the same on
// each machine.
char folded_char(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ref_id_digit(char c) {
    const char lower = folded_char(c);
    return (lower >= '0' && lower <= '9') || (lower >= 'a' && lower <= 'f');
}

bool is_ref_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Only `text` is folded, so `lower_word` must come in lower case. The length test first keeps the
// loop's bound simple: a text of 12 characters and a word of 10 are compared at offsets 0, 1 and
// 2.
bool contains_folded(std::string_view text, std::string_view lower_word) {
    if (text.size() < lower_word.size()) return false;
    for (std::size_t at = 0; at + lower_word.size() <= text.size(); ++at)
        if (std::equal(lower_word.begin(), lower_word.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                       [](char word, char c) { return word == folded_char(c); }))
            return true;
    return false;
}

// A plain file's contents: a link, a folder or anything else is not read.
std::optional<std::string> plain_file_text(const fs::path& file) {
    std::error_code ec;
    // symlink_status looks at the entry itself, so a link to a regular file is refused here;
    // status would follow it and accept it.
    if (!fs::is_regular_file(fs::symlink_status(file, ec)) || ec) return std::nullopt;
    return records::read_whole_file(file);
}

std::string_view without_line_end(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// A commit id as git reads a ref file: 40 hex digits of either case, then
// the end or white space.
std::optional<std::string> leading_id(std::string_view text) {
    // The length is tested first because the scan reads 40 characters without looking for the end.
    if (text.size() < sha1_hex_digits || !std::all_of(text.begin(), text.begin() + sha1_hex_digits, is_ref_id_digit))
        return std::nullopt;
    // Without this test the first 40 digits of a longer hex string would pass as a full id. The
    // space after the id in a packed-refs line is accepted, which lets packed_ref hand over its
    // whole line.
    if (text.size() > sha1_hex_digits && !is_ref_space(text[sha1_hex_digits])) return std::nullopt;
    std::string id(text.substr(0, sha1_hex_digits));
    // git prints ids in lower case, so an id stored with capitals is folded to compare equal to
    // git's output.
    std::ranges::transform(id, id.begin(), folded_char);
    return id;
}

// A ref name these files can answer for: under refs/, shared by every
// worktree, and made of plain parts.
bool is_readable_ref_name(std::string_view name) {
    if (!name.starts_with("refs/") || name.ends_with('/') || name.ends_with(".lock") || name.ends_with('.'))
        return false;
    // git keeps these refs separately for each worktree, while the lookup below uses the shared
    // folder and could find another worktree's value or nothing.
    for (const std::string_view own : {"refs/bisect/", "refs/worktree/", "refs/rewritten/"})
        if (name.starts_with(own)) return false;
    // The name becomes part of a file path, so a ".." in it could lead out of the ref folder.
    if (name.find("..") != std::string_view::npos || name.find("//") != std::string_view::npos ||
        name.find("/.") != std::string_view::npos || name.find("@{") != std::string_view::npos)
        return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // The cast matters where char is signed: bytes of a UTF-8 name would be negative there and
        // fail the `< 0x21` test as if they were control characters.
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x21 || byte == 0x7f || c == '~' || c == '^' || c == ':' || c == '?' || c == '*' || c == '[' ||
               c == '\\';
    });
}

struct Repository {
    fs::path git_dir;     // HEAD lives here
    fs::path common_dir;  // the refs every worktree shares
};

// Handles both shapes of ".git": a folder in an ordinary clone, and a small text file with a
// "gitdir: " line in a linked worktree or a submodule. A ".git" that is a link gives none.
std::optional<Repository> repository_of(const fs::path& clone) {
    const fs::path dot_git = clone / ".git";
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(dot_git, ec);
    if (ec) return std::nullopt;
    Repository repository;
    if (fs::is_directory(status)) {
        repository.git_dir = dot_git;
    } else if (fs::is_regular_file(status)) {
        const std::optional<std::string> text = records::read_whole_file(dot_git);
        if (!text) return std::nullopt;
        const std::string_view line = without_line_end(*text);
        constexpr std::string_view prefix = "gitdir: ";
        if (!line.starts_with(prefix) || line.find('\n') != std::string_view::npos) return std::nullopt;
        const fs::path pointed(std::string(line.substr(prefix.size())));
        if (pointed.empty()) return std::nullopt;
        // A relative pointer counts from the folder that holds the ".git" file:
        // "../.git/modules/lib" in clone "/p/lib" becomes "/p/lib/../.git/modules/lib".
        repository.git_dir = pointed.is_absolute() ? pointed : clone / pointed;
    } else {
        return std::nullopt;
    }
    repository.common_dir = repository.git_dir;
    // A linked worktree has its own HEAD but shares its refs through "commondir". With git_dir
    // "/p/.git/worktrees/a" and the text "../..", common_dir leads to "/p/.git". A "commondir"
    // that exists but cannot be read gives none, because staying with git_dir would look for refs
    // in the wrong place.
    if (fs::exists(fs::symlink_status(repository.git_dir / "commondir", ec))) {
        const std::optional<std::string> text = plain_file_text(repository.git_dir / "commondir");
        if (!text) return std::nullopt;
        const fs::path common(std::string(without_line_end(*text)));
        if (common.empty()) return std::nullopt;
        repository.common_dir = common.is_absolute() ? common : repository.git_dir / common;
    }
    // Another ref store or another kind of object id: git's own reading only.
    const std::optional<std::string> config = plain_file_text(repository.common_dir / "config");
    // A plain search of the whole text, comments and values included. A chance hit only costs a
    // run of git, while a missed setting could give a wrong id. A missing config also gives none.
    if (!config || contains_folded(*config, "refstorage") || contains_folded(*config, "objectformat"))
        return std::nullopt;
    return repository;
}

// The id a packed ref names, when the list holds the ref.
std::optional<std::string> packed_ref(const fs::path& common_dir, std::string_view name) {
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(common_dir / "packed-refs", ec))) return std::nullopt;
    const std::optional<std::string> text = plain_file_text(common_dir / "packed-refs");
    if (!text) return std::nullopt;
    std::string_view rest(*text);
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = without_line_end(rest.substr(0, end));
        // The last line may lack its line end: `end` is then npos, the line runs to the end of the
        // text, and `rest` becomes empty to stop the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // "#" starts the header, and "^" gives the commit an annotated tag above it points to;
        // neither names a ref.
        if (line.empty() || line.starts_with('#') || line.starts_with('^')) continue;
        // The id fills positions 0 to 39, the space is at 40 and the name starts at 41. The whole
        // name must match, so "refs/heads/main" does not find "refs/heads/main2". The first match
        // decides, even when its id is malformed and the result is none.
        if (line.size() > sha1_hex_digits + 1 && line[sha1_hex_digits] == ' ' && line.substr(sha1_hex_digits + 1) == name)
            return leading_id(line);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> head_commit_from_files(const fs::path& clone, std::span<const platform::EnvChange> git_env) {
    if (std::ranges::any_of(repository_moving_variables,
                            [&](std::string_view name) { return is_set_for_git(name, git_env); }))
        return std::nullopt;
    const std::optional<Repository> repository = repository_of(clone);
    if (!repository) return std::nullopt;

    std::optional<std::string> text = plain_file_text(repository->git_dir / "HEAD");
    // Depth 0 reads HEAD and depths 1 to 5 read up to five loose refs, so refs that point at each
    // other in a circle end in none instead of looping forever.
    for (int depth = 0; text && depth <= symbolic_ref_depth; ++depth) {
        constexpr std::string_view symbolic = "ref:";
        const std::string_view content(*text);
        if (!content.starts_with(symbolic)) return leading_id(content);
        std::string_view name = content.substr(symbolic.size());
        while (!name.empty() && is_ref_space(name.front())) name.remove_prefix(1);
        while (!name.empty() && is_ref_space(name.back())) name.remove_suffix(1);
        if (!is_readable_ref_name(name)) return std::nullopt;
        // A loose ref outranks a packed one of the same name.
        const fs::path loose = repository->common_dir / fs::path(std::string(name));
        std::error_code ec;
        // An existing loose entry settles the matter even if it is a folder, a link or unreadable:
        // `text` is then empty, the loop ends and the packed list is not asked, since its id may
        // be out of date.
        if (fs::exists(fs::symlink_status(loose, ec))) {
            // This replaces the string that `content` and `name` point into, so neither may be
            // used after it.
            text = plain_file_text(loose);
            continue;
        }
        return packed_ref(repository->common_dir, name);
    }
    return std::nullopt;
}

}  // namespace kelvoranth::install

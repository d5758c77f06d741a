/*
 * Reads where an add-on's files come from out of JSON and decides whether such a record may be
 * used. The two deserialize functions share one template that fills a value at the cursor. Neither
 * runs the checks, so a caller passes the result on to check_addon, which applies the small
 * predicates here and stops at the first failure.
 */
#include "records/addon.h"

#include "records/remote_text.h"

namespace kelvoranth::addons {
namespace {

// A failed read hands back only the error, so a half-filled value never gets out.
template <class T>
json::ReadResult<T> read_one(json::Cursor& cursor) {
    T out{};
    if (auto ok = json::read_at(cursor, out); !ok) return std::unexpected(ok.error());
    return out;
}

bool is_commit_id(std::string_view text) noexcept { return records::remote_text::is_hex_text(text, 7, 40); }

std::unexpected<std::string> refuse(std::string_view id, std::string_view text) {
    return std::unexpected(std::string(id) + std::string(text));
}

}  // namespace

json::ReadResult<Source> Source::deserialize(json::Cursor& cursor) { return read_one<Source>(cursor); }

json::ReadResult<std::optional<Patches>> Patches::deserialize(json::Cursor& cursor) {
    return read_one<std::optional<Patches>>(cursor);
}

bool is_safe_id(std::string_view id) noexcept { return records::remote_text::is_plain_path_part(id); }

bool is_https_source(std::string_view repo) noexcept {
    return repo.starts_with("https://") && !records::remote_text::has_white_space(repo);
}

bool is_relative_patch_dir(std::string_view dir) noexcept {
    if (dir.empty() || dir.front() == '/' || dir.front() == '\\' || dir.find(':') != std::string_view::npos)
        return false;
    // Looks at one part at a time, split at either slash: "a\..\b" passes "a", then fails at "..".
    // Only a whole part counts, so "..a" is allowed.
    while (true) {
        const std::size_t separator = dir.find_first_of("/\\");
        if (dir.substr(0, separator) == "..") return false;
        if (separator == std::string_view::npos) return true;
        dir.remove_prefix(separator + 1);
    }
}

std::expected<void, std::string> check_addon(std::string_view id, const Source& source,
                                             const std::optional<Patches>& patches) {
    if (!is_safe_id(id)) return refuse(id, ": the add-on id must be a plain name (no slashes, colons or \"..\")");
    if (!is_https_source(source.repo)) return refuse(id, ": the source must be an https address");
    if (!is_commit_id(source.ref)) return refuse(id, ": the source ref must be a commit id (7 to 40 hex digits)");
    if (patches) {
        if (!is_relative_patch_dir(patches->dir))
            return refuse(id, ": the patch folder must be a relative path inside the source");
        // A missing base is accepted.
        if (patches->base && !is_commit_id(*patches->base)) return refuse(id, ": the patch base must be a commit id");
    }
    return {};
}

}  // namespace kelvoranth::addons

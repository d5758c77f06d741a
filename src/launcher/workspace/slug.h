#pragma once
// launcher/workspace/slug.h: a project's folder name (`slug`) and the key of
// its per-project build slot (`job_key`). Pure; any thread.

#include <expected>
#include <string>
#include <string_view>

namespace kelvoranth::workspace {

// A link ("://"): "git-" and the first 32 hex digits of the SHA-256 of its
// bytes. Otherwise the text with "/" turned into "_", case kept.
[[nodiscard]] std::string slug(std::string_view repo);

// Whether `repo` is fit to become a folder name: a link always is (its slug
// is hex); other text must be non-empty, free of "\", ":" and control
// characters, and every "/" part must be a plain name (not empty, "." or "..").
[[nodiscard]] bool is_safe_repo_key(std::string_view repo) noexcept;

// The slug of a checked repository text, or the refusal
// "That project's name cannot be used as a folder name.".
[[nodiscard]] std::expected<std::string, std::string> checked_slug(std::string_view repo);

// The slug with ASCII letters lower-cased.
[[nodiscard]] std::string job_key(std::string_view repo);

}  // namespace kelvoranth::workspace

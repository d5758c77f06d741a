#pragma once
// records/addon.h: the two members of an add-on record that say where its
// files come from: `addons::Source` (the git repository and commit) and
// `addons::Patches` (the patch folder in it and the project commit the
// patches were made on), read from an add-on file's text, and the checks an
// add-on must pass before any of it becomes a clone, a path or a git
// argument. Any thread; plain values, nothing written.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.h"

namespace kelvoranth::addons {

struct Source {
    std::string repo;  // an https address
    std::string ref;   // 7 to 40 hexadecimal digits

    static json::ReadResult<Source> deserialize(json::Cursor& cursor);

    friend bool operator==(const Source&, const Source&) = default;
};

struct Patches {
    std::string dir;                  // relative to the add-on's source folder
    std::optional<std::string> base;  // 7 to 40 hexadecimal digits

    // `null` is none (an add-on that changes no files).
    static json::ReadResult<std::optional<Patches>> deserialize(json::Cursor& cursor);

    friend bool operator==(const Patches&, const Patches&) = default;
};

// The add-on's id becomes a folder of the add-on sources: one plain name
// (not empty, not "." or "..", no "/", "\\", ":" or NUL).
[[nodiscard]] bool is_safe_id(std::string_view id) noexcept;
// Begins with "https://" and holds no white space.
[[nodiscard]] bool is_https_source(std::string_view repo) noexcept;
// Not empty, no leading slash or backslash, no ":" and no ".." part.
[[nodiscard]] bool is_relative_patch_dir(std::string_view dir) noexcept;

// The checks of an add-on that was read, in order (id, `repo`, `ref`, `dir`,
// `base`); the first failure gives the id followed by its text, as
// "memory-stack: the source must be an https address".
[[nodiscard]] std::expected<void, std::string> check_addon(std::string_view id, const Source& source,
                                                           const std::optional<Patches>& patches);

constexpr auto describe_json(json::Type<Source>) {
    return json::record<Source>("Source", json::required("repo", &Source::repo), json::required("ref", &Source::ref));
}

// `base` may be left off the end of the array form.
constexpr auto describe_json(json::Type<Patches>) {
    return json::record<Patches>("Patches", json::required("dir", &Patches::dir),
                                 json::defaulted("base", &Patches::base));
}

}  // namespace kelvoranth::addons

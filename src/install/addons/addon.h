#pragma once
// install/addons/addon.h: the add-on record (patches from a pinned commit of
// another repository, runtime switches, launch arguments), its reader with
// every check an add-on passes before any of it reaches git, a path or the
// launch settings, the launcher's built-in add-on, the add-on list (the
// built-in one plus the player's files) and an add-on's web page. Caller's
// thread; only `builtin_addons` touches the disk (it reads).

#include <expected>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "brand/brand.h"
#include "json/json.h"
#include "records/addon.h"

namespace kelvoranth::addons {

struct Addon {
    std::string id;  // 1 to 40 of a-z, 0-9, "-": a branch part and a folder name
    std::string name;
    std::string summary;
    Source source;
    std::optional<Patches> patches;                            // none: the add-on changes no git state
    std::map<std::string, std::string, std::less<>> switches;  // QUASTEL_* NAME to value
    std::vector<std::string> args;
    std::optional<std::string> guide;  // a file inside the source repository
    std::string warning;               // confirmed by the player before turning on
    friend bool operator==(const Addon&, const Addon&) = default;
};

constexpr auto describe_json(json::Type<Addon>) {
    return json::record<Addon>("Addon", json::required("id", &Addon::id), json::required("name", &Addon::name),
                               json::required("summary", &Addon::summary), json::required("source", &Addon::source),
                               json::optional("patches", &Addon::patches),
                               json::defaulted("switches", &Addon::switches), json::defaulted("args", &Addon::args),
                               json::optional("guide", &Addon::guide), json::required("warning", &Addon::warning));
}

// The code host's web site ("https://" ..., ending in "/"): the built-in
// add-on's source lives there and web links point there.
inline constexpr std::string_view default_site = brand::code_host_web_base;

// One add-on from its JSON text (an object, or an array of the nine values
// in field order), checked in order: id, name, summary, warning, source
// address, source commit, patch folder, patch base, guide, switches, launch
// arguments. The first failure is the answer.
[[nodiscard]] std::expected<Addon, std::string> read_addon(std::string_view text);

// The built-in add-on's text: CR LF line ends, two-space indentation, keys
// in field order; its source lives on `site`.
[[nodiscard]] std::string builtin_addon_text(std::string_view site = default_site);

struct AddonList {
    std::vector<Addon> addons;        // sorted by name (bytes), stable
    std::vector<std::string> errors;  // one per add-on that could not be loaded
};
// The built-in add-on, then each "*.json" file of `folder` in file-name
// order whose id is not taken yet. Never fails as a whole: a folder that
// cannot be listed adds nothing, each bad file one error text.
[[nodiscard]] AddonList builtin_addons(const std::filesystem::path& folder, std::string_view site = default_site);

// The add-on's pinned commit on the code host (or `file` at that commit);
// none when its source lives elsewhere.
[[nodiscard]] std::optional<std::string> addon_web_link(const Addon& addon, const std::optional<std::string>& file,
                                                        std::string_view site = default_site);

}  // namespace kelvoranth::addons

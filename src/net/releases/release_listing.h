#pragma once
// net/releases/release_listing.h: a repository's newest usable release
// (`list_releases`): the code host's API first, its web pages while the API
// is rate-limited; the readers of the API's release JSON; and the sentences
// that say why the code host gave no answer. Blocks the caller's thread; any
// thread; no lock of its own is held during a request.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "net/codehost/client.h"

namespace kelvoranth::net {
struct NetServices;
}

namespace kelvoranth::releases {

struct ReleaseAsset {
    // Always passes `is_safe_file_name`.
    std::string name;
    // Always on the code host's web host: "https://" + web host + "/...".
    std::string url;
    // 0: not given.
    std::uint64_t size = 0;
    // As the code host gives it, in practice "sha256:" and 64 hex digits.
    std::optional<std::string> digest;
    friend bool operator==(const ReleaseAsset&, const ReleaseAsset&) = default;
};

struct ProjectRelease {
    // Never empty, no white space at either end.
    std::string tag;
    // In the code host's order.
    std::vector<ReleaseAsset> assets;
    friend bool operator==(const ProjectRelease&, const ProjectRelease&) = default;
};

// A release, none (no usable release, or no such repository), or the
// sentence for the player.
using ReleaseOutcome = std::expected<std::optional<ProjectRelease>, std::string>;

inline constexpr std::uint64_t release_answer_cap = 4'194'304;

inline constexpr std::string_view taken_down_sentence =
    "GitHub took this project's repository down after a DMCA notice, so it can no longer be downloaded or updated. "
    "An installed copy can still be played.";

// `slug` is "<owner>/<repo>" as `release::repo_slug` gives it.
[[nodiscard]] ReleaseOutcome list_releases(net::NetServices& services, std::string_view slug);

// One release object's bytes, or the sentence why it is none.
[[nodiscard]] std::expected<ProjectRelease, std::string> release_from_json_text(std::string_view body,
                                                                                std::string_view web_host);
[[nodiscard]] std::expected<ProjectRelease, std::string> release_from_json(const json::Value& value,
                                                                           std::string_view web_host);
// The accepted assets of an `assets` array, in order; the others skipped.
[[nodiscard]] std::vector<ReleaseAsset> collect_release_assets(const json::Array& assets, std::string_view web_host);

[[nodiscard]] std::string api_error_text(const github::GithubError& error);

}  // namespace kelvoranth::releases

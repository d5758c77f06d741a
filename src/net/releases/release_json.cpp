/*
 * Turns the code host's release JSON into a ProjectRelease and its request errors into sentences
 * for the player. Text goes from release_from_json_text through release_from_json to
 * collect_release_assets; a caller that already holds a parsed element can enter at
 * release_from_json. A bad tag fails the whole release, while a bad asset is just left out.
 * api_error_text is separate from that path and reads the clock to say how long a rate limit still
 * lasts.
 */
#include <fmt/format.h>

#include "json/document.h"
#include "net/releases/release_listing.h"
#include "platform/clock.h"
#include "records/remote_text.h"

namespace kelvoranth::releases {
namespace {

std::string rate_limit_sentence(std::uint64_t minutes) {
    return fmt::format("GitHub limits requests from this network for {} more minutes; try again then", minutes);
}

// The result stops at 0 once `until` has passed, because the unsigned subtraction would otherwise
// wrap to a huge wait.
std::uint64_t seconds_left(std::uint64_t until) {
    const auto since_epoch = platform::clock().system_now().time_since_epoch();
    if (since_epoch.count() < 0) return until;  // a clock before 1970 counts the whole horizon
    const std::uint64_t now = github::unix_now();
    return until > now ? until - now : 0;
}

}  // namespace

std::vector<ReleaseAsset> collect_release_assets(const json::Array& assets, std::string_view web_host) {
    // The closing "/" is part of the match, so a longer host name that merely begins with web_host
    // is refused.
    const std::string prefix = "https://" + std::string(web_host) + "/";
    std::vector<ReleaseAsset> accepted;
    for (const json::Value& element : assets) {
        const json::Value* name = element.find("name");
        const json::Value* url = element.find("browser_download_url");
        if (name == nullptr || url == nullptr || name->if_string() == nullptr || url->if_string() == nullptr) continue;
        if (!url->if_string()->starts_with(prefix)) continue;
        if (!records::remote_text::is_safe_file_name(*name->if_string())) continue;
        // Size and digest are optional: when one is missing or has another JSON type, the asset is
        // kept with 0 or no digest.
        ReleaseAsset asset{*name->if_string(), *url->if_string(), 0, std::nullopt};
        if (const json::Value* size = element.find("size"); size != nullptr && size->if_unsigned() != nullptr)
            asset.size = *size->if_unsigned();
        if (const json::Value* digest = element.find("digest"); digest != nullptr && digest->if_string() != nullptr)
            asset.digest = *digest->if_string();
        accepted.push_back(std::move(asset));
    }
    return accepted;
}

std::expected<ProjectRelease, std::string> release_from_json(const json::Value& value, std::string_view web_host) {
    const json::Value* tag = value.find("tag_name");
    const std::string* tag_text = tag == nullptr ? nullptr : tag->if_string();
    const std::string_view trimmed =
        tag_text == nullptr ? std::string_view() : records::remote_text::trim_white_space(*tag_text);
    // A missing tag, a tag that is no string and one of white space alone all end here, which
    // keeps ProjectRelease::tag non-empty.
    if (trimmed.empty()) return std::unexpected(std::string("GitHub's answer has no release tag"));
    ProjectRelease release{std::string(trimmed), {}};
    // A release without an `assets` array is still a release, with an empty list.
    if (const json::Value* assets = value.find("assets"); assets != nullptr && assets->if_array() != nullptr)
        release.assets = collect_release_assets(*assets->if_array(), web_host);
    return release;
}

std::expected<ProjectRelease, std::string> release_from_json_text(std::string_view body, std::string_view web_host) {
    auto value = json::parse_text(body);
    if (!value) return std::unexpected("GitHub's answer: " + value.error().text());
    return release_from_json(*value, web_host);
}

std::string api_error_text(const github::GithubError& error) {
    if (const auto* limited = std::get_if<github::RateLimited>(&error)) {
        const std::uint64_t left = seconds_left(limited->until);
        // Rounds up to whole minutes, so 61 seconds are told as 2 and 60 as 1; only an expired
        // limit gives 0.
        return rate_limit_sentence(left / 60 + (left % 60 != 0 ? 1 : 0));
    }
    if (const auto* status = std::get_if<github::Status>(&error)) {
        if (status->code == 451) return std::string(taken_down_sentence);
        return fmt::format("GitHub answered {}", status->code);
    }
    if (std::holds_alternative<github::TooLong>(error)) return "GitHub's answer was too long";
    // std::get throws if the error holds another alternative, so a kind added to GithubError needs
    // its own branch above.
    return std::get<github::Other>(error).text;
}

}  // namespace kelvoranth::releases

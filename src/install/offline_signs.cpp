// What an unreachable server looks like in rustup's and cargo's words. Both
// write an error chain: the failed step first ("could not download file
// from …", "failed to download from …"), its causes after it, one to a line
// or joined on the same line; so a cause is looked for on the step's line
// and a few lines below it, never above, where an earlier step's retries
// may stand.
#include "install/offline_signs.h"

#include <algorithm>
#include <array>

#include "launcher/workspace/text.h"

namespace kelvoranth::install {
namespace {

// How far below the failed step its causes may stand: cargo writes a
// "Caused by:" line and a blank one before each.
constexpr std::size_t cause_lines_searched = 12;

// curl's texts (cargo and rustup's curl back end) and the causes rustup's
// own client names, lower-cased.
constexpr std::array<std::string_view, 13> no_connection_signs{
    "could not connect to server", "couldn't connect to server",
    "failed to connect to",        "could not resolve host",
    "couldn't resolve host",       "dns error",
    "tcp connect error",           "connection refused",
    "network is unreachable",      "no route to host",
    "timeout was reached",         "operation timed out",
    "connection timed out"};

constexpr std::array<std::string_view, 1> rustup_download_steps{"could not download file from"};
// The registry's own steps: a git dependency out of reach fails in other
// words, and a sentence naming crates.io would send the player the wrong way.
constexpr std::array<std::string_view, 4> registry_steps{"failed to download", "download of config.json failed",
                                                         "failed to query replaced source registry",
                                                         "failed to update registry"};

bool contains_any_of(std::string_view lower, std::span<const std::string_view> parts) {
    return std::ranges::any_of(parts, [&](std::string_view part) { return lower.find(part) != std::string_view::npos; });
}

bool step_failed_unreachable(std::span<const std::string> lines, std::span<const std::string_view> steps) {
    for (std::size_t at = 0; at < lines.size(); ++at) {
        if (!contains_any_of(workspace::ascii_lower(lines[at]), steps)) continue;
        const std::size_t end = std::min(lines.size(), at + cause_lines_searched);
        for (std::size_t cause = at; cause < end; ++cause)
            if (mentions_no_connection(lines[cause])) return true;
    }
    return false;
}

bool is_name_end(char c) {
    return c == '\'' || c == '"' || c == '`' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

bool mentions_no_connection(std::string_view line) {
    return contains_any_of(workspace::ascii_lower(line), no_connection_signs);
}

bool mentions_rustup_download_unreachable(std::span<const std::string> lines) {
    return step_failed_unreachable(lines, rustup_download_steps);
}

bool mentions_registry_unreachable(std::span<const std::string> lines) {
    return step_failed_unreachable(lines, registry_steps);
}

std::optional<std::string> toolchain_being_synced(std::string_view text) {
    constexpr std::string_view marker = "syncing channel updates for";
    const std::string lower = workspace::ascii_lower(text);
    const std::size_t at = lower.find(marker);
    if (at == std::string::npos) return std::nullopt;
    std::size_t begin = at + marker.size();
    // Older rustup quotes the name.
    while (begin < text.size() && is_name_end(text[begin])) ++begin;
    std::size_t end = begin;
    while (end < text.size() && !is_name_end(text[end])) ++end;
    if (end == begin) return std::nullopt;
    return std::string(text.substr(begin, end - begin));
}

}  // namespace kelvoranth::install

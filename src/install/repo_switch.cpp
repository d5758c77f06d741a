/*
 * Turns the NAME=value text of a project's notes into pairs, sets them in the run's switch text
 * and looks each one up there again. The job record is changed only after every pair was found,
 * and its lock is held just for that change. The switch text is edited first and keeps the edit
 * when a later step fails, a failed lock included.
 */
#include "install/repo_switch.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "install/env_lines.h"
#include "install/install_lists.h"
#include "platform/utf8_text.h"

namespace kelvoranth::install {
namespace {

using Switches = std::vector<std::pair<std::string, std::string>>;

std::string assignment(const std::pair<std::string, std::string>& pair) {
    return fmt::format("{}={}", pair.first, pair.second);
}

bool has_trimmed_line(std::string_view text, std::string_view wanted) {
    while (true) {
        const std::size_t line_feed = text.find('\n');
        // Trimming lets a line match despite a carriage return or padding: in "A=1\r\n B=2", both
        // "A=1" and "B=2" are found. Without a line feed, substr takes the rest of the text.
        if (platform::trim_white_space(text.substr(0, line_feed)) == wanted) return true;
        if (line_feed == std::string_view::npos) return false;
        text.remove_prefix(line_feed + 1);
    }
}

// Pairs of a NAME already asked for replace its value in place; new NAMEs
// follow in order.
void merge_into(Switches& saved, const Switches& pairs) {
    // Saved A=1, B=2 merged with B=3, C=4 gives A=1, B=3, C=4.
    for (const auto& pair : pairs) {
        const auto same_name = [&](const auto& entry) { return entry.first == pair.first; };
        if (const auto found = std::ranges::find_if(saved, same_name); found != saved.end()) {
            found->second = pair.second;
        } else {
            saved.push_back(pair);
        }
    }
}

}  // namespace

std::expected<std::string, std::string> apply_repo_switch_line(Guarded<jobs::Job>& job, std::string_view repo,
                                                               std::string& env_text,
                                                               const std::optional<std::string>& switch_line) {
    const Switches pairs = switch_line_pairs(switch_line.value_or(std::string()));
    if (pairs.empty()) return std::unexpected(std::string("the repo's switch line could not be read."));

    env_text = set_env_line(env_text, pairs);
    std::vector<std::string> lines;
    lines.reserve(pairs.size());
    for (const auto& pair : pairs) {
        std::string line = assignment(pair);
        if (!has_trimmed_line(env_text, line))
            return std::unexpected(fmt::format("{} did not stay in the launch switches.", line));
        lines.push_back(std::move(line));
    }

    {
        auto held = job.lock();
        if (!held) return std::unexpected(std::move(held.error().message));
        auto& saved = (*held)->switches_result;
        if (saved && saved->first == repo) {
            merge_into(saved->second, pairs);
        } else {
            // The record holds the switches of one repo at a time, so those saved for another are
            // replaced here, not merged.
            saved = std::pair{std::string(repo), pairs};
        }
    }
    return fmt::format("Set {} from the project's own notes and read it back; saved for the next Play.",
                       fmt::join(lines, ", "));
}

}  // namespace kelvoranth::install

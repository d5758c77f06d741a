/*
 * Keeps the times of recent reloads in order, oldest first, and words the two log lines from them.
 * Both lines print the count that allow() left behind, so they belong after the call that decided.
 */
#include "app/page_restarts.h"

#include <fmt/format.h>

namespace kelvoranth::app {

bool PageRestarts::allow(std::chrono::steady_clock::time_point now) {
    while (!recent_.empty() && now - recent_.front() >= rule_.within) recent_.pop_front();
    // With the default rule, reloads at 0, 10 and 20 s refuse one at 59 s; at 60 s the first has
    // aged out and one more passes. A refusal is not recorded, so asking again does not lengthen
    // the wait.
    if (recent() >= rule_.most) return false;
    recent_.push_back(now);
    return true;
}

namespace {

std::string seconds_of(std::chrono::steady_clock::duration span) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(span).count());
}

}  // namespace

std::string page_reload_line(std::string_view reason, const PageRestarts& restarts) {
    return fmt::format("kelvoranth: the page's process ended ({}); loading the page again ({} of at most {} within {} s)",
                       reason, restarts.recent(), restarts.rule().most, seconds_of(restarts.rule().within));
}

std::string page_stopped_line(std::string_view reason, const PageRestarts& restarts) {
    return fmt::format(
        "kelvoranth: the page's process ended ({}) after {} reloads within {} s; the window shows why instead of "
        "loading the page once more",
        reason, restarts.recent(), seconds_of(restarts.rule().within));
}

}  // namespace kelvoranth::app

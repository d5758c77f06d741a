// app/page_restarts.h: how often a window loads its page again after the
// page's process (WebKit's web process) ended: at most `most` times within
// `within`, so a page that ends its process at once cannot keep the window
// reloading; past that the window shows a sentence instead. Pure; main thread.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <string_view>

namespace kelvoranth::app {

struct PageRestartRule {
    int most = 3;
    std::chrono::steady_clock::duration within = std::chrono::minutes(1);
};

class PageRestarts {
public:
    explicit PageRestarts(PageRestartRule rule = {}) : rule_(rule) {}

    // True, and counted, when one more reload is allowed at `now`.
    [[nodiscard]] bool allow(std::chrono::steady_clock::time_point now);
    // The reloads counted within the rule's time, the last one included.
    [[nodiscard]] int recent() const noexcept { return static_cast<int>(recent_.size()); }
    [[nodiscard]] const PageRestartRule& rule() const noexcept { return rule_; }

private:
    PageRestartRule rule_;
    std::deque<std::chrono::steady_clock::time_point> recent_;
};

// What the window shows in place of a page whose process keeps ending.
inline constexpr std::string_view page_stopped_sentence =
    "The launcher's page stopped working again and again, so it is not loaded once more. Close Kelvoranth and start "
    "it again.";

// The log lines, one per ended process: `reason` says why it ended.
[[nodiscard]] std::string page_reload_line(std::string_view reason, const PageRestarts& restarts);
[[nodiscard]] std::string page_stopped_line(std::string_view reason, const PageRestarts& restarts);

}  // namespace kelvoranth::app

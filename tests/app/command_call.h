#pragma once
// One command through the window's channel as the page sends it, waited for:
// {handled, answer}, the answer "ok:<json>" or "error:<text>" ("<none>" when
// nothing answered within ten seconds). A second answer fails the test.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/command_channel.h"
#include "json/document.h"

namespace kelvoranth::app {

inline std::pair<bool, std::string> call_command(CommandServices& services, std::string name, std::string_view args_json,
                                                 std::string label = "main", bool bytes = false) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable ready;
        std::optional<CommandResult> result;
        int count = 0;
    };
    auto answer = std::make_shared<Answer>();
    Responder responder([answer](CommandResult r) {
        const std::lock_guard lock(answer->mutex);
        answer->result = std::move(r);
        ++answer->count;
        answer->ready.notify_all();
    });
    CommandCall call{std::move(name), CommandArgs{*json::parse_text(args_json), bytes}, std::move(label)};
    if (!invoke_handler(services, call, responder)) return {false, ""};
    std::unique_lock lock(answer->mutex);
    answer->ready.wait_for(lock, std::chrono::seconds(10), [&] { return answer->result.has_value(); });
    EXPECT_EQ(answer->count, 1);
    if (!answer->result) return {true, "<none>"};
    return {true, answer->result->has_value() ? "ok:" + **answer->result : "error:" + answer->result->error()};
}

}  // namespace kelvoranth::app

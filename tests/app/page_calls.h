// The window tests' two ways of waiting on the real window: turning the GLib
// loop until a condition holds, and calling a page function for its answer.
#pragma once

#include <glib.h>

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "app/shell.h"

namespace kelvoranth::app::window_testing {

// Turns the main loop until `done`; false when `limit` passed first.
inline bool spin_until(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The page function's answer as JSON text; "<no answer>" or "<exception> …".
inline std::string call_page(Shell& shell, const std::string& body, std::chrono::seconds limit,
                             std::string_view label = "main") {
    auto result = std::make_shared<std::optional<std::expected<std::string, std::string>>>();
    shell.call_page_function(
        body, [result](std::expected<std::string, std::string> r) { *result = std::move(r); }, label);
    if (!spin_until([&] { return result->has_value(); }, limit)) return "<no answer>";
    return (*result)->has_value() ? ***result : "<exception> " + (*result)->error();
}

}  // namespace kelvoranth::app::window_testing
